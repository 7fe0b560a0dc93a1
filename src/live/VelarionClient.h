#pragma once

#include "live/VelarionConfig.h"
#include "live/VelarionError.h"
#include "live/VelarionRecords.h"

#include <QString>
#include <functional>

// The application's only door to the data service: one GET per operation, asynchronous on
// the main thread (the call returns at once; `done` runs exactly once on a later turn of the
// main loop, never inside the call). Stateless: no retry, no cache.
class VelarionClient {
public:
    template <class T> using Completion = std::function<void(VelarionResult<T>)>;

    explicit VelarionClient(VelarionConfig config);

    // Built once from VelarionConfig::production(), unless a test installed another client.
    static VelarionClient& shared();
    // Replaces the shared client (tests); nullptr restores the production one. Returns the previous one.
    static VelarionClient* install(VelarionClient* client);

    const VelarionConfig& config() const { return config_; }

    void health(Completion<HealthResponse> done) const;
    void quota(Completion<QuotaResponse> done) const;
    void liveFixtures(Completion<FixturesListResponse> done) const;
    void todayFixtures(Completion<FixturesListResponse> done) const;
    void fixture(qint64 id, Completion<FixtureDetailResponse> done) const;

    // The full URL of an endpoint path: exactly one "/" between the base path and `path`.
    QUrl url(const QString& path) const;

    static constexpr double timeoutSeconds = 15.0;
    // A reply larger than this fails as a network error rather than filling memory.
    static constexpr qint64 maxBodyBytes = 4 * 1024 * 1024;
    static constexpr const char* keyHeader = "X-Velarion-Key";

private:
    template <class T> void get(const QString& path, bool auth, Completion<T> done) const;

    VelarionConfig config_;
};
