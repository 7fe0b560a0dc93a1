#include "live/RemoteShieldCache.h"

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Images.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace {

const QString remotePrefix = QStringLiteral("remote:");

std::optional<QImage> decode(const QByteArray& bytes) {
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool keptInFileName(char32_t c) {
    // Marks too, so that a letter written as base + combining accent stays whole.
    return c == U'_' || c == U'-' || c == U'.' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

} // namespace

struct RemoteShieldCache::Store {
    explicit Store(QString directory) : cacheDir(std::move(directory)) {}

    std::optional<QImage> remembered(const QString& urlText) const {
        const std::shared_lock lock(mutex);
        const auto it = memCache.constFind(urlText);
        if (it == memCache.constEnd())
            return std::nullopt;
        return *it;
    }

    // Readers never see the map half-changed: the writer runs alone. Writing synchronously here
    // rather than later means a lookup right after a store always hits.
    void remember(const QString& urlText, const QImage& image) {
        const std::unique_lock lock(mutex);
        memCache.insert(urlText, image);
    }

    // Shields are asked for while drawing, many times a second: a logo that could not be
    // fetched is not asked of the network again until the back-off has passed, so one dead
    // host cannot stall every redraw for the length of a download.
    bool recentlyFailed(const QString& urlText) const {
        const std::shared_lock lock(mutex);
        const auto it = failedAt.constFind(urlText);
        return it != failedAt.constEnd() && platform::Clock::shared().now() - *it < retryAfterSeconds;
    }

    void rememberFailure(const QString& urlText) {
        const std::unique_lock lock(mutex);
        failedAt.insert(urlText, platform::Clock::shared().now());
    }

    std::optional<QString> filePath(const QString& urlText) const {
        const QString name = sanitize(urlText);
        // sanitize() leaves no "/", so only these could name something other than a file of ours.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return std::nullopt;
        return cacheDir + QLatin1Char('/') + name;
    }

    std::optional<QImage> remoteImage(const QString& urlText) {
        if (auto image = remembered(urlText))
            return image;

        const std::optional<QString> file = filePath(urlText);
        if (file) {
            QFile stored(*file);
            if (stored.open(QIODevice::ReadOnly)) {
                // A file that does not decode is left for the download below to replace.
                if (auto image = decode(stored.readAll())) {
                    remember(urlText, *image);
                    return image;
                }
            }
        }

        const QUrl url(urlText, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return std::nullopt;

        if (recentlyFailed(urlText))
            return std::nullopt;
        const platform::Result<platform::HttpResponse> reply =
            platform::Http::getWaiting(url, {}, downloadTimeoutSeconds);
        // An error page is never a badge, even when the server dresses it up as an image.
        std::optional<QImage> image;
        if (reply && reply->status >= 200 && reply->status <= 299)
            image = decode(reply->body);
        if (!image) {
            rememberFailure(urlText);
            return std::nullopt;
        }

        if (file) {
            // Atomic: a reader of the same file, in this run or another, sees all of it or nothing.
            QSaveFile out(*file);
            if (out.open(QIODevice::WriteOnly) && out.write(reply->body) == reply->body.size())
                out.commit();
        }
        remember(urlText, *image);
        return image;
    }

    const QString cacheDir;
    mutable std::shared_mutex mutex;
    QHash<QString, QImage> memCache; // keyed by the URL text, never trimmed
    QHash<QString, double> failedAt; // URL text → wall-clock time of its last failed download
};

RemoteShieldCache& RemoteShieldCache::shared() {
    static RemoteShieldCache cache;
    return cache;
}

RemoteShieldCache::RemoteShieldCache() : RemoteShieldCache(defaultCacheDirectory()) {}

RemoteShieldCache::RemoteShieldCache(const QString& cacheDirectory)
    : store_(std::make_shared<Store>(cacheDirectory)), self_(std::make_shared<RemoteShieldCache*>(this)) {
    // A directory that cannot be made only costs the disk copies: downloads still work.
    QDir().mkpath(cacheDirectory);
}

std::optional<QImage> RemoteShieldCache::image(const QString& shieldName) {
    if (shieldName.startsWith(remotePrefix))
        return store_->remoteImage(shieldName.mid(remotePrefix.size()));
    return platform::Images::shared().image(shieldName);
}

std::optional<QImage> RemoteShieldCache::imageIfReady(const QString& shieldName) {
    if (!shieldName.startsWith(remotePrefix))
        return platform::Images::shared().image(shieldName);
    const QString urlText = shieldName.mid(remotePrefix.size());
    if (auto image = store_->remembered(urlText))
        return image;

    // One fetch per logo at a time, and none again before the back-off has passed: views ask
    // on every redraw, many times a second.
    const double now = platform::Clock::shared().now();
    const auto tried = attemptedAt_.constFind(urlText);
    if (inFlight_.contains(urlText) || (tried != attemptedAt_.constEnd() && now - *tried < retryAfterSeconds))
        return std::nullopt;
    attemptedAt_.insert(urlText, now);
    inFlight_.insert(urlText);

    // A thread of its own rather than a pool: a pool waits for its tasks when the program ends,
    // and a download may take up to downloadTimeoutSeconds.
    std::thread([store = store_, weak = std::weak_ptr<RemoteShieldCache*>(self_), urlText] {
        const bool landed = store->remoteImage(urlText).has_value();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [weak, urlText, landed] {
                auto self = weak.lock();
                if (!self)
                    return;
                RemoteShieldCache& cache = **self;
                cache.inFlight_.remove(urlText);
                if (landed) {
                    cache.attemptedAt_.remove(urlText);
                    cache.arrivals = cache.arrivals.value() + 1;
                }
            },
            Qt::QueuedConnection);
    }).detach();
    return std::nullopt;
}

void RemoteShieldCache::preload(const QStringList& names) {
    for (const QString& name : names) {
        if (!name.startsWith(remotePrefix))
            continue;
        QThreadPool::globalInstance()->start(
            [store = store_, urlText = name.mid(remotePrefix.size())] { store->remoteImage(urlText); });
    }
}

const QString& RemoteShieldCache::cacheDirectory() const {
    return store_->cacheDir;
}

std::optional<QString> RemoteShieldCache::filePath(const QString& urlText) const {
    return store_->filePath(urlText);
}

QString RemoteShieldCache::sanitize(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            out.append(QLatin1Char('_')); // a lone half of a pair is no character at all
            continue;
        }
        if (!keptInFileName(c)) {
            out.append(QLatin1Char('_'));
        } else if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

QString RemoteShieldCache::defaultCacheDirectory() {
    QString base = platform::cachesDirectory();
    if (base.isEmpty())
        base = platform::privateTemporaryDirectory();
    return base + QStringLiteral("/vandoro.tribunex/shields");
}
