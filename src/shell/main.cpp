// Tribunex entry point: a menu-bar accessory with no main window. Oru's item or football mode
// (scoreboard and pitch) sit in the top bar until the desktop session or the user ends it; the
// bundled data service is started when the configured one is local and not running. One
// instance per user: a second launch opens the preferences of the first.
#include "live/VelarionClient.h"
#include "shell/AppDelegate.h"
#include "shell/BundledServiceLauncher.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up and quits.
void onTerminationSignal(int signal) {
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool installTerminationHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// The strip places itself at the top-right corner, which a Wayland compositor does not
// allow a client to do; through XWayland it can.
void preferX11OnWayland() {
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Our windows are a few thousand pixels that change twenty times a second: shared-memory
// images save no copying at that size, and each of their flushes waits for a round trip to
// the X server, which costs more than sending the pixels along.
void plainXImages() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace

int main(int argc, char** argv) {
    preferX11OnWayland();
    plainXImages();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tribunex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIBUNEX_VERSION));
    // Ties the windows to the installed desktop entry (its name and icon in the desktop's lists).
    QGuiApplication::setDesktopFileName(QStringLiteral("vandoro.tribunex"));
    // Popovers come and go; closing the last one must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!installTerminationHandlers()) {
        std::perror("tribunex: signal handlers");
        return 1;
    }
    QSocketNotifier terminationNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminationNotifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        QCoreApplication::quit();
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Marcador de fútbol y Oru en la barra superior del escritorio."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption preferencesOption(
        QStringLiteral("preferences"),
        QStringLiteral("Abre las preferencias (las de Tribunex en marcha, si ya lo está)."));
    parser.addOption(preferencesOption);
    parser.process(app);

    // A second launch opens the preferences of the running one and ends.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.forwardToRunning(SingleInstance::preferencesRequest))
        return 0;

    AppDelegate delegate;
    instance.listen([&delegate](const QByteArray& request) {
        if (request == SingleInstance::preferencesRequest)
            delegate.showPreferencesWindow();
    });
    delegate.applicationDidFinishLaunching();
    if (parser.isSet(preferencesOption))
        delegate.showPreferencesWindow();
    // After the first frame is on its way: the health check never holds the strip back.
    BundledServiceLauncher service(VelarionClient::shared(), BundledServiceLauncher::defaultProgramPath());
    service.start();

    const int status = QApplication::exec();
    delegate.stopFutbolMode();
    service.stop();
    return status;
}
