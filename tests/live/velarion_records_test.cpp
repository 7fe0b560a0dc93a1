#include "ZuvSamples.h"
#include "live/VelarionRecords.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using platform::DecodeError;

namespace {

// The path of the key a body fails on, or "" when it decodes.
template <class T> std::string failingPath(const QByteArray& body) {
    try {
        decodeBody<T>(body);
        return "";
    } catch (const DecodeError& e) {
        return e.path().toStdString();
    }
}

} // namespace

TEST(VelarionRecords, FixtureDetailDecodesEveryFieldInOrderAndIgnoresUnknownKeys) {
    const QByteArray body = R"({"fixture":{"fixture_id":9007199254740993,"league_name":"Copa","home_name":"A",
        "home_logo":"http://x/a.png","away_name":"B","away_logo":null,"kickoff_utc":"2026-01-01T20:00:00Z",
        "status_short":"2H","status_long":"Second Half","status_elapsed":67,"goals_home":2,"goals_away":1,
        "venue":"ignorada"},
        "events":[{"minute":45,"extra_minute":2,"side":"home","event_type":"Goal","event_detail":"Penalty",
                   "player_name":"P","assist_name":"Q","comments":"c","id":5},
                  {"minute":50,"event_type":"Var"}],
        "extra":[1,2,3]})";
    const auto detail = decodeBody<FixtureDetailResponse>(body);
    EXPECT_EQ(detail.fixture.fixtureId, 9007199254740993LL) << "64-bit ids survive";
    EXPECT_EQ(detail.fixture.homeLogo, "http://x/a.png");
    EXPECT_FALSE(detail.fixture.awayLogo.has_value());
    EXPECT_EQ(detail.fixture.statusElapsed, 67);
    ASSERT_EQ(detail.events.size(), 2);
    EXPECT_EQ(detail.events[0].extraMinute, 2);
    EXPECT_EQ(detail.events[0].assistName, "Q");
    EXPECT_EQ(detail.events[1].eventType, "Var");
    EXPECT_FALSE(detail.events[1].side.has_value());
    EXPECT_FALSE(detail.events[1].extraMinute.has_value());
}

TEST(VelarionRecords, OneBadValueFailsTheWholeBodyAtItsKeyPath) {
    struct Case {
        const char* what;
        std::string path;
        std::string failure;
    };
    const QByteArray goodEvent = R"({"minute":3,"event_type":"Goal"})";
    const Case cases[] = {
        {"minute as a string", "events[1].minute",
         failingPath<FixtureDetailResponse>(R"({"fixture":{"fixture_id":1,"home_name":"A","away_name":"B"},
             "events":[)" + goodEvent + R"(,{"minute":"12","event_type":"Goal"}]})")},
        {"missing event type", "events[0].event_type",
         failingPath<FixtureDetailResponse>(
             R"({"fixture":{"fixture_id":1,"home_name":"A","away_name":"B"},"events":[{"minute":3}]})")},
        {"no events array", "events",
         failingPath<FixtureDetailResponse>(
             R"({"fixture":{"fixture_id":1,"home_name":"A","away_name":"B"}})")},
        {"null home name", "fixtures[0].home_name",
         failingPath<FixturesListResponse>(
             R"({"count":1,"fixtures":[{"fixture_id":1,"home_id":1,"home_name":null,"away_id":2,"away_name":"B"}]})")},
        {"id given as a string", "fixtures[0].fixture_id",
         failingPath<FixturesListResponse>(
             R"({"count":1,"fixtures":[{"fixture_id":"1","home_id":1,"home_name":"A","away_id":2,"away_name":"B"}]})")},
        {"fractional integer", "total_requests", failingPath<QuotaResponse>(R"({"total_requests":1.5})")},
        {"missing version", "version", failingPath<HealthResponse>(R"({"status":"ok"})")},
        {"optional of the wrong type", "daily_limit",
         failingPath<QuotaResponse>(R"({"total_requests":1,"daily_limit":"100"})")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.failure, c.path) << c.what;
}

TEST(VelarionRecords, OptionalKeysMayBeMissingOrNullAndTheCountIsNeverCompared) {
    const auto list = decodeBody<FixturesListResponse>(R"({"count":3,"fixtures":[]})");
    EXPECT_EQ(list.count, 3);
    EXPECT_TRUE(list.fixtures.isEmpty());

    const auto summary = decodeBody<FixturesListResponse>(
        R"({"count":0,"fixtures":[{"fixture_id":1,"goals_home":null,"home_id":1,"home_name":"A","away_id":2,"away_name":"B"}]})");
    ASSERT_EQ(summary.fixtures.size(), 1);
    EXPECT_FALSE(summary.fixtures[0].goalsHome.has_value());
    EXPECT_FALSE(summary.fixtures[0].leagueName.has_value());

    const auto quota = decodeBody<QuotaResponse>(R"({"total_requests":12,"daily_remaining":null})");
    EXPECT_EQ(quota.totalRequests, 12);
    EXPECT_FALSE(quota.dailyRemaining.has_value());
    EXPECT_FALSE(quota.dailyLimit.has_value());

    const auto withNull = decodeBody<ZUVEvent>(R"({"minute":9,"extra_minute":null,"event_type":"Goal"})");
    const auto without = decodeBody<ZUVEvent>(R"({"minute":9,"event_type":"Goal"})");
    EXPECT_EQ(withNull, without);
    EXPECT_EQ(qHash(withNull), qHash(without));
}

TEST(VelarionRecords, EventsAndSummariesHashOverEveryField) {
    const auto a = decodeBody<ZUVEvent>(R"({"minute":9,"event_type":"Goal","player_name":"X"})");
    const auto b = decodeBody<ZUVEvent>(R"({"minute":9,"event_type":"Goal","assist_name":"X"})");
    const auto c = decodeBody<ZUVEvent>(R"({"minute":9,"event_type":"Goal","comments":"otro"})");
    EXPECT_NE(a, b);
    EXPECT_EQ(QSet<ZUVEvent>({a, b, c, a}).size(), 3);

    const auto fixtures = decodeBody<FixturesListResponse>(
        zuv_samples::list({zuv_samples::summary(1, "A", "B"), zuv_samples::summary(1, "A", "C"),
                           zuv_samples::summary(1, "A", "B")}));
    EXPECT_EQ(QSet<FixtureSummary>(fixtures.fixtures.cbegin(), fixtures.fixtures.cend()).size(), 2);
}
