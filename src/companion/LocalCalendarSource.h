#pragma once

#include "companion/ICalendarStore.h"
#include "companion/NoticeAdapter.h"
#include "platform/Result.h"

#include <functional>

// What the calendar and the task-list sources share: the user's iCalendar files and the
// user's permission to read them, which is the notices switch of the settings.
class LocalCalendarSource : public NoticeAdapter {
public:
    using AccessCompletion = std::function<void(platform::Result<bool>)>;

    explicit LocalCalendarSource(ICalendarStore::Roots roots) : store_(std::move(roots)) {}

    // Whether the user lets Tribunex read their calendars and task lists. Nothing is asked:
    // the switch is the user's answer. `done` runs during the call.
    void requestAccess(AccessCompletion done);

    const ICalendarStore& store() const { return store_; }

protected:
    // False while the notices switch is off: then nothing may be read.
    static bool allowed();

    ICalendarStore store_;
};
