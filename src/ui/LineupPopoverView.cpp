#include "ui/LineupPopoverView.h"

#include "live/RemoteShieldCache.h"
#include "match/MatchPlaybackEngine.h"
#include "platform/Clock.h"
#include "ui/HexColor.h"
#include "ui/MatchEventsPopoverView.h"
#include "ui/PitchView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int sideInset = 12;

// Slow at both ends, so the turn reads as one deliberate spin.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

class LineupPopoverView::FlipButton : public QAbstractButton {
public:
    explicit FlipButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(40, 40);
        setToolTip(QStringLiteral("Ver alineación del otro equipo"));
        setCursor(Qt::PointingHandCursor);
    }

    QImage otherShield;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor accent = popover::accentColor(*this);
        QColor fill = accent, stroke = accent;
        fill.setAlphaF(0.12f);
        stroke.setAlphaF(0.5f);
        const QRectF circle(1, 1, 38, 38);
        p.setPen(QPen(stroke, 1.5));
        p.setBrush(fill);
        p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        const QIcon icon = popover::symbolIcon(popover::Symbol::flipCamera, 16, accent);
        icon.paint(&p, QRect(12, 12, 16, 16));
        if (!otherShield.isNull()) {
            // The other side's badge in a 16-point frame at the lower right corner.
            const QRectF frame(circle.right() - 15, circle.bottom() - 15, 16, 16);
            QRectF target(QPointF(), otherShield.size().scaled(QSize(14, 14), Qt::KeepAspectRatio));
            target.moveCenter(frame.center());
            p.drawImage(target, otherShield);
        }
    }
};

class LineupPopoverView::Header : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent) { setFixedHeight(60); }

    QImage shield;
    QStringList lines;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double mid = height() / 2.0;
        const QRectF shieldRect(sideInset, mid - 18, 36, 36);
        if (!shield.isNull())
            p.drawImage(shieldRect, shield);
        if (lines.isEmpty())
            return;

        const QFont nameFont = popover::textFont(11, QFont::DemiBold);
        const QFont detailFont = popover::textFont(10);
        const double nameHeight = QFontMetricsF(nameFont).height();
        const double detailHeight = QFontMetricsF(detailFont).height();
        const double total = nameHeight + (lines.size() - 1) * detailHeight;
        const double x = shieldRect.right() + 10;
        const double width = this->width() - x - 60;
        double y = mid - total / 2;
        p.setFont(nameFont);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(x, y, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(lines.first(), Qt::ElideRight, width));
        y += nameHeight;
        p.setFont(detailFont);
        p.setPen(popover::secondaryColor(*this));
        for (qsizetype i = 1; i < lines.size(); ++i, y += detailHeight)
            p.drawText(QRectF(x, y, width, detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(detailFont).elidedText(lines[i], Qt::ElideRight, width));
    }
};

class LineupPopoverView::PitchArea : public QWidget {
public:
    explicit PitchArea(LineupPopoverView* view) : QWidget(view), view_(view) {}

    QRectF pitchRect() const {
        return QRectF(rect()).adjusted(pitchInset, pitchInset, -pitchInset, -pitchInset);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = pitchRect();
        p.fillRect(area, QColor::fromRgbF(0.05f, 0.15f, 0.05f, 1.0f));
        p.setClipRect(area);
        p.translate(area.center());
        p.rotate(view_->spinDegrees());
        p.translate(-area.width() / 2, -area.height() / 2);
        PitchView::drawMarkings(p, area.size());
        if (!view_->shownTeam())
            return;
        const QColor shirt = view_->pinColor();
        for (const Pin& pin : view_->pins(area.size()))
            PitchView::drawPin(p, pin.player, area.size(), shirt);
    }

private:
    LineupPopoverView* view_;
};

LineupPopoverView::LineupPopoverView(QWidget* parent) : QWidget(parent) {
    setFixedSize(contentSize);
    setFont(popover::textFont(11));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);

    header_ = new Header(this);
    flipButton_ = new FlipButton(header_);
    connect(flipButton_, &QAbstractButton::clicked, this, [this] { flip(); });
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(sideInset, 0, sideInset, 0);
    headerRow->addStretch(1);
    headerRow->addWidget(flipButton_);
    layout->addWidget(header_);
    layout->addWidget(popover::divider(this));

    pitch_ = new PitchArea(this);
    layout->addWidget(pitch_, 1);
    layout->addWidget(popover::divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(sideInset, 4, 6, 0);
    auto* caption = new QLabel(QStringLiteral("Alineación inicial"), this);
    caption->setFont(popover::textFont(10));
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, popover::secondaryColor(*this));
    caption->setPalette(captionPalette);
    footer->addWidget(caption);
    footer->addStretch(1);
    quitButton_ = popover::makeQuitButton(this);
    footer->addWidget(quitButton_);
    layout->addLayout(footer);

    loadedMatch_ =
        MatchPlaybackEngine::shared().loadedMatch.subscribe([this](const auto&) { refresher_.request(); });
    shieldArrivals_ =
        RemoteShieldCache::shared().arrivals.subscribe([this](quint64) { refresher_.request(); });
    refresh();
}

QAbstractButton* LineupPopoverView::flipButton() const {
    return flipButton_;
}

QStringList LineupPopoverView::headerLines() const {
    QStringList lines;
    if (!shown_)
        return lines;
    lines << shown_->displayName;
    if (shown_->formation && !shown_->formation->isEmpty())
        lines << *shown_->formation;
    if (shown_->coach && !shown_->coach->trimmed().isEmpty())
        lines << QStringLiteral("DT: ") + *shown_->coach;
    return lines;
}

QColor LineupPopoverView::pinColor() const {
    return colorFromHex(shown_ ? shown_->primaryHex : QStringLiteral("000000"));
}

QList<LineupPopoverView::Pin> LineupPopoverView::pins(QSizeF size) const {
    QList<Pin> result;
    if (!shown_ || !shown_->lineup)
        return result;
    for (const LineupPlayer& player : *shown_->lineup)
        result.append(Pin{player, PitchView::playerPin(player, size)});
    return result;
}

QSizeF LineupPopoverView::pitchSize() const {
    return pitch_->pitchRect().size();
}

void LineupPopoverView::flip() {
    showingHome_ = !showingHome_;
    flipAnimating_ = true;
    spinStart_ = platform::Clock::shared().now();
    spinDegrees_ = 0;
    spinTimer_ = platform::RunLoop::shared().schedule(spinFrameSeconds, true, [self = QPointer(this)] {
        if (self)
            self->spinTick();
    });
    // The side changes at once; the spin only dresses the change.
    refresh();
}

void LineupPopoverView::spinTick() {
    const double elapsed = platform::Clock::shared().now() - spinStart_;
    if (elapsed >= flipSeconds) {
        spinDegrees_ = 0;
        flipAnimating_ = false;
        spinTimer_.reset();
    } else {
        spinDegrees_ = 360.0 * easeInOut(elapsed / flipSeconds);
    }
    pitch_->update();
}

void LineupPopoverView::refresh() {
    refresher_.done();
    const std::optional<PlaybackMatch>& match = MatchPlaybackEngine::shared().loadedMatch.value();
    if (match) {
        shown_ = showingHome_ ? match->teams.home : match->teams.away;
        other_ = showingHome_ ? match->teams.away : match->teams.home;
    } else {
        shown_.reset();
        other_.reset();
    }

    // Asked again on every refresh: cheap, and a remote badge that has just landed replaces
    // the generic one it stood in for.
    shownShield_ = shown_ ? popover::shieldImage(shown_->shieldName) : QImage();
    otherShield_ = other_ ? popover::shieldImage(other_->shieldName) : QImage();

    header_->shield = shownShield_;
    header_->lines = headerLines();
    flipButton_->otherShield = otherShield_;
    header_->update();
    flipButton_->update();
    pitch_->update();
}
