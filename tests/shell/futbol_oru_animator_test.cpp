// The football animator run in-process against the real status strip (offscreen), the
// shipped resources and the shared match core, in virtual time.
#include "audio/StadiumAmbient.h"
#include "companion/OruStorage.h"
#include "live/RemoteShieldCache.h"
#include "match/IdleModeExit.h"
#include "match/MatchCoreFixture.h"
#include "match/MatchLibrary.h"
#include "platform/AudioPlayer.h"
#include "platform/Images.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/StatusBar.h"
#include "render/ComicOverlayRenderer.h"
#include "render/JerseyRecolorer.h"
#include "render/RemoteShieldFixture.h"
#include "shell/FutbolOruAnimator.h"
#include "support/WaitUntil.h"
#include "ui/ConfigPopoverView.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

using platform::StatusBar;
using platform::StatusItem;
using EventType = PlaybackEvent::EventType;

namespace {

// Registered at static initialisation, so the environment is in place before any test here runs.
const auto* const scratchCaches = ::testing::AddGlobalTestEnvironment(new ScratchCachesDirectory);

const QString defaultMatch = QStringLiteral("rm_vs_bayern_2026_05_28");

// One for the whole process: the sound effects keep the players they made on first use.
platform::RecordingAudioSystem& recordingAudio() {
    static platform::RecordingAudioSystem audio;
    return audio;
}

// Sums the play actions over every player the recording audio system made for crowd_goal.mp3, so a
// test compares counts taken before and after a step.
int crowdGoalPlays() {
    int plays = 0;
    for (const auto& player : recordingAudio().playersOf(QStringLiteral("crowd_goal.mp3")))
        plays += player->count(platform::RecordingAudioPlayer::Action::play);
    return plays;
}

bool onBar(const std::shared_ptr<StatusItem>& item) {
    const auto items = StatusBar::system().items();
    // An item counts as shown only while the system status bar still lists that same shared
    // object.
    return item && std::find(items.begin(), items.end(), item) != items.end();
}

void click(const std::shared_ptr<StatusItem>& item) {
    ASSERT_TRUE(item);
    // The item's button must be a QAbstractButton for the click to go through Qt's normal signal
    // path.
    auto* button = qobject_cast<QAbstractButton*>(item->button());
    ASSERT_NE(button, nullptr);
    button->click();
}

// Mean absolute difference of the colour channels, 0 to 255; 255 when the sizes differ.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 255;
    // Both images go to one format so pixel() gives comparable values; alpha is left out of the
    // sum.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Worked example: two 2×1 images that differ only by 30 in one pixel's red give 30 / (3 × 2 ×
    // 1) = 5.
    return sum / (3.0 * x.width() * x.height());
}

// A celebration sprite squeezed onto the strip over the pitch green: what the field shows
// after a goal's cinematic (the shipped sprites already have the strip's shape).
QImage celebrationReference(const QString& name, QSize pixels) {
    const auto sprite = platform::Images::shared().image(name);
    // A missing sprite yields a null image, whose size never matches the field, so meanDifference
    // returns 255.
    if (!sprite)
        return {};
    QImage reference(pixels, QImage::Format_ARGB32_Premultiplied);
    reference.fill(QColor::fromRgbF(0.27f, 0.55f, 0.27f));
    QPainter painter(&reference);
    // Scaled to the exact pixel size without keeping the aspect ratio, just as the strip squeezes
    // it.
    painter.drawImage(QPoint(0, 0), sprite->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return reference;
}

class AnimatorTest : public MatchCoreTest {
protected:
    void SetUp() override {
        MatchCoreTest::SetUp();
        // The previous audio system and random source are saved so TearDown can put them back in
        // reverse order.
        previousAudio_ = platform::AudioSystem::install(&recordingAudio());
        previousRandom_ = platform::RandomSource::install(&random_);
        ComicOverlayRenderer::shared().reset();
    }

    void TearDown() override {
        // The animator goes first so its callbacks are gone before the ambient stops; advancing 2
        // s lets the fades and queued work finish.
        animator.reset();
        StadiumAmbient::shared().stop();
        p.advance(2);
        ComicOverlayRenderer::shared().reset();
        platform::RandomSource::install(previousRandom_);
        platform::AudioSystem::install(previousAudio_);
        MatchCoreTest::TearDown();
    }

    void useShippedResources() {
        p.useResources(platform::Resources::defaultRoot());
        MatchLibrary::shared().reload();
        // An empty library here means the shipped resources were not built, which the message
        // reports.
        ASSERT_FALSE(MatchLibrary::shared().availableMatches().isEmpty()) << "shipped resources not built";
    }

    // A started animator over the shipped match with the playback held still, so that
    // only the events a test posts reach it.
    void startQuiet() {
        useShippedResources();
        animator = std::make_unique<FutbolOruAnimator>();
        animator->start();
        // Stopping playback right after start leaves the items drawn but lets only posted events
        // reach the animator.
        MatchPlaybackEngine::shared().stop();
        p.runPending();
    }

    void post(EventType type, std::optional<QString> side = std::nullopt) {
        PlaybackEvent event;
        // Every posted event uses minute 50; runPending makes the handlers run before post
        // returns.
        event.minute = 50;
        event.type = type;
        event.side = std::move(side);
        platform::NotificationCenter::shared().post(MatchPlaybackEngine::matchPlaybackEvent,
                                                    {{QStringLiteral("event"), event}});
        p.runPending();
    }

    // Moves time in pan steps until `done` holds; the seconds it took, or nothing by `limit`.
    std::optional<double> advanceUntil(const std::function<bool()>& done, double limit) {
        const double start = p.clock.now();
        // done is checked before each 0.05 s step and the limit is inclusive, so a condition
        // already true returns 0, and one that holds after three steps returns about 0.15.
        while (p.clock.now() - start <= limit) {
            if (done())
                return p.clock.now() - start;
            p.advance(0.05);
        }
        return std::nullopt;
    }

    void expectFootballItems() {
        ASSERT_TRUE(animator->scoreboardItem() && animator->fieldItem());
        EXPECT_EQ(animator->idleItem(), nullptr);
        EXPECT_TRUE(onBar(animator->scoreboardItem()));
        EXPECT_TRUE(onBar(animator->fieldItem()));
        // The scoreboard is 110 points long and the field 104, with the scoreboard placed left of
        // the field.
        EXPECT_DOUBLE_EQ(animator->scoreboardItem()->length(), 110);
        EXPECT_DOUBLE_EQ(animator->fieldItem()->length(), 104);
        EXPECT_LT(animator->scoreboardItem()->bounds().left(), animator->fieldItem()->bounds().left());
        EXPECT_FALSE(animator->scoreboardItem()->image().isNull());
        EXPECT_FALSE(animator->fieldItem()->image().isNull());
    }

    // A click on the scoreboard opens the lineup, a click on the field the match events.
    void expectClickBehaviour() {
        const struct {
            std::shared_ptr<StatusItem> item;
            platform::Popover* popover;
            QSize size;
        } cases[] = {{animator->scoreboardItem(), animator->lineupPopover(), QSize(380, 540)},
                     {animator->fieldItem(), animator->eventsPopover(), QSize(360, 460)}};
        // Each click toggles its own popover, checked at its fixed panel size.
        for (const auto& c : cases) {
            ASSERT_NE(c.popover, nullptr);
            EXPECT_FALSE(c.popover->isShown());
            click(c.item);
            EXPECT_TRUE(c.popover->isShown());
            EXPECT_EQ(c.popover->panel()->size(), c.size);
            click(c.item);
            EXPECT_FALSE(c.popover->isShown());
        }
    }

    std::unique_ptr<FutbolOruAnimator> animator;

private:
    platform::SystemRandom random_;
    platform::AudioSystem* previousAudio_ = nullptr;
    platform::RandomSource* previousRandom_ = nullptr;
};

TEST_F(AnimatorTest, PlaysTheDefaultRecordedMatchThroughIdleModeAndBack) {
    useShippedResources();
    OruStorage::shared().setAmbientSoundEnabled(true);
    StadiumAmbient::shared().start();
    const auto& matches = MatchLibrary::shared().availableMatches();
    const auto info =
        std::find_if(matches.begin(), matches.end(), [](const auto& m) { return m.id == defaultMatch; });
    ASSERT_NE(info, matches.end());

    animator = std::make_unique<FutbolOruAnimator>();
    // Constructing the animator makes it both the shared instance and the current idle-mode exit.
    EXPECT_EQ(FutbolOruAnimator::shared(), animator.get());
    EXPECT_EQ(IdleModeExit::current(), animator.get());
    animator->start();
    EXPECT_TRUE(
        p.log.contains(QStringLiteral("[FutbolOru] Reproduciendo partido seleccionado: ") + info->title));
    EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::recorded);
    expectFootballItems();

    // The first goal (home, 14').
    const QImage goalless = animator->scoreboardItem()->image();
    const int goalPlays = crowdGoalPlays();
    // The first goal is home, in the 14th minute, and the recorded playback reaches it within 60
    // s.
    ASSERT_TRUE(advanceUntil([&] { return animator->goalScoringSide().has_value(); }, 60));
    EXPECT_EQ(animator->goalScoringSide(), QStringLiteral("home"));
    EXPECT_EQ(animator->cinematicPlayer().jerseyRecolorHex(), MatchState::shared().homeTeam->primaryHex);
    EXPECT_EQ(crowdGoalPlays(), goalPlays + 1);
    // The score and the scoreboard image change 0.2 s after the goal starts.
    p.advance(0.2);
    EXPECT_EQ(MatchState::shared().homeScore.value(), 1);
    EXPECT_NE(animator->scoreboardItem()->image(), goalless);

    // Full time: the final whistle's scene, then the crowd fades, then idle scenes.
    ASSERT_TRUE(advanceUntil([&] { return animator->matchFinished(); }, 400));
    const double fullTimeAt = p.clock.now();
    EXPECT_EQ(MatchState::shared().period.value(), MatchState::Period::finished);
    ASSERT_TRUE(StadiumAmbient::shared().player());
    // 4.5 s after the whistle the crowd is still audible, and by 6 s its player is released.
    p.advance(4.5);
    EXPECT_TRUE(StadiumAmbient::shared().player()) << "the crowd went quiet before the scene ended";
    p.advance(1.5);
    EXPECT_FALSE(StadiumAmbient::shared().player());
    EXPECT_TRUE(animator->lastIdleSceneID().has_value());
    EXPECT_TRUE(animator->defaultPlayer().isPlaying());

    // Seven minutes after the whistle the football items give way to the idle item.
    p.advance(fullTimeAt + 419.9 - p.clock.now());
    expectFootballItems();
    const std::weak_ptr<StatusItem> oldScoreboard = animator->scoreboardItem();
    const std::weak_ptr<StatusItem> oldField = animator->fieldItem();
    p.advance(0.2);
    EXPECT_FALSE(animator->scoreboardItem());
    EXPECT_FALSE(animator->fieldItem());
    EXPECT_FALSE(onBar(oldScoreboard.lock()));
    EXPECT_FALSE(onBar(oldField.lock()));
    ASSERT_TRUE(animator->idleItem());
    EXPECT_TRUE(onBar(animator->idleItem()));
    EXPECT_DOUBLE_EQ(animator->idleItem()->length(), 30);
    EXPECT_EQ(animator->idleItem()->toolTip(), QStringLiteral("Velarion — sin partido activo"));
    EXPECT_EQ(
        p.log.lines().count(QStringLiteral("[Idle] Entrando a modo idle (partido finalizado hace 7 min)")),
        1);

    // Loading a match from the library brings the football items back.
    const std::weak_ptr<StatusItem> idle = animator->idleItem();
    // Loading the selected match triggers the idle exit, which puts the football items back.
    MatchLibrary::shared().loadSelected();
    EXPECT_TRUE(p.log.contains(QStringLiteral("[Idle] Saliendo de modo idle, restaurando scoreboard")));
    EXPECT_FALSE(animator->idleItem());
    EXPECT_FALSE(onBar(idle.lock()));
    expectFootballItems();
    expectClickBehaviour();
    EXPECT_TRUE(MatchPlaybackEngine::shared().isPlaying.value());
}

TEST_F(AnimatorTest, AwayGoalPlaysItsCinematicThenCelebratesUntilAboutThirteenSeconds) {
    startQuiet();
    p.advance(1);
    const QImage calm = animator->scoreboardItem()->image();
    const QSize fieldPixels = animator->fieldItem()->image().size();

    // An away goal recolours the cinematic's shirts with the away team's primary colour.
    post(EventType::goal, QStringLiteral("away"));
    EXPECT_EQ(animator->goalScoringSide(), QStringLiteral("away"));
    EXPECT_EQ(animator->cinematicPlayer().jerseyRecolorHex(), MatchState::shared().awayTeam->primaryHex);
    ASSERT_DOUBLE_EQ(animator->goalSequenceRemaining(), 4.0) << "the shipped goal list lasts 4 s";
    p.advance(0.2);
    EXPECT_NE(animator->scoreboardItem()->image(), calm) << "no goal banner on the scoreboard";

    const auto cinematic = advanceUntil([&] { return animator->goalSequenceRemaining() <= 0; }, 20);
    ASSERT_TRUE(cinematic);
    // The cinematic was measured after the 0.2 s step above, so 0.2 is added back to compare with
    // the 4 s list.
    EXPECT_NEAR(*cinematic + 0.2, 4.0, 0.2);
    p.advance(0.3);
    EXPECT_TRUE(animator->cinematicPlayer().isFinished());
    double nearest = 255;
    // The field must be close to one of the celebration frames: the smallest mean difference under
    // 8 out of 255.
    for (const QString& name : animator->celebrationFrameNames)
        nearest = std::min(
            nearest, meanDifference(animator->fieldItem()->image(), celebrationReference(name, fieldPixels)));
    EXPECT_LT(nearest, 8) << "the field does not show a celebration frame";
    EXPECT_EQ(animator->goalScoringSide(), QStringLiteral("away"));

    const auto cleared = advanceUntil([&] { return !animator->goalScoringSide(); }, 20);
    ASSERT_TRUE(cleared);
    // Total time from the goal: 0.2 + cinematic + 0.3 + cleared, which should come to about 13 s.
    EXPECT_NEAR(*cleared + 0.5 + *cinematic, 13.0, 0.35);
    EXPECT_DOUBLE_EQ(animator->goalModeRemaining(), 0);
    EXPECT_EQ(animator->scoreboardItem()->image(), calm);

    // Every event stopped the default loop, so normal play continues on the panning pitch.
    EXPECT_FALSE(animator->defaultPlayer().isPlaying());
    const QImage first = animator->fieldItem()->image();
    p.advance(0.05);
    EXPECT_NE(animator->fieldItem()->image(), first) << "the pitch does not pan";
}

TEST_F(AnimatorTest, FallsBackToTheSimulationOrTheFirstMatch) {
    const QString shipped = platform::Resources::defaultRoot() + QStringLiteral("/matches/") + defaultMatch +
                            QStringLiteral(".json");
    ASSERT_TRUE(QFile::exists(shipped));
    struct Case {
        const char* name;
        QStringList files;  // copies of the shipped match
        QString selected;   // the id in the settings
        bool breakSelected; // the selected document turns unreadable after the scan
        QString line;       // the line logged, or its beginning when `lineEnd` is set
        QString lineEnd;
        bool simulation;
    };
    const Case cases[] = {
        {"empty library",
         {},
         defaultMatch,
         false,
         QStringLiteral("[FutbolOru] No hay matches disponibles. Fallback a simulación."),
         {},
         true},
        {"broken selected document",
         {QStringLiteral("a"), QStringLiteral("roto")},
         QStringLiteral("roto"),
         true,
         QStringLiteral("[FutbolOru] Error cargando roto: "),
         QStringLiteral(". Fallback a simulación."),
         true},
        {"unknown selection plays the first",
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("zzz"),
         false,
         QStringLiteral("[FutbolOru] Reproduciendo partido seleccionado: "),
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // reset restores the match core between cases, since one test runs all three.
        reset();
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("matches"));
        for (const QString& file : c.files)
            ASSERT_TRUE(QFile::copy(shipped, root.filePath(QStringLiteral("matches/") + file + ".json")));
        p.useResources(root.path());
        MatchLibrary::shared().reload();
        OruStorage::shared().setSelectedMatchID(c.selected);
        // The file is overwritten after reload, so the library still lists it while loading it
        // fails.
        if (c.breakSelected) {
            QFile file(root.filePath(QStringLiteral("matches/") + c.selected + ".json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("{");
        }
        p.log.clear();

        animator = std::make_unique<FutbolOruAnimator>();
        animator->start();
        // Only the first line tagged [FutbolOru] is checked, since other parts of the program also
        // log.
        const auto line = std::find_if(p.log.lines().begin(), p.log.lines().end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("[FutbolOru]"));
        });
        ASSERT_NE(line, p.log.lines().end());
        // Playing a known match logs the first available title; a plain fallback logs the whole
        // line; a broken document logs a prefix and suffix around the loader's error.
        if (c.lineEnd.isEmpty() && !c.simulation)
            EXPECT_EQ(*line, c.line + MatchLibrary::shared().availableMatches().first().title);
        else if (c.lineEnd.isEmpty())
            EXPECT_EQ(*line, c.line);
        else
            EXPECT_TRUE(line->startsWith(c.line) && line->endsWith(c.lineEnd)) << line->toStdString();
        EXPECT_EQ(MatchEngine::shared().isRunning.value(), c.simulation);
        EXPECT_EQ(MatchPlaybackEngine::shared().isPlaying.value(), !c.simulation);
        EXPECT_EQ(MatchState::shared().broadcastMode.value(),
                  c.simulation ? MatchState::BroadcastMode::demo : MatchState::BroadcastMode::recorded);
        ASSERT_TRUE(animator->scoreboardItem() && animator->fieldItem());
        // stop halves both engines and removes both items, whichever mode ran.
        animator->stop();
        EXPECT_FALSE(MatchEngine::shared().isRunning.value());
        EXPECT_FALSE(MatchPlaybackEngine::shared().isPlaying.value());
        EXPECT_FALSE(animator->scoreboardItem() || animator->fieldItem());
        animator.reset();
    }
}

TEST_F(AnimatorTest, IdleTransitionFollowsTheLatestFullTimeAndExitRestoresTheItems) {
    startQuiet();
    const auto scoreboard = animator->scoreboardItem();
    const auto field = animator->fieldItem();

    // Not idle: leaving idle mode is a no-op that writes nothing.
    p.log.clear();
    // Leaving idle mode before entering it neither logs nor replaces the items.
    animator->exitIdleMode();
    EXPECT_TRUE(p.log.lines().isEmpty());
    EXPECT_EQ(animator->scoreboardItem(), scoreboard);
    EXPECT_EQ(animator->fieldItem(), field);

    post(EventType::fullTime);
    EXPECT_TRUE(animator->matchFinished());
    // After 100 s a second full time restarts the seven-minute wait, and the kickoff that follows
    // does not cancel it.
    p.advance(100);
    post(EventType::fullTime);
    post(EventType::kickoff); // does not call off the pending transition
    EXPECT_FALSE(animator->matchFinished());
    // 420.5 s after the first whistle there is still no idle item, because the wait now counts
    // from the second one.
    p.advance(320.5);
    EXPECT_EQ(animator->idleItem(), nullptr) << "the first full time still counted";
    EXPECT_EQ(animator->scoreboardItem(), scoreboard);
    // 100 s more is 420.5 s after the second whistle, so idle mode begins.
    p.advance(100);
    ASSERT_TRUE(animator->idleItem());
    EXPECT_FALSE(onBar(scoreboard) || onBar(field));

    // The idle item opens its own panel; another idle entry changes nothing.
    platform::Popover* panel = animator->idlePopover();
    ASSERT_NE(panel, nullptr);
    click(animator->idleItem());
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(panel->panel()->size(), QSize(260, 280));
    // The idle panel holds a ConfigPopoverView, checked by its dynamic type.
    EXPECT_NE(dynamic_cast<ConfigPopoverView*>(panel->content()), nullptr) << "not the quick configuration";
    click(animator->idleItem());
    EXPECT_FALSE(panel->isShown());
    const QImage symbol = animator->idleItem()->image();
    EXPECT_FALSE(symbol.isNull());
    // The idle symbol is 30×22 points, matching the item's length of 30.
    EXPECT_EQ(symbol.deviceIndependentSize(), QSizeF(30, 22));

    p.log.clear();
    animator->exitIdleMode();
    EXPECT_EQ(p.log.lines().value(0), QStringLiteral("[Idle] Saliendo de modo idle, restaurando scoreboard"));
    EXPECT_FALSE(animator->idleItem());
    EXPECT_EQ(animator->idlePopover(), nullptr);
    expectFootballItems();
    expectClickBehaviour();

    // A restart does not double the ticks or the event handling.
    MatchPlaybackEngine::shared().stop();
    p.runPending();
    const int goalPlays = crowdGoalPlays();
    post(EventType::goal, QStringLiteral("home"));
    EXPECT_EQ(crowdGoalPlays(), goalPlays + 1);
    const auto cinematic = advanceUntil([&] { return animator->goalSequenceRemaining() <= 0; }, 20);
    ASSERT_TRUE(cinematic);
    EXPECT_NEAR(*cinematic, 4.0, 0.2);
}

TEST_F(AnimatorTest, ReleasedAnimatorLeavesNothingBehindAndHearsNothing) {
    startQuiet();
    post(EventType::fullTime);
    // 421 s passes the seven-minute mark from the posted full time.
    p.advance(421);
    ASSERT_TRUE(animator->idleItem());
    const std::weak_ptr<StatusItem> idle = animator->idleItem();
    animator->exitIdleMode();
    MatchPlaybackEngine::shared().stop();
    const std::weak_ptr<StatusItem> scoreboard = animator->scoreboardItem();
    const std::weak_ptr<StatusItem> field = animator->fieldItem();

    // Callbacks in flight when the animator goes: an event, a posted redraw, the timers.
    PlaybackEvent goal;
    goal.type = EventType::goal;
    goal.side = QStringLiteral("home");
    // Posting without runPending leaves the event queued when the animator is destroyed, as does
    // the score change that asks for a redraw.
    platform::NotificationCenter::shared().post(MatchPlaybackEngine::matchPlaybackEvent,
                                                {{QStringLiteral("event"), goal}});
    MatchState::shared().homeScore = 3;
    const int goalPlays = crowdGoalPlays();
    animator.reset();

    // The destructor clears both shared registrations.
    EXPECT_EQ(FutbolOruAnimator::shared(), nullptr);
    EXPECT_EQ(IdleModeExit::current(), nullptr);
    p.advance(10);
    // The queued goal must not reach the released animator, so the crowd plays nothing more.
    EXPECT_EQ(crowdGoalPlays(), goalPlays);
    for (const auto& item : {idle, scoreboard, field})
        EXPECT_FALSE(onBar(item.lock()));
    // Loading now finds no current idle exit to call.
    MatchLibrary::shared().loadSelected();
}

// Nothing else redraws a calm scoreboard, so a badge that lands after the scoreboard was drawn
// without it has to bring a redraw of its own.
TEST_F(AnimatorTest, ARemoteBadgeThatLandsLaterIsDrawnOnTheScoreboard) {
    startQuiet();
    LoopbackHttpServer server;
    const QColor blue(20, 60, 200);
    server.setRoute(QStringLiteral("/badge.png"), badgeRoute(blue));
    Team home = MatchState::shared().homeTeam;
    home.shieldName = QStringLiteral("remote:") + server.url(QStringLiteral("/badge.png")).toString();
    MatchState::shared().homeTeam = home;
    p.runPending();
    const QImage without = animator->scoreboardItem()->image();
    const double scale = without.devicePixelRatio();
    // (10, 11) in points, scaled to device pixels, lies on the home badge on the scoreboard.
    const QPoint homeColumn(qRound(10 * scale), qRound(11 * scale));
    ASSERT_NE(without.pixelColor(homeColumn), blue);

    // Only the run loop's posted work runs meanwhile: no tick, no match change.
    ASSERT_TRUE(waitUntil([&] {
        p.runPending();
        return animator->scoreboardItem()->image().pixelColor(homeColumn) == blue;
    }));
}

TEST_F(AnimatorTest, IgnoresNotificationsWithoutAPlaybackEvent) {
    startQuiet();
    const int goalPlays = crowdGoalPlays();
    // An empty payload, a payload under another key, and the right key holding a string all fail
    // to carry a PlaybackEvent.
    const std::map<QString, std::any> payloads[] = {{},
                                                    {{QStringLiteral("evento"), PlaybackEvent{}}},
                                                    {{QStringLiteral("event"), QStringLiteral("goal")}}};
    for (const auto& payload : payloads)
        platform::NotificationCenter::shared().post(MatchPlaybackEngine::matchPlaybackEvent, payload);
    p.runPending();
    EXPECT_EQ(crowdGoalPlays(), goalPlays);
    EXPECT_FALSE(animator->cinematicPlayer().isPlaying());
    EXPECT_FALSE(ComicOverlayRenderer::shared().isActive());
}

} // namespace

TEST_F(AnimatorTest, TheCrowdGoesQuietAfterFullTimeEvenWhenFootballModeEndsFirst) {
    useShippedResources();
    OruStorage::shared().setAmbientSoundEnabled(true);
    StadiumAmbient::shared().start();
    // The crowd is started before startQuiet so the final whistle has an ambient player to fade.
    startQuiet();
    post(EventType::fullTime);
    ASSERT_TRUE(StadiumAmbient::shared().player());

    // Football mode switched off during the final whistle's scene.
    animator->stop();
    animator.reset();
    p.advance(10);
    EXPECT_FALSE(StadiumAmbient::shared().player()) << "the crowd kept murmuring for good";
}

namespace {

// The sprites a list draws, each once.
QSet<QString> spritesOf(const std::optional<ShotList>& list) {
    QSet<QString> names;
    if (list) {
        // A list may use one sprite in several shots; the set keeps each name once.
        for (const CinematicShot& shot : list->shots)
            names.insert(shot.sprite);
    }
    return names;
}

} // namespace

// Files are read when a scene starts (an event, the match's start), never by the frames
// that follow: the field's own sprites, the celebration's among them, are in from the start.
TEST_F(AnimatorTest, FramesReadNoFileAfterTheirSceneStarted) {
    startQuiet();
    const platform::Images& images = platform::Images::shared();
    // True when advancing the given seconds left the image cache's disk read count unchanged.
    const auto framesReadNothing = [&](double seconds) {
        const quint64 reads = images.diskReads();
        p.advance(seconds);
        return images.diskReads() == reads;
    };
    EXPECT_TRUE(framesReadNothing(3)) << "the default loop";
    post(EventType::goal, QStringLiteral("home"));
    ASSERT_TRUE(animator->cinematicPlayer().isPlaying());
    // 15 s covers the 4 s cinematic, the celebration up to about 13 s, and the panning pitch after
    // it.
    EXPECT_TRUE(framesReadNothing(15)) << "the goal, its celebration and the panning pitch";
    ASSERT_LE(animator->goalModeRemaining(), 0);
    // Each event gets 14 s so its scene and any celebration finish before the next one is posted.
    for (const EventType type : {EventType::corner, EventType::yellowCard, EventType::goal}) {
        post(type, QStringLiteral("away"));
        EXPECT_TRUE(framesReadNothing(14)) << toText(type).toStdString();
    }

    // The idle scenes let go of the goal's frames; a new match's goal reads them again.
    post(EventType::fullTime);
    // 30 s after full time an idle scene is playing, and it has already released the goal's
    // frames.
    p.advance(30);
    ASSERT_TRUE(animator->lastIdleSceneID());
    post(EventType::kickoff);
    post(EventType::goal, QStringLiteral("home"));
    EXPECT_TRUE(framesReadNothing(14)) << "a goal after the idle scenes";
}

// After full time the idle scenes follow one another for seven minutes: each lets go of its
// sprites when the next starts, the goal's painted shirts go when its scene ends, and the
// idle item keeps nothing of the field but its background.
TEST_F(AnimatorTest, EndedScenesAndTheIdleItemGiveTheirSpritesBack) {
    startQuiet();
    const platform::Images& images = platform::Images::shared();
    // The field's own sprites stay loaded throughout: its background ws_bg and the foreground
    // frames.
    QSet<QString> field{QStringLiteral("ws_bg")};
    field.unite(QSet<QString>(animator->fgFrameNames.cbegin(), animator->fgFrameNames.cend()));
    QSet<QString> goalFrames(animator->celebrationFrameNames.cbegin(),
                             animator->celebrationFrameNames.cend());
    goalFrames.unite(
        QSet<QString>(animator->goalSequenceFrameNames.cbegin(), animator->goalSequenceFrameNames.cend()));
    // Names kept beyond the field's own (with the goal's frames until the idle scenes), the
    // teams' badges and what is playing now.
    const auto strays = [&] {
        // Allowed names: the field's, the goal frames until the first idle scene, the default
        // loop's sprites, and the cinematic's while it is unfinished; team badges prefixed shield_
        // are always allowed.
        QSet<QString> allowed = field;
        if (!animator->lastIdleSceneID())
            allowed.unite(goalFrames);
        allowed.unite(spritesOf(animator->defaultPlayer().shotList()));
        if (!animator->cinematicPlayer().isFinished())
            allowed.unite(spritesOf(animator->cinematicPlayer().shotList()));
        QStringList out;
        for (const QString& name : images.cache().keys()) {
            if (!allowed.contains(name) && !name.startsWith(QStringLiteral("shield_")))
                out.append(name);
        }
        return out;
    };

    post(EventType::goal, QStringLiteral("home"));
    EXPECT_FALSE(JerseyRecolorer::shared().cache().isEmpty());
    ASSERT_TRUE(advanceUntil([&] { return animator->cinematicPlayer().isFinished(); }, 10));
    p.advance(0.2);
    // 0.2 s after the cinematic ends, the recoloured shirt images are dropped.
    EXPECT_TRUE(JerseyRecolorer::shared().cache().isEmpty()) << "the painted shirts outlived the goal";
    EXPECT_EQ(strays(), QStringList{});

    post(EventType::fullTime);
    const double fullTimeAt = p.clock.now();
    QSet<QString> scenesSeen;
    // 0.25 s steps up to 419.5 s after the whistle check at every scene that nothing extra stays
    // cached; at least 10 scenes should play in that time.
    while (p.clock.now() - fullTimeAt < 419.5) {
        p.advance(0.25);
        if (const auto& scene = animator->lastIdleSceneID()) {
            scenesSeen.insert(*scene);
            ASSERT_EQ(strays(), QStringList{}) << "during " << scene->toStdString();
        }
    }
    EXPECT_GE(scenesSeen.size(), 10);

    // At 420.5 s idle mode has begun, and of the field only ws_bg is left besides the badges.
    p.advance(1);
    ASSERT_TRUE(animator->idleItem());
    QStringList left = images.cache().keys();
    left.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("shield_")); });
    EXPECT_EQ(left, QStringList{"ws_bg"});
    const quint64 reads = images.diskReads();
    // A further 60 s of idle ticks must read nothing from disk.
    p.advance(60);
    EXPECT_EQ(images.diskReads(), reads) << "the idle item's ticks read the field's sprites again";
}
