/*
 * Decides whether the program must start its bundled data service and manages that child. start()
 * settles at once for a remote base URL; otherwise it asks for health and calls launch() only when
 * that fails. launch() runs programPath_ on the URL's port and reports through `settled`, and
 * stop() ends the child. Callbacks hold a weak pointer to self_, so answers arriving after
 * destruction do nothing.
 */
#include "shell/BundledServiceLauncher.h"

#include "live/VelarionClient.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <csignal>
#include <sys/prctl.h>

namespace {

void logLine(const QString& line) {
    platform::log(QStringLiteral("[Tribunex] ") + line);
}

} // namespace

BundledServiceLauncher::BundledServiceLauncher(const VelarionClient& client, QString programPath)
    : client_(client), programPath_(std::move(programPath)),
      self_(std::make_shared<BundledServiceLauncher*>(this)) {}

BundledServiceLauncher::~BundledServiceLauncher() {
    // Resetting self_ first expires the weak pointers of pending health callbacks, so none can
    // launch a child after stop() has run.
    self_.reset();
    stop();
}

QString BundledServiceLauncher::defaultProgramPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                           QStringLiteral(TRIBUNEX_HELPER_FROM_BINDIR) + QStringLiteral("/tribunex-zuv"));
}

bool BundledServiceLauncher::isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host that is neither "localhost" nor an IP literal gives a null address and counts as
    // remote.
    return !address.isNull() && address.isLoopback();
}

void BundledServiceLauncher::start(std::function<void(bool)> settled) {
    const QUrl base = client_.config().baseURL;
    if (!isLoopback(base)) {
        if (settled)
            settled(true);
        return;
    }
    client_.health([weak = std::weak_ptr<BundledServiceLauncher*>(self_),
                    settled](VelarionResult<HealthResponse> health) {
        auto self = weak.lock();
        if (!self)
            return;
        if (health.ok()) {
            logLine(QStringLiteral("Servicio de datos en ") + (*self)->client_.config().baseURL.toString() +
                    QStringLiteral(" (versión ") + health->version + QLatin1Char(')'));
            if (settled)
                settled(true);
            return;
        }
        (*self)->launch(settled);
    });
}

void BundledServiceLauncher::launch(std::function<void(bool)> settled) {
    const QUrl base = client_.config().baseURL;
    const int port = base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
    child_ = std::make_unique<QProcess>();
    child_->setProgram(programPath_);
    // Without its one line per request, which would drown our own log: what it says besides
    // (where its real matches come from, each request to them that failed) joins our output.
    child_->setArguments({QStringLiteral("--port"), QString::number(port), QStringLiteral("--quiet")});
    child_->setProcessChannelMode(QProcess::ForwardedChannels);
    // The service must not outlive us, not even when we are killed outright.
    child_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });

    QProcess* process = child_.get();
    QObject::connect(process, &QProcess::started, process, [settled, port, process] {
        logLine(QStringLiteral("Servicio de datos propio arrancado (pid %1, puerto %2)")
                    .arg(process->processId())
                    .arg(port));
        if (settled)
            settled(true);
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [settled, process](QProcess::ProcessError error) {
                         // Errors after a successful start are ignored here; `settled` has already
                         // run with true by then.
                         if (error != QProcess::FailedToStart)
                             return;
                         logLine(QStringLiteral("No se pudo arrancar el servicio de datos propio: ") +
                                 process->errorString());
                         if (settled)
                             settled(false);
                     });
    QObject::connect(process, &QProcess::finished, process, [](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit || code != 0)
            logLine(QStringLiteral("El servicio de datos propio terminó (código %1)").arg(code));
    });
    child_->start();
}

void BundledServiceLauncher::stop() {
    if (!child_)
        return;
    // Moving child_ out first makes a second call return at once and startedChild() false during
    // the wait.
    std::unique_ptr<QProcess> child = std::move(child_);
    if (child->state() == QProcess::NotRunning)
        return;
    // Dropping the connections keeps a deliberate termination from being logged as an abnormal
    // exit.
    child->disconnect();
    child->terminate();
    // Each wait blocks this thread for up to gracePeriodMs, so a stuck child holds the caller for
    // at most 6000 ms.
    if (!child->waitForFinished(gracePeriodMs)) {
        child->kill();
        child->waitForFinished(gracePeriodMs);
    }
}

bool BundledServiceLauncher::startedChild() const {
    return child_ && child_->state() != QProcess::NotRunning;
}

qint64 BundledServiceLauncher::childPid() const {
    return child_ ? child_->processId() : 0;
}
