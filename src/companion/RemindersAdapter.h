#pragma once

#include "companion/ICalendarStore.h"
#include "companion/NoticeAdapter.h"
#include "platform/Result.h"

#include <functional>

// The user's unfinished tasks that are overdue or due within the next 24 hours, one
// notice per task, in the store's order. Tasks without a due date are left out.
class RemindersAdapter final : public NoticeAdapter {
public:
    using AccessCompletion = std::function<void(platform::Result<bool>)>;

    explicit RemindersAdapter(ICalendarStore::Roots roots = ICalendarStore::Roots::standard());

    // "Recordatorios".
    QString sourceName() const override;

    // Whether the user lets Tribunex read their task lists (the notices switch of the
    // settings). Nothing is asked: the switch is the user's answer. `done` runs during the call.
    void requestAccess(AccessCompletion done);

    // Empty, without opening a file, while the notices switch is off. Never fails: a file
    // that cannot be read is logged and left out. `done` runs during the call.
    void fetchNotices(Completion done) override;

    const ICalendarStore& store() const { return store_; }

private:
    ICalendarStore store_;
};
