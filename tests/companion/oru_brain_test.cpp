/*
 * Tests OruBrain, which gathers notices from registered sources, sorts and filters them, derives
 * the mascot's state from them and from quiet hours, and keeps mood and settings in OruStorage.
 * Once started, it runs timers for refreshes, mood decay and idle rotation. A VirtualPlatform sets
 * the time: `advance` fires due timers, `runPending` drains queued work, and pushed integers
 * script the idle picks. ScriptedSource answers at once or after a delay and can fail on a fixed
 * rhythm, which covers slow, overlapping and failing fetches.
 */
#include "companion/OruBrain.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

using Urgency = OruState::Urgency;

// Seconds since 1970 for a minute of a given day in the fixed month, in UTC.
double utc(int day, int hour, int minute) {
    return double(QDateTime(QDate(2026, 5, day), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch());
}

// A manual notice with its title as body and no optional members; urgency is what the tests vary.
OruNotice notice(const QString& title, Urgency urgency) {
    return OruNotice::make(NoticeSource::manual, title, title, urgency, std::nullopt, std::nullopt,
                           std::nullopt);
}

// A source of fixed notices that answers after `delay` seconds of run-loop time (at once when 0)
// and fails on every `failEvery`-th call.
class ScriptedSource final : public NoticeAdapter {
public:
    // failEvery 0 never fails, 1 fails on every call, and 3 fails on calls 3, 6, 9 and so on.
    explicit ScriptedSource(QList<OruNotice> notices, double delay = 0, int failEvery = 0)
        : notices_(std::move(notices)), delay_(delay), failEvery_(failEvery) {}

    QString sourceName() const override { return QStringLiteral("prueba"); }

    void fetchNotices(Completion done) override {
        ++calls;
        // Decided at request time from the call count, so the outcome does not depend on when the
        // answer lands.
        const bool fail = failEvery_ > 0 && calls % failEvery_ == 0;
        auto answer = [this, fail, done] {
            ++answered;
            if (fail)
                done(platform::Error{QStringLiteral("prueba"), 1, QStringLiteral("no disponible")});
            else
                done(notices_);
        };
        // With no delay the completion runs inside fetchNotices itself.
        if (delay_ <= 0)
            return answer();
        // `answered` counts when the delayed answer runs while `calls` counted the request, so the
        // two differ while a delay is pending.
        pending_.push_back(platform::RunLoop::shared().schedule(delay_, false, answer));
        // Answered timers are dropped as new ones come, so the list stays short.
        std::erase_if(pending_, [](const platform::TimerHandle& t) { return !t; });
        // Only the newest eight handles are kept.
        if (pending_.size() > 8)
            pending_.erase(pending_.begin());
    }

    int calls = 0;
    int answered = 0;

private:
    QList<OruNotice> notices_;
    double delay_;
    int failEvery_;
    // Handles of scheduled answers; one that tests false is dropped on the next request.
    std::vector<platform::TimerHandle> pending_;
};

QStringList titles(const QList<OruNotice>& notices) {
    QStringList out;
    for (const OruNotice& n : notices)
        out.append(n.title);
    return out;
}

class OruBrainTest : public ::testing::Test {
protected:
    // Tests start at noon of the fixture's day unless they set the clock.
    OruBrainTest() : p(utc(28, 12, 0)) {}

    // Runs one refresh to its end (sources that answer at once).
    void refresh(OruBrain& brain) {
        brain.refreshNotices();
        // Runs what the refresh queued on the run loop, so sources that answer at once have
        // published by the time this returns.
        p.runPending();
    }

    VirtualPlatform p;
    // Backed by the platform's defaults, so a second brain on the same storage reads what the
    // first one stored.
    OruStorage storage{p.defaults};
};

} // namespace

TEST_F(OruBrainTest, AFreshInstallationStartsFromItsDefaultsAndStoredValuesWin) {
    {
        // The inner scope ends this brain before a second one is built on the same storage.
        OruBrain brain(storage);
        EXPECT_EQ(brain.state.value(), OruState::idle);
        EXPECT_TRUE(brain.notices->isEmpty());
        EXPECT_EQ(brain.personality.value(), Personality::defaultPreset());
        EXPECT_EQ(brain.mood.value(), OruMood{});
        EXPECT_EQ(brain.mood->happiness, 70);
        EXPECT_EQ(brain.mood->energy, 80);
        EXPECT_EQ(brain.currentSkinID.value(), "default");
        EXPECT_EQ(brain.currentIdleAnimationID.value(), "idle_breathing");
        EXPECT_EQ(p.loop.activeTimers(), 0) << "nothing runs before start()";

        brain.setSkin(QStringLiteral("cualquier_cosa"));
        brain.personality = Personality::playful();
        // One interaction lifts happiness from 70 to 72 and counts once, as the reloaded brain
        // shows.
        brain.recordUserInteraction();
    }
    EXPECT_EQ(storage.loadPersonality(), Personality::playful()) << "stored on assignment";
    const OruBrain again(storage);
    EXPECT_EQ(again.currentSkinID.value(), "cualquier_cosa");
    EXPECT_EQ(again.personality.value(), Personality::playful());
    EXPECT_EQ(again.mood->totalInteractions, 1);
    EXPECT_EQ(again.mood->happiness, 72);
    // The phrasebook follows the stored personality.
    EXPECT_EQ(again.phrasebook().personality(), Personality::playful());
}

TEST_F(OruBrainTest, QuietHoursPutTheMascotToSleepAtTheNextEvaluation) {
    struct Case {
        int start, end, hour, minute;
        bool sleeping;
    };
    // The start is inclusive and the end exclusive; a start after the end wraps past midnight, and
    // an equal start and end never sleeps.
    const Case cases[] = {
        {22, 7, 21, 59, false}, {22, 7, 22, 0, true},  {22, 7, 6, 59, true},  {22, 7, 7, 0, false},
        {9, 17, 9, 0, true},    {9, 17, 16, 59, true}, {9, 17, 17, 0, false}, {9, 17, 8, 59, false},
        {8, 8, 8, 0, false},    {8, 8, 3, 0, false},
    };
    OruBrain brain(storage);
    for (const Case& c : cases) {
        Personality personality = brain.personality.value();
        personality.quietHours = {true, c.start, c.end};
        brain.personality = personality;
        p.clock.set(utc(28, c.hour, c.minute));
        // State is evaluated during a refresh, so changed hours take effect only then.
        refresh(brain);
        EXPECT_EQ(brain.state.value() == OruState::sleeping, c.sleeping)
            << c.start << "–" << c.end << " at " << c.hour << ':' << c.minute;
    }
    // With quiet hours off, 23:00 leaves the mascot idle.
    Personality off = brain.personality.value();
    off.quietHours = {false, 22, 7};
    brain.personality = off;
    p.clock.set(utc(28, 23, 0));
    refresh(brain);
    EXPECT_EQ(brain.state.value(), OruState::idle);
}

TEST_F(OruBrainTest, NoticesAreSortedByUrgencyStablyAndDriveTheState) {
    OruBrain brain(storage);
    const OruNotice low = notice("low", Urgency::low), highA = notice("high A", Urgency::high),
                    medium = notice("medium", Urgency::medium), highB = notice("high B", Urgency::high);
    // The second source's high notice comes after the first one's: sorting puts the highest
    // urgency first and keeps source order within a level.
    brain.register_(std::make_shared<ScriptedSource>(QList<OruNotice>{low, highA, medium}));
    brain.register_(std::make_shared<ScriptedSource>(QList<OruNotice>{highB}));
    refresh(brain);
    EXPECT_EQ(titles(brain.notices.value()), (QStringList{"high A", "high B", "medium", "low"}));
    EXPECT_EQ(brain.state.value(), OruState::waving);

    // Quiet hours win over a high notice.
    Personality quiet = brain.personality.value();
    // 11–13 covers the fixture's noon.
    quiet.quietHours = {true, 11, 13};
    brain.personality = quiet;
    refresh(brain);
    EXPECT_EQ(brain.state.value(), OruState::sleeping);
}

TEST_F(OruBrainTest, StateFollowsWhatIsPendingAndNotDismissed) {
    struct Case {
        const char* what;
        QList<OruNotice> notices;
        bool dismissFirst;
        OruState expected;
    };
    const Case cases[] = {
        {"no source at all", {}, false, OruState::idle},
        {"two low", {notice("a", Urgency::low), notice("b", Urgency::low)}, false, OruState::idle},
        {"one medium", {notice("m", Urgency::medium)}, false, OruState::waving},
        {"one medium dismissed", {notice("m", Urgency::medium)}, true, OruState::idle},
    };
    for (const Case& c : cases) {
        OruBrain brain(storage);
        if (!c.notices.isEmpty())
            brain.register_(std::make_shared<ScriptedSource>(c.notices));
        refresh(brain);
        int notified = 0;
        // Subscribed after the refresh, so only the notification caused by the dismiss is counted.
        const platform::Subscription watch = brain.state.subscribe([&](OruState) { ++notified; });
        if (c.dismissFirst) {
            // Dismissing marks the notice in place and leaves the list's length unchanged.
            brain.dismiss(brain.notices->first());
            EXPECT_TRUE(brain.notices->first().dismissed) << c.what;
            EXPECT_EQ(brain.notices->size(), c.notices.size()) << c.what;
        } else {
            // A notice that is not in the list still makes the brain evaluate and announce its
            // state.
            brain.dismiss(notice("not in the list", Urgency::high));
        }
        // Low notices alone leave the mascot idle, a pending medium one makes it wave, and a
        // dismissed one counts for nothing.
        EXPECT_EQ(brain.state.value(), c.expected) << c.what;
        EXPECT_EQ(notified, 1) << c.what << ": the state is evaluated (and announced) on every dismiss";
    }
}

TEST_F(OruBrainTest, StoredDismissalsHideNoticesAndFailingSourcesAddNothing) {
    OruBrain brain(storage);
    const OruNotice gone = notice("gone", Urgency::high), kept = notice("kept", Urgency::low);
    // A dismissal stored before the refresh keeps that notice out of what is published.
    storage.markDismissed(gone.id);
    // failEvery 1 fails every call, yet the other source's notices are still published.
    brain.register_(std::make_shared<ScriptedSource>(QList<OruNotice>{notice("x", Urgency::high)}, 0, 1));
    brain.register_(std::make_shared<ScriptedSource>(QList<OruNotice>{gone, kept}));
    refresh(brain);
    EXPECT_EQ(titles(brain.notices.value()), QStringList{"kept"});

    // An in-memory dismissal does not survive the next refresh.
    brain.dismiss(brain.notices->first());
    // The refresh publishes fresh copies from the source, so the in-memory flag is gone.
    refresh(brain);
    EXPECT_FALSE(brain.notices->first().dismissed);
}

TEST_F(OruBrainTest, UnregisterTakesOutOnlyThatSourceAndASlowAnswerStillLands) {
    OruBrain brain(storage);
    auto first = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("uno", Urgency::low)});
    auto slow = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("lento", Urgency::low)}, 5);
    // The same kind of source, registered too: only the very one named goes.
    auto twin = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("gemelo", Urgency::low)});
    brain.register_(first);
    brain.register_(slow);
    brain.register_(twin);
    brain.refreshNotices();
    p.runPending();
    // The slow source has not answered yet; its five-second answer is still pending when it is
    // unregistered.
    brain.unregister(slow);
    // Removal goes by pointer identity: a new source of the same type matches nothing and leaves
    // the list untouched.
    brain.unregister(std::make_shared<ScriptedSource>(QList<OruNotice>{}));
    ASSERT_EQ(brain.adapters().size(), 2);
    EXPECT_EQ(brain.adapters().at(0), first);
    EXPECT_EQ(brain.adapters().at(1), twin);

    // The fetch asked before the removal still publishes what it gathered.
    p.advance(5);
    // Titles keep registration order, since all three notices are low.
    EXPECT_EQ(titles(brain.notices.value()), (QStringList{"uno", "lento", "gemelo"}));
    refresh(brain);
    EXPECT_EQ(titles(brain.notices.value()), (QStringList{"uno", "gemelo"}));
    // The refresh after the removal never asks the slow source again.
    EXPECT_EQ(slow->calls, 1);
}

TEST_F(OruBrainTest, OverlappingRefreshesPublishInTheOrderTheyFinish) {
    OruBrain brain(storage);
    auto slow = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("lento", Urgency::low)}, 90);
    brain.register_(slow);
    brain.refreshNotices();
    p.advance(30);
    // A second refresh starts at 30 s while the first still waits; each publishes when its own
    // fetch ends, at 90 s and at 120 s.
    brain.refreshNotices();
    p.advance(59.9);
    EXPECT_TRUE(brain.notices->isEmpty());
    EXPECT_EQ(slow->calls, 2);
    p.advance(0.1);
    EXPECT_EQ(titles(brain.notices.value()), QStringList{"lento"});
    EXPECT_EQ(slow->answered, 1);
    p.advance(30);
    EXPECT_EQ(slow->answered, 2);
}

TEST_F(OruBrainTest, StartRefreshesAtOnceThenEveryMinuteDecaysHourlyAndMirrorsTheIdleActivity) {
    p.clock.set(utc(28, 9, 0));
    OruBrain brain(storage);
    auto source = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("n", Urgency::low)});
    brain.register_(source);
    // start() makes the first idle pick at once, using this index.
    p.random.pushInt(3); // the first idle pick: reading_book
    brain.start();
    EXPECT_EQ(brain.currentIdleAnimationID.value(), "reading_book");
    EXPECT_EQ(source->calls, 0) << "the first refresh runs on a later turn";
    p.runPending();
    EXPECT_EQ(source->calls, 1);

    // Refreshes repeat every 60 s after the first one.
    p.advance(59.9);
    EXPECT_EQ(source->calls, 1);
    p.advance(0.1);
    EXPECT_EQ(source->calls, 2);

    // Twelve rotations fall in the hour, one per five minutes, each using one pushed index.
    for (int i = 0; i < 12; ++i)
        p.random.pushInt(0);
    p.advance(3600 - 60);
    // One refresh at start plus one per minute for 60 minutes gives 61.
    EXPECT_EQ(source->calls, 61);
    // One hourly decay lowers energy from 80 to 77.
    EXPECT_EQ(brain.mood->energy, 77);
    EXPECT_EQ(storage.loadMood(), brain.mood.value()) << "the decayed mood is stored";
    EXPECT_EQ(brain.currentIdleAnimationID.value(), brain.idleScheduler()->currentAnimationID.value());

    // stop() halts refreshes, decay and rotation alike.
    brain.stop();
    p.advance(7200);
    EXPECT_EQ(source->calls, 61);
    EXPECT_EQ(brain.mood->energy, 77);
    EXPECT_FALSE(brain.idleScheduler()->isRotating());
}

// Two days of a started brain in virtual time: one slow source, one that fails every third
// call. Every refresh, decay and rotation comes on time, the stored mood is what the decay
// rule gives, and the heap does not grow from the first day to the second.
TEST_F(OruBrainTest, TwoDaysOfRunningKeepTimeAndMemory) {
    platform::SystemRandom random;
    // A real random source makes the picks for the two days, and the previous one is put back at
    // the end.
    platform::RandomSource* previousRandom = platform::RandomSource::install(&random);
    OruBrain brain(storage);
    auto slow = std::make_shared<ScriptedSource>(
        QList<OruNotice>{notice("reunión", Urgency::medium), notice("café", Urgency::low)}, 45);
    auto flaky = std::make_shared<ScriptedSource>(QList<OruNotice>{notice("tarea", Urgency::high)}, 0, 3);
    brain.register_(slow);
    brain.register_(flaky);

    int rotations = 0, publishes = 0;
    const platform::Subscription rotationWatch =
        brain.currentIdleAnimationID.subscribe([&](const QString&) { ++rotations; });
    const platform::Subscription noticeWatch = brain.notices.subscribe([&](const auto&) { ++publishes; });

    p.advance(1);
    brain.start();
    const int rotationsAtStart = rotations;
    p.advance(0.5);
    // Half a second after the start: the away-from-user sadness then begins with the 13th decay.
    brain.recordUserInteraction();

    const auto heapInUse = [] {
        // uordblks is the number of bytes the allocator has handed out and not yet taken back.
        return mallinfo2().uordblks;
    };
    // Both heap readings fall a whole number of days after the start, at the same point of the
    // minute and rotation cycles.
    p.advance(24 * 3600 - 0.5);
    const size_t heapAfterOneDay = heapInUse();
    const int timersAfterOneDay = p.loop.activeTimers();
    p.advance(24 * 3600);
    const size_t heapAfterTwoDays = heapInUse();

    // One refresh at start and one a minute for 48 hours; the last one's slow source is still
    // answering, so the other source has not been asked yet.
    EXPECT_EQ(slow->calls, 1 + 48 * 60);
    EXPECT_EQ(flaky->calls, 48 * 60);
    // A refresh in which the flaky source fails still publishes once.
    EXPECT_EQ(publishes, 48 * 60);
    // One rotation every five minutes: 12 an hour for 48 hours.
    EXPECT_EQ(rotations - rotationsAtStart, 48 * 12);
    EXPECT_EQ(p.loop.activeTimers(), timersAfterOneDay) << "no timer is left behind";

    // The interaction date is taken from the brain itself, so the comparison rests on the other
    // members.
    const OruMood expected{36, 0, 0, 1, brain.mood->lastInteractionDate};
    EXPECT_EQ(brain.mood.value(), expected);
    EXPECT_EQ(storage.loadMood(), expected);
    // Allocator noise aside, a day of running costs nothing that stays.
    EXPECT_LT(qint64(heapAfterTwoDays) - qint64(heapAfterOneDay), 64 * 1024)
        << heapAfterOneDay << " → " << heapAfterTwoDays;
    platform::RandomSource::install(previousRandom);
}
