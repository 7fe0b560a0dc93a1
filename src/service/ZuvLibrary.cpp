/*
 * Loads recorded match documents and shield images from the resources root on first request and
 * keeps them in two hash maps guarded by one mutex. match decodes a document into a shared
 * read-only PlaybackMatch; shieldPng reads bytes, checks the PNG signature and falls back to the
 * generic shield. Every failure throws ZuvFault and leaves nothing cached.
 */
#include "service/ZuvLibrary.h"

#include <QFile>

namespace {
std::string utf8(const QString& text) {
    return text.toStdString();
}

std::optional<QByteArray> readPng(const platform::Resources& resources, const QString& name) {
    const auto path = resources.imagePath(name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Only hand out what is at least a PNG by its signature: clients decode it as one.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    return bytes;
}
} // namespace

ZuvLibrary::ZuvLibrary(QString resourcesRoot) : resources_(std::move(resourcesRoot)) {}

std::shared_ptr<const PlaybackMatch> ZuvLibrary::match(const QString& matchId) {
    // The lock is held through the file read and decode, so concurrent first requests for one id
    // decode it once while other requests wait.
    std::lock_guard lock(mutex_);
    // QHash::value gives an empty shared_ptr for an unknown id, which tests false and falls
    // through to loading.
    if (auto found = matches_.value(matchId))
        return found;
    const auto path = resources_.path(matchId, QStringLiteral("json"), QStringLiteral("matches"));
    if (!path)
        throw ZuvFault("falta el partido grabado " + utf8(matchId) + " en " + utf8(resources_.root()));
    auto decoded = PlaybackMatch::readFile(*path);
    if (!decoded)
        throw ZuvFault("no se pudo leer el partido grabado " + utf8(matchId) + ": " +
                       utf8(decoded.error().description));
    auto shared = std::make_shared<const PlaybackMatch>(std::move(decoded).value());
    matches_.insert(matchId, shared);
    return shared;
}

QByteArray ZuvLibrary::shieldPng(const QString& shieldName) {
    std::lock_guard lock(mutex_);
    if (auto found = shields_.constFind(shieldName); found != shields_.constEnd())
        return *found;
    auto bytes = readPng(resources_, shieldName);
    if (!bytes)
        bytes = readPng(resources_, QStringLiteral("shield_generic"));
    if (!bytes)
        throw ZuvFault("no hay escudo " + utf8(shieldName) + " ni genérico en " + utf8(resources_.root()));
    // Keyed by the requested name, so a name answered by the generic fallback keeps getting those
    // bytes without reading the disk again.
    shields_.insert(shieldName, *bytes);
    return *bytes;
}
