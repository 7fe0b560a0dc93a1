// tribunex-zuv: the data service that ships with Tribunex, for machines without the real one.

#include "service/ZuvService.h"
#include "service/ZuvTime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
[[noreturn]] void usageError(const QString& text) {
    std::fprintf(stderr, "tribunex-zuv: %s\n", qPrintable(text));
    std::exit(2);
}
} // namespace

int main(int argc, char** argv) {
    // Blocked before any thread exists, so every server thread inherits the mask and the
    // ending signals reach only the sigwait below: shutdown then runs on this thread.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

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
    parser.addOptions(
        {portOption, bindOption, speedOption, budgetOption, nowOption, resourcesOption, quietOption});
    parser.process(app);

    ZuvService::Options options;
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        usageError(QStringLiteral("puerto no válido: ") + parser.value(portOption));
    options.port = quint16(port);
    options.bindAddress = parser.value(bindOption);
    options.speed = parser.value(speedOption).toDouble(&ok);
    if (!ok || !(options.speed > 0))
        usageError(QStringLiteral("velocidad no válida: ") + parser.value(speedOption));
    options.dailyBudget = parser.value(budgetOption).toLongLong(&ok);
    if (!ok || options.dailyBudget < 0)
        usageError(QStringLiteral("presupuesto no válido: ") + parser.value(budgetOption));
    if (parser.isSet(nowOption)) {
        options.fixedNow = ZuvTime::parseInstant(parser.value(nowOption));
        if (!options.fixedNow)
            usageError(QStringLiteral("instante no válido: ") + parser.value(nowOption));
    }
    options.resourcesRoot = parser.value(resourcesOption);
    if (options.resourcesRoot.isEmpty())
        options.resourcesRoot = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                                                QStringLiteral(TRIBUNEX_RESOURCES_FROM_HELPER));
    options.logRequests = !parser.isSet(quietOption);

    ZuvService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "[ZUV] %s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "[ZUV] Escuchando en %s y %s (reloj %s)\n", qPrintable(service.baseUrl(QStringLiteral("/api"))),
        qPrintable(service.baseUrl(QStringLiteral("/velarion"))),
        qPrintable(options.fixedNow ? QStringLiteral("parado en ") + ZuvTime::isoUtc(*options.fixedNow)
                                    : QStringLiteral("x") + QString::number(options.speed)));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    std::printf("[ZUV] Señal %d recibida: cerrando\n", signal);
    std::fflush(stdout);
    service.stop();
    return 0;
}
