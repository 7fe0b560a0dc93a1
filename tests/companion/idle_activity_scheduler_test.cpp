/*
 * Checks the idle activity scheduler on a VirtualPlatform whose clock and random source the tests
 * set by hand: the hour-to-category table, the pool an hour and a mood give, the seasonal extra,
 * the empty-pool fallback and the five-minute rotation. Each pick uses integers pushed into the
 * virtual random source, so an expected id follows from the pushed index and the pool's order.
 * `exhausted()` then shows that no unplanned draw happened.
 */
#include "companion/IdleActivityScheduler.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Category = OruAnimation::Category;

// Keeps the library's order, since the pushed random indexes below are positions in these lists.
QStringList ids(const QList<OruAnimation>& animations) {
    QStringList out;
    for (const OruAnimation& a : animations)
        out.append(a.id);
    return out;
}

// Only happiness and energy are set and every other member keeps its default, so the cases differ
// in just these two numbers.
OruMood moodOf(int happiness, int energy) {
    OruMood mood;
    mood.happiness = happiness;
    mood.energy = energy;
    return mood;
}

// Seconds since 1970 as a double, the form VirtualPlatform and its clock take; the minute is
// always zero.
double utc(int year, int month, int day, int hour) {
    return double(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

} // namespace

TEST(IdleActivityScheduler, TimeOfDayRows) {
    using L = QList<Category>;
    const L morning{Category::productive, Category::essential};
    const L noon{Category::productive, Category::relaxed};
    const L afternoon{Category::relaxed, Category::playful, Category::essential};
    const L evening{Category::relaxed, Category::essential, Category::playful};
    const L night{Category::essential};
    // Hours 0–4 and 22–23 are night, 5–10 morning, 11–13 noon, 14–17 afternoon and 18–21 evening;
    // the streamed hour names the failing row.
    const L expected[24] = {night,     night,     night,   night,   night,   morning, morning,   morning,
                            morning,   morning,   morning, noon,    noon,    noon,    afternoon, afternoon,
                            afternoon, afternoon, evening, evening, evening, evening, night,     night};
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(IdleActivityScheduler::timeOfDayCategories(hour), expected[hour]) << hour;
}

TEST(IdleActivityScheduler, PoolsBlendTheHourWithTheMoodAndLeaveOutTheCurrentActivity) {
    VirtualPlatform p;
    // The mood source given here is never used, because each case hands regularPool its own mood,
    // nullopt included.
    IdleActivityScheduler scheduler([] { return std::optional<OruMood>(); });
    struct Case {
        const char* what;
        std::optional<OruMood> mood;
        int hour;
        QString current;
        QStringList pool;
    };
    const Case cases[] = {
        {"default mood at 09:00",
         OruMood{},
         9,
         "idle_breathing",
         {"waving_hello", "sleeping_zzz", "writing_notepad", "reading_book"}},
        {"default mood at 09:00, another current",
         OruMood{},
         9,
         "reading_book",
         {"idle_breathing", "waving_hello", "sleeping_zzz", "writing_notepad"}},
        {"tired at 09:00: essential only",
         moodOf(70, 29),
         9,
         "waving_hello",
         {"idle_breathing", "sleeping_zzz"}},
        {"sad at noon: no overlap, the mood's own",
         moodOf(20, 50),
         12,
         "none",
         {"idle_breathing", "waving_hello", "sleeping_zzz"}},
        {"happy at 23:00", moodOf(80, 50), 23, "none", {"idle_breathing", "waving_hello", "sleeping_zzz"}},
        {"default mood at 14:00",
         OruMood{},
         14,
         "dancing",
         {"idle_breathing", "waving_hello", "sleeping_zzz", "coffee_break", "yoga_stretch",
          "chasing_butterfly"}},
        {"no mascot: the default mood",
         std::nullopt,
         14,
         "none",
         {"idle_breathing", "waving_hello", "sleeping_zzz", "coffee_break", "yoga_stretch",
          "chasing_butterfly", "dancing"}},
    };
    for (const Case& c : cases) {
        // The current activity is left out of the pool, so it is set before each call. "none"
        // matches no id, so nothing is dropped: at 14:00 the default mood gives seven ids, and
        // with "dancing" current six remain.
        scheduler.currentAnimationID = c.current;
        EXPECT_EQ(ids(scheduler.regularPool(c.mood, c.hour)), c.pool) << c.what;
    }
}

TEST(IdleActivityScheduler, TheBallJoinsThreeDrawsInTenOnlyInTheWorldCup) {
    // Before the seasonal window there are no extras, so a pick draws only once, for the pool
    // index.
    VirtualPlatform p(utc(2026, 5, 28, 9)); // before the tournament
    IdleActivityScheduler scheduler([] { return std::optional<OruMood>(OruMood{}); });
    EXPECT_TRUE(scheduler.seasonalExtras(OruMood{}).isEmpty());
    p.random.pushInt(0); // only the pick: no seasonal draw without extras
    EXPECT_NE(scheduler.selectNext().id, "soccer_kick");
    EXPECT_TRUE(p.random.exhausted());

    // Inside the window the ball is the only extra, and a pick draws twice: draw 2 adds the ball
    // and draw 3 does not, then the second draw indexes the pool.
    p.clock.set(utc(2026, 6, 15, 9));
    ASSERT_EQ(ids(scheduler.seasonalExtras(OruMood{})), QStringList{"soccer_kick"});
    scheduler.currentAnimationID = QStringLiteral("soccer_kick");
    // Draw 3: no extras; the five regular ones (the current one is not among them).
    p.random.pushInt(3).pushInt(4);
    EXPECT_EQ(scheduler.selectNext().id, "reading_book");
    // Draw 2: the ball is appended and may come up even though it is current.
    p.random.pushInt(2).pushInt(5);
    // Index 5 is the sixth entry, just past the five regular ones, where the appended ball sits.
    EXPECT_EQ(scheduler.selectNext().id, "soccer_kick");
    EXPECT_TRUE(p.random.exhausted());

    p.clock.set(utc(2026, 8, 1, 9));
    EXPECT_TRUE(scheduler.seasonalExtras(OruMood{}).isEmpty());
}

TEST(IdleActivityScheduler, AnEmptyPoolFallsBackToBreathing) {
    VirtualPlatform p(utc(2026, 5, 28, 23));
    AnimationLibrary library;
    // Only breathing and dancing stay in the library, and dancing is not offered at 23:00, so with
    // breathing current the pool is empty.
    library.animations.removeIf(
        [](const OruAnimation& a) { return a.id != "idle_breathing" && a.id != "dancing"; });
    IdleActivityScheduler scheduler([] { return std::optional<OruMood>(OruMood{}); }, library);
    // At 23:00 only essential activities are wanted, and breathing is the current one.
    EXPECT_EQ(scheduler.selectNext().id, "idle_breathing");
    EXPECT_TRUE(p.random.exhausted()) << "no draw for an empty pool";
}

TEST(IdleActivityScheduler, PicksAtStartThenEveryFiveMinutesUntilStopped) {
    VirtualPlatform p(utc(2026, 5, 28, 9));
    IdleActivityScheduler scheduler([] { return std::optional<OruMood>(OruMood{}); });
    QStringList seen;
    // Subscribing does not report the current value, so `seen` holds only the picks made
    // afterwards.
    const platform::Subscription watch =
        scheduler.currentAnimationID.subscribe([&](const QString& id) { seen.append(id); });

    p.random.pushInt(3); // from breathing: waving, sleeping, writing, reading
    // start() picks at once, using the index pushed just before it.
    scheduler.start();
    EXPECT_EQ(seen, QStringList{"reading_book"});

    p.random.pushInt(0);
    // The next pick falls at exactly 300 s: 299.9 s gives none, and the last 0.1 s gives one, from
    // the pool that leaves out reading_book.
    p.advance(299.9);
    EXPECT_EQ(seen.size(), 1);
    p.advance(0.1);
    EXPECT_EQ(seen, (QStringList{"reading_book", "idle_breathing"}));

    p.random.pushInt(1);
    // Index 1 of the pool without breathing is sleeping_zzz.
    p.advance(300);
    EXPECT_EQ(seen.last(), "sleeping_zzz");

    p.random.pushInt(0);
    // rotateNow picks at once, without waiting for the timer.
    scheduler.rotateNow();
    EXPECT_EQ(seen.last(), "idle_breathing");

    scheduler.stop();
    // After stop() no pick happens, and the last id stays published.
    p.advance(3000);
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(scheduler.currentAnimationID.value(), "idle_breathing");
}
