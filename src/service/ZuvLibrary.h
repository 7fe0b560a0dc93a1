#pragma once

#include "match/PlaybackMatch.h"
#include "platform/Resources.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <stdexcept>

// A fault of the service itself (a resource it cannot read): answered with a 500.
class ZuvFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The recorded documents and shield images the service serves, read once each from the
// resources root and then shared read-only between request threads.
class ZuvLibrary {
public:
    explicit ZuvLibrary(QString resourcesRoot);

    // Throws ZuvFault when the document is missing or does not decode. Failures are not kept,
    // so a document put right is picked up by the next request.
    std::shared_ptr<const PlaybackMatch> match(const QString& matchId);
    // The PNG bytes of that shield image, or of "shield_generic" when it has none; throws
    // ZuvFault when neither can be read.
    QByteArray shieldPng(const QString& shieldName);

    const QString& root() const { return resources_.root(); }

private:
    std::mutex mutex_;
    platform::Resources resources_;
    QHash<QString, std::shared_ptr<const PlaybackMatch>> matches_;
    QHash<QString, QByteArray> shields_;
};
