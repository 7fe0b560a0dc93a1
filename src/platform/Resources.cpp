#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
Resources* installedResources = nullptr;
quint64 installGeneration = 0;

bool isPlainName(const QString& name) {
    // Names come from documents and settings: never let one climb out of the root.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}
} // namespace

Resources::Resources(QString root) : root_(std::move(root)) {}

std::optional<QString> Resources::path(const QString& name, const QString& extension,
                                       const QString& subdirectory) const {
    const QString file = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    if (!isPlainName(file) || (!subdirectory.isEmpty() && !isPlainName(subdirectory)))
        return std::nullopt;
    QString full = root_;
    if (!subdirectory.isEmpty())
        full += QLatin1Char('/') + subdirectory;
    full += QLatin1Char('/') + file;
    if (!QFileInfo(full).isFile())
        return std::nullopt;
    return full;
}

QStringList Resources::paths(const QString& extension, const QString& subdirectory) const {
    if (!subdirectory.isEmpty() && !isPlainName(subdirectory))
        return {};
    const QDir dir(subdirectory.isEmpty() ? root_ : root_ + QLatin1Char('/') + subdirectory);
    if (!dir.exists())
        return {};
    QStringList out;
    const auto entries =
        dir.entryInfoList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Readable, QDir::Unsorted);
    for (const QFileInfo& info : entries)
        out.append(info.filePath());
    return out;
}

std::optional<QString> Resources::imagePath(const QString& name) const {
    return path(name, QStringLiteral("png"), QStringLiteral("images"));
}

QString Resources::defaultRoot() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                           QStringLiteral(TRIBUNEX_RESOURCES_FROM_BINDIR));
}

Resources& Resources::shared() {
    if (installedResources)
        return *installedResources;
    static Resources installed(defaultRoot());
    return installed;
}

quint64 Resources::generation() {
    return installGeneration;
}

Resources* Resources::install(Resources* resources) {
    Resources* previous = installedResources;
    installedResources = resources;
    ++installGeneration;
    return previous;
}

} // namespace platform
