#pragma once

#include "companion/OruNotice.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <functional>

// A source of notices that the companion brain asks once a minute.
class NoticeAdapter {
public:
    using Completion = std::function<void(platform::Result<QList<OruNotice>>)>;

    virtual ~NoticeAdapter() = default;

    virtual QString sourceName() const = 0;
    // The source's current notices in its own order, or why it has none. `done` runs exactly
    // once, on the main thread, during the call or on a later turn of the main loop.
    virtual void fetchNotices(Completion done) = 0;
};
