/*
 * Turns the service's reply records into JSON objects with snake_case keys and encodes one as
 * compact bytes. Each toJson overload builds one object; the list and detail overloads call the
 * summary, fixture and event overloads for every element, so a change to a record's keys also
 * changes every reply it is nested in. Optional fields pass through orNull and become JSON null
 * when empty, while plain fields are always written with their value.
 */
#include "service/ZuvJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ZuvJson {

namespace {
// Needs a QJsonValue constructor for T; an empty optional gives an explicit null, so the key is
// still present.
template <class T> QJsonValue orNull(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

QJsonObject toJson(const HealthResponse& health) {
    return QJsonObject{{QStringLiteral("status"), health.status},
                       {QStringLiteral("version"), health.version}};
}

QJsonObject toJson(const QuotaResponse& quota) {
    // snapshot always fills both daily fields; last_call_at stays null until the first counted
    // request.
    return QJsonObject{{QStringLiteral("total_requests"), quota.totalRequests},
                       {QStringLiteral("daily_remaining"), orNull(quota.dailyRemaining)},
                       {QStringLiteral("daily_limit"), orNull(quota.dailyLimit)},
                       {QStringLiteral("last_call_at"), orNull(quota.lastCallAt)}};
}

// league_logo is written even though summary never sets it, so summaries built there carry null
// for it.
QJsonObject toJson(const FixtureSummary& f) {
    return QJsonObject{{QStringLiteral("fixture_id"), f.fixtureId},
                       {QStringLiteral("kickoff_utc"), orNull(f.kickoffUtc)},
                       {QStringLiteral("status_short"), orNull(f.statusShort)},
                       {QStringLiteral("status_long"), orNull(f.statusLong)},
                       {QStringLiteral("status_elapsed"), orNull(f.statusElapsed)},
                       {QStringLiteral("goals_home"), orNull(f.goalsHome)},
                       {QStringLiteral("goals_away"), orNull(f.goalsAway)},
                       {QStringLiteral("last_synced_at"), orNull(f.lastSyncedAt)},
                       {QStringLiteral("league_id"), orNull(f.leagueId)},
                       {QStringLiteral("league_name"), orNull(f.leagueName)},
                       {QStringLiteral("league_country"), orNull(f.leagueCountry)},
                       {QStringLiteral("league_logo"), orNull(f.leagueLogo)},
                       {QStringLiteral("home_id"), f.homeId},
                       {QStringLiteral("home_name"), f.homeName},
                       {QStringLiteral("home_logo"), orNull(f.homeLogo)},
                       {QStringLiteral("away_id"), f.awayId},
                       {QStringLiteral("away_name"), f.awayName},
                       {QStringLiteral("away_logo"), orNull(f.awayLogo)}};
}

// count is written as stored in the record, independently of how many fixtures the array holds.
QJsonObject toJson(const FixturesListResponse& list) {
    QJsonArray fixtures;
    for (const FixtureSummary& f : list.fixtures)
        fixtures.append(toJson(f));
    return QJsonObject{{QStringLiteral("count"), list.count}, {QStringLiteral("fixtures"), fixtures}};
}

// A smaller set of keys than a summary: no ids, league country, league logo or sync time.
QJsonObject toJson(const FixtureDetail& f) {
    return QJsonObject{{QStringLiteral("fixture_id"), f.fixtureId},
                       {QStringLiteral("league_name"), orNull(f.leagueName)},
                       {QStringLiteral("home_name"), f.homeName},
                       {QStringLiteral("home_logo"), orNull(f.homeLogo)},
                       {QStringLiteral("away_name"), f.awayName},
                       {QStringLiteral("away_logo"), orNull(f.awayLogo)},
                       {QStringLiteral("kickoff_utc"), orNull(f.kickoffUtc)},
                       {QStringLiteral("status_short"), orNull(f.statusShort)},
                       {QStringLiteral("status_long"), orNull(f.statusLong)},
                       {QStringLiteral("status_elapsed"), orNull(f.statusElapsed)},
                       {QStringLiteral("goals_home"), orNull(f.goalsHome)},
                       {QStringLiteral("goals_away"), orNull(f.goalsAway)}};
}

// extra_minute is null unless toZuvEvent saw a minute past 90; comments is never set there and so
// is null for converted events.
QJsonObject toJson(const ZUVEvent& e) {
    return QJsonObject{{QStringLiteral("minute"), e.minute},
                       {QStringLiteral("extra_minute"), orNull(e.extraMinute)},
                       {QStringLiteral("side"), orNull(e.side)},
                       {QStringLiteral("event_type"), e.eventType},
                       {QStringLiteral("event_detail"), orNull(e.eventDetail)},
                       {QStringLiteral("player_name"), orNull(e.playerName)},
                       {QStringLiteral("assist_name"), orNull(e.assistName)},
                       {QStringLiteral("comments"), orNull(e.comments)}};
}

// The events array keeps the list's order, which progressOf builds in minute order.
QJsonObject toJson(const FixtureDetailResponse& detail) {
    QJsonArray events;
    for (const ZUVEvent& e : detail.events)
        events.append(toJson(e));
    return QJsonObject{{QStringLiteral("fixture"), toJson(detail.fixture)},
                       {QStringLiteral("events"), events}};
}

// Compact output has no indentation or newlines; Qt writes it as UTF-8.
QByteArray encode(const QJsonObject& body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace ZuvJson
