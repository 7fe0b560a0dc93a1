#include "render/SpriteFallbacks.h"

#include "platform/Images.h"
#include "render/ImageMisses.h"

std::optional<QImage> SpriteFallbacks::fallback(const QString& spriteName) const {
    auto& images = platform::Images::shared();
    QString standIn = QStringLiteral("ws_neutral_f1");
    std::optional<QImage> image;
    if (const auto it = mapping.constFind(spriteName); it != mapping.constEnd()) {
        // standIn changes only when the mapped image loads, so the report names the image actually
        // shown.
        if ((image = images.image(*it)))
            standIn = *it;
    }
    if (!image)
        image = images.image(standIn);
    ImageMisses::report(QStringLiteral("[SpriteFallbacks]"), spriteName,
                        image ? QStringLiteral("se muestra ") + standIn
                              : QStringLiteral("el campo conserva su imagen"));
    return image;
}

SpriteFallbacks& SpriteFallbacks::shared() {
    static SpriteFallbacks fallbacks;
    return fallbacks;
}
