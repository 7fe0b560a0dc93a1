/*
 * Builds one widget row per notice, showing a source icon, the title, an optional body and due
 * time, an optional action button and a "Listo" button. sourceIcon tints a desktop-theme symbolic
 * icon or falls back to a drawn symbol. Its results are cached by icon name and colour in a hash
 * owned by an object parented to the application. The action button passes its link to the
 * caller's opener, or to a function-local static system opener, and "Listo" calls the caller's
 * onDismiss. relativeTimeText turns the gap between the due time and the platform clock's local
 * now into a short Spanish phrase.
 */
#include "ui/NoticeRow.h"

#include "platform/Clock.h"
#include "ui/MatchEventsPopoverView.h"
#include "ui/NoticeUrlOpener.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const NoticeUrlOpener& systemOpener() {
    // Built on first use with the default system launcher, and kept until program exit, so the
    // action lambda can hold it by reference.
    static const NoticeUrlOpener opener;
    return opener;
}

// For example, countText(5, "min") gives "5 min".
QString countText(qint64 count, const char* unit) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(unit);
}

// Symbolic icons are one colour on transparent: repainted in `color`, they look like ours.
QIcon tinted(const QIcon& themeIcon, const QColor& color, int points) {
    // Holds a 1x and a 2x pixmap of the same logical size. If the theme cannot render either size,
    // the result is a null icon, and drawnSourceIcon falls back to its drawn symbol.
    QIcon icon;
    for (const double scale : {1.0, 2.0}) {
        const int side = qRound(points * scale);
        QPixmap pixmap = themeIcon.pixmap(QSize(side, side));
        if (pixmap.isNull())
            return {};
        // The theme may hand back a pixmap of another size; scaling brings it to `side`, and a
        // non-square one stays smaller on one axis.
        pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&pixmap);
        // SourceIn keeps each pixel's existing alpha and takes the fill's colour, so the shape
        // survives and only its colour changes.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pixmap.rect(), color);
        p.end();
        // Marks the 2x pixmap (36 px for 18 points) as 18 logical points, so QIcon picks it on
        // high-density screens.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QString NoticeRow::relativeTimeText(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = now.secsTo(date);
    // A date after `now` gives a positive gap. A zero gap counts as future, but it still ends as
    // "ahora".
    const bool future = seconds >= 0;
    const qint64 magnitude = std::llabs(seconds);
    auto phrase = [future](const QString& amount) {
        return (future ? QStringLiteral("en ") : QStringLiteral("hace ")) + amount;
    };
    // Rounds to the nearest minute: 29 s gives 0 ("ahora"), 30 s gives 1 ("en 1 min"), and 89 s
    // gives 1.
    const qint64 minutes = std::llround(magnitude / 60.0);
    if (minutes == 0)
        return QStringLiteral("ahora");
    if (minutes < 60)
        return phrase(countText(minutes, "min"));
    // 3570 s rounds to 60 minutes and lands here, where it gives 1 h. Gaps from 23.5 h upward
    // round to 24 and go on to the calendar-day count.
    const qint64 hours = std::llround(magnitude / 3600.0);
    if (hours < 24)
        return phrase(countText(hours, "h"));
    // Past a day, the calendar day counts: tomorrow evening is "mañana" even 40 hours away.
    const qint64 days = std::llabs(now.toLocalTime().date().daysTo(date.toLocalTime().date()));
    if (days <= 1)
        return future ? QStringLiteral("mañana") : QStringLiteral("ayer");
    return phrase(countText(days, "días"));
}

namespace {

// Looks the name up in the table. A matching entry with an available theme icon that tints
// successfully yields that icon. Otherwise the entry's drawn symbol is used, and names not in the
// table get the exclamation triangle.
QIcon drawnSourceIcon(const QString& iconName, const QColor& color) {
    constexpr int iconSize = NoticeRow::iconSize;
    struct Choice {
        const char* name;
        const char* themeName; // a freedesktop symbolic icon, or none
        popover::Symbol symbol;
    };
    static const Choice choices[] = {
        {"checklist", "view-task-symbolic", popover::Symbol::checklist},
        {"calendar", "x-office-calendar-symbolic", popover::Symbol::calendar},
        {"text.bubble", "chat-message-new-symbolic", popover::Symbol::textBubble},
        {"brain", nullptr, popover::Symbol::brain},
        {"hand.raised", nullptr, popover::Symbol::handRaised},
        {"leaf", nullptr, popover::Symbol::leaf},
    };
    // Stays in place for names that match no entry.
    popover::Symbol symbol = popover::Symbol::exclamationTriangle;
    for (const Choice& choice : choices) {
        if (iconName != QLatin1String(choice.name))
            continue;
        // Entries with a null theme name skip straight to their drawn symbol.
        if (choice.themeName && QIcon::hasThemeIcon(QString::fromLatin1(choice.themeName))) {
            const QIcon icon =
                tinted(QIcon::fromTheme(QString::fromLatin1(choice.themeName)), color, iconSize);
            if (!icon.isNull())
                return icon;
        }
        symbol = choice.symbol;
        // Names in the table are distinct, so the first match ends the search.
        break;
    }
    return popover::symbolIcon(symbol, iconSize, color);
}

// Icons made so far, by source and colour, kept with the application object.
QHash<QString, QIcon>& madeIcons() {
    // A QObject so it can be parented to the application object and deleted with it.
    struct Shelf final : QObject {
        QHash<QString, QIcon> icons;
    };
    // The QPointer turns null once the shelf is deleted with the application, so a later call
    // builds a new one instead of using a dangling pointer.
    static QPointer<Shelf> shelf;
    if (!shelf) {
        shelf = new Shelf;
        shelf->setParent(QCoreApplication::instance());
    }
    return shelf->icons;
}

} // namespace

QIcon NoticeRow::sourceIcon(const QString& iconName, const QColor& color) {
    // The rows are made again with every minute's notices. A fresh icon each time would add new
    // entries to Qt's pixmap cache (its keys follow the icon) until the cache is full; one icon
    // per source and colour serves them all.
    QHash<QString, QIcon>& made = madeIcons();
    // The colour goes in as hex ARGB, so opaque black makes "calendar#ff000000". The same colour
    // at another alpha gets its own entry.
    const QString key = iconName + QLatin1Char('#') + QString::number(color.rgba(), 16);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    const QIcon icon = drawnSourceIcon(iconName, color);
    // The fallback drawn icon is cached as well, so that key keeps it on later calls.
    made.insert(key, icon);
    return icon;
}

NoticeRow::NoticeRow(OruNotice notice, std::function<void()> onDismiss, QWidget* parent,
                     const NoticeUrlOpener* opener)
    : QWidget(parent), notice_(std::move(notice)) {
    // As tall as its texts: the list's spare height belongs below the last row.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Margins of 8 above and below separate consecutive rows, since the list's own spacing is 0.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);

    // The stretch under the icon keeps it at the top beside a title that wraps onto several lines.
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 2, 0, 0);
    auto* icon = new QLabel(this);
    icon->setFixedSize(iconSize, iconSize);
    // Asks for the pixmap at the widget's device pixel ratio, so the 2x pixmap made by tinted is
    // used on high-density screens.
    icon->setPixmap(sourceIcon(iconName(notice_.source), popover::accentColor(*this))
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    iconColumn->addWidget(icon);
    iconColumn->addStretch(1);
    row->addLayout(iconColumn);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* title = popover::label(notice_.title, popover::textFont(13, QFont::Medium), false, this);
    title->setWordWrap(true);
    column->addWidget(title);
    // Adds the body label only when the body has text, so an empty body leaves no gap.
    if (!notice_.body.isEmpty()) {
        auto* body = popover::label(notice_.body, popover::textFont(12), true, this);
        body->setWordWrap(true);
        column->addWidget(body);
    }
    // Adds the time label only when the notice has a due time.
    if (const auto time = timeText())
        column->addWidget(popover::label(*time, popover::textFont(10), true, this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(8);
    // Secondary buttons take the popover's secondary colour for their text; primary ones keep the
    // palette's colour.
    auto makeButton = [this](const QString& text, bool secondary) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setText(text);
        button->setFont(popover::textFont(11));
        button->setCursor(Qt::PointingHandCursor);
        if (secondary) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, popover::secondaryColor(*this));
            button->setPalette(palette);
        }
        return button;
    };
    // Without both a caption and a link there is no action button, and actionButton_ stays null.
    if (notice_.actionLabel && notice_.actionURL) {
        actionButton_ = makeButton(*notice_.actionLabel, false);
        const QUrl url = *notice_.actionURL;
        // Captured by reference in the click handler, so a caller-supplied opener must outlive the
        // row.
        const NoticeUrlOpener& chosen = opener ? *opener : systemOpener();
        connect(actionButton_, &QToolButton::clicked, this, [&chosen, url] { chosen.open(url); });
        buttons->addWidget(actionButton_);
    }
    doneButton_ = makeButton(QStringLiteral("Listo"), true);
    // The callback is moved into the handler. An empty callback makes the click do nothing.
    connect(doneButton_, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    buttons->addWidget(doneButton_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The trailing stretch keeps the texts and buttons packed at the top of the row.
    column->addStretch(1);
    row->addLayout(column, 1);
}

std::optional<QString> NoticeRow::timeText() const {
    if (!notice_.scheduledFor)
        return std::nullopt;
    // Reads the clock at each call, so the phrase reflects the moment it is asked for.
    return relativeTimeText(*notice_.scheduledFor, platform::Clock::shared().localNow());
}
