/*
 * Checks how notice links are sorted into routes and opened, how desktop Exec lines are split into
 * arguments, and how due times are worded. FakeDesktop provides the three callbacks
 * NoticeUrlOpener is built from and records each request, so a test can see which path a link took
 * and make any path fail. The last test moves on to NoticeRow's relative time text, measured
 * against a fixed now.
 */
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "ui/NoticeRow.h"
#include "ui/NoticeUrlOpener.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Route = NoticeUrlOpener::Route;

// Records what would have reached the desktop.
struct FakeDesktop {
    // The handler id returned for any MIME lookup; nullopt stands for no calendar application
    // being registered.
    std::optional<QString> calendarApp = QStringLiteral("org.example.Agenda.desktop");
    // Result of both the launch callback and the URL callback, so this one flag makes either path
    // fail.
    bool opens = true;
    QStringList asked, launched;
    QList<QUrl> urls;

    NoticeUrlOpener opener() {
        // Callbacks in order: find the application for a MIME type, launch an application by id,
        // and open a URL with the desktop's default handler.
        return NoticeUrlOpener({[this](const QString& mime) {
                                    asked.append(mime);
                                    return calendarApp;
                                },
                                [this](const QString& id) {
                                    launched.append(id);
                                    return opens;
                                },
                                [this](const QUrl& url) {
                                    urls.append(url);
                                    return opens;
                                }});
    }
};

// Calendar and task-list schemes go to the calendar application, and web and mail links to the
// default handler; files, script links, unknown schemes and the empty URL are refused.
TEST(NoticeUrlOpenerTest, CalendarAndTaskLinksOpenTheCalendarOthersTheDesktopsHandlerOrNothing) {
    const struct {
        const char* url;
        Route route;
    } cases[] = {
        {"ical://", Route::calendarApplication},
        {"x-apple-reminderkit://REMCDReminder/1234", Route::calendarApplication},
        {"https://example.org/partido", Route::defaultHandler},
        {"http://example.org", Route::defaultHandler},
        {"mailto:ana@example.org", Route::defaultHandler},
        {"file:///home/ana/.local/bin/algo.desktop", Route::refused},
        {"javascript:alert(1)", Route::refused},
        {"zoommtg://join?id=1", Route::refused},
        {"", Route::refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(NoticeUrlOpener::route(QUrl(QString::fromLatin1(c.url))), c.route);
    }
}

TEST(NoticeUrlOpenerTest, OpensThroughTheRightDoorAndLogsWhenNoneOpens) {
    VirtualPlatform p;
    const QString line = QStringLiteral("[Oru] no hay aplicación para abrir ");
    {
        FakeDesktop desktop;
        // A calendar-route link asks only for the text/calendar handler and launches the id it
        // gets back; the URL callback is not used.
        EXPECT_TRUE(desktop.opener().open(QUrl(QStringLiteral("x-apple-reminderkit://"))));
        EXPECT_EQ(desktop.asked, QStringList{QStringLiteral("text/calendar")});
        EXPECT_EQ(desktop.launched, QStringList{QStringLiteral("org.example.Agenda.desktop")});
        EXPECT_TRUE(desktop.urls.isEmpty());
        EXPECT_TRUE(desktop.opener().open(QUrl(QStringLiteral("https://example.org"))));
        EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});
        // Success on either route writes nothing to the log.
        EXPECT_TRUE(p.log.lines().isEmpty());
    }
    // In the last case the https link takes the default-handler route, so only opens=false matters
    // and calendarApp is never asked for.
    const struct {
        const char* name;
        const char* url;
        std::optional<QString> calendarApp;
        bool opens;
    } failures[] = {
        {"unknown scheme", "zoommtg://join?id=1", QStringLiteral("a.desktop"), true},
        {"no calendar application", "ical://", std::nullopt, true},
        {"calendar does not start", "ical://", QStringLiteral("a.desktop"), false},
        {"no handler for the link", "https://example.org", std::nullopt, false},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the expectation sees only that case's line.
        p.log.clear();
        FakeDesktop desktop;
        desktop.calendarApp = c.calendarApp;
        desktop.opens = c.opens;
        EXPECT_FALSE(desktop.opener().open(QUrl(QString::fromLatin1(c.url))));
        // Each failure returns false and logs exactly one line: the fixed prefix followed by the
        // URL as given.
        EXPECT_EQ(p.log.lines(), QStringList{line + QString::fromLatin1(c.url)});
    }
}

TEST(NoticeUrlOpenerTest, TheExecLineLosesItsFieldCodesAndKeepsItsQuotedArguments) {
    const struct {
        const char* exec;
        QStringList arguments;
    } cases[] = {
        {"gnome-calendar %U", {"gnome-calendar"}},
        {"\"/opt/Mi Agenda/agenda\" --nueva %f", {"/opt/Mi Agenda/agenda", "--nueva"}},
        {"agenda --zoom=100%% %i", {"agenda", "--zoom=100%"}},
        {"", {}},
    };
    // Field codes such as %U, %f and %i are dropped, %% becomes a literal %, and a double-quoted
    // path that contains a space stays one argument; an empty line gives no arguments.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(NoticeUrlOpener::execArguments(QString::fromLatin1(c.exec)), c.arguments);
    }
}

TEST(NoticeRowTest, DueTimesReadAsShortSpanishPhrases) {
    // Now is fixed at 18:00 UTC, so the day words follow calendar days: 26 h later falls on the
    // next day and 30 h earlier on the previous day.
    const QDateTime now(QDate(2026, 5, 28), QTime(18, 0), QTimeZone::utc());
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {20, "ahora"},
        {12 * 60, "en 12 min"},
        {-5 * 60, "hace 5 min"},
        {2 * 3600, "en 2 h"},
        {-3 * 3600, "hace 3 h"},
        {59 * 60 + 50, "en 1 h"},
        {26 * 3600, "mañana"},
        {-30 * 3600, "ayer"},
        {3 * 86400, "en 3 días"},
        {-5 * 86400, "hace 5 días"},
    };
    // 20 s reads as "ahora", and 59 min 50 s is expected as "en 1 h" rather than as a count of
    // minutes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(NoticeRow::relativeTimeText(now.addSecs(c.seconds), now), QString::fromUtf8(c.text));
    }
}

} // namespace
