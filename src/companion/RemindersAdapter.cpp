#include "companion/RemindersAdapter.h"

#include "platform/Clock.h"

namespace {

constexpr double horizon = 86400.0;
constexpr double soon = 10800.0;

OruState::Urgency urgencyOf(double due, double now) {
    if (due < now)
        return OruState::Urgency::high;
    if (due - now < soon)
        return OruState::Urgency::medium;
    return OruState::Urgency::low;
}

} // namespace

RemindersAdapter::RemindersAdapter(ICalendarStore::Roots roots) : LocalCalendarSource(std::move(roots)) {}

QString RemindersAdapter::sourceName() const {
    return QStringLiteral("Recordatorios");
}

void RemindersAdapter::fetchNotices(Completion done) {
    QList<OruNotice> notices;
    if (!allowed()) {
        done(notices);
        return;
    }
    const QList<ICalendarStore::Task> tasks = store_.tasks(QStringLiteral("[Reminders]"));
    const double now = platform::Clock::shared().now();
    for (const ICalendarStore::Task& task : tasks) {
        // A cancelled task will not be done either: reminding of it would be noise.
        if (task.completed || task.cancelled || !task.due)
            continue;
        const auto due = static_cast<double>(*task.due);
        // Overdue tasks stay, however old: they are what most needs the user's eye.
        if (due > now + horizon)
            continue;
        notices.append(OruNotice::make(
            NoticeSource::reminders, task.title.value_or(QStringLiteral("Recordatorio")),
            task.title.value_or(QStringLiteral("Sin título")), urgencyOf(due, now),
            QDateTime::fromSecsSinceEpoch(*task.due, Qt::UTC), QStringLiteral("Abrir Recordatorios"),
            QUrl(QStringLiteral("x-apple-reminderkit://"))));
    }
    done(notices);
}
