#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <functional>
#include <optional>

namespace platform {

// The part of the X screen the window manager leaves free of panels and docks, as it publishes
// it in the root window's _NET_WORKAREA (the current desktop's rectangle), in native pixels.
// Qt's available geometry leaves it out on screens with several monitors, where a top panel
// then covered the strip; reading it here keeps the strip just under the panel everywhere.
class X11WorkArea final : public QAbstractNativeEventFilter {
public:
    // The one reader of this process, or null when the program does not run on X11.
    static X11WorkArea* instance();

    // The current rectangle; none when the window manager publishes none.
    std::optional<QRect> nativeArea() const { return area_; }
    // Called on the main thread whenever the rectangle changes.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11WorkArea();
    void reread();

    std::optional<QRect> area_;
    std::function<void()> onChange_;
};

// The rectangle of `screen` (logical pixels, with `devicePixelRatio` native pixels to a logical
// one; Qt keeps a screen's top-left corner at its native position) where the strip may stand:
// its available geometry, further cut by the window manager's work area when that overlaps
// the screen.
QRect stripArea(const QRect& screenGeometry, const QRect& availableGeometry, double devicePixelRatio,
                const std::optional<QRect>& nativeWorkArea);

} // namespace platform
