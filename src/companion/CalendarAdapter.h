#pragma once

#include "companion/LocalCalendarSource.h"

// The events of the user's local calendars that are under way or begin within the next
// 24 hours, one notice per occurrence, in the store's order.
class CalendarAdapter final : public LocalCalendarSource {
public:
    explicit CalendarAdapter(ICalendarStore::Roots roots = ICalendarStore::Roots::standard());

    // "Calendar".
    QString sourceName() const override;

    // Empty, without opening a file, while the notices switch is off. Never fails: a file
    // that cannot be read is logged and left out. `done` runs during the call.
    void fetchNotices(Completion done) override;
};
