#pragma once

#include "companion/IdleActivityScheduler.h"
#include "companion/NoticeAdapter.h"
#include "companion/OruMood.h"
#include "companion/OruNotice.h"
#include "companion/OruState.h"
#include "companion/OruStorage.h"
#include "companion/Personality.h"
#include "companion/Phrasebook.h"
#include "platform/Published.h"
#include "platform/RunLoop.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The mascot's mind: what it shows, its notices, personality, mood, skin and idle activity,
// kept in step with the stored settings. Once started it gathers notices every minute, lets
// the mood drift every hour and rotates idle activities, for as long as the program runs.
// Main thread only; timers and pending work hold it weakly and do nothing once it is gone.
class OruBrain {
public:
    // Loads personality, mood and skin from `storage`; nothing runs before start().
    explicit OruBrain(OruStorage& storage = OruStorage::shared());
    ~OruBrain();
    OruBrain(const OruBrain&) = delete;
    OruBrain& operator=(const OruBrain&) = delete;

    // One refresh right away, then the 60 s refresh, the hourly mood decay and the idle scheduler.
    void start();
    // Ends both timers and the scheduler's rotation; everything else stays.
    void stop();

    // Starts one refresh on a later turn and returns at once.
    void refreshNotices();
    // Marks the notice with that id as dismissed (in memory only) and evaluates the state again.
    void dismiss(const OruNotice& notice);
    void recordUserInteraction();
    void setSkin(const QString& id);
    // Adds a notice source after those already registered.
    void register_(std::shared_ptr<NoticeAdapter> adapter);
    // Takes that very source out of the rotation; a fetch already under way still finishes.
    void unregister(const std::shared_ptr<NoticeAdapter>& adapter);

    // A phrasebook for the stored personality (the default preset when none is stored).
    Phrasebook phrasebook() const;

    // Every assignment to any observable field.
    [[nodiscard]] platform::Subscription subscribeChanges(std::function<void()> callback);

    platform::Published<OruState> state{OruState::idle};
    // Most urgent first.
    platform::Published<QList<OruNotice>> notices;
    // Every assignment is stored at once.
    platform::Published<Personality> personality;
    platform::Published<OruMood> mood;
    platform::Published<QString> currentSkinID{QStringLiteral("default")};
    platform::Published<QString> currentIdleAnimationID{QStringLiteral("idle_breathing")};

    const QList<std::shared_ptr<NoticeAdapter>>& adapters() const { return adapters_; }
    IdleActivityScheduler* idleScheduler() const { return idleScheduler_.get(); }
    bool isRunning() const { return refreshTimer_ != nullptr; }

    static constexpr double refreshInterval = 60;
    static constexpr double moodDecayInterval = 3600;

private:
    using Weak = std::weak_ptr<OruBrain*>;

    // Asks the adapters of `snapshot` from `index` on, one after the other, then publishes.
    void collect(std::shared_ptr<const QList<std::shared_ptr<NoticeAdapter>>> snapshot, qsizetype index,
                 std::shared_ptr<QList<OruNotice>> collected);
    void publish(QList<OruNotice> collected);
    void evaluateState();
    bool isQuietNow() const;

    OruStorage& storage_;
    QList<std::shared_ptr<NoticeAdapter>> adapters_;
    platform::TimerHandle refreshTimer_;
    platform::TimerHandle moodDecayTimer_;
    std::unique_ptr<IdleActivityScheduler> idleScheduler_;
    platform::Subscription idleMirror_;
    platform::Subscription personalitySaver_;
    // What callbacks lock to reach the brain; it dies with the brain.
    std::shared_ptr<OruBrain*> self_;
};
