#include "ui/AnimatedOruView.h"

#include "render/SkinRenderer.h"

#include <QPainter>
#include <QPointer>

void drawPixelArt(QPainter& painter, const QRectF& target, const QImage& image) {
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The sprite's own pixel ratio must not shrink it: it is stretched to the target whatever it is.
    painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.restore();
}

AnimatedOruView::AnimatedOruView(OruState state, int size, QString skinID, QWidget* parent)
    : QWidget(parent), state_(state), size_(size), skinID_(std::move(skinID)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString AnimatedOruView::frameName(OruState state, int frameIndex) {
    if (frameIndex == 0)
        return state.spriteName();
    return state.spriteName() + QStringLiteral("_f") + QString::number(frameIndex);
}

std::optional<double> AnimatedOruView::frameInterval(OruState state) {
    switch (state) {
    case OruState::idle:
        return 0.55;
    case OruState::waving:
        return 0.3;
    case OruState::thinking:
        return 0.4;
    case OruState::reading:
        return 0.45;
    case OruState::sleeping:
        return 0.8;
    case OruState::paused:
        return std::nullopt;
    }
    return std::nullopt;
}

void AnimatedOruView::setState(OruState state) {
    state_ = state;
    frameIdx_ = 0;
    stop();
    if (isVisible())
        start();
    update();
}

void AnimatedOruView::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

QImage AnimatedOruView::currentImage() const {
    SkinRenderer& renderer = SkinRenderer::shared();
    if (auto image = renderer.render(frameName(state_, frameIdx_), skinID_))
        return *image;
    if (auto image = renderer.render(state_.spriteName(), skinID_))
        return *image;
    return {};
}

void AnimatedOruView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(opacity_);
    drawPixelArt(p, QRectF(0, 0, size_, size_), currentImage());
}

void AnimatedOruView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    start();
}

void AnimatedOruView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void AnimatedOruView::start() {
    stop();
    const std::optional<double> interval = frameInterval(state_);
    if (!interval)
        return;
    QPointer<AnimatedOruView> self(this);
    timer_ = platform::RunLoop::shared().schedule(*interval, true, [self] {
        if (!self)
            return;
        self->frameIdx_ = (self->frameIdx_ + 1) % frameCount;
        self->update();
    });
}

void AnimatedOruView::stop() {
    timer_.reset();
}
