#pragma once

#include "companion/Skin.h"
#include "companion/SkinLibrary.h"
#include "platform/LruImageCache.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <optional>

// Dresses mascot sprites in a skin: the kit colours the sprites are drawn in are
// replaced by the skin's. The pairs painted lately are kept within a budget of bytes, the
// least recently used let go first.
class SkinRenderer {
public:
    // Skins are looked up in `library`, which must outlive the renderer.
    explicit SkinRenderer(const SkinLibrary& library = SkinLibrary::shared());

    // The sprite named `spriteName` dressed in the skin `skinID`, with the sprite's pixel
    // ratio. "default" and ids the library does not know give the plain sprite, uncached;
    // a missing sprite gives nothing.
    std::optional<QImage> render(const QString& spriteName, const QString& skinID);
    void clearCache();

    // Keyed by sprite name + "::" + skin id.
    const platform::LruImageCache& cache() const { return cache_; }

    // Every mascot sprite in one skin, with room to spare.
    static constexpr qsizetype budgetBytes = 6 * 1024 * 1024;

    // "RRGGBB" with one optional leading "#"; anything else is white, so a skin with a
    // typo still draws.
    static QRgb hexToRGB(const QString& text);
    // A copy of `sprite` (same size and pixel ratio) with this renderer's kit colours
    // replaced by those of `palette`; uncached. Null when the copy cannot be made.
    QImage recolored(const QImage& sprite, const Skin::Palette& palette) const;

    // The colours the sprites are drawn in.
    Skin::Palette defaultPalette{QStringLiteral("B91C1C"), QStringLiteral("FFFFFF"), QStringLiteral("1E3A8A"),
                                 QStringLiteral("2563EB"), std::nullopt};

    // Lives for the whole run; replacing the process's resources (tests) starts a fresh one.
    static SkinRenderer& shared();

private:
    const SkinLibrary& library_;
    platform::LruImageCache cache_{budgetBytes};
};
