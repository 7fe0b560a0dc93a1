#pragma once

#include "match/PlaybackEvent.h"
#include "match/PlaybackMatch.h"
#include "platform/Published.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

// Replays a recorded match against MatchState::shared(): one match minute every half
// second, each due event applied and announced, and the clock held still for a while
// after each event so that its animation and sound can play.
class MatchPlaybackEngine {
public:
    // Posted for every applied event; the user info holds the PlaybackEvent under "event".
    static const QString matchPlaybackEvent;

    MatchPlaybackEngine() = default;
    MatchPlaybackEngine(const MatchPlaybackEngine&) = delete;
    MatchPlaybackEngine& operator=(const MatchPlaybackEngine&) = delete;

    static MatchPlaybackEngine& shared();

    // Reads and decodes the document; only on success it becomes the loaded match and
    // the match state shows its two sides at 0–0, minute 0, first half. Neither starts
    // playback nor changes the broadcast mode: that is the caller's choice.
    platform::Result<PlaybackMatch> loadMatch(const QString& filePath);
    // name + ".json" at the top level of the application's resources.
    platform::Result<PlaybackMatch> loadMatchFromBundle(const QString& name);

    // Replays the loaded match from minute 0; nothing happens without a match or events.
    void play();
    // Stops the clock; applied and pending events and the match state stay as they are.
    void stop();

    // How long the clock stands still after an event of that type, so that its scene can play.
    static double slowMotionSeconds(PlaybackEvent::EventType type);

    platform::Published<bool> isPlaying{false};
    platform::Published<std::optional<PlaybackEvent>> currentEvent;
    platform::Published<std::optional<PlaybackMatch>> loadedMatch;
    platform::Published<QList<PlaybackEvent>> appliedEvents;
    // The file the loaded match was read from; empty until a load succeeds.
    QString loadedFilePath;

    // Real seconds per match minute.
    double secondsPerMinute = 0.5;

private:
    void tick();
    void apply(const PlaybackEvent& event);

    double slowMotionRemaining = 0;
    platform::TimerHandle minuteTimer;
    std::deque<PlaybackEvent> pendingEvents;
    double minuteAccumulator = 0;
};
