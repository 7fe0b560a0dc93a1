#pragma once

#include "match/PlaybackEvent.h"
#include "match/PlaybackMatch.h"
#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Which goal of which recorded match to film, and how.
struct GoalClipRequest {
    // A recorded-match document.
    QString matchPath;
    // 1 for the first goal of the match in playback order (by minute); the first one when
    // neither this nor goalMinute is given.
    std::optional<int> goalNumber;
    // The first goal scored in that minute.
    std::optional<int> goalMinute;
    int framesPerSecond = 20;
    // How much of the match before the goal the clip shows.
    double leadSeconds = 3;
    // The favourite team's code: its goals are celebrated in gold on the scoreboard.
    QString favoriteTeamCode;
    std::uint64_t seed = 0x7269626e6578ULL;
    // The virtual clock's reading when the strip starts (a Thursday evening in 2026).
    double clockStart = 1779991200.0;
};

// The strip filmed around one goal: a picture per 1/framesPerSecond, from leadSeconds before
// the goal is applied to the end of its celebration.
struct GoalClip {
    // Scoreboard and pitch side by side at the items' own pixels (ARGB32).
    QList<QImage> frames;
    int framesPerSecond = 20;
    // The first frame that shows the goal applied, and the goal's time from the first frame.
    int goalFrame = 0;
    double goalSeconds = 0;
    // Seconds from the start of playback to the first frame.
    double firstFrameSeconds = 0;
    PlaybackMatch match;
    PlaybackEvent goal;
    int goalNumber = 1;
    // The score once the goal counts.
    int homeScore = 0;
    int awayScore = 0;

    double durationSeconds() const { return double(frames.size()) / framesPerSecond; }
};

// The goals of a match in the order playback applies them (by minute, ties in document order).
QList<PlaybackEvent> goalsInPlaybackOrder(const PlaybackMatch& match);

// Plays the match from kick-off through the football animator in virtual time, with silent
// audio, against the status strip of this process (which needs a QApplication; the offscreen
// platform does), and keeps the items' images. The process's clock, run loop, randomness,
// preferences and audio are replaced while it runs and restored afterwards; the shared match
// state is left stopped. Readable Spanish errors: unreadable match, no such goal, a goal
// playback never reaches.
platform::Result<GoalClip> renderGoalClip(const GoalClipRequest& request);
