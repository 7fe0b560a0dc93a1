#pragma once

#include "companion/AnimationLibrary.h"
#include "companion/OruAnimation.h"
#include "companion/OruMood.h"
#include "platform/Published.h"
#include "platform/RunLoop.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Chooses what the mascot does while nothing else claims it, and changes it every five
// minutes: the time of day blended with the mood, never the same activity twice in a row
// from the regular pool, now and then a seasonal one.
class IdleActivityScheduler {
public:
    // The mood of the mascot this scheduler serves, or nothing once that mascot is gone.
    using MoodSource = std::function<std::optional<OruMood>()>;

    explicit IdleActivityScheduler(MoodSource mood,
                                   const AnimationLibrary& library = AnimationLibrary::shared());
    ~IdleActivityScheduler();
    IdleActivityScheduler(const IdleActivityScheduler&) = delete;
    IdleActivityScheduler& operator=(const IdleActivityScheduler&) = delete;

    // Picks the first activity at once, then a new one every rotationInterval seconds.
    void start();
    void rotateNow();
    // Ends the rotation; the current activity stays.
    void stop();

    // The categories that suit the local hour (0–23), as listed for it.
    static QList<OruAnimation::Category> timeOfDayCategories(int hour);
    // One selection as the rotation makes it (draws from platform::RandomSource::shared()).
    OruAnimation selectNext() const;
    // The two pools a selection draws from, for the mood given (nothing: the mascot is gone)
    // at the local hour: the regular one without the current activity, and the seasonal
    // activities allowed now.
    QList<OruAnimation> regularPool(const std::optional<OruMood>& mood, int hour) const;
    QList<OruAnimation> seasonalExtras(const std::optional<OruMood>& mood) const;

    bool isRotating() const { return static_cast<bool>(rotationTimer_); }

    platform::Published<QString> currentAnimationID{QStringLiteral("idle_breathing")};
    double rotationInterval = 300;

private:
    MoodSource mood_;
    const AnimationLibrary& library_;
    platform::TimerHandle rotationTimer_;
    std::shared_ptr<IdleActivityScheduler*> self_;
};
