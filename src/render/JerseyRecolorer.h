#pragma once

#include "platform/LruImageCache.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <optional>

// Paints the light, nearly colourless shirts of the field sprites in a team colour,
// keeping their shading, and remembers the sprite and colour pairs it has painted lately
// (within a budget of bytes, the least recently used let go first).
class JerseyRecolorer {
public:
    // The recoloured sprite; the plain sprite when its pixels cannot be worked on;
    // nothing when the sprite is missing or the colour is not six hex digits.
    std::optional<QImage> recolor(const QString& spriteName, const QString& teamHex);

    // "RRGGBB" with an optional leading "#" → opaque colour.
    static std::optional<QRgb> parseTeamHex(const QString& teamHex);
    // One premultiplied pixel after painting with `team`; pixels outside the shirt rule come back as they
    // were.
    static QRgb recolorPixel(QRgb pixel, QRgb team);
    // A painted copy of `sprite` (same size and pixel ratio), uncached; null when the copy cannot be made.
    static QImage recolored(const QImage& sprite, QRgb team);

    // Lets go of the painted copy of that pair, if kept (a cinematic that has ended).
    void release(const QString& spriteName, const QString& teamHex);

    // Keyed by sprite name + "::" + the colour text as given.
    const platform::LruImageCache& cache() const { return cache_; }
    static QString key(const QString& spriteName, const QString& teamHex);

    // A goal's sprites in one team colour, with room to spare.
    static constexpr qsizetype budgetBytes = 4 * 1024 * 1024;

    // Lives for the whole run; replacing the process's resources (tests) starts a fresh one.
    static JerseyRecolorer& shared();

private:
    platform::LruImageCache cache_{budgetBytes};
};
