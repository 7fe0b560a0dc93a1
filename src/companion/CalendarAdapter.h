#pragma once

#include "companion/ICalendarStore.h"
#include "companion/NoticeAdapter.h"
#include "platform/Result.h"

#include <functional>

// The events of the user's local calendars that are under way or begin within the next
// 24 hours, one notice per occurrence, in the store's order.
class CalendarAdapter final : public NoticeAdapter {
public:
    using AccessCompletion = std::function<void(platform::Result<bool>)>;

    explicit CalendarAdapter(ICalendarStore::Roots roots = ICalendarStore::Roots::standard());

    // "Calendar".
    QString sourceName() const override;

    // Whether the user lets Tribunex read their calendars (the notices switch of the
    // settings). Nothing is asked: the switch is the user's answer. `done` runs during the call.
    void requestAccess(AccessCompletion done);

    // Empty, without opening a file, while the notices switch is off. Never fails: a file
    // that cannot be read is logged and left out. `done` runs during the call.
    void fetchNotices(Completion done) override;

    const ICalendarStore& store() const { return store_; }

private:
    ICalendarStore store_;
};
