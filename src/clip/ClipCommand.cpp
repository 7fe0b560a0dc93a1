#include "clip/ClipCommand.h"

#include "clip/ClipNaming.h"
#include "clip/GoalClipRenderer.h"
#include "clip/Mp4ClipWriter.h"
#include "clip/StripFrame.h"
#include "clip/WebpClipWriter.h"
#include "companion/OruStorage.h"
#include "platform/Resources.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

constexpr int failed = 1;
constexpr int usage = 2;
constexpr int largestScale = 16;

// A document on disk, or the name of a recorded match shipped with the program.
QString matchDocument(const QString& argument) {
    if (QFileInfo(argument).isFile())
        return argument;
    if (argument.contains(QLatin1Char('/')))
        return {};
    QString name = argument;
    if (name.endsWith(QStringLiteral(".json")))
        name.chop(5);
    const platform::Resources& resources = platform::Resources::shared();
    if (auto shipped = resources.path(name, QStringLiteral("json"), QStringLiteral("matches")))
        return *shipped;
    return resources.path(name, QStringLiteral("json")).value_or(QString());
}

std::optional<int> integerOption(const QCommandLineParser& parser, const QCommandLineOption& option, int low,
                                 int high) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int runClipCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Guarda un gol de un partido grabado tal como lo muestra la barra de Tribunex: "
                       "el marcador y la cancha, desde unos segundos antes del gol hasta el final del "
                       "festejo."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Muestra esta ayuda."));
    const QCommandLineOption goal(QStringLiteral("goal"),
                                  QStringLiteral("Número del gol en el partido (1 = el primero)."),
                                  QStringLiteral("N"));
    const QCommandLineOption minute(QStringLiteral("minute"),
                                    QStringLiteral("El gol de ese minuto (en lugar de --goal)."),
                                    QStringLiteral("M"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Aumento sin suavizado, de 1 a %1 (por omisión 4).").arg(largestScale),
        QStringLiteral("K"), QStringLiteral("4"));
    const QCommandLineOption mp4(QStringLiteral("mp4"),
                                 QStringLiteral("Guarda un vídeo MP4 con el grito de la hinchada en lugar "
                                                "de una animación WebP."));
    const QCommandLineOption output(QStringLiteral("out"),
                                    QStringLiteral("Archivo o carpeta de salida (por omisión, la carpeta "
                                                   "de imágenes, o la de vídeos con --mp4)."),
                                    QStringLiteral("ARCHIVO|CARPETA"));
    parser.addOptions({help, goal, minute, scale, mp4, output});
    parser.addPositionalArgument(
        QStringLiteral("partido"),
        QStringLiteral("Documento de un partido grabado (.json) o el nombre de uno incluido en Tribunex."));

    if (!parser.parse(arguments)) {
        err << "tribunex-clip: " << parser.errorText() << '\n';
        return usage;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        err << "tribunex-clip: indique un partido (tribunex-clip --help muestra el uso).\n";
        return usage;
    }

    GoalClipRequest request;
    request.matchPath = matchDocument(positional.first());
    if (request.matchPath.isEmpty()) {
        err << "tribunex-clip: no se encontró el partido " << positional.first() << ".\n";
        return failed;
    }
    if (parser.isSet(goal) && parser.isSet(minute)) {
        err << "tribunex-clip: use --goal o --minute, no ambos.\n";
        return usage;
    }
    if (parser.isSet(goal)) {
        request.goalNumber = integerOption(parser, goal, 1, 1000);
        if (!request.goalNumber) {
            err << "tribunex-clip: --goal espera un número de gol desde 1.\n";
            return usage;
        }
    }
    if (parser.isSet(minute)) {
        request.goalMinute = integerOption(parser, minute, 0, 200);
        if (!request.goalMinute) {
            err << "tribunex-clip: --minute espera un minuto de 0 a 200.\n";
            return usage;
        }
    }
    const auto factor = integerOption(parser, scale, 1, largestScale);
    if (!factor) {
        err << "tribunex-clip: --scale espera un número entero de 1 a " << largestScale << ".\n";
        return usage;
    }
    const bool video = parser.isSet(mp4);
    // The favourite team's goals are golden on the strip, so they are in its clips.
    request.favoriteTeamCode = OruStorage::shared().favoriteTeamCode();

    const auto clip = renderGoalClip(request);
    if (!clip) {
        err << "tribunex-clip: " << clip.error().description << '\n';
        return failed;
    }
    QString error;
    const QString path = clipnaming::outputPath(
        parser.value(output),
        clipnaming::fileName(*clip, video ? QStringLiteral("mp4") : QStringLiteral("webp")), video, &error);
    if (path.isEmpty()) {
        err << "tribunex-clip: " << error << '\n';
        return failed;
    }

    QList<QImage> frames;
    frames.reserve(clip->frames.size());
    for (const QImage& frame : clip->frames)
        frames.append(stripframe::scaledUp(frame, *factor));
    const auto failure = video ? writeMp4Clip(frames, clip->framesPerSecond,
                                              platform::Resources::shared()
                                                  .path(QStringLiteral("crowd_goal"), QStringLiteral("mp3"),
                                                        QStringLiteral("audio"))
                                                  .value_or(QString()),
                                              clip->goalSeconds, path)
                               : writeAnimatedWebp(frames, clip->framesPerSecond, path);
    if (failure) {
        err << "tribunex-clip: " << *failure << '\n';
        return failed;
    }
    out << clipSavedPrefix << QFileInfo(path).absoluteFilePath() << '\n';
    return 0;
}
