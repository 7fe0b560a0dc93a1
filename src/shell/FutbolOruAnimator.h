#pragma once

#include "match/IdleModeExit.h"
#include "match/PlaybackEvent.h"
#include "platform/Published.h"
#include "platform/RunLoop.h"
#include "render/CinematicShotPlayer.h"
#include "shell/ScoreboardClickHandler.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class Popover;
class StatusItem;
} // namespace platform

// Football mode in the menu bar: a scoreboard item and a field strip where the pitch
// pans, event cinematics and comic bubbles play and goals are celebrated; seven minutes
// after full time both give way to a small idle item until a new match is loaded.
// Everything runs on the main thread; timers, observers and posted tasks hold the
// animator weakly, so dropping it silences every callback at once.
class FutbolOruAnimator final : public IdleModeExit {
public:
    // Creates nothing on screen; becomes shared() and the target of IdleModeExit.
    FutbolOruAnimator();
    ~FutbolOruAnimator() override;
    FutbolOruAnimator(const FutbolOruAnimator&) = delete;
    FutbolOruAnimator& operator=(const FutbolOruAnimator&) = delete;

    // The living animator, or nullptr when none lives.
    static FutbolOruAnimator* shared();

    const double scoreboardWidth = 110;
    const double fieldWidth = 104;
    const double menubarHeight = 22;
    double idleTransitionMinutes = 7.0;
    const double goalSequenceDuration = 3.5;
    const double scrollSpeedPx = 4;
    const QStringList fgFrameNames{QStringLiteral("ws_fg_f1"), QStringLiteral("ws_fg_f2"),
                                   QStringLiteral("ws_fg_f3"), QStringLiteral("ws_fg_f4"),
                                   QStringLiteral("ws_fg_f5")};
    const QStringList celebrationFrameNames{QStringLiteral("ws_celebration_f1"),
                                            QStringLiteral("ws_celebration_f2"),
                                            QStringLiteral("ws_celebration_f3")};
    const QStringList goalSequenceFrameNames{QStringLiteral("ws_goalseq_f1"), QStringLiteral("ws_goalseq_f2"),
                                             QStringLiteral("ws_goalseq_f3"), QStringLiteral("ws_goalseq_f4"),
                                             QStringLiteral("ws_goalseq_f5")};

    // Creates both items and their popovers, chooses the match to show, subscribes to the
    // match, its events and the arrival of team badges, draws once and starts the pan and frame timers.
    // Running it again replaces the items and timers; events are still observed only once.
    void start();
    // Stops the timers, the match and the playback, and takes every item off the bar.
    void stop();
    void triggerGoalMode(const std::optional<QString>& side, double sequenceDuration,
                         double celebrationDuration = 5.0);
    // Brings the scoreboard and field back when idle, around the match the caller has just
    // loaded (the source is not chosen again); does nothing otherwise.
    void exitIdleMode() override;

    // The timers' work, one step each (public so that a benchmark can time a single step).
    void frameTick();
    void panTick();

    const std::shared_ptr<platform::StatusItem>& scoreboardItem() const { return scoreboardItem_; }
    const std::shared_ptr<platform::StatusItem>& fieldItem() const { return fieldItem_; }
    const std::shared_ptr<platform::StatusItem>& idleItem() const { return idleItem_; }
    platform::Popover* lineupPopover() const { return lineupPopover_.get(); }
    platform::Popover* eventsPopover() const { return eventsPopover_.get(); }
    platform::Popover* idlePopover() const { return idlePopover_.get(); }

    double goalModeRemaining() const { return goalModeRemaining_; }
    double goalSequenceRemaining() const { return goalSequenceRemaining_; }
    const std::optional<QString>& goalScoringSide() const { return goalScoringSide_; }
    bool matchFinished() const { return matchFinished_; }
    const std::optional<QString>& lastIdleSceneID() const { return lastIdleSceneID_; }
    const CinematicShotPlayer& cinematicPlayer() const { return cinematicPlayer_; }
    const CinematicShotPlayer& defaultPlayer() const { return defaultPlayer_; }

private:
    using Weak = std::weak_ptr<FutbolOruAnimator*>;

    enum class MatchSource { choose, keepLoaded };
    // What start() does; leaving idle mode keeps the loaded match instead of choosing one.
    void show(MatchSource source);
    void chooseMatchSource();
    void handlePlaybackEvent(const PlaybackEvent& event);
    void scheduleIdleTransition();
    void enterIdleMode();
    void removeFootballItems();
    // One redraw on the next turn, however many changes ask for it before then.
    void requestScoreboardRender();
    void renderScoreboard();
    void renderField();
    void showOnField(const QImage& image);
    std::optional<QImage> currentForegroundImage() const;
    QImage composeWithOverlay(const QImage& frame, QSizeF viewportSize) const;
    std::optional<QImage> celebrationFrame(qreal scale) const;
    std::optional<QImage> pitchView(qreal scale) const;
    std::optional<QImage> idleSceneFrame(qreal scale);
    QSizeF fieldSize() const { return {fieldWidth, menubarHeight}; }
    // The sprites the field draws outside any shot list: decoded when it starts and kept
    // while it shows (the goal's frames until the idle scenes begin), let go of when it
    // gives way to the idle item.
    QStringList fieldSprites() const;
    void releaseFieldSprites();
    // The celebration's and goal sequence's frames: read again for a goal once the idle
    // scenes have let go of them.
    QStringList goalFrameNames() const { return celebrationFrameNames + goalSequenceFrameNames; }

    std::shared_ptr<platform::StatusItem> scoreboardItem_;
    std::shared_ptr<platform::StatusItem> fieldItem_;
    std::shared_ptr<platform::StatusItem> idleItem_;
    platform::TimerHandle idleTransitionTimer_;
    std::shared_ptr<ScoreboardClickHandler> idleClickHandler_;
    std::unique_ptr<platform::Popover> idlePopover_;
    std::unique_ptr<platform::Popover> eventsPopover_;
    std::unique_ptr<platform::Popover> lineupPopover_;
    std::shared_ptr<ScoreboardClickHandler> clickHandler_;
    std::shared_ptr<ScoreboardClickHandler> fieldClickHandler_;
    platform::Subscription matchSubscription_;
    platform::Subscription shieldArrivals_;
    double goalSequenceRemaining_ = 0;
    CinematicShotPlayer cinematicPlayer_;
    CinematicShotPlayer defaultPlayer_;
    double goalModeRemaining_ = 0;
    std::optional<QString> goalScoringSide_;
    int currentFrameIdx_ = 0;
    std::optional<QImage> bgImage_;
    double scrollOffset_ = 0;
    double scrollDirection_ = +1;
    platform::TimerHandle panTimer_;
    platform::TimerHandle frameTimer_;
    bool matchFinished_ = false;
    std::optional<QString> lastIdleSceneID_;

    platform::Subscription eventObserver_;
    // Match changes come in bursts (a goal moves the score, the last event and more); one
    // redraw on the next turn shows them all.
    bool scoreboardRenderPending_ = false;
    // What callbacks lock to reach the animator; it dies with the animator.
    std::shared_ptr<FutbolOruAnimator*> self_;
};
