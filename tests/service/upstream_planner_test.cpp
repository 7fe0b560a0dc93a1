#include "service/UpstreamPlanner.h"
#include "service/ZuvTime.h"

#include <gtest/gtest.h>

namespace {

using Job = UpstreamPlanner::Job;
using Stage = UpstreamPlanner::Stage;

double at(const char* iso) {
    return *ZuvTime::parseInstant(QString::fromLatin1(iso));
}

// Sends whatever is due at `now` and reports it fetched (as the service does); returns how many.
int sendDue(UpstreamPlanner& planner, double now, Stage stage = Stage::playing) {
    int sent = 0;
    while (const auto job = planner.due(now)) {
        planner.sent(*job, now);
        planner.synced(*job, now, job->kind == UpstreamPlanner::Kind::detail ? stage : Stage::playing);
        ++sent;
    }
    return sent;
}

} // namespace

TEST(UpstreamPlanner, AsksOnlyForWhatIsWantedAndOnlyOnceItIsStale) {
    UpstreamPlanner planner({});
    const double t = at("2026-12-13T18:00:00Z");
    EXPECT_FALSE(planner.due(t)) << "nobody asked for anything";

    planner.asked(Job::liveList(), t);
    planner.asked(Job::detail(7), t);
    ASSERT_EQ(planner.due(t), Job::detail(7)) << "a fixture never fetched goes before a list";
    planner.sent(Job::detail(7), t);
    planner.synced(Job::detail(7), t);
    EXPECT_EQ(planner.due(t), Job::liveList());
    planner.sent(Job::liveList(), t);
    planner.synced(Job::liveList(), t);
    EXPECT_FALSE(planner.due(t + 59));

    // Each at its own pace, the stalest first; a detail asked again stays wanted.
    planner.asked(Job::detail(7), t + 60);
    EXPECT_EQ(planner.due(t + 60), Job::detail(7));
    planner.sent(Job::detail(7), t + 60);
    planner.synced(Job::detail(7), t + 60, Stage::finished);
    EXPECT_FALSE(planner.due(t + 170)) << "the live list is fresh for three minutes";
    planner.asked(Job::detail(7), t + 180);
    EXPECT_EQ(planner.due(t + 180), Job::liveList()) << "a finished fixture is never asked again";

    // Wanted for ten minutes after the last ask, then left alone.
    planner.sent(Job::liveList(), t + 180);
    planner.synced(Job::liveList(), t + 180);
    EXPECT_FALSE(planner.due(t + 60 * 20));
}

TEST(UpstreamPlanner, AFailureWaitsBeforeTheSameRequestAndALimitReplyPausesThemAll) {
    UpstreamPlanner planner({});
    const double t = at("2026-12-13T18:00:00Z");
    planner.asked(Job::liveList(), t);
    planner.asked(Job::detail(1), t);
    planner.sent(Job::detail(1), t);
    planner.failed(Job::detail(1), t, false);
    EXPECT_EQ(planner.due(t + 1), Job::liveList()) << "one failure holds back only its own request";
    planner.sent(Job::liveList(), t + 1);
    planner.synced(Job::liveList(), t + 1);
    EXPECT_FALSE(planner.due(t + 119));
    planner.asked(Job::detail(1), t + 120);
    EXPECT_EQ(planner.due(t + 121), Job::detail(1));

    planner.sent(Job::detail(1), t + 121);
    planner.failed(Job::detail(1), t + 121, true);
    planner.asked(Job::detail(2), t + 200);
    EXPECT_FALSE(planner.due(t + 200)) << "the key is over its limit: nothing at all for a while";
    EXPECT_FALSE(planner.allows(Job::detail(2), t + 1000));
    planner.asked(Job::detail(2), t + 121 + 900);
    EXPECT_EQ(planner.due(t + 121 + 900), Job::detail(2));
}

// Clients want a fixture and the live list all day long: the day's limit is never passed, the
// requests are spread over the day rather than spent by noon, and a new day starts afresh.
TEST(UpstreamPlanner, NeverPassesTheDailyLimitAndSpreadsItOverTheDay) {
    struct Case {
        qint64 limit;
        const char* from;
    };
    for (const Case c : {Case{100, "2026-12-13T00:00:00Z"}, Case{100, "2026-12-13T21:00:00Z"},
                         Case{10, "2026-12-13T09:30:00Z"}, Case{7500, "2026-12-13T00:00:00Z"}}) {
        SCOPED_TRACE(testing::Message() << c.limit << " from " << c.from);
        UpstreamPlanner::Settings settings;
        settings.dailyLimit = c.limit;
        UpstreamPlanner planner(settings);
        const double start = at(c.from);
        const double midnight = at("2026-12-14T00:00:00Z");
        int sent = 0, beforeNoon = 0;
        for (double t = start; t < midnight; t += 10) {
            planner.asked(Job::liveList(), t);
            planner.asked(Job::detail(42), t);
            const int now = sendDue(planner, t);
            sent += now;
            if (t < at("2026-12-13T12:00:00Z"))
                beforeNoon += now;
            ASSERT_LE(planner.spent(t), c.limit);
        }
        EXPECT_LE(sent, c.limit);
        // Wanted every minute all day, so the budget is what limits: nearly all of it is used.
        const double hours = (midnight - start) / 3600;
        EXPECT_GE(sent, std::min<double>(c.limit, hours * 60 + hours * 20) * 0.9);
        if (c.from == std::string("2026-12-13T00:00:00Z") && c.limit == 100) {
            EXPECT_LT(beforeNoon, 60) << "half the day took " << beforeNoon << " of 100";
        }

        // Past midnight the new day's budget is there.
        planner.asked(Job::detail(42), midnight + 61);
        EXPECT_EQ(planner.spent(midnight + 61), 0);
        EXPECT_TRUE(planner.due(midnight + 61));
    }
}

TEST(UpstreamPlanner, ARestartKeepsWhatTheDayAlreadySpent) {
    UpstreamPlanner::Settings settings;
    settings.dailyLimit = 10;
    UpstreamPlanner planner(settings);
    const double t = at("2026-12-13T23:00:00Z");
    planner.restoreSpent(t, 10);
    planner.asked(Job::detail(3), t);
    EXPECT_FALSE(planner.due(t));
    EXPECT_EQ(planner.remaining(t), 0);
    EXPECT_TRUE(std::isinf(planner.plannedDelay(t)));
}

TEST(UpstreamPlanner, PlannedDelayIsThePaceOrWhatTheBudgetAllowsWhicheverIsSlower) {
    UpstreamPlanner::Settings settings;
    settings.dailyLimit = 100;
    UpstreamPlanner planner(settings);
    const double evening = at("2026-12-13T19:00:00Z"); // five hours left: one request every 180 s
    planner.asked(Job::detail(1), evening);
    EXPECT_DOUBLE_EQ(planner.plannedDelay(evening), 180);
    planner.asked(Job::liveList(), evening);
    EXPECT_DOUBLE_EQ(planner.plannedDelay(evening), 360);

    settings.dailyLimit = 7500;
    UpstreamPlanner generous(settings);
    generous.asked(Job::detail(1), evening);
    EXPECT_DOUBLE_EQ(generous.plannedDelay(evening), 60);
}
