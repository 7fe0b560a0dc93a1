// The program's start-up in one process, in virtual time: Oru's item or football mode, the
// companion popover, the icon that follows Oru's state, and the football-mode switch.
#include "audio/StadiumAmbient.h"
#include "companion/OruStorage.h"
#include "match/MatchLibrary.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/AudioPlayer.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/widgets/StatusBar.h"
#include "render/SkinRenderer.h"
#include "shell/AppDelegate.h"
#include "shell/FutbolOruAnimator.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using platform::StatusBar;
using platform::StatusItem;

namespace {

// Membership is by pointer identity in the system bar's item list. A null item is never on the
// bar.
bool onBar(const std::shared_ptr<StatusItem>& item) {
    const auto items = StatusBar::system().items();
    return item && std::find(items.begin(), items.end(), item) != items.end();
}

// On a missing item or button, ASSERT_TRUE returns from this helper only; the test records the
// failure and goes on.
void click(const std::shared_ptr<StatusItem>& item) {
    ASSERT_TRUE(item && item->button());
    qobject_cast<QAbstractButton*>(item->button())->click();
}

class AppStartUpTest : public ::testing::Test {
protected:
    // The cache goes to a per-test temporary directory. Resources come from the default root, and
    // the match library is reloaded from them. The audio and random installs return the sources
    // they replace, and TearDown puts those back.
    void SetUp() override {
        qputenv("XDG_CACHE_HOME", caches.path().toLocal8Bit());
        p.useResources(platform::Resources::defaultRoot());
        MatchLibrary::shared().reload();
        previousAudio_ = platform::AudioSystem::install(&audio_);
        previousRandom_ = platform::RandomSource::install(&random_);
    }
    // The delegate goes first, so its items are gone before the shared player, engine and match
    // are stopped. Advancing virtual time then runs pending timed work while the test's audio and
    // random sources are still installed.
    void TearDown() override {
        delegate.reset();
        StadiumAmbient::shared().stop();
        MatchPlaybackEngine::shared().stop();
        MatchState::shared().stopMatch();
        p.advance(3);
        platform::RandomSource::install(previousRandom_);
        platform::AudioSystem::install(previousAudio_);
    }

    // Stores the mode, posts the toggle notification, then runs pending work so the delegate has
    // reacted before the next check.
    void toggleFootballMode(bool on) {
        OruStorage::shared().setFutbolOruMode(on);
        platform::NotificationCenter::shared().post(QStringLiteral("vandoro.oru.futbolMode.toggled"));
        p.runPending();
    }

    // caches is declared first, so it is destroyed last, after the platform and the delegate.
    QTemporaryDir caches;
    VirtualPlatform p;
    std::unique_ptr<AppDelegate> delegate;

private:
    // These act as the process-wide audio and random sources during each test. TearDown restores
    // the previous sources before these members are destroyed.
    platform::RecordingAudioSystem audio_;
    platform::SystemRandom random_;
    platform::AudioSystem* previousAudio_ = nullptr;
    platform::RandomSource* previousRandom_ = nullptr;
};

} // namespace

// Alpha below 128 becomes fully transparent 0. Alpha of 128 or more becomes 255, keeping the
// stored channels: stored (100, 50, 25) at alpha 128 comes out as (100, 50, 25, 255). The opaque
// neighbour and the device pixel ratio stay unchanged.
TEST(StripSemiTransparentPixels, HardensEveryEdgePixel) {
    struct Case {
        int alpha;
        QRgb expected;
    };
    // Premultiplied bytes: the colour of a translucent pixel is kept as it is stored.
    const Case cases[] = {{0, 0},
                          {127, 0},
                          {128, qRgba(100, 50, 25, 255)},
                          {254, qRgba(100, 50, 25, 255)},
                          {255, qRgba(100, 50, 25, 255)}};
    for (const Case& c : cases) {
        QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
        // Clamping each channel to alpha keeps the premultiplied bytes valid, since no channel may
        // exceed alpha. At alpha 0 all four bytes are zero.
        image.setPixel(0, 0,
                       qRgba(std::min(100, c.alpha), std::min(50, c.alpha), std::min(25, c.alpha), c.alpha));
        image.setPixel(1, 0, qRgba(1, 2, 3, 255));
        image.setDevicePixelRatio(2);
        const QImage out = AppDelegate::stripSemiTransparentPixels(image);
        const QRgb expected =
            c.alpha < 128 ? 0u
                          : qRgba(std::min(100, c.alpha), std::min(50, c.alpha), std::min(25, c.alpha), 255);
        EXPECT_EQ(out.pixel(0, 0), expected) << "alpha " << c.alpha;
        EXPECT_EQ(out.pixel(1, 0), qRgba(1, 2, 3, 255));
        EXPECT_EQ(out.devicePixelRatio(), 2);
    }
}

TEST_F(AppStartUpTest, WithFootballModeOffOruHasTheStripAndThePopover) {
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    // With football mode off, the launch includes no futbolMode or ambience step, and the status
    // item is made before the popover.
    EXPECT_EQ(delegate->launchSteps(), (QStringList{"accessory", "brain", "statusItem", "popover",
                                                    "iconFollowsState", "futbolModeSwitch"}));
    ASSERT_TRUE(onBar(delegate->statusItem()));
    EXPECT_EQ(StatusBar::system().items().size(), 1u) << "Oru's item alone";
    EXPECT_EQ(delegate->futbolAnimator(), nullptr);
    const QImage idleIcon = delegate->statusItem()->image();
    // The logical size comes from dividing the pixel size by the device pixel ratio: a 22 × 22
    // icon.
    EXPECT_EQ(idleIcon.size() / idleIcon.devicePixelRatio(), QSize(22, 22));

    // The icon follows Oru's state.
    delegate->brain().state = OruState::sleeping;
    // Setting the brain's state is enough to change the item's image, with no explicit redraw.
    EXPECT_NE(delegate->statusItem()->image(), idleIcon);

    // Every opening counts once, closing does not.
    const qint64 opened = OruStorage::shared().openCount();
    // openCount goes up on the click that shows the popover, not on the click that hides it.
    click(delegate->statusItem());
    EXPECT_TRUE(delegate->popover()->isShown());
    click(delegate->statusItem());
    EXPECT_FALSE(delegate->popover()->isShown());
    EXPECT_EQ(OruStorage::shared().openCount(), opened + 1);
}

TEST_F(AppStartUpTest, WithFootballModeOnTheAnimatorTakesTheStrip) {
    // Both settings are stored before launch, so the delegate takes the football branch and starts
    // the ambience.
    OruStorage::shared().setFutbolOruMode(true);
    OruStorage::shared().setAmbientSoundEnabled(true);
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    // The statusItem step is missing here, so Oru has no item of its own, and ambience follows
    // futbolMode.
    EXPECT_EQ(delegate->launchSteps(), (QStringList{"accessory", "brain", "popover", "iconFollowsState",
                                                    "futbolMode", "ambience", "futbolModeSwitch"}));
    EXPECT_EQ(delegate->statusItem(), nullptr);
    ASSERT_NE(delegate->futbolAnimator(), nullptr);
    EXPECT_EQ(FutbolOruAnimator::shared(), delegate->futbolAnimator());
    EXPECT_TRUE(onBar(delegate->futbolAnimator()->scoreboardItem()));
    EXPECT_TRUE(StadiumAmbient::shared().player());
    // With no status item, togglePopover leaves the popover hidden.
    delegate->togglePopover();
    EXPECT_FALSE(delegate->popover()->isShown()) << "no item to open it from";

    // Two switches to on in a row: still one animator.
    FutbolOruAnimator* first = delegate->futbolAnimator();
    // A second switch to on while already on builds no new animator.
    toggleFootballMode(true);
    toggleFootballMode(true);
    EXPECT_EQ(delegate->futbolAnimator(), first);

    // Off: the animator and its items go, and Oru's item comes so the strip is never empty.
    const auto scoreboard = first->scoreboardItem();
    // Switching off clears both the delegate's animator and the shared pointer and takes the
    // scoreboard off the bar. It also creates Oru's item with a drawn image, so the strip is never
    // left empty.
    toggleFootballMode(false);
    EXPECT_EQ(delegate->futbolAnimator(), nullptr);
    EXPECT_EQ(FutbolOruAnimator::shared(), nullptr);
    EXPECT_FALSE(onBar(scoreboard));
    ASSERT_TRUE(onBar(delegate->statusItem()));
    EXPECT_FALSE(delegate->statusItem()->image().isNull());

    // On again: the football items join Oru's, which stays.
    const auto oru = delegate->statusItem();
    // Switching on again adds the football items while keeping the Oru item made on the switch to
    // off.
    toggleFootballMode(true);
    ASSERT_NE(delegate->futbolAnimator(), nullptr);
    EXPECT_TRUE(onBar(delegate->futbolAnimator()->fieldItem()));
    EXPECT_TRUE(onBar(oru));
}
