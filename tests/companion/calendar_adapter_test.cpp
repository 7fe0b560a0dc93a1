#include "calendar_home.h"
#include "companion/CalendarAdapter.h"
#include "companion/OruStorage.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QFile>
#include <gtest/gtest.h>

using Urgency = OruState::Urgency;

namespace {

constexpr qint64 now = static_cast<qint64>(VirtualPlatform::defaultStart);
constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;

QDateTime utc(int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

// What a test expects of one calendar notice.
struct Expected {
    QString title;
    qint64 minutes;
    Urgency urgency;
    QDateTime start;
};

void expectNotices(const QList<OruNotice>& notices, const QList<Expected>& expected) {
    ASSERT_EQ(notices.size(), expected.size());
    for (qsizetype i = 0; i < notices.size(); ++i) {
        const OruNotice& n = notices.at(i);
        const Expected& e = expected.at(i);
        SCOPED_TRACE(e.title.toStdString());
        EXPECT_EQ(n.title, e.title);
        EXPECT_EQ(n.body,
                  e.title + QStringLiteral(" · en ") + QString::number(e.minutes) + QStringLiteral(" min"));
        EXPECT_EQ(n.urgency, e.urgency);
        EXPECT_EQ(n.scheduledFor, e.start);
    }
}

class CalendarAdapterTest : public ::testing::Test {
protected:
    void SetUp() override { OruStorage::shared().setNoticesEnabled(true); }

    VirtualPlatform p;
    CalendarHome home;
    CalendarAdapter adapter{home.roots()};
};

} // namespace

TEST_F(CalendarAdapterTest, MinutesTitleAndUrgencyAtTheBoundaries) {
    struct Case {
        const char* name;
        qint64 start;
        qint64 end;
        std::optional<QByteArray> summary;
        const char* title;
        qint64 minutes;
        Urgency urgency;
    };
    const Case cases[] = {
        {"in 14 min 59 s", now + 14 * minute + 59, now + hour, "Reunión", "Reunión", 14, Urgency::high},
        {"in 15 min", now + 15 * minute, now + hour, "Reunión", "Reunión", 15, Urgency::medium},
        {"in 59 min 59 s", now + 59 * minute + 59, now + 2 * hour, "Reunión", "Reunión", 59, Urgency::medium},
        {"in 60 min", now + hour, now + 2 * hour, "Reunión", "Reunión", 60, Urgency::low},
        {"started 5 min ago", now - 5 * minute, now + hour, "Reunión", "Reunión", -5, Urgency::high},
        // Toward zero on both sides of now, never down to -1.
        {"started 30 s ago", now - 30, now + hour, "Reunión", "Reunión", 0, Urgency::high},
        {"in 30 s", now + 30, now + hour, "Reunión", "Reunión", 0, Urgency::high},
        {"in 23 h 59 min", now + 24 * hour - minute, now + 25 * hour, "Reunión", "Reunión", 1439,
         Urgency::low},
        {"untitled", now + 20 * minute, now + hour, std::nullopt, "Evento", 20, Urgency::medium},
        {"blank title", now + 20 * minute, now + hour, "   ", "Evento", 20, Urgency::medium},
        {"empty title", now + 20 * minute, now + hour, "", "Evento", 20, Urgency::medium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarHome caseHome;
        caseHome.write("vandoro.tribunex/calendars/personal/event.ics", eventText(c.summary, c.start, c.end));
        CalendarAdapter caseAdapter(caseHome.roots());
        const QList<OruNotice> notices = fetchAll(caseAdapter);
        ASSERT_EQ(notices.size(), 1);
        const OruNotice& n = notices.first();
        EXPECT_EQ(n.source, NoticeSource::calendar);
        EXPECT_EQ(n.title, QString::fromUtf8(c.title));
        EXPECT_EQ(n.body, QString::fromUtf8(c.title) + QStringLiteral(" · en ") + QString::number(c.minutes) +
                              QStringLiteral(" min"));
        EXPECT_EQ(n.urgency, c.urgency);
        EXPECT_EQ(n.scheduledFor, QDateTime::fromSecsSinceEpoch(c.start, Qt::UTC));
        EXPECT_EQ(n.actionLabel, QStringLiteral("Ver en Calendar"));
        EXPECT_EQ(n.actionURL, QUrl(QStringLiteral("ical://")));
        EXPECT_EQ(n.createdAt, QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
        EXPECT_FALSE(n.dismissed);
    }
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(CalendarAdapterTest, OnlyEventsUnderWayOrBeginningWithinADayCount) {
    struct Case {
        const char* name;
        qint64 start;
        qint64 end;
        bool shown;
    };
    const Case cases[] = {
        {"ended a minute ago", now - hour, now - minute, false},
        {"ends right now", now - hour, now, false},
        {"under way until tomorrow", now - 2 * hour, now + 20 * hour, true},
        {"begins now, no length", now, now, true},
        {"begins in exactly 24 h", now + 24 * hour, now + 25 * hour, false},
        {"begins in 25 h", now + 25 * hour, now + 26 * hour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarHome caseHome;
        caseHome.write("vandoro.tribunex/calendars/personal/event.ics", eventText("Partido", c.start, c.end));
        CalendarAdapter caseAdapter(caseHome.roots());
        EXPECT_EQ(fetchAll(caseAdapter).size(), c.shown ? 1 : 0);
    }
}

TEST_F(CalendarAdapterTest, RecurringEventsAreExpandedFromTheirRules) {
    home.place("recurring_events.ics", "vandoro.tribunex/calendars/club/recurring_events.ics");
    // The fortnightly review falls on last and next Thursday, not today; the course's ninth
    // and last session is today; the kit-room shift keeps its 8-hour rhythm from 23:00 on
    // New Year's Day (today's 15:00 shift is over).
    expectNotices(fetchAll(adapter), {{"Reunión semanal", 15 * 60, Urgency::low, utc(5, 29, 9)},
                                      {"Curso de táctica", 90, Urgency::low, utc(5, 28, 19, 30)},
                                      {"Turno de utilería", 5 * 60, Urgency::low, utc(5, 28, 23)},
                                      {"Turno de utilería", 13 * 60, Urgency::low, utc(5, 29, 7)},
                                      {"Turno de utilería", 21 * 60, Urgency::low, utc(5, 29, 15)}});
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(CalendarAdapterTest, TimesInOtherZonesBecomeTheRightMinutes) {
    // Bogotá is 5 h behind UTC and brings its own zone definition; Madrid (2 h ahead in
    // summer) is only named, once plainly and once in the desktop store's prefixed form.
    home.place("bogota_call.ics", "vandoro.tribunex/calendars/trabajo/bogota_call.ics");
    home.place("named_zones.ics", "vandoro.tribunex/calendars/trabajo/named_zones.ics");
    expectNotices(fetchAll(adapter), {{"Llamada con Bogotá", 30, Urgency::medium, utc(5, 28, 18, 30)},
                                      {"Partido en Madrid", 60, Urgency::low, utc(5, 28, 19)},
                                      {"Rueda de prensa", 120, Urgency::low, utc(5, 28, 20)}});
}

TEST_F(CalendarAdapterTest, ZoneNamesThatArePathsOpenNothing) {
    // A real zone (9 hours ahead) planted outside the zone database: were the name followed
    // as a path, the meeting would have been over for hours.
    QFile tokyo(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"));
    if (!tokyo.exists())
        GTEST_SKIP() << "no system zone database";
    ASSERT_TRUE(tokyo.open(QIODevice::ReadOnly));
    const QString planted = home.write("planted/Tokio", tokyo.readAll());
    const QByteArray climb = QByteArray("../").repeated(12) + planted.mid(1).toUtf8();
    for (const QByteArray& tzid : {climb, "/freeassociation.sourceforge.net/" + climb}) {
        SCOPED_TRACE(tzid.toStdString());
        CalendarHome caseHome;
        caseHome.write("vandoro.tribunex/calendars/personal/viaje.ics",
                       calendarText({"BEGIN:VEVENT", "UID:viaje", "DTSTART;TZID=" + tzid + ":20260528T190000",
                                     "DURATION:PT1H", "SUMMARY:Viaje", "END:VEVENT"}));
        CalendarAdapter caseAdapter(caseHome.roots());
        // Read as a floating time: the user's clock (UTC here).
        expectNotices(fetchAll(caseAdapter), {{"Viaje", 60, Urgency::low, utc(5, 28, 19)}});
    }
}

TEST_F(CalendarAdapterTest, AllDayEventsRunFromMidnightToMidnight) {
    home.place("all_day.ics", "evolution/calendar/system/calendar.ics");
    // Yesterday's holiday is over; the congress began yesterday and is still on.
    expectNotices(fetchAll(adapter), {{"Congreso", -(24 + 18) * 60, Urgency::high, utc(5, 27, 0)},
                                      {"Cumpleaños de Lucía", 6 * 60, Urgency::low, utc(5, 29, 0)}});
}

TEST_F(CalendarAdapterTest, ExcludedOccurrencesDoNotAppear) {
    home.place("cancelled_occurrence.ics", "vandoro.tribunex/calendars/club/cancelled_occurrence.ics");
    // Tomorrow's early training and today's yoga (written on Bogotá's clock) are taken out.
    expectNotices(fetchAll(adapter), {{"Entrenamiento", 60, Urgency::low, utc(5, 28, 19)}});
}

TEST_F(CalendarAdapterTest, MovedAndCancelledOccurrencesReplaceTheRulesOnes) {
    home.place("moved_occurrence.ics", "vandoro.tribunex/calendars/club/moved_occurrence.ics");
    expectNotices(fetchAll(adapter), {{"Análisis del rival (movido)", 120, Urgency::low, utc(5, 28, 20)}});
}

TEST_F(CalendarAdapterTest, FilesInPathOrderItemsInFileOrderOccurrencesByTime) {
    home.write("evolution/calendar/system/calendar.ics",
               calendarText({"BEGIN:VEVENT", "UID:b", "DTSTART:" + icalUtc(now + 2 * hour), "SUMMARY:Segundo",
                             "END:VEVENT", "BEGIN:VEVENT", "UID:a", "DTSTART:" + icalUtc(now + hour),
                             "SUMMARY:Primero", "END:VEVENT", "BEGIN:VTODO", "UID:t",
                             "DUE:" + icalUtc(now + hour), "SUMMARY:Tarea", "END:VTODO"}));
    home.write("vandoro.tribunex/calendars/personal/b.ics",
               eventText("Bravo", now + 3 * hour, now + 4 * hour));
    home.write("vandoro.tribunex/calendars/personal/a.ics",
               eventText("Alfa", now + 5 * hour, now + 6 * hour, {"RRULE:FREQ=HOURLY;INTERVAL=8"}));
    // An event kept among the task lists is an event all the same.
    home.write("vandoro.tribunex/tasks/hogar/evento.ics",
               eventText("Suelto", now + 7 * hour, now + 8 * hour));
    home.write("vandoro.tribunex/calendars/personal/.oculto.ics", eventText("Oculto", now, now + hour));
    home.write("vandoro.tribunex/calendars/personal/notas.txt", eventText("Notas", now, now + hour));

    expectNotices(fetchAll(adapter), {{"Segundo", 120, Urgency::low, utc(5, 28, 20)},
                                      {"Primero", 60, Urgency::low, utc(5, 28, 19)},
                                      {"Alfa", 5 * 60, Urgency::low, utc(5, 28, 23)},
                                      {"Alfa", 13 * 60, Urgency::low, utc(5, 29, 7)},
                                      {"Alfa", 21 * 60, Urgency::low, utc(5, 29, 15)},
                                      {"Bravo", 3 * 60, Urgency::low, utc(5, 28, 21)},
                                      {"Suelto", 7 * 60, Urgency::low, utc(5, 29, 1)}});
}

TEST_F(CalendarAdapterTest, MalformedFileGivesNothingAndOneLineWhileTheOthersCount) {
    const QByteArray good = eventText("Bueno", now + hour, now + 2 * hour);
    const QByteArray event =
        "BEGIN:VEVENT\r\nUID:x\r\nDTSTART:" + icalUtc(now + hour) + "\r\nSUMMARY:Malo\r\n";
    struct Case {
        const char* name;
        QByteArray text;
    };
    const Case cases[] = {
        {"cut short", event},
        {"no calendar object", event + "END:VEVENT\r\n"},
        {"not iCalendar at all", "Reunión mañana a las 10\n"},
        {"empty", ""},
        {"start that is no date",
         calendarText({"BEGIN:VEVENT", "UID:x", "DTSTART:mañana", "SUMMARY:Malo", "END:VEVENT"})},
        {"rule that is no rule", calendarText({"BEGIN:VEVENT", "UID:x", "DTSTART:" + icalUtc(now + hour),
                                               "RRULE:FREQ=A_VECES", "SUMMARY:Malo", "END:VEVENT"})},
        {"event without a start", calendarText({"BEGIN:VEVENT", "UID:x", "SUMMARY:Malo", "END:VEVENT"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.log.clear();
        CalendarHome caseHome;
        caseHome.write("evolution/calendar/system/calendar.ics", good);
        const QString bad = caseHome.write("vandoro.tribunex/calendars/personal/malo.ics", c.text);
        caseHome.write("vandoro.tribunex/calendars/personal/otro.ics", good);
        CalendarAdapter caseAdapter(caseHome.roots());
        const QList<OruNotice> notices = fetchAll(caseAdapter);
        ASSERT_EQ(notices.size(), 2);
        EXPECT_EQ(notices.at(0).title, QStringLiteral("Bueno"));
        EXPECT_EQ(notices.at(1).title, QStringLiteral("Bueno"));
        EXPECT_EQ(p.log.lines(), QStringList{QStringLiteral("[Calendar] archivo mal formado: ") + bad});
    }
}

TEST_F(CalendarAdapterTest, MalformedFixtureIsLoggedOnceAndTheRestCounts) {
    const QString bad = home.place("malformed.ics", "vandoro.tribunex/calendars/club/malformed.ics");
    home.place("bogota_call.ics", "vandoro.tribunex/calendars/club/bogota_call.ics");
    expectNotices(fetchAll(adapter), {{"Llamada con Bogotá", 30, Urgency::medium, utc(5, 28, 18, 30)}});
    EXPECT_EQ(p.log.lines(), QStringList{QStringLiteral("[Calendar] archivo mal formado: ") + bad});
}

TEST_F(CalendarAdapterTest, PropertiesTheParserDoesNotKnowAreIgnored) {
    home.write("vandoro.tribunex/calendars/personal/raro.ics",
               eventText("Con extras", now + hour, now + 2 * hour, {"COLOR:turquoise", "X-OTRA-COSA:1"}));
    expectNotices(fetchAll(adapter), {{"Con extras", 60, Urgency::low, utc(5, 28, 19)}});
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST_F(CalendarAdapterTest, OversizedFileIsNotReadWhole) {
    const QString big = home.write("vandoro.tribunex/calendars/personal/enorme.ics", "BEGIN:VCALENDAR\r\n");
    QFile file(big);
    ASSERT_TRUE(file.resize(32LL * 1024 * 1024 + 1));
    home.write("vandoro.tribunex/calendars/personal/normal.ics",
               eventText("Normal", now + hour, now + 2 * hour));
    expectNotices(fetchAll(adapter), {{"Normal", 60, Urgency::low, utc(5, 28, 19)}});
    EXPECT_EQ(p.log.lines(), QStringList{QStringLiteral("[Calendar] archivo demasiado grande: ") + big});
}

namespace {

// One event of a file of many, titled by its UID.
QList<QByteArray> ruledEvent(const QByteArray& uid, qint64 start, qint64 end, const QByteArray& rule) {
    return {"BEGIN:VEVENT",
            "UID:" + uid + "@tribunex.test",
            "DTSTAMP:20260501T000000Z",
            "DTSTART:" + icalUtc(start),
            "DTEND:" + icalUtc(end),
            "SUMMARY:" + uid,
            "RRULE:" + rule,
            "END:VEVENT"};
}

QList<QByteArray> plainEvent(const QByteArray& title, qint64 start, qint64 end) {
    return {"BEGIN:VEVENT", "UID:" + title + "@tribunex.test", "DTSTART:" + icalUtc(start),
            "DTEND:" + icalUtc(end), "SUMMARY:" + title, "END:VEVENT"};
}

} // namespace

// The library searched for the next occurrence of a rule that can never match ("every second
// of 30 February") up to the year 2582 within one call: one such line in a file hung every fetch.
TEST_F(CalendarAdapterTest, RulesThatNeverMatchEndAtTheWindow) {
    struct Case {
        const char* name;
        qint64 start;
        QByteArray rule;
        QList<Expected> expected;
    };
    const Expected meeting{"Reunión", 20, Urgency::medium, utc(5, 28, 18, 20)};
    const QList<Case> cases{
        {"by the second, begun an hour ago", now - hour, "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30",
         {{"nunca", -60, Urgency::high, utc(5, 28, 17)}, meeting}},
        {"by the minute, begun a year ago", now - 365 * 24 * hour, "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30",
         {meeting}},
        {"by the hour, begun two days ago", now - 48 * hour, "FREQ=HOURLY;BYMONTH=4;BYMONTHDAY=31", {meeting}},
        {"daily with a count", now - 365 * 24 * hour, "FREQ=DAILY;COUNT=3;BYMONTH=2;BYMONTHDAY=30", {meeting}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> lines = ruledEvent("nunca", c.start, c.start + 2 * hour, c.rule);
        lines += plainEvent("Reunión", now + 20 * minute, now + hour);
        home.write("vandoro.tribunex/calendars/personal/nunca.ics", calendarText(lines));
        expectNotices(fetchAll(adapter), c.expected);
        EXPECT_TRUE(p.log.lines().isEmpty()) << p.log.lines().join('\n').toStdString();
    }
}

// Many rules that are each affordable still multiplied their cost: a file of a few kilobytes
// stalled every fetch for seconds or minutes. A single line could also ask for an event every
// second, hundreds of thousands of notices. Past a budget for the whole file, or past
// thousands of occurrences in the day, the file gives nothing and one line; an ordinary large
// calendar stays far below both.
TEST_F(CalendarAdapterTest, FileWhoseRulesCostTooMuchGivesNothingAndOneLine) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        qsizetype notices;
        QString line;
    };
    const QString tooCostly = QStringLiteral("[Calendar] archivo con repeticiones demasiado costosas: ");
    const QString tooMany = QStringLiteral("[Calendar] archivo con demasiadas ocurrencias: ");
    QList<QByteArray> fruitless, hourlyBySecond, ordinary;
    for (int i = 0; i < 20; ++i)
        fruitless += ruledEvent("nunca" + QByteArray::number(i), now - 30 * 24 * hour, now - 29 * 24 * hour,
                                "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30");
    fruitless += plainEvent("Reunión", now + 20 * minute, now + hour);
    // Once an hour, but looked for second by second.
    for (int i = 0; i < 6; ++i)
        hourlyBySecond += ruledEvent("tic" + QByteArray::number(i), now - 2 * hour, now - 2 * hour + 1,
                                     "FREQ=SECONDLY;BYMINUTE=" + QByteArray::number(i) + ";BYSECOND=0");
    // Three hundred daily meetings for more than a year, each at its own minute.
    for (int i = 0; i < 300; ++i) {
        const qint64 start = now - 300 * 24 * hour + (i + 1) * minute;
        ordinary += ruledEvent("diaria" + QByteArray::number(i), start, start + 30 * minute, "FREQ=DAILY;COUNT=400");
    }
    const QList<Case> cases{
        {"rules the library finds no occurrence of", fruitless, 0, tooCostly},
        {"rules walked second by second", hourlyBySecond, 0, tooCostly},
        {"an event every second", ruledEvent("tic", now - 2 * hour, now - 2 * hour + 1, "FREQ=SECONDLY"), 0,
         tooMany},
        {"an ordinary large calendar", ordinary, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.log.clear();
        const QString path =
            home.write("vandoro.tribunex/calendars/personal/costoso.ics", calendarText(c.lines));
        EXPECT_EQ(fetchAll(adapter).size(), c.notices);
        EXPECT_EQ(p.log.lines(), c.line.isEmpty() ? QStringList() : QStringList{c.line + path});
    }
}

TEST_F(CalendarAdapterTest, ReadsTheUsersDataDirectoryByDefault) {
    home.write("evolution/calendar/system/calendar.ics", eventText("Local", now + hour, now + 2 * hour));
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.root().toUtf8());
    CalendarAdapter byDefault;
    const QList<OruNotice> notices = fetchAll(byDefault);
    if (hadPrevious)
        qputenv("XDG_DATA_HOME", previous);
    else
        qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(byDefault.sourceName(), QStringLiteral("Calendar"));
    expectNotices(notices, {{"Local", 60, Urgency::low, utc(5, 28, 19)}});
}
