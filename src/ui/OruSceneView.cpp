#include "ui/OruSceneView.h"

#include "companion/AnimationLibrary.h"
#include "companion/OruBrain.h"
#include "platform/Images.h"
#include "render/SkinRenderer.h"
#include "ui/AnimatedOruView.h"

#include <QPainter>
#include <QPointer>

namespace {

const QString idleSprite = QStringLiteral("oru_idle");

} // namespace

OruSceneView::OruSceneView(OruBrain& brain, int size, std::optional<QString> explicitAnimationID,
                           QWidget* parent)
    : QWidget(parent), brain_(brain), size_(size), explicitAnimationID_(std::move(explicitAnimationID)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    animation_ = AnimationLibrary::shared().animation(animationID());
    QPointer<OruSceneView> self(this);
    idleChanges_ = brain_.currentIdleAnimationID.subscribe([self](const QString&) {
        if (!self)
            return;
        if (self->isVisible()) {
            self->restart();
        } else {
            // Picked up again on the next show; meanwhile a grab shows the new activity.
            self->animation_ = AnimationLibrary::shared().animation(self->animationID());
            self->bodyFrameIdx_ = self->overlayFrameIdx_ = 0;
        }
        self->update();
    });
    skinChanges_ = brain_.currentSkinID.subscribe([self](const QString&) {
        if (self)
            self->update();
    });
}

QString OruSceneView::animationID() const {
    return explicitAnimationID_.value_or(brain_.currentIdleAnimationID.value());
}

QImage OruSceneView::bodyImage() const {
    SkinRenderer& renderer = SkinRenderer::shared();
    const QString& skin = brain_.currentSkinID.value();
    if (animation_ && !animation_->frames.isEmpty()) {
        const QString& frame = animation_->frames.at(bodyFrameIdx_ % animation_->frames.size());
        if (auto image = renderer.render(frame, skin))
            return *image;
        if (auto image = platform::Images::shared().image(idleSprite))
            return *image;
        return {};
    }
    if (auto image = renderer.render(idleSprite, skin))
        return *image;
    return {};
}

QImage OruSceneView::overlayImage() const {
    if (!animation_ || !animation_->overlay)
        return {};
    const OruAnimation::Overlay& overlay = *animation_->overlay;
    platform::Images& images = platform::Images::shared();
    if (overlay.frames && !overlay.frames->isEmpty()) {
        if (auto image = images.image(overlay.frames->at(overlayFrameIdx_ % overlay.frames->size())))
            return *image;
    }
    if (auto image = images.image(overlay.spriteName))
        return *image;
    return {};
}

QRectF OruSceneView::overlayRect(int size, const OruAnimation::Overlay& overlay) {
    const double side = size * 2.0 / 7.0;
    const double unit = size / 56.0;
    QRectF rect(0, 0, side, side);
    rect.moveCenter(
        QPointF(size / 2.0 + unit * (overlay.offsetX - 36), size / 2.0 + unit * (overlay.offsetY - 28)));
    return rect;
}

std::optional<QRectF> OruSceneView::overlayRect() const {
    if (!animation_ || !animation_->overlay)
        return std::nullopt;
    return overlayRect(size_, *animation_->overlay);
}

void OruSceneView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawPixelArt(p, QRectF(0, 0, size_, size_), bodyImage());
    if (const auto rect = overlayRect())
        drawPixelArt(p, *rect, overlayImage());
}

void OruSceneView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restart();
}

void OruSceneView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void OruSceneView::restart() {
    stop();
    bodyFrameIdx_ = 0;
    overlayFrameIdx_ = 0;
    animation_ = AnimationLibrary::shared().animation(animationID());
    update();
    if (!animation_)
        return;
    QPointer<OruSceneView> self(this);
    platform::RunLoop& loop = platform::RunLoop::shared();
    const auto bodyCount = int(animation_->frames.size());
    // A frame duration of zero or less would spin the loop; such an activity holds still.
    if (bodyCount >= 2 && animation_->frameDuration > 0) {
        bodyTimer_ = loop.schedule(animation_->frameDuration, true, [self, bodyCount] {
            if (!self)
                return;
            self->bodyFrameIdx_ = (self->bodyFrameIdx_ + 1) % bodyCount;
            self->update();
        });
    }
    const auto& overlay = animation_->overlay;
    if (overlay && overlay->frames && overlay->frames->size() >= 2 && overlay->frameDuration &&
        *overlay->frameDuration > 0) {
        const auto overlayCount = int(overlay->frames->size());
        overlayTimer_ = loop.schedule(*overlay->frameDuration, true, [self, overlayCount] {
            if (!self)
                return;
            self->overlayFrameIdx_ = (self->overlayFrameIdx_ + 1) % overlayCount;
            self->update();
        });
    }
}

void OruSceneView::stop() {
    bodyTimer_.reset();
    overlayTimer_.reset();
}
