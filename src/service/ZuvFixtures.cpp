/*
 * Builds the fixture records a client is served for one showing of a catalogue match at one
 * instant. progressOf is the shared core: it takes the phase and elapsed minute from ZuvSchedule,
 * then walks the recorded events the showing has reached in minute order, counting home and away
 * goals and converting each event with toZuvEvent. summary and detail each call it once and lay
 * its result beside the catalogue entry's ids, names and logo URLs, so status, score and event
 * list all describe the same instant. eventsSoFar returns only the converted events.
 */
#include "service/ZuvFixtures.h"

#include "service/ZuvTime.h"

#include <algorithm>

namespace ZuvFixtures {

namespace {
using ZuvSchedule::Phase;
using Type = PlaybackEvent::EventType;

// The state of one instant; goals stay empty before kick-off or without a document, so they are
// written as null rather than 0.
struct Progress {
    Phase phase = Phase::notStarted;
    std::optional<qint64> elapsed;
    std::optional<qint64> goalsHome;
    std::optional<qint64> goalsAway;
    QList<ZUVEvent> events;
};

// Returns pointers into match.events, valid only while that match lives.
QList<const PlaybackEvent*> reachedEvents(const PlaybackMatch& match, const ZuvSchedule::Showing& showing,
                                          double now) {
    QList<const PlaybackEvent*> out;
    for (const PlaybackEvent& event : match.events) {
        if (ZuvSchedule::hasReached(showing, event.minute, now))
            out.append(&event);
    }
    // stable_sort keeps the document's order among equal minutes: two goals recorded at minute 30
    // stay in their recorded order.
    std::stable_sort(out.begin(), out.end(),
                     [](const PlaybackEvent* a, const PlaybackEvent* b) { return a->minute < b->minute; });
    return out;
}

// Phase and elapsed are filled even when match is null; the early return then leaves goals and
// events unset.
Progress progressOf(const ZuvSchedule::Showing& showing, const PlaybackMatch* match, double now) {
    Progress progress;
    progress.phase = ZuvSchedule::phaseAt(showing, now);
    if (const auto elapsed = ZuvSchedule::elapsedAt(showing, now))
        progress.elapsed = *elapsed;
    if (progress.phase == Phase::notStarted || !match)
        return progress;
    // Only a side of exactly "home" or "away" scores; a goal with any other side is still listed
    // but counted for neither team.
    qint64 home = 0, away = 0;
    for (const PlaybackEvent* event : reachedEvents(*match, showing, now)) {
        // The score counts the goal events shown beside it, so the two never disagree.
        if (event->type == Type::goal && event->side == QStringLiteral("home"))
            ++home;
        else if (event->type == Type::goal && event->side == QStringLiteral("away"))
            ++away;
        // Kinds that toZuvEvent rejects are dropped from the list here.
        if (auto zuv = toZuvEvent(*event))
            progress.events.append(*zuv);
    }
    progress.goalsHome = home;
    progress.goalsAway = away;
    return progress;
}
} // namespace

// Plain concatenation with no separator added: a base ending in "/logos/" and id 33 give
// ".../logos/33.png".
QString logoUrl(const QString& logoBase, qint64 teamId) {
    return logoBase + QString::number(teamId) + QStringLiteral(".png");
}

// A substitution stores the player leaving in assistName, beside the incoming player in
// playerName.
std::optional<ZUVEvent> toZuvEvent(const PlaybackEvent& event) {
    ZUVEvent zuv;
    switch (event.type) {
    case Type::goal:
        zuv.eventType = QStringLiteral("Goal");
        zuv.eventDetail = QStringLiteral("Normal Goal");
        break;
    case Type::yellowCard:
        zuv.eventType = QStringLiteral("Card");
        zuv.eventDetail = QStringLiteral("Yellow Card");
        break;
    case Type::redCard:
        zuv.eventType = QStringLiteral("Card");
        zuv.eventDetail = QStringLiteral("Red Card");
        break;
    case Type::substitution:
        zuv.eventType = QStringLiteral("subst");
        zuv.eventDetail = QStringLiteral("Substitution");
        zuv.assistName = event.playerOut;
        break;
    default:
        return std::nullopt;
    }
    // Only minutes past 90 are split: minute 93 becomes minute 90 with extraMinute 3, while minute
    // 47 stays 47 with no extra minute.
    zuv.minute = std::min(event.minute, 90);
    if (event.minute > 90)
        zuv.extraMinute = event.minute - 90;
    zuv.side = event.side;
    zuv.playerName = event.player;
    return zuv;
}

QList<ZUVEvent> eventsSoFar(const PlaybackMatch& match, const ZuvSchedule::Showing& showing, double now) {
    return progressOf(showing, &match, now).events;
}

// The kick-off time comes from the showing's slot, not from the catalogue entry, and lastSyncedAt
// is context.now, so each summary reports itself as synced at the moment it was built.
FixtureSummary summary(const ZuvCatalogueEntry& entry, const ZuvSchedule::Showing& showing,
                       const PlaybackMatch* match, const Context& context) {
    const Progress progress = progressOf(showing, match, context.now);
    FixtureSummary s;
    s.fixtureId = entry.fixtureId;
    s.kickoffUtc = ZuvTime::isoUtc(double(showing.kickoff()));
    s.statusShort = ZuvSchedule::statusShort(progress.phase);
    s.statusLong = ZuvSchedule::statusLong(progress.phase);
    s.statusElapsed = progress.elapsed;
    s.goalsHome = progress.goalsHome;
    s.goalsAway = progress.goalsAway;
    s.lastSyncedAt = ZuvTime::isoUtc(context.now);
    s.leagueId = entry.leagueId;
    s.leagueName = entry.leagueName;
    s.leagueCountry = entry.leagueCountry;
    s.homeId = entry.homeId;
    s.homeName = entry.homeName;
    s.homeLogo = logoUrl(context.logoBase, entry.homeId);
    s.awayId = entry.awayId;
    s.awayName = entry.awayName;
    s.awayLogo = logoUrl(context.logoBase, entry.awayId);
    return s;
}

FixtureDetailResponse detail(const ZuvCatalogueEntry& entry, const ZuvSchedule::Showing& showing,
                             const PlaybackMatch& match, const Context& context) {
    // Not const, so that its events can be moved into the response below rather than copied.
    Progress progress = progressOf(showing, &match, context.now);
    FixtureDetailResponse response;
    FixtureDetail& f = response.fixture;
    f.fixtureId = entry.fixtureId;
    f.leagueName = entry.leagueName;
    f.homeName = entry.homeName;
    f.homeLogo = logoUrl(context.logoBase, entry.homeId);
    f.awayName = entry.awayName;
    f.awayLogo = logoUrl(context.logoBase, entry.awayId);
    f.kickoffUtc = ZuvTime::isoUtc(double(showing.kickoff()));
    f.statusShort = ZuvSchedule::statusShort(progress.phase);
    f.statusLong = ZuvSchedule::statusLong(progress.phase);
    f.statusElapsed = progress.elapsed;
    f.goalsHome = progress.goalsHome;
    f.goalsAway = progress.goalsAway;
    response.events = std::move(progress.events);
    return response;
}

} // namespace ZuvFixtures
