#pragma once

#include "companion/LocalCalendarSource.h"

// The user's unfinished tasks that are overdue or due within the next 24 hours, one
// notice per task, in the store's order. Tasks without a due date are left out.
class RemindersAdapter final : public LocalCalendarSource {
public:
    explicit RemindersAdapter(ICalendarStore::Roots roots = ICalendarStore::Roots::standard());

    // "Recordatorios".
    QString sourceName() const override;

    // Empty, without opening a file, while the notices switch is off. Never fails: a file
    // that cannot be read is logged and left out. `done` runs during the call.
    void fetchNotices(Completion done) override;
};
