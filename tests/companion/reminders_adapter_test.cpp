/*
 * Tests how RemindersAdapter turns VTODO tasks found under calendar data directories into
 * OruNotice values. Each case writes iCalendar text into a CalendarHome, builds an adapter on its
 * roots and collects notices with fetchAll. VirtualPlatform fixes the clock at defaultStart (18:00
 * UTC on 28 May) and records log lines. The shared OruStorage notices switch must be on, or
 * nothing is read. Urgency follows the time left until the task is due; finished, far-off and
 * undated tasks give nothing, and a malformed file only adds a log line.
 */
#include "calendar_home.h"
#include "companion/CalendarAdapter.h"
#include "companion/OruStorage.h"
#include "companion/RemindersAdapter.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <gtest/gtest.h>

using Urgency = OruState::Urgency;

namespace {

// The current virtual time in seconds since 1970. minute and hour let cases state offsets, so now
// + 3 * hour is 21:00 UTC.
constexpr qint64 now = static_cast<qint64>(VirtualPlatform::defaultStart);
constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;

QDateTime utc(int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

// The UID and DTSTAMP are fixed. A missing summary leaves out the SUMMARY line entirely, which is
// distinct from a present but empty one. Extra properties go between the header lines and
// END:VTODO.
QByteArray taskText(const std::optional<QByteArray>& summary, const QList<QByteArray>& properties) {
    QList<QByteArray> lines{"BEGIN:VTODO", "UID:tarea@tribunex.test", "DTSTAMP:20260501T000000Z"};
    if (summary)
        lines.append("SUMMARY:" + *summary);
    lines.append(properties);
    lines.append("END:VTODO");
    return calendarText(lines);
}

class RemindersAdapterTest : public ::testing::Test {
protected:
    // Notices start off under a fresh VirtualPlatform (the NoticeSources test shows both adapters
    // empty until this is set). Turning them on here lets every fixture test read its files.
    void SetUp() override { OruStorage::shared().setNoticesEnabled(true); }

    // The notices of a task list holding one task, alone in a data directory of its own.
    static QList<OruNotice> fetchTask(const std::optional<QByteArray>& summary,
                                      const QList<QByteArray>& properties) {
        // Each call uses its own home, so a case sees exactly one task and nothing from the
        // fixture's home.
        CalendarHome taskHome;
        taskHome.write("vandoro.tribunex/tasks/hogar/tarea.ics", taskText(summary, properties));
        RemindersAdapter taskAdapter(taskHome.roots());
        return fetchAll(taskAdapter);
    }

    // Members are built in declaration order, so the virtual platform exists before home and
    // adapter are built, and it is destroyed after them.
    VirtualPlatform p;
    CalendarHome home;
    RemindersAdapter adapter{home.roots()};
};

} // namespace

TEST_F(RemindersAdapterTest, DueTimeDecidesTheUrgency) {
    struct Case {
        const char* name;
        QList<QByteArray> properties;
        Urgency urgency;
        QDateTime due;
    };
    // Thresholds traced by these cases: due in under three hours, or already due at this moment,
    // is medium; exactly three hours and up to 24 hours is low; anything past due is high.
    // IN-PROCESS does not change this: one hour left stays medium. A date-only DUE of 29 May
    // counts from 00:00, six hours away, so it is low. DTSTART one hour ago plus PT3H is due at
    // 20:00, two hours away, so it is medium.
    const Case cases[] = {
        {"due in 2 h 59 min",
         {"DUE:" + icalUtc(now + 2 * hour + 59 * minute)},
         Urgency::medium,
         utc(5, 28, 20, 59)},
        {"due in 3 h", {"DUE:" + icalUtc(now + 3 * hour)}, Urgency::low, utc(5, 28, 21)},
        {"due now", {"DUE:" + icalUtc(now)}, Urgency::medium, utc(5, 28, 18)},
        {"due yesterday", {"DUE:" + icalUtc(now - 24 * hour)}, Urgency::high, utc(5, 27, 18)},
        {"overdue by a month", {"DUE:20260428T090000Z"}, Urgency::high, utc(4, 28, 9)},
        {"due in exactly 24 h", {"DUE:" + icalUtc(now + 24 * hour)}, Urgency::low, utc(5, 29, 18)},
        {"in process", {"DUE:" + icalUtc(now + hour), "STATUS:IN-PROCESS"}, Urgency::medium, utc(5, 28, 19)},
        // A due day is due from the user's midnight.
        {"due tomorrow, a day", {"DUE;VALUE=DATE:20260529"}, Urgency::low, utc(5, 29, 0)},
        {"start plus duration",
         {"DTSTART:" + icalUtc(now - hour), "DURATION:PT3H"},
         Urgency::medium,
         utc(5, 28, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same summary in every case, so only the properties decide urgency and due time.
        const QList<OruNotice> notices = fetchTask("Pagar la cuota", c.properties);
        ASSERT_EQ(notices.size(), 1);
        const OruNotice& n = notices.first();
        EXPECT_EQ(n.source, NoticeSource::reminders);
        EXPECT_EQ(n.title, QStringLiteral("Pagar la cuota"));
        EXPECT_EQ(n.body, QStringLiteral("Pagar la cuota"));
        EXPECT_EQ(n.urgency, c.urgency);
        EXPECT_EQ(n.scheduledFor, c.due);
        EXPECT_EQ(n.actionLabel, QStringLiteral("Abrir Recordatorios"));
        EXPECT_EQ(n.actionURL, QUrl(QStringLiteral("x-apple-reminderkit://")));
        // createdAt is the virtual clock's time when the notice was fetched, not the due time.
        EXPECT_EQ(n.createdAt, QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
        EXPECT_FALSE(n.dismissed);
    }
    // Valid tasks, whatever their urgency, write nothing to the log.
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(RemindersAdapterTest, FinishedFarOffAndUndatedTasksGiveNothing) {
    struct Case {
        const char* name;
        QList<QByteArray> properties;
    };
    // 25 hours ahead is beyond the 24-hour window. A task counts as finished either through STATUS
    // or through a COMPLETED date alone. A start time with no due time or duration gives nothing.
    const Case cases[] = {
        {"due in 25 h", {"DUE:" + icalUtc(now + 25 * hour)}},
        {"completed", {"DUE:" + icalUtc(now + hour), "STATUS:COMPLETED"}},
        {"completion date only", {"DUE:" + icalUtc(now - hour), "COMPLETED:20260527T100000Z"}},
        {"cancelled", {"DUE:" + icalUtc(now + hour), "STATUS:CANCELLED"}},
        {"undated", {}},
        {"started but undated", {"DTSTART:" + icalUtc(now - hour)}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(fetchTask("Pagar la cuota", c.properties).isEmpty()) << c.name;
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(RemindersAdapterTest, UntitledTaskIsARecordatorioSinTitulo) {
    // An absent, empty or blank summary all give the same generic title and an untitled body. A
    // due time one hour ahead keeps the urgency at medium.
    for (const std::optional<QByteArray>& summary :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("   ")}) {
        const QList<OruNotice> notices = fetchTask(summary, {"DUE:" + icalUtc(now + hour)});
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.first().title, QStringLiteral("Recordatorio"));
        EXPECT_EQ(notices.first().body, QStringLiteral("Sin título"));
        EXPECT_EQ(notices.first().urgency, Urgency::medium);
    }
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(RemindersAdapterTest, TaskListFixtureGivesTheOpenTasksOnly) {
    // The fixture task list sits under a folder of a different application, and it is still read
    // from this home's roots.
    home.place("tasks.ics", "evolution/tasks/system/tasks.ics");
    const QList<OruNotice> notices = fetchAll(adapter);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(0).title, QStringLiteral("Comprar entradas"));
    EXPECT_EQ(notices.at(0).urgency, Urgency::medium);
    EXPECT_EQ(notices.at(0).scheduledFor, utc(5, 28, 20));
    // Due at 16:00 in Bogotá: 21:00 UTC, three hours away.
    EXPECT_EQ(notices.at(1).title, QStringLiteral("Llamar al club"));
    EXPECT_EQ(notices.at(1).urgency, Urgency::low);
    EXPECT_EQ(notices.at(1).scheduledFor, utc(5, 28, 21));
}

TEST_F(RemindersAdapterTest, TasksCountWhereverTheyAreAndAMalformedFileOnlyLogs) {
    // Tasks are found under a calendars folder as well as a tasks folder. A malformed file beside
    // a valid one does not stop the others from being read. The expected order puts the
    // calendars-folder task first.
    home.place("tasks.ics", "vandoro.tribunex/tasks/club/tasks.ics");
    const QString bad = home.place("malformed.ics", "vandoro.tribunex/tasks/club/malformed.ics");
    home.write("vandoro.tribunex/calendars/personal/con-tarea.ics",
               taskText("Preparar la bufanda", {"DUE:" + icalUtc(now + 30 * minute)}));
    const QList<OruNotice> notices = fetchAll(adapter);
    QStringList titles;
    for (const OruNotice& n : notices)
        titles.append(n.title);
    EXPECT_EQ(titles, (QStringList{"Preparar la bufanda", "Comprar entradas", "Llamar al club"}));
    // The logged path is the full path that place returned for the bad file.
    EXPECT_EQ(p.log.lines(), QStringList{QStringLiteral("[Reminders] archivo mal formado: ") + bad});
}

// With notices off, both adapters report no access and open nothing. With notices on, the calendar
// gives one notice, reminders gives the fixture's two open tasks, and each adapter logs the
// malformed calendar file once, hence two lines.
TEST(NoticeSources, WithNoticesOffBothAreEmptyAndReadNothing) {
    VirtualPlatform p;
    CalendarHome home;
    home.place("bogota_call.ics", "vandoro.tribunex/calendars/trabajo/bogota_call.ics");
    home.place("tasks.ics", "evolution/tasks/system/tasks.ics");
    // Read, it would log a line: its silence shows that nothing was opened.
    home.place("malformed.ics", "vandoro.tribunex/calendars/trabajo/malformed.ics");
    CalendarAdapter calendar(home.roots());
    RemindersAdapter reminders(home.roots());
    EXPECT_EQ(calendar.sourceName(), QStringLiteral("Calendar"));
    EXPECT_EQ(reminders.sourceName(), QStringLiteral("Recordatorios"));

    EXPECT_EQ(accessOf(calendar), false);
    EXPECT_EQ(accessOf(reminders), false);
    EXPECT_TRUE(fetchAll(calendar).isEmpty());
    EXPECT_TRUE(fetchAll(reminders).isEmpty());
    EXPECT_TRUE(p.log.lines().isEmpty());

    // Switching notices on takes effect for the adapters that already exist, with no need to
    // rebuild them.
    OruStorage::shared().setNoticesEnabled(true);
    EXPECT_EQ(accessOf(calendar), true);
    EXPECT_EQ(accessOf(reminders), true);
    EXPECT_EQ(fetchAll(calendar).size(), 1);
    EXPECT_EQ(fetchAll(reminders).size(), 2);
    EXPECT_EQ(p.log.lines().size(), 2);
}
