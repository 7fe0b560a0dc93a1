#include "ui/ConfigPopoverView.h"

#include "companion/OruStorage.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchPlaybackEngine.h"
#include "platform/widgets/HoverButton.h"
#include "ui/LiveMatchPickerView.h"
#include "ui/MatchEventsPopoverView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int sideInset = 16;

// Shared by the switches and the row buttons: the rounded hover and press wash of a plain row.
void paintRowHighlight(QPainter& p, const QAbstractButton& button) {
    if (!button.isDown() && !button.underMouse())
        return;
    QColor wash = button.palette().color(QPalette::WindowText);
    wash.setAlphaF(button.isDown() ? 0.12f : 0.06f);
    QPainterPath path;
    path.addRoundedRect(QRectF(button.rect()), 6, 6);
    p.fillPath(path, wash);
}

} // namespace

// A labelled on/off switch; the whole row is the click target.
// What every row of the panel shares: its title, font, height and pointer.
class ConfigPopoverView::Row : public platform::HoverButton {
public:
    Row(const QString& text, QWidget* parent) : HoverButton(parent) {
        setText(text);
        setFont(popover::textFont(12));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(28);
    }
};

class ConfigPopoverView::Switch final : public Row {
public:
    Switch(const QString& text, QWidget* parent) : Row(text, parent) { setCheckable(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRowHighlight(p, *this);

        const QRectF track(width() - 6 - 32, (height() - 18) / 2.0, 32, 18);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        p.save();
        p.setClipRect(QRectF(0, 0, track.left() - 8, height()));
        popover::drawText(p, QPointF(6, (height() + metrics.ascent() - metrics.descent()) / 2), text(),
                          font());
        p.restore();

        popover::drawSwitch(p, track, isChecked(), *this);
    }
};

// A plain row: an optional leading symbol, the title, an optional trailing symbol.
class ConfigPopoverView::RowButton final : public Row {
public:
    RowButton(const QString& text, std::optional<popover::Symbol> leading,
              std::optional<popover::Symbol> trailing, QWidget* parent)
        : Row(text, parent), leading_(leading), trailing_(trailing) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRowHighlight(p, *this);
        const QColor text = palette().color(QPalette::WindowText);
        const int symbol = 12;
        const int top = (height() - symbol) / 2;
        // Titles line up whether or not their row has a leading symbol.
        if (leading_)
            popover::symbolIcon(*leading_, symbol, text).paint(&p, QRect(6, top, symbol, symbol));
        const double x = 6 + symbol + 8;
        double right = width() - 6;
        if (trailing_) {
            right -= symbol;
            popover::symbolIcon(*trailing_, symbol, popover::secondaryColor(*this))
                .paint(&p, QRect(int(right), top, symbol, symbol));
            right -= 8;
        }
        p.setPen(text);
        p.setFont(font());
        const QRectF textRect(x, 0, right - x, height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font()).elidedText(this->text(), Qt::ElideRight, textRect.width()));
    }

private:
    std::optional<popover::Symbol> leading_;
    std::optional<popover::Symbol> trailing_;
};

ConfigPopoverView::ConfigPopoverView(QWidget* parent) : QWidget(parent) {
    setFixedSize(contentSize);
    setFont(popover::textFont(12));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(0);

    // Rows reach a little further out than the texts, so that their hover wash frames them.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(sideInset - 6, 0, sideInset - 6, 0);
    body->setSpacing(2);
    auto* title = popover::label(QStringLiteral("Configuración rápida"),
                                 popover::textFont(14, QFont::DemiBold), false, this);
    title->setContentsMargins(6, 0, 0, 0);
    body->addWidget(title);
    body->addSpacing(8);

    soundEffects_ = new Switch(QStringLiteral("🔊 Efectos de eventos"), this);
    ambient_ = new Switch(QStringLiteral(" Sonido ambiente del estadio"), this);
    body->addWidget(soundEffects_);
    body->addWidget(ambient_);
    // The ambience reads its setting the next time it starts; nothing is restarted from here.
    connect(soundEffects_, &QAbstractButton::clicked, this,
            [](bool on) { OruStorage::shared().setSoundEffectsEnabled(on); });
    connect(ambient_, &QAbstractButton::clicked, this,
            [](bool on) { OruStorage::shared().setAmbientSoundEnabled(on); });

    body->addSpacing(12);
    auto* caption = popover::label(QStringLiteral("Acciones"), popover::textFont(11), true, this);
    caption->setContentsMargins(6, 0, 0, 2);
    body->addWidget(caption);
    loadLive_ = new RowButton(QStringLiteral("Cargar partido en vivo"), std::nullopt,
                              popover::Symbol::chevronRight, this);
    stop_ = new RowButton(QStringLiteral("Detener partido"), popover::Symbol::stopFill, std::nullopt, this);
    body->addWidget(loadLive_);
    body->addWidget(stop_);
    connect(loadLive_, &QAbstractButton::clicked, this, [this] { toggleLivePicker(); });
    connect(stop_, &QAbstractButton::clicked, this, [] { stopMatch(); });
    layout->addLayout(body);
    layout->addStretch(1);

    layout->addWidget(popover::divider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(sideInset, 4, 8, 4);
    footer->addWidget(popover::label(QStringLiteral("Tribunex v0.2"), popover::textFont(9), true, this));
    footer->addStretch(1);
    quit_ = popover::makeQuitButton(this);
    footer->addWidget(quit_);
    layout->addLayout(footer);

    readSettings();
}

ConfigPopoverView::~ConfigPopoverView() = default;

QStringList ConfigPopoverView::texts() const {
    QStringList result;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        if (const auto* text = qobject_cast<const QLabel*>(child))
            result << text->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            result << button->text();
    }
    return result;
}

void ConfigPopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The preferences form may have changed the settings since this panel was built.
    readSettings();
}

void ConfigPopoverView::readSettings() {
    const OruStorage& storage = OruStorage::shared();
    soundEffects_->setChecked(storage.soundEffectsEnabled());
    ambient_->setChecked(storage.ambientSoundEnabled());
}

bool ConfigPopoverView::showingLivePicker() const {
    return livePickerPanel_ && livePickerPanel_->isShown();
}

LiveMatchPickerView* ConfigPopoverView::livePicker() const {
    return livePickerPanel_ ? static_cast<LiveMatchPickerView*>(livePickerPanel_->content()) : nullptr;
}

void ConfigPopoverView::toggleLivePicker() {
    if (showingLivePicker()) {
        livePickerPanel_->close();
        return;
    }
    // A fresh picker for every presentation: it starts empty and reloads as it is shown.
    auto dismiss = [self = QPointer<ConfigPopoverView>(this)] {
        if (self && self->livePickerPanel_)
            self->livePickerPanel_->close();
    };
    livePickerPanel_ = std::make_unique<platform::Popover>(LiveMatchPickerView::contentSize,
                                                           new LiveMatchPickerView(dismiss));
    livePickerPanel_->show(QRect(loadLive_->mapToGlobal(QPoint(0, 0)), loadLive_->size()));
}

void ConfigPopoverView::stopMatch() {
    MatchPlaybackEngine::shared().stop();
    VelarionLiveLoader::shared().stop();
}
