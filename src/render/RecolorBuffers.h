#pragma once

#include <QImage>

// A sprite ready to be repainted pixel by pixel: its pixels as premultiplied ARGB, and a fresh
// bitmap of the same size and scale to paint into. A fresh one always: the sprite's own pixels
// are shared with the image cache and must stay as they are. Both null for a null sprite or
// when the bitmap cannot be had.
struct RecolorBuffers {
    QImage source;
    QImage out;
};

RecolorBuffers recolorBuffers(const QImage& sprite);
