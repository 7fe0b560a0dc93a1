#pragma once

#include "service/FixtureCache.h"
#include "service/UpstreamPlanner.h"
#include "service/UpstreamSource.h"
#include "service/ZuvLog.h"

#include <QHash>
#include <memory>
#include <mutex>

// Real fixtures for the service's endpoints: every answer comes from the cache, and the cache
// is kept filled from the football data API as the planner allows. A client asking for
// something the cache has never held gets it fetched on the spot when the budget allows;
// everything else is refreshed by refresh(), called every few seconds.
//
// A failed request leaves the cache as it was and writes one log line; the same thing is not
// asked again before the planner's pause after a failure, so a service that polls every 30 s
// against an API that is down logs a few lines an hour, not one per poll.
class UpstreamSync {
public:
    UpstreamSync(std::unique_ptr<UpstreamSource> source, std::unique_ptr<FixtureCache> cache,
                 UpstreamPlanner::Settings settings, ZuvLog& log);

    // Errors: the cache could not be read, or nothing is cached and the API could not be asked.
    platform::Result<QList<FixtureSummary>> live(double now);
    platform::Result<QList<FixtureSummary>> day(const QDate& utcDay, double now);
    // Nothing: the API does not know the fixture.
    platform::Result<std::optional<FixtureCache::CachedDetail>> detail(qint64 fixtureId, double now);

    // Sends up to `atMost` of the requests the planner finds due; returns how many went out.
    int refresh(double now, int atMost = 3);

    qint64 spentToday(double now);
    double plannedDelay(double now);

private:
    using Job = UpstreamPlanner::Job;

    // Tells the planner of a request, with what the cache already holds of it.
    void ask(const Job& job, double now);
    // Takes in what an earlier run spent today, once; called with the planner locked.
    void restoreSpent(double now);
    // Asks for the job and fetches it when nothing is cached yet; true when the cache holds it.
    bool ensureSynced(const Job& job, double now);
    // Fetches the job when nothing is cached yet and the budget allows; true when it went out.
    bool fetchIfNeverSynced(const Job& job, double now);
    // Sends one request and stores its answer; false when it failed.
    bool run(const Job& job, double now);
    bool hasSynced(const Job& job);
    // The API said lately that it does not know the fixture.
    bool isKnownMissing(qint64 fixtureId, double now);
    // Nothing cached of `what`, with the reason of the last failure if there was one.
    platform::Error unavailable(const QString& what);

    std::unique_ptr<UpstreamSource> source_;
    std::unique_ptr<FixtureCache> cache_;
    ZuvLog& log_;
    std::mutex plannerMutex_;
    UpstreamPlanner planner_;
    QHash<qint64, double> notFoundAt_;
    QString lastFailure_;
    // The day's spending an earlier run recorded, taken in once.
    bool spentRestored_ = false;
    // One request to the API at a time.
    std::mutex fetchMutex_;
};
