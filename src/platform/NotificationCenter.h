#pragma once

#include "platform/Published.h"

#include <QString>
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    std::map<QString, std::any> userInfo;
};

// Named process-local notifications. Observers run on the main queue: on a later
// turn of the run loop, never inside post().
class NotificationCenter {
public:
    static NotificationCenter& shared();

    void post(const QString& name, std::map<QString, std::any> userInfo = {});

    [[nodiscard]] Subscription addObserver(const QString& name,
                                           std::function<void(const Notification&)> callback);

    // Observers held, removed ones included until they are dropped (for leak checks).
    std::size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        QString name;
        std::function<void(const Notification&)> callback;
        bool active = true;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace platform
