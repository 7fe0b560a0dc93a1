#include "ui/LiveMatchPickerView.h"

#include "live/RemoteShieldCache.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "ui/HexColor.h"
#include "ui/MatchEventsPopoverView.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

const QColor liveRed(0xE5, 0x39, 0x35);
const QColor warningOrange(0xF5, 0x8A, 0x07);
const QString remotePrefix = QStringLiteral("remote:");

QColor placeholderGrey() {
    QColor grey = fallbackGrey();
    grey.setAlphaF(0.2f);
    return grey;
}

QLabel* secondaryLabel(const QString& text, int points, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(popover::textFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, popover::secondaryColor(*parent));
    label->setPalette(palette);
    return label;
}

class Dot final : public QWidget {
public:
    Dot(int size, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

// What a row draws in a shield's place: the badge stretched to the square, or the placeholder.
void drawShield(QPainter& p, const std::optional<QImage>& image, const QRectF& square) {
    if (image && !image->isNull()) {
        p.drawImage(square, *image);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(placeholderGrey());
    p.drawEllipse(square);
}

} // namespace

// ---- FixtureRow ---------------------------------------------------------------------------

FixtureRow::FixtureRow(FixtureSummary fixture, std::function<void()> onTap, QWidget* parent, bool today)
    : QAbstractButton(parent), fixture_(std::move(fixture)), today_(today) {
    setAttribute(Qt::WA_Hover);
    // A fixture of today not under way can be read, not loaded.
    setEnabled(!today_ || isUnderWay(fixture_));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QFontMetricsF names(popover::textFont(11, QFont::DemiBold));
    const QFontMetricsF score(popover::textFont(12, QFont::Bold));
    const QFontMetricsF status(popover::textFont(9));
    const double lines = std::max(names.height(), score.height()) + 2 + status.height();
    setFixedHeight(6 + int(std::ceil(std::max<double>(shieldSize, lines))) + 6);
    setAccessibleName(texts().join(QLatin1Char(' ')));
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QString FixtureRow::scoreText(const FixtureSummary& fixture) {
    return QString::number(fixture.goalsHome.value_or(0)) + QStringLiteral(" - ") +
           QString::number(fixture.goalsAway.value_or(0));
}

QString FixtureRow::statusText(const FixtureSummary& fixture) {
    return QString::number(fixture.statusElapsed.value_or(0)) + QStringLiteral("' · ") +
           fixture.leagueName.value_or(QString());
}

bool FixtureRow::isUnderWay(const FixtureSummary& fixture) {
    static const QStringList playing{QStringLiteral("1H"),   QStringLiteral("HT"), QStringLiteral("2H"),
                                     QStringLiteral("ET"),   QStringLiteral("BT"), QStringLiteral("P"),
                                     QStringLiteral("LIVE"), QStringLiteral("INT")};
    return fixture.statusShort && playing.contains(*fixture.statusShort);
}

QString FixtureRow::todayStatusText(const FixtureSummary& fixture) {
    QStringList parts;
    if (fixture.kickoffUtc) {
        const QDateTime kickoff = QDateTime::fromString(*fixture.kickoffUtc, Qt::ISODate);
        if (kickoff.isValid())
            parts << kickoff.toLocalTime().toString(QStringLiteral("HH:mm"));
    }
    const QString status = fixture.statusShort.value_or(QString());
    if (status == QLatin1String("NS") || status == QLatin1String("TBD") || status.isEmpty())
        parts << QStringLiteral("Por jugar");
    else if (status == QLatin1String("HT"))
        parts << QStringLiteral("Descanso");
    else if (status == QLatin1String("FT") || status == QLatin1String("AET") ||
             status == QLatin1String("PEN"))
        parts << QStringLiteral("Final");
    else if (isUnderWay(fixture))
        parts << QString::number(fixture.statusElapsed.value_or(0)) + QLatin1Char('\'');
    else
        parts << fixture.statusLong.value_or(status);
    if (fixture.leagueName && !fixture.leagueName->isEmpty())
        parts << *fixture.leagueName;
    return parts.join(QStringLiteral(" · "));
}

QStringList FixtureRow::texts() const {
    if (today_) {
        const bool notStarted = !isUnderWay(fixture_) && !fixture_.goalsHome && !fixture_.goalsAway;
        return {fixture_.homeName, notStarted ? QStringLiteral("vs") : scoreText(fixture_), fixture_.awayName,
                todayStatusText(fixture_)};
    }
    return {fixture_.homeName, scoreText(fixture_), fixture_.awayName, statusText(fixture_)};
}

std::optional<QImage> FixtureRow::shield(const std::optional<QString>& logo) {
    // An empty logo names nothing that could ever be fetched.
    if (!logo || logo->isEmpty())
        return std::nullopt;
    return RemoteShieldCache::shared().imageIfReady(remotePrefix + *logo);
}

bool FixtureRow::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void FixtureRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = width(), h = height();

    if (isDown() || underMouse()) {
        QColor highlight = popover::accentColor(*this);
        highlight.setAlphaF(isDown() ? 0.16f : 0.08f);
        p.fillRect(rect(), highlight);
    }

    const double mid = h / 2;
    const QRectF homeSquare(sideInset, mid - shieldSize / 2.0, shieldSize, shieldSize);
    const QRectF awaySquare(w - sideInset - shieldSize, mid - shieldSize / 2.0, shieldSize, shieldSize);
    drawShield(p, homeShield(), homeSquare);
    drawShield(p, awayShield(), awaySquare);

    const QFont nameFont = popover::textFont(11, QFont::DemiBold);
    const QFont scoreFont = popover::textFont(12, QFont::Bold);
    const QFont statusFont = popover::textFont(9);
    const QFontMetricsF nameMetrics(nameFont), scoreMetrics(scoreFont), statusMetrics(statusFont);

    const double left = homeSquare.right() + spacing;
    const double available = std::max(0.0, awaySquare.left() - spacing - left);
    const double lineOneHeight = std::max(nameMetrics.height(), scoreMetrics.height());
    const double top = mid - (lineOneHeight + 2 + statusMetrics.height()) / 2;
    const double baseline = top + std::max(nameMetrics.ascent(), scoreMetrics.ascent());

    // Names keep one line each: when both do not fit beside the score, the longer one gives way first.
    const QStringList shown = texts();
    const QString score = shown.at(1);
    const double gap = 6;
    const double scoreWidth = scoreMetrics.horizontalAdvance(score);
    const double forNames = std::max(0.0, available - scoreWidth - 2 * gap);
    double homeWidth = nameMetrics.horizontalAdvance(fixture_.homeName);
    double awayWidth = nameMetrics.horizontalAdvance(fixture_.awayName);
    if (homeWidth + awayWidth > forNames) {
        const double half = forNames / 2;
        if (homeWidth <= half)
            awayWidth = forNames - homeWidth;
        else if (awayWidth <= half)
            homeWidth = forNames - awayWidth;
        else
            homeWidth = awayWidth = half;
    }
    const QColor text = palette().color(QPalette::WindowText);
    double x = left;
    p.setPen(text);
    p.setFont(nameFont);
    p.drawText(QPointF(x, baseline), nameMetrics.elidedText(fixture_.homeName, Qt::ElideRight, homeWidth));
    x += std::min(homeWidth, nameMetrics.horizontalAdvance(fixture_.homeName)) + gap;
    p.setFont(scoreFont);
    p.drawText(QPointF(x, baseline), score);
    x += scoreWidth + gap;
    p.setFont(nameFont);
    p.drawText(QPointF(x, baseline), nameMetrics.elidedText(fixture_.awayName, Qt::ElideRight, awayWidth));

    const double statusTop = top + lineOneHeight + 2;
    const double statusMid = statusTop + statusMetrics.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(!today_ || isUnderWay(fixture_) ? liveRed : placeholderGrey());
    p.drawEllipse(QRectF(left, statusMid - 2.5, 5, 5));
    p.setPen(popover::secondaryColor(*this));
    p.setFont(statusFont);
    const double statusLeft = left + 5 + 4;
    p.drawText(QPointF(statusLeft, statusTop + statusMetrics.ascent()),
               statusMetrics.elidedText(shown.at(3), Qt::ElideRight, available - (statusLeft - left)));
}

// ---- LiveMatchPickerView ------------------------------------------------------------------

const QString LiveMatchPickerView::title = QStringLiteral("Partidos en vivo");
const QString LiveMatchPickerView::loadingText = QStringLiteral("Cargando del ZUV…");
const QString LiveMatchPickerView::quotaExhaustedMessage =
    QStringLiteral("🚫 Cuota diaria de API agotada. Mañana se resetea.");
const QString LiveMatchPickerView::emptyText = QStringLiteral("No hay partidos en vivo ahora.");
const QString LiveMatchPickerView::todayTitle = QStringLiteral("Partidos de hoy");
const QString LiveMatchPickerView::todayEmptyText = QStringLiteral("No hay partidos hoy.");

// An indeterminate progress indicator: twelve spokes, the brightest one going round.
class LiveMatchPickerView::Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }

protected:
    // Turns only while it can be seen.
    void showEvent(QShowEvent*) override {
        timer_ = platform::RunLoop::shared().schedule(1.0 / 12, true, [this] { update(); });
    }
    void hideEvent(QHideEvent*) override { timer_.reset(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        constexpr int spokes = 12;
        const int lead = int(std::fmod(platform::Clock::shared().now() * spokes, spokes));
        const QPointF c(width() / 2.0, height() / 2.0);
        const double outer = width() / 2.0 - 1, inner = outer * 0.5;
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < spokes; ++i) {
            const int behind = (lead - i + spokes) % spokes;
            color.setAlphaF(float(0.85 - 0.65 * behind / (spokes - 1)));
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            const double a = 2 * M_PI * i / spokes;
            const QPointF dir(std::sin(a), -std::cos(a));
            p.drawLine(c + dir * inner, c + dir * outer);
        }
    }

private:
    platform::TimerHandle timer_;
};

LiveMatchPickerView::LiveMatchPickerView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), dismiss_(std::move(dismiss)) {
    setFixedSize(contentSize);
    setFont(popover::textFont(11));
    const QColor secondary = popover::secondaryColor(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(6);
    header->addWidget(new Dot(8, liveRed, this));
    titleLabel_ = new QLabel(title, this);
    titleLabel_->setFont(popover::textFont(13, QFont::DemiBold));
    header->addWidget(titleLabel_);
    header->addStretch(1);
    // The two lists, as two small toggles.
    auto makeTab = [this](const QString& text, Tab tab) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFont(popover::textFont(10));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, tab] { setTab(tab); });
        return button;
    };
    liveTab_ = makeTab(QStringLiteral("En vivo"), Tab::live);
    todayTab_ = makeTab(QStringLiteral("Hoy"), Tab::today);
    liveTab_->setChecked(true);
    header->addWidget(liveTab_);
    header->addWidget(todayTab_);
    refreshButton_ = new QToolButton(this);
    refreshButton_->setAutoRaise(true);
    refreshButton_->setIcon(popover::symbolIcon(popover::Symbol::arrowClockwise, 14, secondary));
    refreshButton_->setIconSize(QSize(14, 14));
    refreshButton_->setCursor(Qt::PointingHandCursor);
    refreshButton_->setAccessibleName(QStringLiteral("arrow.clockwise"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { reload(); });
    header->addWidget(refreshButton_);
    layout->addLayout(header);
    layout->addWidget(popover::divider(this));

    stack_ = new QStackedWidget(this);

    loadingPage_ = new QWidget(stack_);
    auto* loadingLayout = new QVBoxLayout(loadingPage_);
    loadingLayout->setSpacing(8);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(loadingPage_), 0, Qt::AlignHCenter);
    loadingLabel_ = secondaryLabel(loadingText, 11, loadingPage_);
    loadingLayout->addWidget(loadingLabel_, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    stack_->addWidget(loadingPage_);

    messagePage_ = new QWidget(stack_);
    auto* messageLayout = new QVBoxLayout(messagePage_);
    messageLayout->setContentsMargins(16, 0, 16, 0);
    messageLayout->setSpacing(8);
    messageLayout->addStretch(1);
    messageLayout->addWidget(
        popover::symbolView(popover::Symbol::exclamationTriangle, 24, warningOrange, messagePage_), 0,
        Qt::AlignHCenter);
    messageLabel_ = secondaryLabel(QString(), 11, messagePage_);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::RichText);
    messageLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLayout->addWidget(messageLabel_);
    messageLayout->addStretch(1);
    stack_->addWidget(messagePage_);

    emptyPage_ = new QWidget(stack_);
    auto* emptyLayout = new QVBoxLayout(emptyPage_);
    emptyLabel_ = secondaryLabel(emptyText, 11, emptyPage_);
    emptyLayout->addWidget(emptyLabel_, 0, Qt::AlignCenter);
    stack_->addWidget(emptyPage_);

    listPage_ = new QScrollArea(stack_);
    listPage_->setFrameShape(QFrame::NoFrame);
    listPage_->setWidgetResizable(true);
    listPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listBody_ = new QWidget(listPage_);
    listLayout_ = new QVBoxLayout(listBody_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    listPage_->setWidget(listBody_);
    // The list shows the panel's own background, not the scroll area's base colour.
    listPage_->viewport()->setAutoFillBackground(false);
    listBody_->setAutoFillBackground(false);
    stack_->addWidget(listPage_);

    layout->addWidget(stack_, 1);
    layout->addWidget(popover::divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 6, 12, 6);
    footer->setSpacing(4);
    quotaSymbol_ = popover::symbolView(popover::Symbol::gauge, 11, secondary, this);
    footer->addWidget(quotaSymbol_);
    quotaLabel_ = secondaryLabel(QString(), 10, this);
    footer->addWidget(quotaLabel_);
    footer->addSpacing(8);
    countLabel_ = secondaryLabel(QString(), 10, this);
    footer->addWidget(countLabel_);
    footer->addStretch(1);
    layout->addLayout(footer);

    // Badges that land later are drawn then; until then the rows show their placeholders.
    shieldArrivals_ = RemoteShieldCache::shared().arrivals.subscribe([this](quint64) {
        for (FixtureRow* row : std::as_const(rows_))
            row->update();
    });

    refresh();
}

LiveMatchPickerView::~LiveMatchPickerView() = default;

void LiveMatchPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the panel opens, not when the window system merely shows it again.
    if (!event->spontaneous())
        reload();
}

void LiveMatchPickerView::setTab(Tab tab) {
    liveTab_->setChecked(tab == Tab::live);
    todayTab_->setChecked(tab == Tab::today);
    if (tab == tab_)
        return;
    tab_ = tab;
    titleLabel_->setText(tab == Tab::live ? title : todayTitle);
    emptyLabel_->setText(tab == Tab::live ? emptyText : todayEmptyText);
    fixtures_.clear();
    reload();
}

QAbstractButton* LiveMatchPickerView::tabButton(Tab tab) const {
    return tab == Tab::live ? liveTab_ : todayTab_;
}

void LiveMatchPickerView::reload() {
    loading_ = true;
    errorMessage_.reset();
    refresh();
    // A panel closed before the reply comes ignores it, and so does a panel on another tab since.
    QPointer<LiveMatchPickerView> self(this);
    const quint64 round = ++reloadRound_;
    auto onList = [self, round](VelarionResult<FixturesListResponse> list) {
        if (!self || self->reloadRound_ != round)
            return;
        if (!list) {
            const VelarionError& error = list.error();
            self->errorMessage_ = error.kind() == VelarionError::Kind::quotaExhausted
                                      ? quotaExhaustedMessage
                                      : QStringLiteral("Error: ") + error.description();
            self->loading_ = false;
            self->refresh();
            return;
        }
        self->fixtures_ = std::move(list).value().fixtures;
        self->refresh();
        VelarionClient::shared().quota([self, round](VelarionResult<QuotaResponse> quota) {
            if (!self || self->reloadRound_ != round)
                return;
            // A quota that cannot be read is simply not shown.
            self->quota_ = quota ? std::optional<QuotaResponse>(quota.value()) : std::nullopt;
            self->loading_ = false;
            self->refresh();
        });
    };
    if (tab_ == Tab::live)
        VelarionClient::shared().liveFixtures(onList);
    else
        VelarionClient::shared().todayFixtures(onList);
}

void LiveMatchPickerView::load(const FixtureSummary& fixture) {
    QPointer<LiveMatchPickerView> self(this);
    VelarionLiveLoader::shared().loadFixture(
        fixture.fixtureId, [self](platform::Result<std::monostate, LiveLoadError> result) {
            if (!self)
                return;
            if (result) {
                // A copy: the presenter may let this view go while closing it.
                if (const auto dismiss = self->dismiss_)
                    dismiss();
                return;
            }
            self->errorMessage_ = QStringLiteral("No se pudo cargar: ") + result.error().description();
            self->refresh();
        });
}

LiveMatchPickerView::Content LiveMatchPickerView::content() const {
    QWidget* page = stack_->currentWidget();
    if (page == loadingPage_)
        return Content::loading;
    if (page == messagePage_)
        return Content::message;
    if (page == emptyPage_)
        return Content::empty;
    return Content::list;
}

QString LiveMatchPickerView::contentText() const {
    switch (content()) {
    case Content::loading:
        return loadingLabel_->text();
    case Content::message: {
        QTextDocument shown;
        shown.setHtml(messageLabel_->text());
        return shown.toPlainText();
    }
    case Content::empty:
        return emptyLabel_->text();
    case Content::list:
        break;
    }
    return {};
}

QList<FixtureRow*> LiveMatchPickerView::rows() const {
    return rows_;
}

std::optional<QString> LiveMatchPickerView::quotaText() const {
    if (quotaLabel_->isHidden())
        return std::nullopt;
    return quotaLabel_->text();
}

QString LiveMatchPickerView::countText() const {
    return countLabel_->text();
}

void LiveMatchPickerView::refresh() {
    refreshButton_->setEnabled(!loading_);

    // While a refresh runs over a list already shown, the list stays.
    if (loading_ && fixtures_.isEmpty()) {
        stack_->setCurrentWidget(loadingPage_);
    } else if (errorMessage_) {
        messageLabel_->setText(popover::emojiHtml(*errorMessage_));
        stack_->setCurrentWidget(messagePage_);
    } else if (fixtures_.isEmpty()) {
        stack_->setCurrentWidget(emptyPage_);
    } else {
        stack_->setCurrentWidget(listPage_);
    }
    if (rowsShown_ != fixtures_ || rowsTab_ != tab_)
        rebuildRows();

    if (quota_) {
        quotaLabel_->setText(QString::number(quota_->dailyRemaining.value_or(0)) + QStringLiteral(" / ") +
                             QString::number(quota_->dailyLimit.value_or(0)) +
                             QStringLiteral(" API restantes hoy"));
    }
    quotaSymbol_->setVisible(quota_.has_value());
    quotaLabel_->setVisible(quota_.has_value());
    countLabel_->setText(QString::number(fixtures_.size()) + QStringLiteral(" partidos"));
}

void LiveMatchPickerView::rebuildRows() {
    // Everything but the closing stretch goes: rows and their dividers.
    while (listLayout_->count() > 1) {
        QLayoutItem* item = listLayout_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Later: a row may be gone through while its own click is still being delivered.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    for (qsizetype i = 0; i < fixtures_.size(); ++i) {
        const FixtureSummary& fixture = fixtures_.at(i);
        auto* row = new FixtureRow(
            fixture, [this, fixture] { load(fixture); }, listBody_, tab_ == Tab::today);
        listLayout_->insertWidget(int(2 * i), row);
        listLayout_->insertWidget(int(2 * i + 1), popover::divider(listBody_, FixtureRow::sideInset));
        rows_.append(row);
    }
    rowsShown_ = fixtures_;
    rowsTab_ = tab_;
}
