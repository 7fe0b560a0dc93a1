// A live match end to end, in one process and in virtual time: the bundled data service on
// loopback with its clock held, the live loader over the real client, the playback engine and
// the menu-bar animator with its scoreboard.
#include "live/RemoteShieldCache.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/AudioPlayer.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/widgets/StatusBar.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvSchedule.h"
#include "service/ZuvService.h"
#include "shell/FutbolOruAnimator.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"
#include "support/ZuvKickoff.h"

#include <QTemporaryDir>
#include <any>
#include <gtest/gtest.h>

namespace {

using EventType = PlaybackEvent::EventType;
using FirstResult = platform::Result<std::optional<VelarionLiveLoader::FirstLiveMatch>, LiveLoadError>;
using LoadResult = platform::Result<std::monostate, LiveLoadError>;

// Moves virtual time in steps, letting replies of the real server in between, until `done`.
bool advanceUntil(VirtualPlatform& p, const std::function<bool()>& done, double limitSeconds) {
    for (double t = 0; t < limitSeconds; t += 1.0) {
        p.advance(1.0);
        if (waitUntil(done, 20))
            return true;
    }
    return false;
}

} // namespace

TEST(LiveMatchEndToEnd, AFixtureOfTheBundledServicePlaysInTheMenuBarAndFollowsTheService) {
    QTemporaryDir caches;
    qputenv("XDG_CACHE_HOME", caches.path().toLocal8Bit());
    VirtualPlatform p;
    platform::RecordingAudioSystem audio;
    platform::AudioSystem* previousAudio = platform::AudioSystem::install(&audio);
    // Which scene plays is no concern here.
    platform::SystemRandom random;
    platform::RandomSource* previousRandom = platform::RandomSource::install(&random);

    // Half time of Paris Saint-Germain vs Arsenal, the only fixture in play then: one goal so far.
    const double kickoff = nextKickoff(psgArsenal, p.clock.now());
    ZuvService::Options options;
    options.fixedNow = kickoff + 55 * 60;
    options.logRequests = false;
    ZuvService service(options);
    QString error;
    ASSERT_TRUE(service.start(&error)) << error.toStdString();
    VelarionClient client(VelarionConfig{QUrl(service.baseUrl()), ZuvService::acceptedKey});
    VelarionClient::install(&client);

    QList<PlaybackEvent> announced;
    const platform::Subscription observer = platform::NotificationCenter::shared().addObserver(
        MatchPlaybackEngine::matchPlaybackEvent, [&](const platform::Notification& n) {
            announced.append(std::any_cast<PlaybackEvent>(n.userInfo.at(QStringLiteral("event"))));
        });

    FutbolOruAnimator animator;
    animator.start();
    p.advance(0.2);
    const QImage recordedScoreboard = animator.scoreboardItem()->image();

    std::optional<FirstResult> first;
    VelarionLiveLoader::shared().loadFirstLiveMatch([&](FirstResult r) { first = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    ASSERT_TRUE(first->ok()) << first->error().description().toStdString();
    ASSERT_TRUE(first->value().has_value());
    EXPECT_EQ(first->value()->title, "Paris Saint-Germain vs Arsenal");
    EXPECT_EQ(first->value()->fixtureId, psgArsenal);

    const MatchState& state = MatchState::shared();
    EXPECT_EQ(state.homeTeam->displayName, "Paris Saint-Germain");
    EXPECT_EQ(state.awayTeam->displayName, "Arsenal");
    EXPECT_EQ(state.homeTeam->shieldName, "shield_psg");
    EXPECT_EQ(state.broadcastMode.value(), MatchState::BroadcastMode::live);
    p.advance(0.2);
    EXPECT_NE(animator.scoreboardItem()->image(), recordedScoreboard)
        << "the scoreboard shows the new fixture";

    // The engine replays the fixture from minute 0: Fabián Ruiz's goal at 27'.
    ASSERT_TRUE(advanceUntil(
        p, [&] { return state.homeScore.value() == 1; }, 25));
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().type, EventType::goal);
    EXPECT_EQ(announced.last().minute, 27);
    EXPECT_TRUE(announced.last().description->contains("Fabián Ruiz"));

    // The service's clock reaches Hakimi's goal; the next poll reloads with one more event.
    service.setNow(kickoff + (72 + 17) * 60 + 30);
    ASSERT_TRUE(advanceUntil(
        p, [&] { return p.log.contains("[VelarionLive] 1 nuevos eventos (de 1 a 2). Recargando."); }, 35));
    ASSERT_TRUE(advanceUntil(
        p, [&] { return state.homeScore.value() == 2; }, 60));
    EXPECT_EQ(announced.last().minute, 72);
    EXPECT_TRUE(announced.last().description->contains("Hakimi"));

    // Clubs without a shield of ours bring their badge from the service.
    const ZuvCatalogueEntry* other = nullptr;
    for (const ZuvCatalogueEntry& entry : ZuvCatalogue::entries()) {
        if (entry.homeName == QLatin1String("Germany") || entry.homeName == QLatin1String("Brazil"))
            other = &entry;
    }
    ASSERT_NE(other, nullptr);
    std::optional<LoadResult> loaded;
    VelarionLiveLoader::shared().loadFixture(other->fixtureId, [&](LoadResult r) { loaded = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    ASSERT_TRUE(loaded->ok()) << loaded->error().description().toStdString();
    const QString badge = state.homeTeam->shieldName;
    EXPECT_TRUE(badge.startsWith("remote:" + service.baseUrl() + "/logos/")) << badge.toStdString();
    EXPECT_FALSE(RemoteShieldCache::shared().imageIfReady(badge).has_value())
        << "the first lookup never waits";
    ASSERT_TRUE(waitUntil([&] { return RemoteShieldCache::shared().imageIfReady(badge).has_value(); }));

    VelarionLiveLoader::shared().stop();
    animator.stop();
    VelarionClient::install(nullptr);
    platform::RandomSource::install(previousRandom);
    platform::AudioSystem::install(previousAudio);
}
