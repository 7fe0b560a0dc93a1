/*
 * Tests the mapping of provider JSON replies into fixture summaries and details, and UpstreamApi
 * over a loopback HTTP server. Reply bodies come from files under an upstream/ directory, chosen
 * by an environment variable or else taken from the source tree. The mapping tests check every
 * mapped field, events, goal counts against the score, and how failed replies are classified. The
 * API tests check request paths, the key header, the separate events request, and that stalls,
 * redirects, oversized or cut bodies and refused connections become "unavailable" within bounded
 * time.
 */
#include "service/UpstreamApi.h"
#include "service/UpstreamHttp.h"
#include "support/LoopbackHttpServer.h"
#include "service/UpstreamMapping.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using Upstream::HttpReply;

QString fixturesDir() {
    // An empty or unset variable falls back to the fixtures beside the sources.
    const QString configured = qEnvironmentVariable("TRIBUNEX_TEST_FIXTURES");
    const QString root = configured.isEmpty()
                             ? QStringLiteral(TRIBUNEX_SOURCE_RESOURCES "/../tests/service/fixtures")
                             : configured;
    return root + QStringLiteral("/upstream/");
}

QByteArray fixtureBytes(const QString& name) {
    QFile file(fixturesDir() + name);
    // A missing file fails the test but still returns, so the case that used it runs on and fails
    // visibly too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

HttpReply ok(const QString& name) {
    return {200, fixtureBytes(name)};
}

// Wraps a literal in std::optional so it can be assigned to and compared with optional fields.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// Fills only the fields every expected summary has; the league and team fields are set by each
// caller.
FixtureSummary expectedSummary(qint64 id, const char* kickoff, const char* statusShort,
                               const char* statusLong, qint64 elapsed, qint64 home, qint64 away) {
    FixtureSummary s;
    s.fixtureId = id;
    s.kickoffUtc = text(kickoff);
    s.statusShort = text(statusShort);
    s.statusLong = text(statusLong);
    s.statusElapsed = elapsed;
    s.goalsHome = home;
    s.goalsAway = away;
    return s;
}

} // namespace

TEST(UpstreamMapping, EveryFieldOfTheLiveListIsMapped) {
    const auto list = Upstream::summariesFromReply(ok(QStringLiteral("live.json")));
    ASSERT_TRUE(list.ok()) << list.error().description.toStdString();

    FixtureSummary first = expectedSummary(1001, "2025-05-07T19:00:00Z", "2H", "Second Half", 67, 1, 0);
    first.leagueId = 140;
    first.leagueName = text("Liga Norte");
    first.leagueCountry = text("Spain");
    first.leagueLogo = text("https://media.example/leagues/140.png");
    first.homeId = 541;
    first.homeName = QStringLiteral("Atlético Ribera");
    first.homeLogo = text("https://media.example/teams/541.png");
    first.awayId = 529;
    first.awayName = QStringLiteral("Unión Costera");
    first.awayLogo = text("https://media.example/teams/529.png");

    // Kick-off across midnight in UTC, no league logo and a null team logo: both stay missing.
    FixtureSummary second = expectedSummary(1002, "2025-05-08T01:15:00Z", "HT", "Halftime", 45, 0, 0);
    second.leagueId = 71;
    second.leagueName = text("Serie Sur");
    second.leagueCountry = text("Brazil");
    second.homeId = 118;
    second.homeName = QStringLiteral("Esporte Várzea");
    second.awayId = 119;
    second.awayName = QStringLiteral("Clube Serra");
    second.awayLogo = text("https://media.example/teams/119.png");

    FixtureSummary third = expectedSummary(1003, "2025-05-07T18:00:00Z", "ET", "Extra Time", 105, 2, 2);
    third.leagueId = 2;
    third.leagueName = text("Copa Continental");
    third.leagueCountry = text("World");
    third.leagueLogo = text("https://media.example/leagues/2.png");
    third.homeId = 50;
    third.homeName = QStringLiteral("Real Meseta");
    third.homeLogo = text("https://media.example/teams/50.png");
    third.awayId = 85;
    third.awayName = QStringLiteral("Sporting Delta");
    third.awayLogo = text("https://media.example/teams/85.png");

    ASSERT_EQ(list.value().size(), 3);
    EXPECT_EQ(list.value().at(0), first);
    EXPECT_EQ(list.value().at(1), second);
    EXPECT_EQ(list.value().at(2), third);
    // Mapping leaves the sync time empty; only the cache fills it.
    EXPECT_FALSE(list.value().at(0).lastSyncedAt) << "the cache stamps when it was fetched";
}

TEST(UpstreamMapping, AnEmptyListIsAnEmptyListNotAnError) {
    const auto list = Upstream::summariesFromReply(ok(QStringLiteral("empty.json")));
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(list.value().isEmpty());
}

TEST(UpstreamMapping, EventsKeepTheirKindMinuteAndPeopleAndCountForTheSideTheyScoreFor) {
    const auto detail = Upstream::detailFromReply(2001, ok(QStringLiteral("detail.json")));
    ASSERT_TRUE(detail.ok()) << detail.error().description.toStdString();

    struct Row {
        qint64 minute;
        std::optional<qint64> extra;
        const char* side;
        const char* type;
        const char* detail;
        const char* player;
        const char* assist; // nullptr: none
        const char* comments;
    };
    // Side is the side an event counts for, not the team it is filed under. The own goal at 30 is
    // therefore "home".
    const Row rows[] = {
        {12, {}, "home", "Goal", "Normal Goal", "Hugo Delantero", "Iker Enganche", nullptr},
        {20, {}, "home", "Card", "Yellow Card", "Bruno Central", nullptr, "Foul"},
        // Filed under the away player's team; it raises the home score.
        {30, {}, "home", "Goal", "Own Goal", "Dani Zaguero", nullptr, nullptr},
        {45, 2, "away", "Goal", "Penalty", "Pablo Punta", nullptr, nullptr},
        {46, {}, "away", "subst", "Substitution 1", "Leo Revulsivo", "Pablo Punta", nullptr},
        {55, {}, "home", "Var", "Goal cancelled", "Hugo Delantero", nullptr, "Offside"},
        // Not a goal: it must not raise anybody's score.
        {60, {}, "home", "Missed Penalty", "Missed Penalty", "Iker Enganche", nullptr, nullptr},
        {70, {}, "away", "Card", "Red Card", "Marco Pivote", nullptr, "Violent conduct"},
        {90, 3, "home", "Card", "Second Yellow card", "Bruno Central", nullptr, nullptr},
    };
    const QList<ZUVEvent>& events = detail.value().events;
    ASSERT_EQ(events.size(), qsizetype(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ZUVEvent expected;
        expected.minute = row.minute;
        expected.extraMinute = row.extra;
        expected.side = text(row.side);
        expected.eventType = QString::fromUtf8(row.type);
        expected.eventDetail = text(row.detail);
        expected.playerName = text(row.player);
        if (row.assist)
            expected.assistName = text(row.assist);
        if (row.comments)
            expected.comments = text(row.comments);
        EXPECT_EQ(events.at(qsizetype(i)), expected) << "event " << i;
    }

    // The goal events count to the fixture's own score, the way the program adds them up.
    qint64 home = 0, away = 0;
    for (const ZUVEvent& e : events) {
        if (e.eventType.compare(QLatin1String("goal"), Qt::CaseInsensitive) == 0)
            ++(e.side == QStringLiteral("home") ? home : away);
    }
    const FixtureDetail& fixture = detail.value().response().fixture;
    EXPECT_EQ(fixture.goalsHome, home);
    EXPECT_EQ(fixture.goalsAway, away);

    FixtureDetail expected;
    expected.fixtureId = 2001;
    expected.leagueName = text("Liga Norte");
    expected.homeName = QStringLiteral("Atlético Ribera");
    expected.homeLogo = text("https://media.example/teams/541.png");
    expected.awayName = QStringLiteral("Unión Costera");
    expected.kickoffUtc = text("2025-05-04T14:30:00Z");
    expected.statusShort = text("FT");
    expected.statusLong = text("Match Finished");
    expected.statusElapsed = 90;
    expected.goalsHome = 2;
    expected.goalsAway = 1;
    // The whole FixtureDetail is compared, so every field not set here must come out at its
    // default.
    EXPECT_EQ(fixture, expected);
}

TEST(UpstreamMapping, FailedRepliesAreErrorsWithTheProvidersMessageOrTheKeyPath) {
    // A 200 status whose body is given inline.
    auto withBody = [](const char* body) {
        return HttpReply{200, QByteArray(body)};
    };
    // One fixture between teams 1 and 2, with the kickoff string and the event's team id
    // substituted. "1" is the home team and "99" plays in neither side.
    auto fixtureWith = [](const char* date, const char* eventTeam) {
        return QStringLiteral(R"({"errors": [], "results": 1, "response": [{
            "fixture": {"id": 7, "date": "%1", "status": {"long": "First Half", "short": "1H", "elapsed": 3}},
            "league": {"id": 1, "name": "L"}, "teams": {"home": {"id": 1, "name": "A"}, "away": {"id": 2, "name": "B"}},
            "goals": {"home": 0, "away": 0},
            "events": [{"time": {"elapsed": 3}, "team": {"id": %2, "name": "X"}, "type": "Goal", "detail": "Normal Goal"}]}]})")
            .arg(QString::fromUtf8(date), QString::fromUtf8(eventTeam))
            .toUtf8();
    };
    struct Case {
        const char* name;
        HttpReply reply;
        Upstream::ErrorCode code;
        const char* mentions;
    };
    // Provider errors inside a 200 body are classified by content: the request limit becomes
    // rateLimited and a refused parameter rejected, written as "key: message". For malformed
    // bodies the message names the JSON path of the bad value, e.g. response[1].teams.home.id.
    const Case cases[] = {
        {"request limit in a 200 reply", ok(QStringLiteral("error_limit.json")), Upstream::rateLimited,
         "requests: You have reached the request limit for the day"},
        {"parameter refused", ok(QStringLiteral("error_token.json")), Upstream::rejected,
         "date: The Date field must contain a valid date"},
        {"errors as a list", withBody(R"({"errors": ["Bad token"], "results": 0, "response": []})"),
         Upstream::rejected, "Bad token"},
        {"status 429",
         {429, fixtureBytes(QStringLiteral("error_limit.json"))},
         Upstream::rateLimited,
         "HTTP 429: requests: You have reached"},
        {"status 503 without a body", {503, {}}, Upstream::unavailable, "HTTP 503"},
        {"a team id of the wrong type", ok(QStringLiteral("malformed.json")), Upstream::malformed,
         "response[1].teams.home.id"},
        {"not JSON", withBody("<html>"), Upstream::malformed, "JSON no válido"},
        {"no errors key", withBody(R"({"results": 0, "response": []})"), Upstream::malformed, "errors"},
        {"results disagreeing with the list", withBody(R"({"errors": [], "results": 2, "response": []})"),
         Upstream::malformed, "results: anuncia 2"},
        {"one page of several",
         withBody(R"({"errors": [], "results": 0, "paging": {"current": 1, "total": 3}, "response": []})"),
         Upstream::malformed, "paging.total"},
        {"kick-off without a zone",
         {200, fixtureWith("2025-05-07T20:00:00", "1")},
         Upstream::malformed,
         "response[0].fixture.date"},
        {"an event of a team not playing",
         {200, fixtureWith("2025-05-07T20:00:00Z", "99")},
         Upstream::malformed,
         "response[0].events[0].team.id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = Upstream::summariesFromReply(c.reply);
        const auto detail = Upstream::detailFromReply(7, c.reply);
        // The event check belongs to the detail; a list never reads events.
        const bool detailOnly = std::string_view(c.name) == "an event of a team not playing";
        ASSERT_EQ(list.ok(), detailOnly);
        ASSERT_FALSE(detail.ok());
        EXPECT_EQ(detail.error().domain, Upstream::errorDomain);
        EXPECT_EQ(detail.error().code, int(c.code));
        EXPECT_TRUE(detail.error().description.contains(QString::fromUtf8(c.mentions)))
            << detail.error().description.toStdString();
        if (!detailOnly) {
            // Where both fail, the list and detail mappers must report the same error.
            EXPECT_EQ(list.error(), detail.error());
        }
    }
}

// Over real HTTP on loopback, under a base URL with a path of its own, as a user may set it.
TEST(UpstreamApi, AsksForTheRightPathsWithTheKeyAndFetchesEventsOnlyWhenTheFixtureCarriesNone) {
    // Each request target maps to one canned reply; any target not listed gets a 500 (see answer).
    QHash<QString, HttpReply> replies;
    replies[QStringLiteral("/v3/fixtures?live=all")] = ok(QStringLiteral("live.json"));
    replies[QStringLiteral("/v3/fixtures?date=2025-05-07")] = ok(QStringLiteral("empty.json"));
    replies[QStringLiteral("/v3/fixtures?id=2001")] = ok(QStringLiteral("detail.json"));
    // A list reply holds fixture 1001 without its events: they come from the events reply.
    replies[QStringLiteral("/v3/fixtures?id=1001")] = ok(QStringLiteral("live.json"));
    replies[QStringLiteral("/v3/fixtures/events?fixture=1001")] = ok(QStringLiteral("events.json"));
    // An empty response for an id is expected to surface as notFound.
    replies[QStringLiteral("/v3/fixtures?id=404")] = ok(QStringLiteral("empty.json"));
    // answer reads replies under this lock, and the later removal takes it too, so the map is
    // never read and changed at the same time.
    std::mutex mutex;
    LoopbackHttpServer server;
    const auto answer = [&](const LoopbackHttpServer::Request& request) {
        const std::lock_guard lock(mutex);
        const HttpReply reply = replies.value(request.target, HttpReply{500, {}});
        return LoopbackHttpServer::Route(reply.status, "application/json", reply.body);
    };
    server.setRoute(QStringLiteral("/v3/fixtures"), answer);
    server.setRoute(QStringLiteral("/v3/fixtures/events"), answer);
    // A base URL with its own /v3/ path: every request must land below it, as the asked list
    // shows.
    UpstreamApi api(UpstreamHttp::fetch(server.url(QStringLiteral("/v3/")).toString(), QStringLiteral("k-123")));

    EXPECT_EQ(api.liveFixtures().value().size(), 3);
    EXPECT_TRUE(api.fixturesOn(QDate(2025, 5, 7)).value().isEmpty());
    // The same nine events that the mapping test checks row by row.
    EXPECT_EQ(api.fixture(2001).value().events.size(), 9);
    const auto fromEvents = api.fixture(1001);
    ASSERT_TRUE(fromEvents.ok()) << fromEvents.error().description.toStdString();
    ASSERT_EQ(fromEvents.value().events.size(), 2);
    EXPECT_EQ(fromEvents.value().events.at(1).side, QStringLiteral("away"));
    EXPECT_EQ(fromEvents.value().events.at(1).assistName, QStringLiteral("Saúl Interior"));
    EXPECT_EQ(api.fixture(404).error().code, int(Upstream::notFound));
    QStringList asked;
    for (const auto& request : server.requests()) {
        asked << request.target;
        EXPECT_EQ(request.headers.value("x-apisports-key"), "k-123") << request.target.toStdString();
    }
    // The exact sequence shows one request per call. It also shows the events endpoint was asked
    // only for the fixture whose reply held no events.
    EXPECT_EQ(asked, (QStringList{"/v3/fixtures?live=all", "/v3/fixtures?date=2025-05-07", "/v3/fixtures?id=2001",
                                  "/v3/fixtures?id=1001", "/v3/fixtures/events?fixture=1001", "/v3/fixtures?id=404"}));

    // A failing events reply fails the detail rather than leaving it without events.
    {
        const std::lock_guard lock(mutex);
        // With this route gone the events request gets a 500.
        replies.remove(QStringLiteral("/v3/fixtures/events?fixture=1001"));
    }
    EXPECT_EQ(api.fixture(1001).error().code, int(Upstream::unavailable));
}

// Whatever keeps an answer from arriving whole is "unavailable", with the reason, in bounded time.
TEST(UpstreamApi, NoAnswerARedirectOrAnOversizedBodyIsUnavailable) {
    LoopbackHttpServer server;
    UpstreamHttp::Limits limits;
    // A 0.3 s read timeout and a 64 KiB body cap keep each case short, well under the 3 s bound
    // checked below.
    limits.readSeconds = 0.3;
    limits.maxBodyBytes = 64 * 1024;
    const QString base = server.url(QString()).toString();
    struct Case {
        const char* name;
        LoopbackHttpServer::Route route;
        const char* reason;
    };
    LoopbackHttpServer::Route redirect;
    // Pointed at a port on loopback; the redirect is expected not to be followed and is reported
    // as its status.
    redirect.redirectTo = "http://127.0.0.1:9/fixtures";
    LoopbackHttpServer::Route cut(200, "application/json", fixtureBytes(QStringLiteral("live.json")));
    cut.cutMidBody = true;
    // A stall and a body cut mid-way report the same "no respondió" reason. The 100 KiB body
    // passes the 64 KiB cap, and its error names bytes.
    for (const Case& c : {Case{"stalled", LoopbackHttpServer::Route::stalled(), "no respondió"},
                          Case{"redirected", redirect, "HTTP 302"},
                          Case{"oversized", {200, "application/json", QByteArray(100 * 1024, ' ')}, "bytes"},
                          Case{"cut short", cut, "no respondió"}}) {
        server.setRoute(QStringLiteral("/fixtures"), c.route);
        const auto started = std::chrono::steady_clock::now();
        const auto result = UpstreamApi(UpstreamHttp::fetch(base, QStringLiteral("k"), limits)).liveFixtures();
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, int(Upstream::unavailable)) << c.name;
        EXPECT_TRUE(result.error().description.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << result.error().description.toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << c.name;
    }

    // Nobody listening at all.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer().port());
    const auto refused = UpstreamApi(UpstreamHttp::fetch(closed, QStringLiteral("k"), limits)).liveFixtures();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().description.contains(QStringLiteral("no respondió")));
}
