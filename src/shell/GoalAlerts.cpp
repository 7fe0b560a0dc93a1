#include "shell/GoalAlerts.h"

#include "companion/OruStorage.h"
#include "companion/Personality.h"
#include "live/RemoteShieldCache.h"
#include "live/VelarionAdapter.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "match/PlaybackEvent.h"
#include "match/PlaybackMatch.h"
#include "platform/Clock.h"
#include "platform/DesktopNotifier.h"
#include "platform/NotificationCenter.h"

#include <any>

namespace {

// Enough for every goal of a day of matches; the oldest are forgotten first.
constexpr std::size_t rememberedGoals = 500;

bool isHome(const PlaybackEvent& goal) {
    return goal.side == QStringLiteral("home");
}

// The score right after `goal`, counted from the document: the playback may be catching
// up on a reloaded match, so the shared score of the moment can be ahead of it.
std::pair<int, int> scoreAfter(const PlaybackMatch& match, const PlaybackEvent& goal) {
    int home = 0, away = 0;
    for (const PlaybackEvent& event : match.events) {
        if (event.type == PlaybackEvent::EventType::goal && event.side) {
            home += *event.side == QStringLiteral("home");
            away += *event.side == QStringLiteral("away");
        }
        if (event == goal)
            break;
    }
    return {home, away};
}

} // namespace

GoalAlerts::GoalAlerts() {
    playbackEvents_ = platform::NotificationCenter::shared().addObserver(
        MatchPlaybackEngine::matchPlaybackEvent, [this](const platform::Notification& note) {
            const auto it = note.userInfo.find(QStringLiteral("event"));
            if (it == note.userInfo.end())
                return;
            if (const auto* event = std::any_cast<PlaybackEvent>(&it->second);
                event && event->type == PlaybackEvent::EventType::goal)
                onGoal(*event);
        });
}

GoalAlerts::~GoalAlerts() = default;

GoalAlerts::Text GoalAlerts::textFor(const PlaybackMatch& match, const PlaybackEvent& goal,
                                     const QString& favouriteCode) {
    const auto& home = match.teams.home;
    const auto& away = match.teams.away;
    const auto& scorer = isHome(goal) ? home : away;
    const auto& other = isHome(goal) ? away : home;
    const bool ours = VelarionAdapter::isFavouriteTeam(favouriteCode, scorer.code, scorer.displayName);
    const bool theirs = VelarionAdapter::isFavouriteTeam(favouriteCode, other.code, other.displayName);
    Text text;
    if (ours)
        text.summary = QStringLiteral("¡GOOOOOOL de ") + scorer.displayName + QStringLiteral("!");
    else if (theirs)
        text.summary = QStringLiteral("GOL RIVAL: ") + scorer.displayName;
    else
        text.summary = QStringLiteral("¡GOL de ") + scorer.displayName + QStringLiteral("!");
    const auto [homeGoals, awayGoals] = scoreAfter(match, goal);
    text.body = home.displayName + QLatin1Char(' ') + QString::number(homeGoals) + QStringLiteral(" – ") +
                QString::number(awayGoals) + QLatin1Char(' ') + away.displayName + QStringLiteral(" · ") +
                QString::number(goal.minute) + QLatin1Char('\'');
    if (goal.player && !goal.player->isEmpty())
        text.body += QStringLiteral(" · ") + *goal.player;
    return text;
}

void GoalAlerts::onGoal(const PlaybackEvent& goal) {
    const std::optional<PlaybackMatch>& match = MatchPlaybackEngine::shared().loadedMatch.value();
    if (!match || !goal.side ||
        (*goal.side != QStringLiteral("home") && *goal.side != QStringLiteral("away")))
        return;
    const OruStorage& storage = OruStorage::shared();
    const bool live = MatchState::shared().broadcastMode.value() == MatchState::BroadcastMode::live;
    if (live ? !storage.goalAlertsLive() : !storage.goalAlertsRecorded())
        return;

    // One goal, one key, whatever the number of times the playback announces it.
    const auto [homeGoals, awayGoals] = scoreAfter(*match, goal);
    const QString key = match->meta.id + QLatin1Char('|') + *goal.side + QLatin1Char('|') +
                        QString::number(homeGoals) + QLatin1Char('-') + QString::number(awayGoals) +
                        QLatin1Char('|') + QString::number(goal.minute) + QLatin1Char('|') +
                        goal.player.value_or(QString());
    if (!announced_.insert(key).second)
        return;
    announcedOrder_.push_back(key);
    if (announcedOrder_.size() > rememberedGoals) {
        announced_.erase(announcedOrder_.front());
        announcedOrder_.pop_front();
    }

    // Quiet hours keep the desktop quiet too; the goal still counts as told.
    const Personality personality = storage.loadPersonality().value_or(Personality::defaultPreset());
    if (personality.quietHours.isQuiet(platform::Clock::shared().localNow().time().hour()))
        return;

    const Text text = textFor(*match, goal, storage.favoriteTeamCode());
    const auto& scorer = isHome(goal) ? match->teams.home : match->teams.away;
    platform::DesktopNotification notification;
    notification.summary = text.summary;
    notification.body = text.body;
    notification.category = QStringLiteral("x-tribunex.goal");
    // Never waits for a download: a badge not yet here leaves the program's icon.
    if (auto shield = RemoteShieldCache::shared().imageIfReady(scorer.shieldName))
        notification.image = *shield;
    platform::DesktopNotifier::shared().notify(notification);
}
