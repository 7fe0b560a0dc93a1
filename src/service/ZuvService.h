#pragma once

#include "service/UpstreamConfig.h"
#include "service/UpstreamHttp.h"
#include "service/UpstreamPlanner.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class UpstreamSync;

// The substitute data service: the live-fixture endpoints of the real one, answered on
// loopback from the recorded matches played as if live, with the same key, daily budget
// and statuses; or, given the key of the football data API, with real fixtures from a cache
// the service keeps filled from it. Serves on threads of its own, so it runs beside the
// desktop program's main loop or inside a test without one.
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

        // With a key: real fixtures, kept in the cache at `cachePath` (empty: the user's).
        UpstreamConfig upstream;
        QString cachePath;
        UpstreamHttp::Limits upstreamLimits;
        // The planner's settings; the daily limit is the configuration's.
        UpstreamPlanner::Settings planner;
        // Seconds of real time between refreshes of the cache; 0: only refreshUpstream().
        double upstreamRefreshEvery = 5;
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

    // The real fixtures' cache, when the service has a key and its cache opened; else null.
    UpstreamSync* upstream() const;
    // Sends the requests to the API that are due at the service's now; returns how many.
    int refreshUpstream();

    static constexpr const char* acceptedKey = "riw_oo5dkprsdm_ucjkun_bztzx";
    static constexpr quint16 defaultPort = 47615;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
