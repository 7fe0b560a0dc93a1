/*
 * Drives VelarionClient against a loopback HTTP server under a virtual platform. The tests check
 * request paths and headers, how base URLs are joined, how statuses and broken bodies map to
 * VelarionError kinds, time-outs measured in virtual time, and how redirects are handled. Every
 * call completes through a callback; the fixture's run helper starts the call, checks that the
 * callback did not fire synchronously, and spins the event loop until a result arrives. Response
 * bodies come from the zuv_samples JSON builders.
 */
#include "ZuvSamples.h"
#include "live/VelarionClient.h"
#include "platform/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Kind = VelarionError::Kind;

// Test key that requests must carry, byte for byte, in the x-velarion-key header.
const QString key = QStringLiteral("clave-de-prueba");

class VelarionClientTest : public ::testing::Test {
protected:
    VirtualPlatform p;
    LoopbackHttpServer server;
    // The base URL ends in "/api", so every route is registered under "/api/...".
    VelarionClient client{VelarionConfig{server.url("/api"), key}};

    // Runs one call and waits for its answer through the real event loop.
    template <class T, class Call> std::optional<VelarionResult<T>> run(Call call) {
        std::optional<VelarionResult<T>> result;
        // Set to false only after call returns, so a completion run synchronously is reported.
        bool inside = true;
        call([&](VelarionResult<T> r) {
            EXPECT_FALSE(inside) << "the completion ran inside the call";
            result = std::move(r);
        });
        inside = false;
        // The wait's own result is ignored; if it times out, an empty optional comes back and
        // callers assert on that.
        waitUntil([&] { return result.has_value(); });
        return result;
    }

    std::optional<VelarionResult<FixturesListResponse>> live() {
        return run<FixturesListResponse>([&](auto done) { client.liveFixtures(done); });
    }
};

} // namespace

TEST_F(VelarionClientTest, EveryOperationHitsItsPathAndOnlyHealthGoesWithoutTheKey) {
    server.setRoute("/api/health", {200, "application/json", R"({"status":"ok","version":"1.2"})"});
    server.setRoute("/api/quota", {200, "application/json", R"({"total_requests":3,"daily_limit":100})"});
    server.setRoute("/api/fixtures/live",
                    {200, "application/json", zuv_samples::list({zuv_samples::summary(7, "A", "B")})});
    server.setRoute("/api/fixtures/today", {200, "application/json", zuv_samples::list({})});
    // Zero and negative ids go into the path exactly as given.
    server.setRoute("/api/fixtures/0", {200, "application/json", zuv_samples::detail(0, 2)});
    server.setRoute("/api/fixtures/-42", {200, "application/json", zuv_samples::detail(-42, 0)});

    const auto health = run<HealthResponse>([&](auto done) { client.health(done); });
    ASSERT_TRUE(health && health->ok());
    EXPECT_EQ(health->value().version, "1.2");
    const auto quota = run<QuotaResponse>([&](auto done) { client.quota(done); });
    ASSERT_TRUE(quota && quota->ok());
    EXPECT_EQ(quota->value().dailyLimit, 100);
    const auto fixtures = live();
    ASSERT_TRUE(fixtures && fixtures->ok());
    EXPECT_EQ(fixtures->value().fixtures.value(0).homeName, "A");
    const auto today = run<FixturesListResponse>([&](auto done) { client.todayFixtures(done); });
    ASSERT_TRUE(today && today->ok());
    const auto zero = run<FixtureDetailResponse>([&](auto done) { client.fixture(0, done); });
    ASSERT_TRUE(zero && zero->ok());
    EXPECT_EQ(zero->value().events.size(), 2);
    const auto negative = run<FixtureDetailResponse>([&](auto done) { client.fixture(-42, done); });
    ASSERT_TRUE(negative && negative->ok());

    const QList<LoopbackHttpServer::Request> requests = server.requests();
    // One request per call, in call order, so index 0 is the health request.
    ASSERT_EQ(requests.size(), 6);
    const QStringList targets{"/api/health",         "/api/quota",      "/api/fixtures/live",
                              "/api/fixtures/today", "/api/fixtures/0", "/api/fixtures/-42"};
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, targets[i]) << "no query string, one slash";
        // Only health omits the key header, and no GET carries a content type.
        EXPECT_EQ(requests[i].headers.contains("x-velarion-key"), i != 0) << targets[i].toStdString();
        if (i != 0) {
            EXPECT_EQ(requests[i].headers.value("x-velarion-key"), key.toUtf8());
        }
        EXPECT_FALSE(requests[i].headers.contains("content-type"));
    }
}

TEST_F(VelarionClientTest, BaseUrlsWithOrWithoutTrailingSlashJoinWithExactlyOneSlash) {
    // One or two trailing slashes on the base collapse, so the joined path has exactly one slash.
    for (const char* base : {"http://h:1/api", "http://h:1/api/", "http://h:1/api//"}) {
        const VelarionClient c(VelarionConfig{QUrl(base), key});
        EXPECT_EQ(c.url("/quota").toString(), "http://h:1/api/quota") << base;
    }
    EXPECT_EQ(VelarionClient(VelarionConfig{QUrl("http://h:1"), key}).url("/health").toString(),
              "http://h:1/health");
    // Production and dev differ only in base path; both carry the same key.
    EXPECT_EQ(VelarionConfig::production().baseURL.path(), "/api");
    EXPECT_EQ(VelarionConfig::dev().baseURL.path(), "/velarion");
    EXPECT_EQ(VelarionConfig::production().apiKey, "riw_oo5dkprsdm_ucjkun_bztzx");
    EXPECT_EQ(VelarionConfig::dev().apiKey, VelarionConfig::production().apiKey);
}

TEST_F(VelarionClientTest, StatusesMapToTheErrorVocabulary) {
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        Kind kind;
        QString description;
    };
    // A 401 gets fixed text whatever its body says. Other error statuses quote the body, or
    // nothing when it is not valid UTF-8. A 429 and a 404 get their own kinds and fixed
    // descriptions. A 200 with bad JSON, or without the required "count" key, is a decoding error.
    const Case cases[] = {
        {"401 whatever its body says",
         {401, "application/json", R"({"error":"fine"})"},
         Kind::http,
         "HTTP 401: API key inválida"},
        {"500 plain text",
         {500, "text/plain", "base de datos caída"},
         Kind::http,
         "HTTP 500: base de datos caída"},
        {"500 not UTF-8", {500, "text/plain", "\xff\xfe\xfd"}, Kind::http, "HTTP 500: "},
        {"503 any other status", {503, "text/plain", "mantenimiento"}, Kind::http, "HTTP 503: mantenimiento"},
        {"429 on a list", {429, "application/json", "{}"}, Kind::quotaExhausted, "cuota_diaria_agotada"},
        {"404 on a list", {404, "application/json", "{}"}, Kind::notFound, "fixture_no_encontrado"},
        {"garbage", {200, "application/json", "<html>hola</html>"}, Kind::decoding, {}},
        {"missing required key",
         {200, "application/json", R"({"fixtures":[]})"},
         Kind::decoding,
         "decoding: count: falta la clave requerida"},
    };
    for (const Case& c : cases) {
        server.setRoute("/api/fixtures/live", c.route);
        const auto result = live();
        ASSERT_TRUE(result.has_value()) << c.what;
        ASSERT_FALSE(result->ok()) << c.what;
        EXPECT_EQ(result->error().kind(), c.kind) << c.what;
        if (!c.description.isEmpty()) {
            EXPECT_EQ(result->error().description(), c.description) << c.what;
        } else {
            // The text for unparsable JSON depends on the parser, so only its prefix is checked.
            EXPECT_TRUE(result->error().description().startsWith("decoding: ")) << c.what;
        }
    }
    // An http error built directly formats as "HTTP <code>: <text>", even for code 0.
    EXPECT_EQ(VelarionError::http(0, "no http response").description(), "HTTP 0: no http response");
}

TEST_F(VelarionClientTest, BrokenExchangesAreNetworkErrors) {
    // 1024 bytes over the body cap.
    const QByteArray huge(VelarionClient::maxBodyBytes + 1024, ' ');
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
    };
    LoopbackHttpServer::Route cut{200, "application/json",
                                  zuv_samples::list({zuv_samples::summary(1, "A", "B")})};
    // The server closes the connection partway through the body.
    cut.cutMidBody = true;
    // Sent as it is (a JSON type would be compressed on the way).
    LoopbackHttpServer::Route announcedTooLarge{200, "application/octet-stream", huge};
    LoopbackHttpServer::Route streamedTooLarge{200, "application/octet-stream", huge};
    // Chunked, so no length is sent up front and the cap has to trip while the body is being read.
    streamedTooLarge.chunked = true;
    const Case cases[] = {
        {"closed mid-body", cut},
        {"announces more than the cap", announcedTooLarge},
        {"streams more than the cap", streamedTooLarge},
    };
    // All three must come back as network errors with the "network: " prefix.
    for (const Case& c : cases) {
        server.setRoute("/api/fixtures/live", c.route);
        const auto result = live();
        ASSERT_TRUE(result.has_value()) << c.what;
        ASSERT_FALSE(result->ok()) << c.what;
        EXPECT_EQ(result->error().kind(), Kind::network) << c.what;
        EXPECT_TRUE(result->error().description().startsWith("network: ")) << c.what;
    }
}

TEST_F(VelarionClientTest, AServerThatNeverAnswersTimesOutAfterFifteenSecondsOfVirtualTime) {
    server.setRoute("/api/fixtures/live", LoopbackHttpServer::Route::stalled());
    std::optional<VelarionResult<FixturesListResponse>> result;
    client.liveFixtures([&](auto r) { result = std::move(r); });
    // Waiting until the server has seen the request ensures the client's timer is running before
    // virtual time moves.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount("/api/fixtures/live") == 1; }));

    // At 14.9 s of virtual time no result may appear, even after 100 ms of real waiting.
    p.advance(14.9);
    waitUntil([&] { return result.has_value(); }, 100);
    EXPECT_FALSE(result.has_value()) << "gave up before its time-out";

    // Reaching exactly 15.0 s fires the time-out.
    p.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind(), Kind::network);
    // The transport code is the one Http uses for a timed-out request.
    EXPECT_EQ(result->error().transport().code, platform::Http::timedOutCode);
}

TEST_F(VelarionClientTest, ARedirectToAnotherHostNeverCarriesTheKey) {
    LoopbackHttpServer elsewhere;
    elsewhere.setRoute("/steal", {200, "application/json", zuv_samples::list({})});
    LoopbackHttpServer::Route redirect;
    // The second loopback server listens on a different port, so its URL names another host.
    redirect.redirectTo = elsewhere.url("/steal").toString().toUtf8();
    server.setRoute("/api/fixtures/live", redirect);

    const auto result = live();
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind(), Kind::network);
    for (const auto& request : elsewhere.requests())
        EXPECT_FALSE(request.headers.contains("x-velarion-key")) << "the key reached another host";
    // The redirect is not followed at all, so the call fails as a network error and the other host
    // sees no request.
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Within the same server a redirect is followed.
    LoopbackHttpServer::Route moved;
    // A redirect to another path on the same server is followed, and the call succeeds.
    moved.redirectTo = server.url("/api/fixtures/moved").toString().toUtf8();
    server.setRoute("/api/fixtures/live", moved);
    server.setRoute("/api/fixtures/moved", {200, "application/json", zuv_samples::list({})});
    const auto followed = live();
    ASSERT_TRUE(followed.has_value());
    EXPECT_TRUE(followed->ok());
}
