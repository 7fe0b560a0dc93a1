#pragma once

#include "platform/Published.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Turns a shield name into a team badge: an image resource of the application
// ("shield_real_madrid") or "remote:" + an image URL handed out by the data service,
// downloaded once, kept on disk for good and in memory for the run.
//
// Remote shields may be asked for from any thread. Resource shields come from
// platform::Images, which is not locked: ask for those on the main thread only.
class RemoteShieldCache {
public:
    // Over defaultCacheDirectory(), created on first use.
    static RemoteShieldCache& shared();

    RemoteShieldCache();
    // Over another disk cache (tests, or a second "run" over the same files).
    explicit RemoteShieldCache(const QString& cacheDirectory);
    RemoteShieldCache(const RemoteShieldCache&) = delete;
    RemoteShieldCache& operator=(const RemoteShieldCache&) = delete;

    // Returns only when the image is found, downloaded or known to be unavailable. A download
    // blocks the caller (up to downloadTimeoutSeconds) without running its event loop meanwhile.
    std::optional<QImage> image(const QString& shieldName);
    // For drawing: never waits. Resource shields and remote ones already in memory come back at
    // once; a remote shield not yet in memory is looked up (disk, then network, with the same
    // back-off) on a worker thread, and `arrivals` is bumped on the main thread when it lands, so
    // that views draw their placeholder now and redraw then. Main thread only.
    std::optional<QImage> imageIfReady(const QString& shieldName);
    // Counts the remote shields that have landed in memory through imageIfReady().
    platform::Published<quint64> arrivals{0};

    // Fetches the remote ones in the background (QThreadPool::globalInstance()); others are skipped.
    void preload(const QStringList& names);

    const QString& cacheDirectory() const;
    // Where the disk copy of `urlText` lives: always a plain file directly inside the cache
    // directory, or nothing when the URL gives no usable file name.
    std::optional<QString> filePath(const QString& urlText) const;

    // Every code point that is not a letter, digit or combining mark of any script, "_", "-" or "."
    // becomes "_"; one output character per input code point. Never contains "/".
    static QString sanitize(const QString& text);
    // <XDG caches>/vandoro.tribunex/shields, or the private temporary directory instead of the caches.
    static QString defaultCacheDirectory();

    static constexpr double downloadTimeoutSeconds = 60.0;
    // A logo whose download failed is not requested again before this many seconds.
    static constexpr double retryAfterSeconds = 300.0;

private:
    struct Store;
    std::shared_ptr<Store> store_; // shared with background preloads, which may outlive this object
    // Main thread only: remote shields being fetched for imageIfReady, and when each was last tried.
    QHash<QString, double> attemptedAt_;
    QSet<QString> inFlight_;
    // What a landed fetch locks to bump `arrivals`; it dies with the cache.
    std::shared_ptr<RemoteShieldCache*> self_;
};
