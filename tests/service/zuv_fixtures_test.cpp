/*
 * Tests how a recorded match is turned into the service's fixture data as the clock runs. A sample
 * record, a showing and a helper that turns seconds after kick-off into an instant feed
 * ZuvFixtures, and the tests compare what it returns. They check when each event appears, that the
 * score matches the goal events shown at every minute, and how each kind of recorded event becomes
 * a cached event or is dropped.
 */
#include "service/ZuvCatalogue.h"
#include "service/ZuvFixtures.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A short record with one event of every kind the service passes on, one it does not (the
// corner), and a goal in the second half's added time.
PlaybackMatch sampleMatch() {
    // The events are out of minute order, with the 93rd-minute goal first, and the kickoff and
    // corner have no player. The tests below therefore also show that output is ordered by minute
    // and that kinds the service does not pass on are dropped.
    const auto match = PlaybackMatch::decode(R"({
 "meta": {"id": "m", "date": "", "competition": "Copa"},
 "teams": {"home": {"code": "AAA", "displayName": "A", "shieldName": "shield_generic", "primaryHex": "FFFFFF",
                    "secondaryHex": "000000", "shortsHex": "000000"},
           "away": {"code": "BBB", "displayName": "B", "shieldName": "shield_generic", "primaryHex": "000000",
                    "secondaryHex": "FFFFFF", "shortsHex": "FFFFFF"}},
 "final_score": {"home": 1, "away": 1},
 "events": [
  {"minute": 93, "type": "goal", "side": "away", "player": "Nueve"},
  {"minute": 0, "type": "kickoff"},
  {"minute": 12, "type": "corner", "side": "home"},
  {"minute": 27, "type": "goal", "side": "home", "player": "Siete"},
  {"minute": 40, "type": "yellowCard", "side": "away", "player": "Cinco"},
  {"minute": 46, "type": "substitution", "side": "home", "player": "Doce", "playerOut": "Siete"},
  {"minute": 80, "type": "redCard", "side": "home", "player": "Cuatro"}
 ]})");
    // A decode failure is reported here as a test failure before value() is read.
    EXPECT_TRUE(match.ok());
    return match.value();
}

// Only kickoff() of this showing is used below, as the zero that secondsAfterKickoff adds its
// offsets to.
const ZuvSchedule::Showing showing{480000, 0};

double secondsAfterKickoff(qint64 seconds) {
    return double(showing.kickoff() + seconds);
}

// Events without a player name come out as empty strings, so a kickoff or corner that slipped
// through would appear in the compared lists rather than vanish.
QStringList players(const QList<ZUVEvent>& events) {
    QStringList out;
    for (const ZUVEvent& e : events)
        out << e.playerName.value_or(QString());
    return out;
}

} // namespace

TEST(ZuvFixtures, AnEventAppearsWhenTheClockReachesItsMinuteAndNotBefore) {
    const PlaybackMatch match = sampleMatch();
    // Second-half minutes come 17 minutes later: the break, and the first half's added time.
    struct Case {
        qint64 reachedAt;
        QStringList shownFrom;
    };
    // Past minute 45 each record minute is reached 17 minutes later: 46 at 63, 80 at 97, 93 at
    // 110. The corner at minute 12 never appears.
    const Case cases[] = {
        {27 * 60, {"Siete"}},
        {40 * 60, {"Siete", "Cinco"}},
        {63 * 60, {"Siete", "Cinco", "Doce"}},
        {97 * 60, {"Siete", "Cinco", "Doce", "Cuatro"}},
        {110 * 60, {"Siete", "Cinco", "Doce", "Cuatro", "Nueve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reachedAt);
        // One second before reachedAt the newest name must still be missing, so the expected list
        // there is shownFrom without its last entry.
        const QStringList before = c.shownFrom.mid(0, c.shownFrom.size() - 1);
        EXPECT_EQ(players(ZuvFixtures::eventsSoFar(match, showing, secondsAfterKickoff(c.reachedAt - 1))),
                  before);
        EXPECT_EQ(players(ZuvFixtures::eventsSoFar(match, showing, secondsAfterKickoff(c.reachedAt))),
                  c.shownFrom);
    }
}

TEST(ZuvFixtures, GoalsSoFarAgreeWithTheGoalEventsShown) {
    const PlaybackMatch match = sampleMatch();
    const ZuvCatalogueEntry& entry = ZuvCatalogue::entries().first();
    // Starting at minute -5 covers the time before kick-off, and ending at 120 goes past full
    // time.
    for (qint64 minute = -5; minute <= 120; ++minute) {
        const ZuvFixtures::Context context{secondsAfterKickoff(minute * 60),
                                           QStringLiteral("http://h/api/logos/")};
        const FixtureDetailResponse detail = ZuvFixtures::detail(entry, showing, match, context);
        qint64 home = 0, away = 0;
        for (const ZUVEvent& e : detail.events) {
            if (e.eventType == QStringLiteral("Goal"))
                ++(e.side == QStringLiteral("home") ? home : away);
        }
        SCOPED_TRACE(minute);
        if (minute < 0) {
            EXPECT_EQ(detail.fixture.goalsHome, std::nullopt) << "no score before kick-off";
            EXPECT_TRUE(detail.events.isEmpty());
            continue;
        }
        // Checking the score against the goal events at every minute means a goal can never count
        // before its event is shown, or the other way round.
        EXPECT_EQ(detail.fixture.goalsHome, home);
        EXPECT_EQ(detail.fixture.goalsAway, away);
        // summary takes the match by pointer and must report the same away total as detail.
        EXPECT_EQ(ZuvFixtures::summary(entry, showing, &match, context).goalsAway, away);
    }
}

TEST(ZuvFixtures, RecordedEventsBecomeTheCachesEvents) {
    PlaybackEvent goal{
        94, PlaybackEvent::EventType::goal, QStringLiteral("away"), QStringLiteral("Nueve"), {}, {}};
    // Recorded minute 94 is split into 90 plus 4 added minutes, as the expected ZUVEvent shows.
    const auto zuvGoal = ZuvFixtures::toZuvEvent(goal);
    ASSERT_TRUE(zuvGoal);
    EXPECT_EQ(*zuvGoal,
              (ZUVEvent{90, 4, QStringLiteral("away"), QStringLiteral("Goal"), QStringLiteral("Normal Goal"),
                        QStringLiteral("Nueve"), std::nullopt, std::nullopt}))
        << "90+4";

    PlaybackEvent sub{61,
                      PlaybackEvent::EventType::substitution,
                      QStringLiteral("home"),
                      QStringLiteral("Bale"),
                      QStringLiteral("Isco"),
                      {}};
    // Minute 61 gets no added minutes, and the player going off is carried in assistName.
    const auto zuvSub = ZuvFixtures::toZuvEvent(sub);
    ASSERT_TRUE(zuvSub);
    EXPECT_EQ(zuvSub->eventType, QStringLiteral("subst"));
    EXPECT_EQ(zuvSub->minute, 61);
    EXPECT_EQ(zuvSub->extraMinute, std::nullopt);
    EXPECT_EQ(zuvSub->playerName, QStringLiteral("Bale"));
    EXPECT_EQ(zuvSub->assistName, QStringLiteral("Isco")) << "the player going off";

    const std::pair<PlaybackEvent::EventType, const char*> cards[] = {
        {PlaybackEvent::EventType::yellowCard, "Yellow Card"},
        {PlaybackEvent::EventType::redCard, "Red Card"}};
    for (const auto& [type, detail] : cards) {
        const auto card = ZuvFixtures::toZuvEvent(PlaybackEvent{30, type, {}, {}, {}, {}});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->eventType, QStringLiteral("Card"));
        EXPECT_EQ(card->eventDetail, QString::fromLatin1(detail));
    }
    // Kinds that have no cached counterpart give no value at all rather than an empty event.
    for (auto type : {PlaybackEvent::EventType::kickoff, PlaybackEvent::EventType::corner,
                      PlaybackEvent::EventType::shotOnTarget, PlaybackEvent::EventType::foul,
                      PlaybackEvent::EventType::halftime, PlaybackEvent::EventType::fullTime})
        EXPECT_FALSE(ZuvFixtures::toZuvEvent(PlaybackEvent{30, type, {}, {}, {}, {}}))
            << toText(type).toStdString();
}
