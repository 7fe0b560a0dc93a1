#include "live/VelarionRecords.h"

#include <QHashFunctions>

using platform::JsonReader;

HealthResponse HealthResponse::fromJson(const JsonReader& reader) {
    return {reader.string(QStringLiteral("status")), reader.string(QStringLiteral("version"))};
}

QuotaResponse QuotaResponse::fromJson(const JsonReader& reader) {
    QuotaResponse quota;
    quota.totalRequests = reader.integer(QStringLiteral("total_requests"));
    quota.dailyRemaining = reader.optionalInteger(QStringLiteral("daily_remaining"));
    quota.dailyLimit = reader.optionalInteger(QStringLiteral("daily_limit"));
    quota.lastCallAt = reader.optionalString(QStringLiteral("last_call_at"));
    return quota;
}

FixtureSummary FixtureSummary::fromJson(const JsonReader& reader) {
    FixtureSummary f;
    f.fixtureId = reader.integer(QStringLiteral("fixture_id"));
    f.kickoffUtc = reader.optionalString(QStringLiteral("kickoff_utc"));
    f.statusShort = reader.optionalString(QStringLiteral("status_short"));
    f.statusLong = reader.optionalString(QStringLiteral("status_long"));
    f.statusElapsed = reader.optionalInteger(QStringLiteral("status_elapsed"));
    f.goalsHome = reader.optionalInteger(QStringLiteral("goals_home"));
    f.goalsAway = reader.optionalInteger(QStringLiteral("goals_away"));
    f.lastSyncedAt = reader.optionalString(QStringLiteral("last_synced_at"));
    f.leagueId = reader.optionalInteger(QStringLiteral("league_id"));
    f.leagueName = reader.optionalString(QStringLiteral("league_name"));
    f.leagueCountry = reader.optionalString(QStringLiteral("league_country"));
    f.leagueLogo = reader.optionalString(QStringLiteral("league_logo"));
    f.homeId = reader.integer(QStringLiteral("home_id"));
    f.homeName = reader.string(QStringLiteral("home_name"));
    f.homeLogo = reader.optionalString(QStringLiteral("home_logo"));
    f.awayId = reader.integer(QStringLiteral("away_id"));
    f.awayName = reader.string(QStringLiteral("away_name"));
    f.awayLogo = reader.optionalString(QStringLiteral("away_logo"));
    return f;
}

FixturesListResponse FixturesListResponse::fromJson(const JsonReader& reader) {
    FixturesListResponse list;
    list.count = reader.integer(QStringLiteral("count"));
    for (const JsonReader& element : reader.objects(QStringLiteral("fixtures")))
        list.fixtures.append(FixtureSummary::fromJson(element));
    return list;
}

FixtureDetail FixtureDetail::fromJson(const JsonReader& reader) {
    FixtureDetail f;
    f.fixtureId = reader.integer(QStringLiteral("fixture_id"));
    f.leagueName = reader.optionalString(QStringLiteral("league_name"));
    f.homeName = reader.string(QStringLiteral("home_name"));
    f.homeLogo = reader.optionalString(QStringLiteral("home_logo"));
    f.awayName = reader.string(QStringLiteral("away_name"));
    f.awayLogo = reader.optionalString(QStringLiteral("away_logo"));
    f.kickoffUtc = reader.optionalString(QStringLiteral("kickoff_utc"));
    f.statusShort = reader.optionalString(QStringLiteral("status_short"));
    f.statusLong = reader.optionalString(QStringLiteral("status_long"));
    f.statusElapsed = reader.optionalInteger(QStringLiteral("status_elapsed"));
    f.goalsHome = reader.optionalInteger(QStringLiteral("goals_home"));
    f.goalsAway = reader.optionalInteger(QStringLiteral("goals_away"));
    return f;
}

ZUVEvent ZUVEvent::fromJson(const JsonReader& reader) {
    ZUVEvent e;
    e.minute = reader.integer(QStringLiteral("minute"));
    e.extraMinute = reader.optionalInteger(QStringLiteral("extra_minute"));
    e.side = reader.optionalString(QStringLiteral("side"));
    e.eventType = reader.string(QStringLiteral("event_type"));
    e.eventDetail = reader.optionalString(QStringLiteral("event_detail"));
    e.playerName = reader.optionalString(QStringLiteral("player_name"));
    e.assistName = reader.optionalString(QStringLiteral("assist_name"));
    e.comments = reader.optionalString(QStringLiteral("comments"));
    return e;
}

FixtureDetailResponse FixtureDetailResponse::fromJson(const JsonReader& reader) {
    FixtureDetailResponse detail;
    detail.fixture = FixtureDetail::fromJson(reader.child(QStringLiteral("fixture")));
    for (const JsonReader& element : reader.objects(QStringLiteral("events")))
        detail.events.append(ZUVEvent::fromJson(element));
    return detail;
}

namespace {

// An absent value hashes apart from every present one, so (nothing, "x") and ("x", nothing) differ.
template <class T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
    return value ? qHash(*value, seed) : qHash(0x9e3779b9u, seed);
}

} // namespace

size_t qHash(const FixtureSummary& f, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, f.fixtureId);
    seed = combine(seed, hashOptional(f.kickoffUtc, 0));
    seed = combine(seed, hashOptional(f.statusShort, 0));
    seed = combine(seed, hashOptional(f.statusLong, 0));
    seed = combine(seed, hashOptional(f.statusElapsed, 0));
    seed = combine(seed, hashOptional(f.goalsHome, 0));
    seed = combine(seed, hashOptional(f.goalsAway, 0));
    seed = combine(seed, hashOptional(f.lastSyncedAt, 0));
    seed = combine(seed, hashOptional(f.leagueId, 0));
    seed = combine(seed, hashOptional(f.leagueName, 0));
    seed = combine(seed, hashOptional(f.leagueCountry, 0));
    seed = combine(seed, hashOptional(f.leagueLogo, 0));
    seed = combine(seed, f.homeId);
    seed = combine(seed, f.homeName);
    seed = combine(seed, hashOptional(f.homeLogo, 0));
    seed = combine(seed, f.awayId);
    seed = combine(seed, f.awayName);
    seed = combine(seed, hashOptional(f.awayLogo, 0));
    return seed;
}

size_t qHash(const ZUVEvent& e, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, e.minute);
    seed = combine(seed, hashOptional(e.extraMinute, 0));
    seed = combine(seed, hashOptional(e.side, 0));
    seed = combine(seed, e.eventType);
    seed = combine(seed, hashOptional(e.eventDetail, 0));
    seed = combine(seed, hashOptional(e.playerName, 0));
    seed = combine(seed, hashOptional(e.assistName, 0));
    seed = combine(seed, hashOptional(e.comments, 0));
    return seed;
}
