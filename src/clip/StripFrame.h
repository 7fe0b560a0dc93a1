#pragma once

#include <QImage>

// One picture of the football strip as the desktop shows it: the scoreboard on the left and
// the pitch on the right, top-aligned, on a transparent background.
namespace stripframe {

// Both items' images side by side at their own pixels (their device pixel ratio is ignored).
QImage compose(const QImage& scoreboard, const QImage& pitch);
// Every pixel becomes a `factor` × `factor` block: pixel art stays crisp. A factor below 1 counts as 1.
QImage scaledUp(const QImage& image, int factor);
// The image over an opaque colour (for formats without transparency).
QImage flattened(const QImage& image, const QColor& background);

} // namespace stripframe
