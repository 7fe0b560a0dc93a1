#include "render/RecolorBuffers.h"

RecolorBuffers recolorBuffers(const QImage& sprite) {
    QImage source = sprite.format() == QImage::Format_ARGB32_Premultiplied
                        ? sprite
                        : sprite.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || out.isNull())
        return {};
    out.setDevicePixelRatio(sprite.devicePixelRatio());
    return {std::move(source), std::move(out)};
}
