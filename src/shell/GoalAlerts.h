#pragma once

#include "platform/Published.h"

#include <QString>
#include <deque>
#include <functional>
#include <set>

struct PlaybackEvent;
struct PlaybackMatch;

// A desktop notification for every goal the playback applies: both teams, the score, the
// minute and the scorer, with the scoring side's shield, in the scoreboard's words for a fan
// of either side. On for live matches and off for recorded ones unless the user says
// otherwise, never during Oru's quiet hours, and never twice for one goal: the live loader
// reloads the match whenever the service has news, and the playback then announces the
// goals again.
class GoalAlerts {
public:
    GoalAlerts();
    ~GoalAlerts();
    GoalAlerts(const GoalAlerts&) = delete;
    GoalAlerts& operator=(const GoalAlerts&) = delete;

    // What the notification of `goal` (an event of `match`) says.
    struct Text {
        QString summary;
        QString body;
    };
    static Text textFor(const PlaybackMatch& match, const PlaybackEvent& goal, const QString& favouriteCode);

private:
    void onGoal(const PlaybackEvent& goal);

    platform::Subscription playbackEvents_;
    // Goals already announced, newest last, so that the oldest can go.
    std::set<QString> announced_;
    std::deque<QString> announcedOrder_;
};
