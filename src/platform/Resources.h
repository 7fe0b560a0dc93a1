#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The application's resources under one root folder:
//   matches/*.json, cinematics/*.json, audio/*, images/*.png
class Resources {
public:
    explicit Resources(QString root);

    const QString& root() const { return root_; }

    // The file name + "." + extension in `subdirectory` (the root when empty), if it exists.
    std::optional<QString> path(const QString& name, const QString& extension,
                                const QString& subdirectory = {}) const;
    // Every file with that extension in `subdirectory`, in the order the file system lists them.
    QStringList paths(const QString& extension, const QString& subdirectory = {}) const;
    // The image resource of that name (a PNG in "images").
    std::optional<QString> imagePath(const QString& name) const;

    // The installed resources, found from the program's own directory
    // (<bin>/../share/tribunex/resources with the default layout).
    static Resources& shared();
    // Replaces the process-wide resources; nullptr restores the installed ones. Returns the previous one.
    static Resources* install(Resources* resources);
    // Changes with every install, so that caches over the shared resources know to start again.
    static quint64 generation();
    static QString defaultRoot();

private:
    QString root_;
};

} // namespace platform
