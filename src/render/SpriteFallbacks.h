#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

// Stand-in pictures for field sprites that the resources lack, so that a shot over a
// missing sprite still shows the field instead of freezing the strip.
class SpriteFallbacks {
public:
    // Sprite name → name of the image to show instead. Empty as shipped.
    QHash<QString, QString> mapping;

    // For a sprite that cannot be had: the mapped replacement when it exists, otherwise the
    // neutral field "ws_neutral_f1"; nothing when that is missing too. The first time a sprite
    // needs it, one log line says so.
    std::optional<QImage> fallback(const QString& spriteName) const;

    static SpriteFallbacks& shared();
};
