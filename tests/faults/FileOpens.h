#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Counts the times files are opened in a set of folders, as the kernel sees them (inotify):
// the real reads of the program, with no hook inside it. Opening a file that does not exist
// is not an open.
class FileOpens {
public:
    // Watches `root` and every folder below it that exists now.
    explicit FileOpens(const QString& root);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool watching() const { return fd_ >= 0; }
    // Opens of the file at `relativePath` (relative to the root) so far.
    int count(const QString& relativePath);

private:
    void drain();

    int fd_ = -1;
    QHash<int, QString> folders_; // watch descriptor → folder relative to the root
    QHash<QString, int> counts_;
};
