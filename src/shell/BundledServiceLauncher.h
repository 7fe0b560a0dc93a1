#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class VelarionClient;

// The program ships its own data service. When the configured service lives on this machine
// and nothing answers its health check, the bundled one is started as a child process and
// ended with the program; a real deployment elsewhere is never touched.
class BundledServiceLauncher {
public:
    BundledServiceLauncher(const VelarionClient& client, QString programPath);
    ~BundledServiceLauncher();
    BundledServiceLauncher(const BundledServiceLauncher&) = delete;
    BundledServiceLauncher& operator=(const BundledServiceLauncher&) = delete;

    // Asks for the service's health and returns at once; starts the child only if nobody answers.
    // `settled` (optional) runs once the question is answered: true when a service is (now) there.
    void start(std::function<void(bool)> settled = {});
    // Ends the child, if one was started: SIGTERM, then SIGKILL after a grace period.
    void stop();

    bool startedChild() const;
    qint64 childPid() const;

    // The installed data service, found from this program's directory
    // (<bin>/../libexec/tribunex/tribunex-zuv with the default layout).
    static QString defaultProgramPath();
    // 127.0.0.0/8, ::1 and "localhost".
    static bool isLoopback(const QUrl& url);

    static constexpr int gracePeriodMs = 3000;

private:
    void launch(std::function<void(bool)> settled);

    const VelarionClient& client_;
    QString programPath_;
    std::unique_ptr<QProcess> child_;
    std::shared_ptr<BundledServiceLauncher*> self_;
};
