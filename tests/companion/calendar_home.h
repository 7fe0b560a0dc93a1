#pragma once

#include "companion/ICalendarStore.h"
#include "companion/NoticeAdapter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A user's data directory of its own for one test, where calendar files are laid out as
// the desktop keeps them.
class CalendarHome {
public:
    CalendarHome() { EXPECT_TRUE(dir_.isValid()); }

    QString root() const { return dir_.path(); }
    ICalendarStore::Roots roots() const { return ICalendarStore::Roots::under(dir_.path()); }

    // Writes `bytes` at `relative`, making the folders on the way; answers the full path.
    QString write(const QString& relative, const QByteArray& bytes) const {
        const QString path = dir_.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    // Copies the fixture file `name` to `relative`.
    QString place(const QString& name, const QString& relative) const {
        QFile fixture(fixturesDirectory() + QLatin1Char('/') + name);
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly)) << fixture.fileName().toStdString();
        return write(relative, fixture.readAll());
    }

    static QString fixturesDirectory() {
        const QString configured = qEnvironmentVariable("TRIBUNEX_TEST_FIXTURES");
        if (!configured.isEmpty())
            return configured;
        // Run by hand rather than through CTest: the fixtures beside this file.
        return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures");
    }

private:
    QTemporaryDir dir_;
};

// iCalendar's UTC form of a time given in seconds since 1970.
inline QByteArray icalUtc(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

// A calendar object holding `lines` (one item's properties, BEGIN and END included).
inline QByteArray calendarText(const QList<QByteArray>& lines) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tribunex//tests//ES\r\n";
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

inline QByteArray eventText(const std::optional<QByteArray>& summary, qint64 start, qint64 end,
                            const QList<QByteArray>& extra = {}) {
    QList<QByteArray> lines{"BEGIN:VEVENT", "UID:" + icalUtc(start) + "@tribunex.test",
                            "DTSTAMP:20260501T000000Z", "DTSTART:" + icalUtc(start), "DTEND:" + icalUtc(end)};
    if (summary)
        lines.append("SUMMARY:" + *summary);
    lines.append(extra);
    lines.append("END:VEVENT");
    return calendarText(lines);
}

// Runs one fetch, checking that the adapter answers exactly once and during the call.
inline QList<OruNotice> fetchAll(NoticeAdapter& adapter) {
    int calls = 0;
    QList<OruNotice> notices;
    adapter.fetchNotices([&](platform::Result<QList<OruNotice>> result) {
        ++calls;
        EXPECT_TRUE(result.ok()) << result.error().description.toStdString();
        if (result.ok())
            notices = std::move(result).value();
    });
    EXPECT_EQ(calls, 1) << adapter.sourceName().toStdString();
    return notices;
}

template <class Adapter> std::optional<bool> accessOf(Adapter& adapter) {
    std::optional<bool> granted;
    int calls = 0;
    adapter.requestAccess([&](platform::Result<bool> result) {
        ++calls;
        if (result.ok())
            granted = *result;
    });
    EXPECT_EQ(calls, 1);
    return granted;
}
