#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

// The substitute data service: the live-fixture endpoints of the real one, answered on
// loopback from the recorded matches played as if live, with the same key, daily budget
// and statuses. Serves on threads of its own, so it runs beside the desktop program's
// main loop or inside a test without one.
class ZuvService {
public:
    struct Options {
        quint16 port = 0; // 0: any free port
        QString bindAddress = QStringLiteral("127.0.0.1");
        double speed = 1.0;
        qint64 dailyBudget = 7500;
        std::optional<double> fixedNow; // seconds since 1970, frozen until setNow
        QString resourcesRoot;          // empty: platform::Resources::defaultRoot()
        bool logRequests = true;
        // Where log lines go; empty: standard output.
        std::function<void(const QString& line)> logSink;
    };

    explicit ZuvService(Options options);
    ~ZuvService(); // stops
    ZuvService(const ZuvService&) = delete;
    ZuvService& operator=(const ZuvService&) = delete;

    bool start(QString* error = nullptr); // binds and serves on its own threads; returns once listening
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the prefix ("/api" or "/velarion").
    QString baseUrl(const QString& prefix = QStringLiteral("/api")) const;

    void setNow(double secondsSince1970); // thread-safe; the clock stays frozen there
    double now() const;

    static constexpr const char* acceptedKey = "riw_oo5dkprsdm_ucjkun_bztzx";
    static constexpr quint16 defaultPort = 47615;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
