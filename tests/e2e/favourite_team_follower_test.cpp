// "Seguir a mi equipo" against the bundled data service on loopback, in virtual time.
#include "companion/OruStorage.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchPlaybackEngine.h"
#include "platform/AudioPlayer.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"
#include "service/ZuvService.h"
#include "shell/FavouriteTeamFollower.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"
#include "support/ZuvKickoff.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The service as it answers at `now` (its clock held there), on `port` (0: a free one).
struct HeldService {
    HeldService(double now, quint16 port) {
        ZuvService::Options options;
        options.fixedNow = now;
        options.port = port;
        options.logSink = [this](const QString& line) {
            if (line.contains(QStringLiteral("/fixtures/live")))
                ++listRequests;
            else if (line.contains(QStringLiteral("/fixtures/")))
                ++detailRequests;
        };
        service = std::make_unique<ZuvService>(options);
        QString error;
        started = service->start(&error);
        EXPECT_TRUE(started) << error.toStdString();
    }
    std::unique_ptr<ZuvService> service;
    bool started = false;
    // Counted on the service's own threads.
    std::atomic<int> listRequests = 0;
    std::atomic<int> detailRequests = 0;
};

} // namespace

TEST(FavouriteTeamFollower, LoadsTheFavouritesFixtureWithinOneLookOfKickOffAndAsksForNothingMore) {
    QTemporaryDir caches;
    qputenv("XDG_CACHE_HOME", caches.path().toLocal8Bit());
    VirtualPlatform p;
    platform::RecordingAudioSystem audio;
    platform::AudioSystem* previousAudio = platform::AudioSystem::install(&audio);
    OruStorage::shared().setFavoriteTeamCode(Team::psg.code);
    OruStorage::shared().setFollowFavoriteTeam(true);

    // Ten minutes before Paris Saint-Germain vs Arsenal kicks off: another fixture is in play.
    const double kickoff = nextKickoff(psgArsenal, p.clock.now());
    auto before = std::make_unique<HeldService>(kickoff - 600, 0);
    ASSERT_TRUE(before->started);
    const quint16 port = before->service->port();
    VelarionClient client(VelarionConfig{QUrl(before->service->baseUrl()), ZuvService::acceptedKey});
    VelarionClient::install(&client);

    {
        FavouriteTeamFollower follower(&client);
        follower.start();
        // Each step lets the service answer before the clock moves on, so that a slow machine
        // never sees the client's time-out pass in virtual time while a reply is on its way.
        const auto step = [&](double seconds) {
            p.advance(seconds);
            waitUntil([&] { return !follower.isWaiting(); }, 10000);
        };
        // Three looks in the first 500 s (at the start, after three and six minutes): none loads.
        waitUntil([&] { return !follower.isWaiting(); }, 10000);
        for (double t = 0; t < 500; t += 10)
            step(10);
        EXPECT_EQ(before->listRequests, 3);
        EXPECT_EQ(before->detailRequests, 0);
        EXPECT_FALSE(VelarionLiveLoader::shared().isPolling());

        // Kick-off: the service now has the favourite's fixture in play.
        before.reset();
        HeldService after(kickoff + 60, port);
        ASSERT_TRUE(after.started);
        bool loaded = false;
        for (double t = 0; t <= FavouriteTeamFollower::lookInterval && !loaded; t += 1) {
            step(1);
            loaded = VelarionLiveLoader::shared().polledFixtureId() == psgArsenal;
        }
        EXPECT_TRUE(loaded) << "not loaded within one look of kick-off";
        // The service counts a request once it has answered it.
        EXPECT_TRUE(waitUntil([&] { return after.listRequests == 1; }));

        // While it plays, the follower asks for nothing: only the loader's own polls go out.
        for (double t = 0; t < 600; t += 10) {
            step(10);
            waitUntil([] { return false; }, 5);
        }
        EXPECT_EQ(after.listRequests, 1);
        VelarionLiveLoader::shared().stop();
        MatchPlaybackEngine::shared().stop();
    }
    VelarionClient::install(nullptr);
    platform::AudioSystem::install(previousAudio);
}
