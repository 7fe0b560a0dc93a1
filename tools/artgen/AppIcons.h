#pragma once

#include "PixelCanvas.h"

#include <QImage>
#include <functional>
#include <vector>

// The application icon: Oru at every size the desktop's icon theme looks for, each
// one on whole pixels (drawn for its size, or blown up by a whole factor), never smoothed.
struct AppIcon {
    int size; // width and height, in pixels
    std::function<QImage()> draw;
};

// The application id, which is also the icon's name: <theme>/<n>x<n>/apps/<name>.png.
inline constexpr char kAppIconName[] = "vandoro.tribunex";

// Every size, smallest first.
std::vector<AppIcon> appIcons();

// Oru standing in the default kit, as in oru_idle, at one pixel per grid pixel (22 × 22).
PixelCanvas oruStandingPixels();
// The same figure redrawn on a 16 × 16 grid for the smallest icons, where shrinking the
// 22-pixel drawing would lose the eyes and the hat's stripe.
PixelCanvas oruSmallPixels();
