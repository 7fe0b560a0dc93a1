/*
 * Films one goal of a recorded match by playing it through the shared playback engine, match state
 * and football animator inside a ClipStage of virtual time, seeded randomness, in-memory
 * preferences and silent audio. Time advances one frame period at a time, and both animator items
 * are captured after each step. A notification observer records the virtual moment the chosen goal
 * is applied and the score it leaves. Frames before that moment are kept in a rolling window of
 * the lead length, and frames after it until the celebration ends; only then are they composed
 * into strips.
 */
#include "clip/GoalClipRenderer.h"

#include "clip/ClipRandom.h"
#include "clip/StripFrame.h"
#include "companion/OruStorage.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualRunLoop.h"
#include "platform/widgets/StatusBar.h"
#include "render/ComicOverlayRenderer.h"
#include "shell/FutbolOruAnimator.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <deque>
#include <memory>

using EventType = PlaybackEvent::EventType;

namespace {

// Beyond this a goal's celebration is taken as over (a goal every few seconds keeps it going).
constexpr double longestCelebration = 40;
// No recorded match plays this long, pauses included.
constexpr double longestPlayback = 3600;

platform::Error clipError(const QString& text) {
    return platform::Error{QStringLiteral("Clip"), 1, text};
}

// One for the process: the sound effects keep the players they made on first use.
platform::RecordingAudioSystem& silentAudio() {
    static auto* audio = new platform::RecordingAudioSystem;
    return *audio;
}

// Virtual time, scripted draws, preferences in memory and silent audio for one render.
class ClipStage {
public:
    // Each install returns the service it replaces. The previous pointers are declared after the
    // services, so every service is fully built before it is installed.
    ClipStage(double clockStart, std::uint64_t seed)
        : clock(clockStart), random(seed), previousClock_(platform::Clock::install(&clock)),
          previousLoop_(platform::RunLoop::install(&loop)),
          previousRandom_(platform::RandomSource::install(&random)),
          previousDefaults_(platform::DefaultsStore::install(&defaults)),
          previousAudio_(platform::AudioSystem::install(&silentAudio())) {}
    // Restores in the reverse order of installation.
    ~ClipStage() {
        platform::AudioSystem::install(previousAudio_);
        platform::DefaultsStore::install(previousDefaults_);
        platform::RandomSource::install(previousRandom_);
        platform::RunLoop::install(previousLoop_);
        platform::Clock::install(previousClock_);
    }
    // A copy would restore the saved services a second time.
    ClipStage(const ClipStage&) = delete;
    ClipStage& operator=(const ClipStage&) = delete;

    platform::ManualClock clock;
    platform::VirtualRunLoop loop{clock};
    ClipRandom random;
    platform::MemoryDefaultsStore defaults;

private:
    platform::Clock* previousClock_;
    platform::RunLoop* previousLoop_;
    platform::RandomSource* previousRandom_;
    platform::DefaultsStore* previousDefaults_;
    platform::AudioSystem* previousAudio_;
};

struct ItemImages {
    QImage scoreboard;
    QImage pitch;
};

// Empty when either item is missing, which the frame loop treats as the strip no longer showing a
// match.
std::optional<ItemImages> snapshot(const FutbolOruAnimator& animator) {
    const auto& scoreboard = animator.scoreboardItem();
    const auto& field = animator.fieldItem();
    if (!scoreboard || !field)
        return std::nullopt;
    return ItemImages{scoreboard->image(), field->image()};
}

} // namespace

QList<PlaybackEvent> goalsInPlaybackOrder(const PlaybackMatch& match) {
    QList<PlaybackEvent> goals;
    for (const PlaybackEvent& event : match.events) {
        if (event.type == EventType::goal)
            goals.append(event);
    }
    // stable_sort keeps goals of the same minute in document order, the order in which the
    // observer counts them.
    std::stable_sort(goals.begin(), goals.end(),
                     [](const PlaybackEvent& a, const PlaybackEvent& b) { return a.minute < b.minute; });
    return goals;
}

platform::Result<GoalClip> renderGoalClip(const GoalClipRequest& request) {
    if (request.framesPerSecond < 1 || request.framesPerSecond > 60)
        return clipError(QStringLiteral("La cadencia debe estar entre 1 y 60 imágenes por segundo."));
    auto match = PlaybackMatch::readFile(request.matchPath);
    if (!match) {
        return clipError(QStringLiteral("No se pudo leer el partido %1: %2")
                             .arg(request.matchPath, match.error().description));
    }
    const QList<PlaybackEvent> goals = goalsInPlaybackOrder(*match);
    if (goals.isEmpty())
        return clipError(QStringLiteral("El partido no tiene goles."));
    int number = 1;
    // goalMinute wins when both are given; with goals at minutes 12, 23 and 23, minute 23 picks
    // number 2.
    if (request.goalMinute) {
        const auto found = std::find_if(goals.cbegin(), goals.cend(), [&](const PlaybackEvent& goal) {
            return goal.minute == *request.goalMinute;
        });
        if (found == goals.cend())
            return clipError(QStringLiteral("No hay ningún gol en el minuto %1.").arg(*request.goalMinute));
        number = int(found - goals.cbegin()) + 1;
    } else if (request.goalNumber) {
        number = *request.goalNumber;
        if (number < 1 || number > goals.size()) {
            return clipError(
                QStringLiteral("No existe el gol %1: el partido tiene %2.").arg(number).arg(goals.size()));
        }
    }

    GoalClip clip;
    clip.framesPerSecond = request.framesPerSecond;
    clip.match = *match;
    clip.goal = goals.at(number - 1);
    clip.goalNumber = number;

    // Installed before the animator and engine start, so they schedule on the virtual loop; it is
    // destroyed last, after the cleanup below.
    ClipStage stage(request.clockStart, request.seed);
    if (!request.favoriteTeamCode.isEmpty())
        stage.defaults.setString(OruStorage::Key::favoriteTeam, request.favoriteTeamCode);
    ComicOverlayRenderer::shared().reset();

    MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
    MatchState& state = MatchState::shared();
    auto animator = std::make_unique<FutbolOruAnimator>();
    // The animator starts on the match the preferences choose; the clip's replaces it at once.
    animator->start();
    state.stopMatch();
    engine.stop();

    // goalsSeen counts goal notifications up to the number-th. goalAt latches that moment, and the
    // score is read from the shared state at that instant.
    int goalsSeen = 0;
    std::optional<double> goalAt;
    platform::Subscription goalObserver = platform::NotificationCenter::shared().addObserver(
        MatchPlaybackEngine::matchPlaybackEvent, [&](const platform::Notification& notification) {
            const auto found = notification.userInfo.find(QStringLiteral("event"));
            if (found == notification.userInfo.end())
                return;
            const auto* event = std::any_cast<PlaybackEvent>(&found->second);
            if (!event || event->type != EventType::goal || goalAt)
                return;
            if (++goalsSeen == number) {
                goalAt = stage.loop.elapsed();
                clip.homeScore = state.homeScore;
                clip.awayScore = state.awayScore;
            }
        });

    const auto loaded = engine.loadMatch(request.matchPath);
    std::optional<platform::Error> failure;
    if (!loaded) {
        failure = clipError(QStringLiteral("No se pudo leer el partido %1: %2")
                                .arg(request.matchPath, loaded.error().description));
    } else {
        state.broadcastMode = MatchState::BroadcastMode::recorded;
        engine.play();
        // Runs what play scheduled for time zero before the first frame advances the clock.
        stage.loop.runPending();
    }

    // Frames kept before the goal: 3 seconds at 20 fps gives 60, and a negative lead keeps none.
    const int leadFrames = std::max(0, int(std::lround(request.leadSeconds * request.framesPerSecond)));
    std::deque<ItemImages> before;
    QList<ItemImages> after;
    std::int64_t frameIndex = 0;
    const auto frameTime = [&](std::int64_t index) {
        return double(index) / request.framesPerSecond;
    };
    while (!failure) {
        ++frameIndex;
        // Advances to the exact time of index / fps rather than by a fixed step, so rounding never
        // accumulates over thousands of frames.
        stage.loop.advance(frameTime(frameIndex) - stage.loop.elapsed());
        const auto images = snapshot(*animator);
        if (!images) {
            failure = clipError(QStringLiteral("La franja dejó de mostrar el partido antes del gol."));
            break;
        }
        if (!goalAt) {
            before.push_back(*images);
            if (int(before.size()) > leadFrames)
                before.pop_front();
            // Fails when playback stops, or runs past longestPlayback seconds, without reaching
            // the goal.
            if (!engine.isPlaying.value() || stage.loop.elapsed() > longestPlayback) {
                failure = clipError(QStringLiteral("La reproducción termina antes del gol del minuto %1.")
                                        .arg(clip.goal.minute));
            }
            continue;
        }
        const bool celebrating = animator->goalModeRemaining() > 0 || animator->goalSequenceRemaining() > 0;
        // The frame taken in the step that applied the goal is the first after-frame. With 60
        // frames kept and that step at frame 100 of 20 fps, goalFrame is 60, the first frame sits
        // at 2.0 s and goalSeconds falls between 2.95 and 3.
        if (after.isEmpty()) {
            clip.goalFrame = int(before.size());
            clip.firstFrameSeconds = frameTime(frameIndex - std::int64_t(before.size()));
            clip.goalSeconds = *goalAt - clip.firstFrameSeconds;
        } else if (!celebrating || stage.loop.elapsed() - *goalAt > longestCelebration) {
            break;
        }
        after.append(*images);
    }

    // The observer captures this function's locals by reference, so it is cancelled before
    // anything else is torn down.
    goalObserver.cancel();
    animator.reset();
    engine.stop();
    state.stopMatch();
    ComicOverlayRenderer::shared().reset();
    // Whatever the last events left scheduled (the crowd going quiet) runs while time is still virtual.
    stage.loop.advance(10);

    // Failures return only after the cleanup, so the shared state is left stopped on every path.
    if (failure)
        return *failure;
    // Lead frames come first, so goalFrame indexes frames directly.
    clip.frames.reserve(qsizetype(before.size()) + after.size());
    for (const ItemImages& images : before)
        clip.frames.append(stripframe::compose(images.scoreboard, images.pitch));
    for (const ItemImages& images : after)
        clip.frames.append(stripframe::compose(images.scoreboard, images.pitch));
    return clip;
}
