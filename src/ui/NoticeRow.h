#pragma once

#include "companion/OruNotice.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;
class NoticeUrlOpener;

// One notice of the mascot's list: the source's symbol, title, body, when it is due, its action
// (a link) when it has both a caption and a link, and "Listo" to put it away.
class NoticeRow : public QWidget {
public:
    // `opener` opens the action's link; the shared system one when null. It must outlive the row.
    NoticeRow(OruNotice notice, std::function<void()> onDismiss, QWidget* parent = nullptr,
              const NoticeUrlOpener* opener = nullptr);

    const OruNotice& notice() const { return notice_; }
    // Null when the notice has no complete action.
    QToolButton* actionButton() const { return actionButton_; }
    QToolButton* doneButton() const { return doneButton_; }
    // The due time as the row writes it; nothing without a due time.
    std::optional<QString> timeText() const;

    // A short Spanish phrase for `date` seen from `now`: "ahora", "en 12 min", "hace 5 min",
    // "en 2 h", "mañana", "ayer", "en 3 días".
    static QString relativeTimeText(const QDateTime& date, const QDateTime& now);
    // The symbol for a source's icon name, in `color`: the desktop theme's symbolic icon where it has
    // a fitting one (tinted), else one drawn here.
    static QIcon sourceIcon(const QString& iconName, const QColor& color);

    static constexpr int iconSize = 18;

private:
    OruNotice notice_;
    QToolButton* actionButton_ = nullptr;
    QToolButton* doneButton_ = nullptr;
};
