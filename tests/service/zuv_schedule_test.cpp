/*
 * Tests the hourly schedule in which catalogue entries take turns being shown, and the time
 * helpers it uses. Showings are built from hour slots and the catalogue size. The tests check
 * which showings are live or listed for today, the phase and minutes played along a showing's
 * timeline, when recorded minutes are reached, and how instants are parsed and printed. Expected
 * results are written as kick-off time and entry index.
 */
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"
#include "service/ZuvTime.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ZuvSchedule;

namespace {

// The catalogue's entry count, passed to every schedule call as the number of entries the showings
// cycle through.
const int size = int(ZuvCatalogue::entries().size());

double at(const char* iso) {
    return *ZuvTime::parseInstant(QString::fromLatin1(iso));
}

// Each showing prints as "HH:MM/index". Characters 11 to 15 of "2025-05-07T19:00:00Z" are "19:00".
QStringList kickoffs(const QList<Showing>& showings) {
    QStringList out;
    for (const Showing& s : showings)
        out << ZuvTime::isoUtc(double(s.kickoff())).mid(11, 5) + QLatin1Char('/') +
                   QString::number(s.entryIndex);
    return out;
}

} // namespace

TEST(ZuvSchedule, SomeFixtureIsLiveAtEveryMinuteOfADayAndAcrossMidnight) {
    const double from = at("2025-05-06T22:00:00Z");
    const double to = at("2025-05-08T02:00:00Z");
    // Stepping one minute at a time from 22:00 on the 6th to 02:00 on the 8th crosses two
    // midnights.
    for (double now = from; now <= to; now += 60) {
        const QList<Showing> live = ZuvSchedule::live(now, size);
        ASSERT_FALSE(live.isEmpty()) << ZuvTime::isoUtc(now).toStdString();
        for (qsizetype i = 0; i < live.size(); ++i) {
            EXPECT_TRUE(isLive(phaseAt(live[i], now)));
            if (i > 0) {
                // Strictly rising kick-offs and distinct entries mean the live list is ordered and
                // never holds one entry twice.
                EXPECT_LT(live[i - 1].kickoff(), live[i].kickoff());
                EXPECT_NE(live[i - 1].entryIndex, live[i].entryIndex);
            }
        }
    }
}

TEST(ZuvSchedule, KickoffsCycleThroughTheCatalogueHourByHourThroughMidnight) {
    // 2025-05-07 00:00 UTC is hour 485160 since 1970, a multiple of the five catalogue entries.
    EXPECT_EQ(kickoffs(live(at("2025-05-07T00:30:00Z"), size)), (QStringList{"23:00/4", "00:00/0"}));
    EXPECT_EQ(kickoffs(live(at("2025-05-07T00:51:00Z"), size)), (QStringList{"00:00/0"}))
        << "the 23:00 showing ended at 00:51";
    // The 20:00 showing is over by 21:54 because a showing ends 111 minutes after kick-off, at
    // 21:51.
    EXPECT_EQ(kickoffs(live(at("2025-05-07T21:54:00Z"), size)), (QStringList{"21:00/1"}));
}

TEST(ZuvSchedule, PhaseAndMinutesPlayedFollowTheShowingsTimeline) {
    // slotAt finds the hour slot of 19:00, and showingOfSlot builds that slot's showing.
    const Showing showing = showingOfSlot(slotAt(at("2025-05-07T19:00:00Z")), size);
    struct Case {
        int secondsAfterKickoff;
        const char* status;
        std::optional<int> elapsed;
    };
    // The first half runs 47 minutes with elapsed capped at 45, then a break until minute 62. The
    // second half counts on from 45 and is capped at 90 from minute 107, and full time comes at
    // 111. Elapsed counts whole minutes, so 27*60-1 still reads 26.
    const Case cases[] = {
        {-1, "NS", std::nullopt}, {0, "1H", 0},         {27 * 60 - 1, "1H", 26},  {27 * 60, "1H", 27},
        {46 * 60, "1H", 45},      {47 * 60, "HT", 45},  {62 * 60 - 1, "HT", 45},  {62 * 60, "2H", 45},
        {63 * 60, "2H", 46},      {107 * 60, "2H", 90}, {111 * 60 - 1, "2H", 90}, {111 * 60, "FT", 90},
        {5 * 3600, "FT", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAfterKickoff);
        const double now = double(showing.kickoff() + c.secondsAfterKickoff);
        EXPECT_EQ(statusShort(phaseAt(showing, now)), QString::fromLatin1(c.status));
        EXPECT_EQ(elapsedAt(showing, now), c.elapsed);
    }
    EXPECT_EQ(statusLong(Phase::halfTime), QStringLiteral("Halftime"));
}

TEST(ZuvSchedule, RecordedMinutesAreReachedAfterTheFirstHalfAndTheBreak) {
    // Minutes up to 45 are reached at the same minute. From 46 on they come 17 minutes later, so
    // 94 is reached at 111.
    const std::pair<int, int> minutesAfterKickoff[] = {{0, 0},   {27, 27}, {45, 45},
                                                       {46, 63}, {76, 93}, {94, 111}};
    for (const auto& [minute, after] : minutesAfterKickoff)
        EXPECT_EQ(reachedAfter(minute), qint64(after) * 60) << minute;
    const Showing showing{0, 0};
    // Minute 95 would fall at 112 minutes, after full time, yet hasReached counts it once full
    // time arrives at 111.
    EXPECT_FALSE(hasReached(showing, 95, 111 * 60 - 1));
    EXPECT_TRUE(hasReached(showing, 95, 111 * 60)) << "full time shows the whole record";
}

TEST(ZuvSchedule, TodayListsEachFixtureOnceLiveElseNextElseLast) {
    // At 21:54 entry 1 is at half time (21:00); entries 2 and 3 still play at 22:00 and 23:00;
    // entries 4 and 0 are done for the day, last at 19:00 and 20:00.
    EXPECT_EQ(kickoffs(today(at("2025-05-07T21:54:00Z"), size)),
              (QStringList{"19:00/4", "20:00/0", "21:00/1", "22:00/2", "23:00/3"}));
    // Just after midnight the 23:00 showing of the day before is still on, but today's list keeps
    // to today's kick-offs: entry 4 is next at 04:00.
    EXPECT_EQ(kickoffs(today(at("2025-05-07T00:30:00Z"), size)),
              (QStringList{"00:00/0", "01:00/1", "02:00/2", "03:00/3", "04:00/4"}));
}

TEST(ZuvSchedule, AFixtureShowsItsShowingInPlayElseTheLastOneThatKickedOff) {
    const double now = at("2025-05-07T21:54:00Z");
    EXPECT_EQ(kickoffs({currentOrLatest(1, now, size)}), (QStringList{"21:00/1"}));
    EXPECT_EQ(kickoffs({currentOrLatest(0, now, size)}), (QStringList{"20:00/0"}));
    // Entry 2's showings come five hours apart, so its last kick-off before 21:54 was 17:00.
    EXPECT_EQ(kickoffs({currentOrLatest(2, now, size)}), (QStringList{"17:00/2"}))
        << "not the 22:00 showing that has not begun";
}

// parseInstant reads epoch seconds, ISO dates with Z or an offset, and ISO dates without an offset
// as UTC; anything else gives nullopt. isoUtc drops fractions of a second instead of rounding
// them.
TEST(ZuvTime, InstantsReadAsNumbersOrIsoDatesAndWriteAsIsoUtc) {
    EXPECT_EQ(ZuvTime::parseInstant(QStringLiteral("1746644400")), 1746644400.0);
    EXPECT_EQ(ZuvTime::parseInstant(QStringLiteral("2025-05-07T19:00:00Z")), 1746644400.0);
    EXPECT_EQ(ZuvTime::parseInstant(QStringLiteral("2025-05-07T21:00:00+02:00")), 1746644400.0);
    EXPECT_EQ(ZuvTime::parseInstant(QStringLiteral("2025-05-07T19:00:00")), 1746644400.0) << "no offset: UTC";
    EXPECT_EQ(ZuvTime::parseInstant(QStringLiteral("mañana")), std::nullopt);
    EXPECT_EQ(ZuvTime::isoUtc(1746644400.9), QStringLiteral("2025-05-07T19:00:00Z"));
}
