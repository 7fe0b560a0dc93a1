#include "ZuvSamples.h"
#include "live/VelarionLiveLoader.h"
#include "match/IdleModeExit.h"
#include "match/MatchCoreFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using LoadResult = platform::Result<std::monostate, LiveLoadError>;

class IdleSpy final : public IdleModeExit {
public:
    void exitIdleMode() override { ++calls; }
    int calls = 0;
};

class VelarionLiveLoaderTest : public MatchCoreTest {
protected:
    void SetUp() override {
        MatchCoreTest::SetUp();
        IdleModeExit::setCurrent(&idle);
    }
    void TearDown() override {
        IdleModeExit::setCurrent(nullptr);
        MatchCoreTest::TearDown();
    }

    QString path(qint64 id) const { return QStringLiteral("/api/fixtures/%1").arg(id); }
    void serve(qint64 id, int events) {
        server.setRoute(path(id), {200, "application/json", zuv_samples::detail(id, events)});
    }

    LoadResult load(qint64 id) {
        std::optional<LoadResult> result;
        loader.loadFixture(id, [&](LoadResult r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(LoadResult(LiveLoadError{platform::Error{"test", 0, "sin respuesta"}}));
    }

    // Moves virtual time to the next poll and waits until the service has been asked again.
    void pollOnce(qint64 id) {
        const int before = server.requestCount(path(id));
        p.advance(VelarionLiveLoader::pollInterval);
        ASSERT_TRUE(waitUntil([&] { return server.requestCount(path(id)) == before + 1; }));
        // The reply's own turn of the event loop.
        waitUntil([] { return false; }, 50);
    }

    static QByteArray fileOf(qint64 id) {
        QFile file(VelarionLiveLoader::tempDirectory() + QStringLiteral("/zuv-%1.json").arg(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qsizetype loadedEvents() const {
        const auto& match = MatchPlaybackEngine::shared().loadedMatch.value();
        return match ? match->events.size() : -1;
    }

    IdleSpy idle;
    LoopbackHttpServer server;
    VelarionClient client{VelarionConfig{server.url("/api"), "k"}};
    VelarionLiveLoader loader{&client};
};

} // namespace

TEST_F(VelarionLiveLoaderTest, ALoadWritesTheMatchPlaysItLiveAndPollsEveryThirtySeconds) {
    serve(77, 5);
    ASSERT_TRUE(load(77).ok());

    EXPECT_EQ(loadedEvents(), 5);
    EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::live);
    EXPECT_EQ(MatchState::shared().homeTeam->displayName, "Club Norte");
    EXPECT_TRUE(MatchPlaybackEngine::shared().isPlaying.value());
    EXPECT_EQ(idle.calls, 1);
    EXPECT_TRUE(p.log.contains("[VelarionLive] Cargado y arrancado fixture 77 (5 eventos)"));
    EXPECT_EQ(loader.polledFixtureId(), 77);

    const QByteArray written = fileOf(77);
    const auto onDisk = PlaybackMatch::decode(written);
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(onDisk.value(), *MatchPlaybackEngine::shared().loadedMatch.value());
    EXPECT_TRUE(written.contains("\n    \"")) << "pretty-printed";

    // Nothing before the 30th second.
    p.advance(29.9);
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(server.requestCount(path(77)), 1);

    serve(77, 7);
    p.log.clear();
    p.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return loadedEvents() == 7; }));
    EXPECT_EQ(p.log.lines(), QStringList{"[VelarionLive] 2 nuevos eventos (de 5 a 7). Recargando."});
    EXPECT_TRUE(MatchPlaybackEngine::shared().isPlaying.value());
    EXPECT_EQ(idle.calls, 1) << "a poll leaves idle mode alone";
}

TEST_F(VelarionLiveLoaderTest, TheSameOrFewerEventsOnlyRewriteTheFile) {
    serve(8, 4);
    ASSERT_TRUE(load(8).ok());
    const QByteArray first = fileOf(8);
    const auto loadedBefore = MatchPlaybackEngine::shared().loadedMatch.value();
    p.log.clear();

    pollOnce(8); // same four events, 30 s later
    ASSERT_TRUE(waitUntil([&] { return fileOf(8) != first; })) << "the file is rewritten every poll";
    EXPECT_TRUE(fileOf(8).contains("2026-05-28T18:00:30Z"));

    serve(8, 3);
    pollOnce(8);
    EXPECT_TRUE(p.log.lines().isEmpty()) << p.log.lines().join('\n').toStdString();
    EXPECT_EQ(MatchPlaybackEngine::shared().loadedMatch.value(), loadedBefore) << "no reload";
}

TEST_F(VelarionLiveLoaderTest, AFailingPollIsLoggedAndPollingGoesOn) {
    serve(9, 2);
    ASSERT_TRUE(load(9).ok());
    p.log.clear();

    server.setRoute(path(9), {500, "text/plain", "ZUV caído"});
    pollOnce(9);
    server.setRoute(path(9), {429, "application/json", "{}"});
    pollOnce(9);
    EXPECT_EQ(p.log.lines(), (QStringList{"[VelarionLive] Error en poll: HTTP 500: ZUV caído",
                                          "[VelarionLive] Error en poll: cuota_diaria_agotada"}));

    serve(9, 3);
    p.advance(VelarionLiveLoader::pollInterval);
    ASSERT_TRUE(waitUntil([&] { return loadedEvents() == 3; })) << "the next tick still polls";
}

TEST_F(VelarionLiveLoaderTest, ASecondLoadRetargetsTheOnePollAndAFailedLoadChangesNothing) {
    serve(1, 1);
    serve(2, 2);
    ASSERT_TRUE(load(1).ok());
    ASSERT_TRUE(load(2).ok());
    EXPECT_EQ(loader.polledFixtureId(), 2);

    const LoadResult missing = load(404404);
    ASSERT_FALSE(missing.ok());
    ASSERT_NE(missing.error().velarion(), nullptr);
    EXPECT_EQ(missing.error().velarion()->kind(), VelarionError::Kind::notFound);
    EXPECT_EQ(missing.error().description(), "fixture_no_encontrado");
    EXPECT_EQ(loader.polledFixtureId(), 2) << "the earlier poll keeps running";
    EXPECT_EQ(loadedEvents(), 2);

    const int before1 = server.requestCount(path(1)), before2 = server.requestCount(path(2));
    pollOnce(2);
    EXPECT_EQ(server.requestCount(path(2)), before2 + 1) << "exactly one poll per tick";
    EXPECT_EQ(server.requestCount(path(1)), before1);

    loader.stop();
    EXPECT_FALSE(loader.isPolling());
    p.advance(VelarionLiveLoader::pollInterval * 3);
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(server.requestCount(path(2)), before2 + 1);
    EXPECT_TRUE(MatchPlaybackEngine::shared().loadedMatch.value().has_value())
        << "stop leaves the engine alone";
    loader.stop(); // harmless twice
}

TEST_F(VelarionLiveLoaderTest, AFixtureWithoutEventsStillLoadsAndPolls) {
    serve(5, 0);
    ASSERT_TRUE(load(5).ok());
    EXPECT_EQ(loadedEvents(), 0);
    EXPECT_TRUE(loader.isPolling());
    EXPECT_TRUE(p.log.contains("[VelarionLive] Cargado y arrancado fixture 5 (0 eventos)"));
}

TEST_F(VelarionLiveLoaderTest, TheFirstLiveMatchOrNothing) {
    using FirstResult = platform::Result<std::optional<VelarionLiveLoader::FirstLiveMatch>, LiveLoadError>;
    const auto first = [&] {
        std::optional<FirstResult> result;
        loader.loadFirstLiveMatch([&](FirstResult r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return *result;
    };

    server.setRoute("/api/fixtures/live", {200, "application/json", zuv_samples::list({})});
    const FirstResult none = first();
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    EXPECT_TRUE(p.log.contains("[VelarionLive] No hay partidos en vivo en el cache del ZUV"));
    EXPECT_FALSE(MatchPlaybackEngine::shared().loadedMatch.value().has_value());
    EXPECT_FALSE(loader.isPolling());

    server.setRoute("/api/fixtures/live",
                    {200, "application/json",
                     zuv_samples::list({zuv_samples::summary(31, "Club Norte", "Club Sur"),
                                        zuv_samples::summary(32, "Otro", "Más")})});
    serve(31, 3);
    const FirstResult found = first();
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->title, "Club Norte vs Club Sur");
    EXPECT_EQ(found.value()->fixtureId, 31);
    EXPECT_EQ(loader.polledFixtureId(), 31);

    server.setRoute("/api/fixtures/live", {429, "application/json", "{}"});
    const FirstResult exhausted = first();
    ASSERT_FALSE(exhausted.ok());
    EXPECT_EQ(exhausted.error().description(), "cuota_diaria_agotada");
}
