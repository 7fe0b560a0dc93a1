// The application icon. The three small sizes are Oru alone, pixel for pixel, since a
// panel or a menu has no room for more: the 16-pixel redrawing at 16, the 22-pixel figure
// at 22, and at 24 with a pixel of margin. From 32 pixels up Oru stands on a rounded
// square of mown grass with a dark edge, which keeps the icon readable on light and dark
// desktops alike: 32 is the 22-pixel figure on a 32-pixel grass, 64, 128 and 256 that
// same picture blown up 2, 4 and 8 times; 48, not a whole multiple of 32, is the
// 16-pixel figure on a 24-pixel grass, doubled.
#include "AppIcons.h"

#include <algorithm>

namespace {

const QColor kEdge(0x1B, 0x1F, 0x24); // Oru's own outline colour
const QColor kGrassA(0x3E, 0x8E, 0x41);
const QColor kGrassB(0x46, 0x9A, 0x48);

// Whether the centre of pixel (i, j) lies inside a w × h rectangle whose corners are
// rounded with radius r. Doubled coordinates keep it in whole numbers.
bool insideRounded(int i, int j, int w, int h, int r) {
    const int px = 2 * i + 1, py = 2 * j + 1;
    const int dx = std::max({2 * r - px, px - 2 * (w - r), 0});
    const int dy = std::max({2 * r - py, py - 2 * (h - r), 0});
    return dx * dx + dy * dy <= 4 * r * r;
}

// Grass in vertical stripes `stripe` pixels wide, a one-pixel dark edge, and a one-pixel
// transparent margin round the whole grid.
PixelCanvas grassBadge(int grid, int radius, int stripe) {
    PixelCanvas c(grid, grid);
    const int w = grid - 2;
    for (int j = 0; j < w; ++j) {
        for (int i = 0; i < w; ++i) {
            if (!insideRounded(i, j, w, w, radius))
                continue;
            const bool inner = insideRounded(i - 1, j - 1, w - 2, w - 2, radius - 1);
            c.set(1 + i, 1 + j, !inner ? kEdge : ((i - 1) / stripe) % 2 ? kGrassB : kGrassA);
        }
    }
    return c;
}

// `figure` placed on `background` at (x, y), every pixel then made factor × factor.
QImage place(PixelCanvas background, const PixelCanvas& figure, int x, int y, int factor = 1) {
    background.blit(figure, x, y);
    return factor == 1 ? background.image() : background.scaled(factor);
}

// The 22-pixel figure, centred on a 32-pixel grass.
QImage largeDesign(int factor) {
    return place(grassBadge(32, 6, 4), oruStandingPixels(), 5, 5, factor);
}

} // namespace

std::vector<AppIcon> appIcons() {
    return {
        {16,
         [] {
             return oruSmallPixels().image();
         }},
        {22,
         [] {
             return oruStandingPixels().image();
         }},
        {24,
         [] {
             return place(PixelCanvas(24, 24), oruStandingPixels(), 1, 1);
         }},
        {32,
         [] {
             return largeDesign(1);
         }},
        {48,
         [] {
             return place(grassBadge(24, 5, 3), oruSmallPixels(), 4, 4, 2);
         }},
        {64,
         [] {
             return largeDesign(2);
         }},
        {128,
         [] {
             return largeDesign(4);
         }},
        {256,
         [] {
             return largeDesign(8);
         }},
    };
}
