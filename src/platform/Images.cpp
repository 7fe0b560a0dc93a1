#include "platform/Images.h"

#include <memory>

namespace platform {

std::optional<QImage> Images::image(const QString& name) {
    if (const QImage* kept = cache_.find(name))
        return *kept;
    if (misses_.contains(name))
        return std::nullopt;
    ++diskReads_;
    QImage loaded;
    if (const auto path = resources_.imagePath(name))
        loaded = QImage(*path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (loaded.isNull()) {
        misses_.insert(name);
        return std::nullopt;
    }
    cache_.insert(name, loaded);
    return loaded;
}

void Images::preload(const QStringList& names) {
    for (const QString& name : names)
        image(name);
}

void Images::release(const QStringList& names) {
    for (const QString& name : names)
        cache_.remove(name);
}

Images& Images::shared() {
    static quint64 generation = 0;
    static std::unique_ptr<Images> images;
    if (!images || generation != Resources::generation()) {
        generation = Resources::generation();
        images = std::make_unique<Images>(Resources::shared());
    }
    return *images;
}

} // namespace platform
