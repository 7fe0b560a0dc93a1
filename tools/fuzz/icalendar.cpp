// A file of the desktop's calendars or task lists, read by the calendar and the task-list
// notice sources with the notices switch on.
#include "FuzzSupport.h"

#include "companion/CalendarAdapter.h"
#include "companion/OruStorage.h"
#include "companion/RemindersAdapter.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Seconds in a day. Accepted notices must fall before fuzz::now plus this.
constexpr double day = 86400.0;

// The temporary home and its roots are made on the first call and live for the whole process. The
// calendar folder under the own root is created once, so each input only has to be written into
// it.
const ICalendarStore::Roots& roots() {
    static QTemporaryDir home;
    static const ICalendarStore::Roots roots = [] {
        if (!home.isValid())
            fuzz::fault(QStringLiteral("sin directorio temporal"));
        const ICalendarStore::Roots r = ICalendarStore::Roots::under(home.path());
        QDir().mkpath(r.own + QStringLiteral("/calendars/fuzz"));
        return r;
    }();
    return roots;
}

void write(const QByteArray& bytes) {
    // Truncate replaces the previous input, so each run reads only its own bytes.
    QFile file(roots().own + QStringLiteral("/calendars/fuzz/input.ics"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fault(QStringLiteral("no se pudo escribir ") + file.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    // Set on every run, because both sources are meant to be read with the notices switch on.
    OruStorage::shared().setNoticesEnabled(true);
    write(fuzz::bytes(data, size));

    CalendarAdapter calendar(roots());
    // A failed fetch counts as a fault, not as a refusal. Every calendar notice must have a time,
    // and that time must be strictly earlier than now plus a day.
    calendar.fetchNotices([](platform::Result<QList<OruNotice>> notices) {
        if (!notices)
            fuzz::fault(QStringLiteral("el calendario falló: ") + notices.error().description);
        for (const OruNotice& notice : *notices) {
            // Under way now or starting within the day, never later.
            if (!notice.scheduledFor || notice.scheduledFor->toSecsSinceEpoch() >= fuzz::now + day)
                fuzz::fault(QStringLiteral("aviso de calendario fuera de la ventana de un día"));
        }
    });

    RemindersAdapter reminders(roots());
    reminders.fetchNotices([](platform::Result<QList<OruNotice>> notices) {
        if (!notices)
            fuzz::fault(QStringLiteral("los recordatorios fallaron: ") + notices.error().description);
        for (const OruNotice& notice : *notices) {
            // Reminders may fall exactly at now plus a day. This check uses greater-than, where
            // the calendar check uses greater-or-equal.
            if (!notice.scheduledFor || notice.scheduledFor->toSecsSinceEpoch() > fuzz::now + day)
                fuzz::fault(QStringLiteral("recordatorio con vencimiento pasado mañana"));
        }
    });
    return 0;
}
