#pragma once

#include <QAbstractButton>
#include <QEvent>

namespace platform {

// A button that draws itself and repaints when the pointer comes and goes, for the hover
// highlight that flat desktop controls show.
class HoverButton : public QAbstractButton {
public:
    explicit HoverButton(QWidget* parent = nullptr) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(e);
    }
};

} // namespace platform
