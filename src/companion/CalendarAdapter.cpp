#include "companion/CalendarAdapter.h"

#include "platform/Clock.h"

#include <cmath>

namespace {

constexpr double window = 86400.0;

OruState::Urgency urgencyIn(qint64 minutes) {
    if (minutes < 15)
        return OruState::Urgency::high;
    if (minutes < 60)
        return OruState::Urgency::medium;
    return OruState::Urgency::low;
}

} // namespace

CalendarAdapter::CalendarAdapter(ICalendarStore::Roots roots) : LocalCalendarSource(std::move(roots)) {}

QString CalendarAdapter::sourceName() const {
    return QStringLiteral("Calendar");
}

void CalendarAdapter::fetchNotices(Completion done) {
    QList<OruNotice> notices;
    if (!allowed()) {
        done(notices);
        return;
    }
    const double now = platform::Clock::shared().now();
    for (const ICalendarStore::Occurrence& occurrence :
         store_.occurrences(now, now + window, QStringLiteral("[Calendar]"))) {
        // Toward zero: an event 30 s under way is still "en 0 min", one 90 s away "en 1 min".
        const auto minutes =
            static_cast<qint64>(std::trunc((static_cast<double>(occurrence.start) - now) / 60.0));
        const QString title = occurrence.title.value_or(QStringLiteral("Evento"));
        const QString body =
            title + QStringLiteral(" · en ") + QString::number(minutes) + QStringLiteral(" min");
        notices.append(OruNotice::make(NoticeSource::calendar, title, body, urgencyIn(minutes),
                                       QDateTime::fromSecsSinceEpoch(occurrence.start, Qt::UTC),
                                       QStringLiteral("Ver en Calendar"), QUrl(QStringLiteral("ical://"))));
    }
    done(notices);
}
