#include "ui/TouchBarOruView.h"

#include "companion/OruBrain.h"
#include "platform/Images.h"
#include "platform/NotificationCenter.h"
#include "ui/AnimatedOruView.h"
#include "ui/MatchEventsPopoverView.h"
#include "ui/TouchBarController.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

TouchBarOruView::TouchBarOruView(OruBrain& brain, QWidget* parent) : QWidget(parent), brain_(brain) {
    setFixedSize(itemSize);
    QPointer<TouchBarOruView> self(this);
    changes_ = brain_.subscribeChanges([self] {
        if (self)
            self->update();
    });
}

TouchBarOruView::TouchBarOruView(std::shared_ptr<OruBrain> brain, QWidget* parent)
    : TouchBarOruView(*brain, parent) {
    keptBrain_ = std::move(brain);
}

std::optional<OruNotice> TouchBarOruView::topNotice(const QList<OruNotice>& notices) {
    for (const OruNotice& notice : notices) {
        if (!notice.dismissed && notice.urgency >= OruState::Urgency::medium)
            return notice;
    }
    return std::nullopt;
}

QString TouchBarOruView::stateWord(OruState state) {
    switch (state) {
    case OruState::idle:
        return QStringLiteral("Todo OK");
    case OruState::waving:
        return QStringLiteral("¡Hola!");
    case OruState::thinking:
        return QStringLiteral("Pensando…");
    case OruState::reading:
        return QStringLiteral("Leyendo…");
    case OruState::sleeping:
        return QStringLiteral("Zzz");
    case OruState::paused:
        return QStringLiteral("Pausa");
    }
    return {};
}

QString TouchBarOruView::statusText() const {
    if (const auto notice = topNotice(brain_.notices.value()))
        return notice->title;
    return stateWord(brain_.state.value());
}

bool TouchBarOruView::showsNotice() const {
    return topNotice(brain_.notices.value()).has_value();
}

QImage TouchBarOruView::render(double scale) const {
    QImage image(qRound(itemSize.width() * scale), qRound(itemSize.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const double spriteTop = (itemSize.height() - spriteSize) / 2.0;
    if (auto sprite = platform::Images::shared().image(brain_.state.value().spriteName()))
        drawPixelArt(p, QRectF(0, spriteTop, spriteSize, spriteSize), *sprite);

    p.setRenderHint(QPainter::TextAntialiasing);
    const bool notice = showsNotice();
    const QFont font = popover::textFont(10, notice ? QFont::Medium : QFont::Normal);
    const QFontMetricsF metrics(font);
    const double left = spriteSize + 4;
    const QRectF line(left, 0, itemSize.width() - left, itemSize.height());
    p.setFont(font);
    p.setPen(notice ? palette().color(QPalette::WindowText) : popover::secondaryColor(*this));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(statusText(), Qt::ElideRight, line.width()));
    return image;
}

void TouchBarOruView::tap() {
    platform::NotificationCenter::shared().post(QString::fromLatin1(TouchBarController::oruTouchBarTapped),
                                                {});
}

void TouchBarOruView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), render(devicePixelRatioF()));
}

void TouchBarOruView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}
