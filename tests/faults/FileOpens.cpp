/*
 * Counts how many times the kernel saw each file under a root being opened, keyed by path relative
 * to that root. The constructor creates a non-blocking inotify instance, watches the root and
 * every folder below it, and maps each watch descriptor to its folder's relative path. Events wait
 * in the kernel's queue until count() drains them into the per-path tally. If any watch cannot be
 * added, the descriptor is closed and watching() reports false.
 */
#include "FileOpens.h"

#include <QDir>
#include <QDirIterator>
#include <sys/inotify.h>
#include <unistd.h>

FileOpens::FileOpens(const QString& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0)
        return;
    // The folder list is taken once, so folders created later are not watched.
    QStringList folders{root};
    QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    const QDir top(root);
    for (const QString& folder : folders) {
        // A watch reports opens of files directly inside its folder only, which is why every
        // subfolder gets its own.
        const int watch = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
        if (watch < 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const QString relative = top.relativeFilePath(folder);
        // The root's relative path is ".", stored as empty so that drain() keys its files as
        // "x.png" rather than "./x.png".
        folders_.insert(watch, relative == QLatin1String(".") ? QString() : relative);
    }
}

FileOpens::~FileOpens() {
    if (fd_ >= 0)
        ::close(fd_);
}

int FileOpens::count(const QString& relativePath) {
    drain();
    return counts_.value(relativePath);
}

void FileOpens::drain() {
    if (fd_ < 0)
        return;
    // Aligned so that the cast to inotify_event below reads a properly aligned header.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // With IN_NONBLOCK an empty queue makes read fail at once, which ends the drain.
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only events carrying a name concern a file inside a watched folder; IN_ISDIR skips
            // opens of subfolders.
            if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                const QString folder = folders_.value(event->wd);
                const QString file = QFile::decodeName(event->name);
                counts_[folder.isEmpty() ? file : folder + QLatin1Char('/') + file] += 1;
            }
            // Each record is a fixed header followed by `len` bytes of padded name, so the next
            // record starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
