/*
 * Pixel helpers for clip frames: compose places the scoreboard and pitch images side by side,
 * scaledUp enlarges an image by repeating whole pixels, and flattened paints an image over a solid
 * background for formats without transparency.
 */
#include "clip/StripFrame.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace stripframe {

QImage compose(const QImage& scoreboard, const QImage& pitch) {
    // Copied pixel by pixel in straight colour: a trip through premultiplied colour would
    // round the translucent edges differently from the items themselves.
    const QImage left = scoreboard.convertToFormat(QImage::Format_ARGB32);
    const QImage right = pitch.convertToFormat(QImage::Format_ARGB32);
    // The widths add up and the height is the taller one's. Rows past the shorter image stay
    // transparent, and a 1 by 1 minimum keeps two empty items a valid image.
    const int width = left.width() + right.width();
    const int height = std::max(left.height(), right.height());
    QImage strip(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int y = 0; y < strip.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(strip.scanLine(y));
        if (y < left.height())
            std::memcpy(out, left.constScanLine(y), size_t(left.width()) * sizeof(QRgb));
        if (y < right.height())
            std::memcpy(out + left.width(), right.constScanLine(y), size_t(right.width()) * sizeof(QRgb));
    }
    return strip;
}

QImage scaledUp(const QImage& image, int factor) {
    factor = std::max(factor, 1);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // A factor below 1 is treated as 1, which returns the converted copy.
    if (factor == 1)
        return source;
    QImage out(source.width() * factor, source.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(out.scanLine(y * factor));
        // Each source pixel becomes a factor-wide run on the block's first row, which is then
        // copied to the remaining factor minus one rows; at factor 3, one pixel fills a 3 by 3
        // block.
        for (int x = 0; x < source.width(); ++x)
            std::fill_n(first + x * factor, factor, in[x]);
        for (int repeat = 1; repeat < factor; ++repeat)
            std::memcpy(out.scanLine(y * factor + repeat), first, size_t(out.bytesPerLine()));
    }
    return out;
}

QImage flattened(const QImage& image, const QColor& background) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter painter(&out);
    QImage source = image;
    // A device pixel ratio of 1 makes drawImage use one output pixel per source pixel, so an image
    // marked as high-density is not shrunk.
    source.setDevicePixelRatio(1);
    painter.drawImage(QPoint(0, 0), source);
    return out;
}

} // namespace stripframe
