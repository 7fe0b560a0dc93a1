#include "render/SkinRenderer.h"

#include "platform/HexColor.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "render/ImageMisses.h"
#include "render/RecolorBuffers.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

// Pixels this faint are left alone: they are the soft fringe of a sprite, not its kit.
constexpr int faintestAlpha = 9;
// Kit pixels may stray this far from the kit colour in each channel and still be kit.
constexpr int tolerance = 24;

struct Replacement {
    int red, green, blue; // the kit colour as drawn
    QRgb colour;          // the skin's colour, opaque
};

using Replacements = std::array<Replacement, 3>;

// A kit colour no stored byte can come near, for the replacements a skin does not make.
constexpr Replacement unused{-1000, -1000, -1000, 0};

// Compared on the stored, premultiplied bytes: the sprites' kit is flat and opaque, so a
// translucent pixel only counts when its stored colour is still close to the kit.
inline bool matches(QRgb pixel, const Replacement& r) {
    const auto near = [](int stored, int kit) {
        const int d = stored - kit;
        return d >= -tolerance && d <= tolerance;
    };
    return near(qRed(pixel), r.red) && near(qGreen(pixel), r.green) && near(qBlue(pixel), r.blue);
}

// The skin's colour with the pixel's coverage. Writing the colour unscaled into a
// translucent pixel would leave a channel above its alpha, a premultiplied value that
// blends into something brighter than the skin's colour.
inline QRgb paint(QRgb colour, int alpha) {
    if (alpha == 255)
        return colour;
    const auto scale = [alpha](int channel) {
        return (channel * alpha + 127) / 255;
    };
    return qRgba(scale(qRed(colour)), scale(qGreen(colour)), scale(qBlue(colour)), alpha);
}

// Shirt before pants before hat: the first kit colour the pixel is close to decides.
inline QRgb dressed(QRgb pixel, const Replacements& replacements) {
    const int alpha = qAlpha(pixel);
    if (alpha <= faintestAlpha)
        return pixel;
    for (const Replacement& r : replacements)
        if (matches(pixel, r))
            return paint(r.colour, alpha);
    return pixel;
}

} // namespace

SkinRenderer::SkinRenderer(const SkinLibrary& library) : library_(library) {}

QRgb SkinRenderer::hexToRGB(const QString& text) {
    return platform::parseHexColor(text).value_or(qRgb(255, 255, 255));
}

QImage SkinRenderer::recolored(const QImage& sprite, const Skin::Palette& palette) const {
    Replacements replacements{unused, unused, unused};
    const auto set = [](Replacement& slot, const std::optional<QString>& kit,
                        const std::optional<QString>& skin) {
        if (!kit || !skin)
            return;
        const QRgb from = hexToRGB(*kit);
        slot = {qRed(from), qGreen(from), qBlue(from), hexToRGB(*skin) | 0xFF000000u};
    };
    set(replacements[0], defaultPalette.shirt, palette.shirt);
    set(replacements[1], defaultPalette.pants, palette.pants);
    set(replacements[2], defaultPalette.hat, palette.hat);

    auto [source, out] = recolorBuffers(sprite);
    if (out.isNull())
        return QImage();
    // The sprites are pixel art blown up without smoothing: rows repeat the row above and
    // pixels the pixel before, so each distinct row and each run is worked out once.
    // This keeps a menu-bar icon in a new skin to a few microseconds.
    const int width = source.width();
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y > 0 && std::memcmp(in, source.constScanLine(y - 1), rowBytes) == 0) {
            std::memcpy(row, out.constScanLine(y - 1), rowBytes);
            continue;
        }
        QRgb last = in[0];
        QRgb lastDressed = dressed(last, replacements);
        for (int x = 0; x < width; ++x) {
            if (in[x] != last) {
                last = in[x];
                lastDressed = dressed(last, replacements);
            }
            row[x] = lastDressed;
        }
    }
    return out;
}

std::optional<QImage> SkinRenderer::render(const QString& spriteName, const QString& skinID) {
    auto sprite = platform::Images::shared().image(spriteName);
    if (!sprite)
        ImageMisses::report(QStringLiteral("[SkinRenderer]"), spriteName);
    if (skinID == QStringLiteral("default"))
        return sprite;
    const auto skin = library_.skin(skinID);
    if (!skin || !sprite)
        return sprite;
    const QString key = spriteName + QStringLiteral("::") + skinID;
    if (const QImage* kept = cache_.find(key))
        return *kept;
    const QImage painted = recolored(*sprite, skin->palette);
    if (painted.isNull()) {
        platform::log(QStringLiteral("[SkinRenderer] no se pudo crear el mapa de bits de ") + key);
        return sprite;
    }
    cache_.insert(key, painted);
    return painted;
}

void SkinRenderer::clearCache() {
    cache_.clear();
}

SkinRenderer& SkinRenderer::shared() {
    static quint64 generation = 0;
    static std::unique_ptr<SkinRenderer> renderer;
    if (!renderer || generation != platform::Resources::generation()) {
        generation = platform::Resources::generation();
        renderer = std::make_unique<SkinRenderer>();
    }
    return *renderer;
}
