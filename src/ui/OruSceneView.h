#pragma once

#include "companion/OruAnimation.h"
#include "platform/Published.h"
#include "platform/RunLoop.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class OruBrain;

// The mascot playing an idle activity: the body frames in the brain's skin and, for
// activities that have one, a small prop sprite beside it with its own pace. Plays the brain's
// current idle activity unless given one; follows the brain when the activity changes. Timers
// run only while the view is on screen. The brain must outlive the view.
class OruSceneView : public QWidget {
public:
    OruSceneView(OruBrain& brain, int size, std::optional<QString> explicitAnimationID = std::nullopt,
                 QWidget* parent = nullptr);

    // The activity shown: the explicit one when given, else the brain's current one.
    QString animationID() const;
    const std::optional<OruAnimation>& animation() const { return animation_; }
    int bodyFrameIndex() const { return bodyFrameIdx_; }
    int overlayFrameIndex() const { return overlayFrameIdx_; }
    bool hasBodyTimer() const { return bodyTimer_ != nullptr; }
    bool hasOverlayTimer() const { return overlayTimer_ != nullptr; }

    QImage bodyImage() const;
    // Empty when the activity has no overlay or its sprite is missing.
    QImage overlayImage() const;
    // Where the overlay goes, in the view's points; nothing for an activity without overlay.
    std::optional<QRectF> overlayRect() const;
    // The overlay's square for an activity drawn in a square of `size`: a 16-point prop of the
    // 56-point design square, centred on the body and moved by its offsets from the design's anchor.
    static QRectF overlayRect(int size, const OruAnimation::Overlay& overlay);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restart();
    void stop();

    OruBrain& brain_;
    int size_;
    std::optional<QString> explicitAnimationID_;
    std::optional<OruAnimation> animation_;
    int bodyFrameIdx_ = 0;
    int overlayFrameIdx_ = 0;
    platform::TimerHandle bodyTimer_;
    platform::TimerHandle overlayTimer_;
    platform::Subscription idleChanges_;
    platform::Subscription skinChanges_;
};
