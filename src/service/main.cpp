// tribunex-zuv: the data service that ships with Tribunex, for machines without the real one.

#include "service/UpstreamConfig.h"
#include "service/ZuvService.h"
#include "service/ZuvTime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
// Exits with status 2 for a bad option value, apart from the status 1 that main returns when the
// service fails to start.
[[noreturn]] void usageError(const QString& text) {
    std::fprintf(stderr, "tribunex-zuv: %s\n", qPrintable(text));
    std::exit(2);
}
} // namespace

// Parses the command line into ZuvService::Options, layers the configuration file under the
// upstream options, starts the service, then blocks in sigwait until SIGINT or SIGTERM and stops
// the service on this thread.
int main(int argc, char** argv) {
    // Blocked before any thread exists, so every server thread inherits the mask and the
    // ending signals reach only the sigwait below: shutdown then runs on this thread.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    // The application object serves argument parsing and applicationDirPath only; no event loop
    // runs, since the service serves on threads of its own.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tribunex-zuv"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Servicio de datos sustituto de Tribunex: partidos grabados jugados como en vivo."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Puerto (0: uno libre)."),
                                        QStringLiteral("puerto"), QString::number(ZuvService::defaultPort));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Dirección en la que escuchar."),
                                        QStringLiteral("dirección"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption speedOption(QStringLiteral("speed"),
                                         QStringLiteral("Velocidad del reloj del servicio (1: tiempo real)."),
                                         QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption budgetOption(QStringLiteral("budget"),
                                          QStringLiteral("Peticiones diarias permitidas a la clave."),
                                          QStringLiteral("peticiones"), QStringLiteral("7500"));
    const QCommandLineOption nowOption(
        QStringLiteral("now"),
        QStringLiteral("Instante fijo (ISO 8601 UTC o segundos desde 1970); el reloj queda parado."),
        QStringLiteral("instante"));
    const QCommandLineOption resourcesOption(QStringLiteral("resources"),
                                             QStringLiteral("Carpeta de recursos (matches/, images/)."),
                                             QStringLiteral("carpeta"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("No escribir una línea por petición."));
    const QCommandLineOption configOption(
        QStringLiteral("config"),
        QStringLiteral("Archivo de configuración (por omisión %1).").arg(UpstreamConfig::defaultFile()),
        QStringLiteral("archivo"));
    const QCommandLineOption keyOption(QStringLiteral("upstream-key"),
                                       QStringLiteral("Clave de la API de datos de fútbol: partidos reales."),
                                       QStringLiteral("clave"));
    const QCommandLineOption urlOption(QStringLiteral("upstream-url"),
                                       QStringLiteral("Dirección de la API de datos de fútbol."),
                                       QStringLiteral("url"));
    const QCommandLineOption limitOption(QStringLiteral("upstream-daily-limit"),
                                         QStringLiteral("Peticiones diarias que permite la clave."),
                                         QStringLiteral("peticiones"));
    const QCommandLineOption cacheOption(
        QStringLiteral("cache"),
        QStringLiteral("Caché de partidos reales (por omisión %1).").arg(UpstreamConfig::defaultCachePath()),
        QStringLiteral("archivo"));
    parser.addOptions({portOption, bindOption, speedOption, budgetOption, nowOption, resourcesOption, quietOption,
                       configOption, keyOption, urlOption, limitOption, cacheOption});
    // process() handles --help and rejects unknown options, exiting before any value is read.
    parser.process(app);

    ZuvService::Options options;
    bool ok = false;
    // The 65535 check keeps the cast to quint16 from wrapping: 70000 would otherwise become 4464.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        usageError(QStringLiteral("puerto no válido: ") + parser.value(portOption));
    options.port = quint16(port);
    options.bindAddress = parser.value(bindOption);
    options.speed = parser.value(speedOption).toDouble(&ok);
    // Written as !(speed > 0) so that NaN, for which every comparison is false, is rejected along
    // with zero and negatives.
    if (!ok || !(options.speed > 0))
        usageError(QStringLiteral("velocidad no válida: ") + parser.value(speedOption));
    options.dailyBudget = parser.value(budgetOption).toLongLong(&ok);
    // A budget of zero is accepted; only negatives and non-numbers stop the program.
    if (!ok || options.dailyBudget < 0)
        usageError(QStringLiteral("presupuesto no válido: ") + parser.value(budgetOption));
    if (parser.isSet(nowOption)) {
        // An unparsable instant exits rather than falling back to a running clock.
        options.fixedNow = ZuvTime::parseInstant(parser.value(nowOption));
        if (!options.fixedNow)
            usageError(QStringLiteral("instante no válido: ") + parser.value(nowOption));
    }
    options.resourcesRoot = parser.value(resourcesOption);
    // Without --resources the root is found relative to this executable's directory, and cleanPath
    // folds any ".." segments.
    if (options.resourcesRoot.isEmpty())
        options.resourcesRoot = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                                                QStringLiteral(TRIBUNEX_RESOURCES_FROM_HELPER));
    options.logRequests = !parser.isSet(quietOption);

    // The file first, the command line over it. A file the service cannot take is reported and
    // set aside: the recorded matches are still there to serve.
    const QString configFile =
        parser.isSet(configOption) ? parser.value(configOption) : UpstreamConfig::defaultFile();
    // On error options.upstream keeps its defaults, and the command-line upstream options below
    // still apply on top of them.
    if (auto config = UpstreamConfig::readFile(configFile))
        options.upstream = config.value();
    else
        std::printf("[ZUV] Configuración no válida en %s: %s. Se sirven los partidos grabados.\n",
                    qPrintable(configFile), qPrintable(config.error().description));
    if (parser.isSet(keyOption))
        options.upstream.key = parser.value(keyOption).trimmed();
    if (parser.isSet(urlOption)) {
        options.upstream.url = parser.value(urlOption);
        // Unlike a bad configuration file, a bad URL given on the command line is fatal.
        if (const QString why = UpstreamConfig::urlProblem(options.upstream.url); !why.isEmpty())
            usageError(QStringLiteral("dirección de la API no válida (") + why + QStringLiteral("): ") +
                       options.upstream.url);
    }
    if (parser.isSet(limitOption)) {
        options.upstream.dailyLimit = parser.value(limitOption).toLongLong(&ok);
        // A non-number gets its own reason; a number still goes through dailyLimitProblem, which
        // decides the allowed range.
        const QString why =
            ok ? UpstreamConfig::dailyLimitProblem(options.upstream.dailyLimit) : QStringLiteral("no es un número");
        if (!why.isEmpty())
            usageError(QStringLiteral("límite diario no válido (") + why + QStringLiteral("): ") +
                       parser.value(limitOption));
    }
    // An empty value is passed on as is; per Options, the service then uses the user's cache.
    options.cachePath = parser.value(cacheOption);

    ZuvService service(options);
    QString error;
    // start() returns only once listening, so the addresses printed below are live, and with
    // --port 0 they carry the chosen port.
    if (!service.start(&error)) {
        std::fprintf(stderr, "[ZUV] %s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "[ZUV] Escuchando en %s y %s (reloj %s)\n", qPrintable(service.baseUrl(QStringLiteral("/api"))),
        qPrintable(service.baseUrl(QStringLiteral("/velarion"))),
        qPrintable(options.fixedNow ? QStringLiteral("parado en ") + ZuvTime::isoUtc(*options.fixedNow)
                                    : QStringLiteral("x") + QString::number(options.speed)));
    // Flushed explicitly because stdout is block-buffered when piped, and a parent forwarding this
    // output would otherwise see nothing until exit.
    std::fflush(stdout);

    int signal = 0;
    // The ending signals stay blocked in every thread, so sigwait is where they arrive; it returns
    // with the signal number.
    sigwait(&ending, &signal);
    std::printf("[ZUV] Señal %d recibida: cerrando\n", signal);
    std::fflush(stdout);
    // The destructor would also stop the service; calling stop() here keeps the shutdown after the
    // line above.
    service.stop();
    return 0;
}
