/*
 * Builds the file name and output location for a goal clip: fileName joins the two sanitized team
 * codes, the score and the goal's minute, and outputPath puts that name in a folder taken from the
 * caller's argument or from the platform's pictures or movies location, making the folder if
 * needed.
 */
#include "clip/ClipNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace clipnaming {

namespace {

// Letters and digits only: a code is never allowed to climb out of the folder or hide a file.
QString safeCode(const QString& code, const QString& fallback) {
    // Keeps only ASCII letters and digits, uppercased, and cuts the result to 12 characters, so
    // "fc-b" becomes "FCB"; a code made only of accented letters or punctuation gets the fallback.
    QString out;
    for (const QChar c : code) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out.append(c.toUpper());
    }
    return out.isEmpty() ? fallback : out.left(12);
}

} // namespace

QString fileName(const GoalClip& clip, const QString& extension) {
    return QStringLiteral("%1_%2-%3_%4_min%5.%6")
        .arg(safeCode(clip.match.teams.home.code, QStringLiteral("LOCAL")))
        .arg(clip.homeScore)
        .arg(clip.awayScore)
        .arg(safeCode(clip.match.teams.away.code, QStringLiteral("VISITA")))
        .arg(clip.goal.minute)
        .arg(extension);
}

QString defaultFolder(bool video) {
    QString folder = QStandardPaths::writableLocation(video ? QStandardPaths::MoviesLocation
                                                            : QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // mkpath also succeeds on a folder that already exists, so an empty result here means it could
    // not be created.
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

QString outputPath(const QString& out, const QString& name, bool video, QString* error) {
    QString folder;
    if (out.isEmpty()) {
        folder = defaultFolder(video);
        if (folder.isEmpty()) {
            *error = QStringLiteral("No se pudo crear la carpeta de %1.")
                         .arg(video ? QStringLiteral("vídeos") : QStringLiteral("imágenes"));
            return {};
        }
    } else if (out.endsWith(QLatin1Char('/')) || QFileInfo(out).isDir()) {
        folder = out;
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("No se pudo crear la carpeta %1.").arg(out);
            return {};
        }
    } else {
        // A path that is neither an existing folder nor ends in a slash is used as given, and its
        // parent folder is not created here.
        return out;
    }
    return QDir(folder).filePath(name);
}

} // namespace clipnaming
