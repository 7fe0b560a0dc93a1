#pragma once

#include <QSize>
#include <QStringList>
#include <QWidget>

// Announces the calendar of scheduled matches as a coming feature. Holds no state.
class CalendarPopoverView : public QWidget {
public:
    static constexpr QSize contentSize{260, 160};

    explicit CalendarPopoverView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return contentSize; }

    // Every text the panel shows, top to bottom.
    QStringList texts() const;
};
