#pragma once

#include "live/VelarionRecords.h"
#include "platform/Result.h"
#include "service/UpstreamMapping.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

// The service's store of real fixtures and their events, in one SQLite file. Every write is
// one transaction in a write-ahead log, so a process killed at any point leaves the file with
// either all of a write or none of it. A file written by a newer schema is refused, never
// rewritten. Safe to use from several threads; each call runs whole before the next.
//
// last_synced_at: a fixture's is when any reply last confirmed it (a list or its detail); a
// detail's is when its events were last confirmed. A detail fetched again unchanged is not
// rewritten, but its time is moved on: the cache has just been told it is still current.
class FixtureCache {
public:
    static constexpr int schemaVersion = 1;

    struct CachedDetail {
        FixtureDetailResponse detail;
        QString lastSyncedAt;
    };

    // Creates the file (and its folder) when missing.
    static platform::Result<std::unique_ptr<FixtureCache>> open(const QString& path);
    ~FixtureCache();
    FixtureCache(const FixtureCache&) = delete;
    FixtureCache& operator=(const FixtureCache&) = delete;

    // Inserts or updates the fixtures; their events stay as they were. Returns how many.
    platform::Result<qsizetype> upsertSummaries(const QList<FixtureSummary>& fixtures,
                                                const QString& syncedAt);
    // The live list as the API gave it: its fixtures updated, and it alone counted as live.
    platform::Result<qsizetype> replaceLiveList(const QList<FixtureSummary>& fixtures, const QString& syncedAt);
    // A day's fixtures (a UTC day) updated, and the day's list marked as synchronised.
    platform::Result<qsizetype> replaceDayList(const QDate& utcDay, const QList<FixtureSummary>& fixtures,
                                               const QString& syncedAt);
    // The names lists are kept under: "live" and "day:YYYY-MM-DD".
    static QString liveListName() { return QStringLiteral("live"); }
    static QString dayListName(const QDate& utcDay) { return QStringLiteral("day:") + utcDay.toString(Qt::ISODate); }
    // When a list (by one of those names) was last fetched; nothing when never.
    platform::Result<std::optional<QString>> listSyncedAt(const QString& list);
    // Requests made to the API on a UTC day, kept so that a restart does not spend them twice.
    platform::Result<qint64> countUpstreamRequest(const QDate& utcDay);
    platform::Result<qint64> upstreamRequests(const QDate& utcDay);

    // Replaces a fixture and its events together. Returns whether anything differed from what
    // was stored; an unchanged detail only has its times moved on.
    platform::Result<bool> replaceDetail(const Upstream::Detail& detail, const QString& syncedAt);

    // Fixtures of the last live list still being played (by their last known status), in
    // kick-off order.
    platform::Result<QList<FixtureSummary>> live();
    // Fixtures kicking off on a day of the UTC calendar, in kick-off order.
    platform::Result<QList<FixtureSummary>> onDay(const QDate& utcDay);
    // Nothing when the fixture or its events were never fetched.
    platform::Result<std::optional<CachedDetail>> detail(qint64 fixtureId);

private:
    explicit FixtureCache(sqlite3* db);

    sqlite3* db_;
    std::mutex mutex_;
};
