#pragma once

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <mutex>

// Counts the requests the bundled service logged whose path matches `pathPattern` (its
// request lines read "[ZUV] GET <path> <status> <ms> ms"). The service logs from its own threads.
class RequestTally {
public:
    explicit RequestTally(const QString& pathPattern)
        : line_(QStringLiteral("^\\[ZUV\\] GET (") + pathPattern + QStringLiteral(") \\d+ ")) {}
    RequestTally(const RequestTally&) = delete;
    RequestTally& operator=(const RequestTally&) = delete;

    std::function<void(const QString&)> sink() {
        return [this](const QString& line) {
            if (!line_.match(line).hasMatch())
                return;
            const std::lock_guard lock(mutex_);
            ++count_;
        };
    }
    int count() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    const QRegularExpression line_;
    mutable std::mutex mutex_;
    int count_ = 0;
};
