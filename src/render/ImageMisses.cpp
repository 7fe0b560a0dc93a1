#include "render/ImageMisses.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <QSet>

void ImageMisses::report(const QString& component, const QString& name, const QString& consequence) {
    static QSet<QString> reported;
    static quint64 generation = 0;
    if (generation != platform::Resources::generation()) {
        generation = platform::Resources::generation();
        reported.clear();
    }
    if (reported.contains(name))
        return;
    reported.insert(name);
    const bool present = platform::Resources::shared().imagePath(name).has_value();
    QString line = component + QStringLiteral(" imagen ") + name +
                   (present ? QStringLiteral(" ilegible") : QStringLiteral(" no encontrada"));
    if (!consequence.isEmpty())
        line += QStringLiteral(": ") + consequence;
    platform::log(line);
}
