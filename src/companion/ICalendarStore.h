#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's own calendars and task lists on this machine, read from iCalendar files:
//
//   <evolution>/calendar/<source>/calendar.ics   local calendars of the desktop's calendar store
//   <evolution>/tasks/<source>/tasks.ics         its local task lists
//   <own>/calendars/<folder>/*.ics               folders of ours with one item per file
//   <own>/tasks/<folder>/*.ics
//
// Every file is read for both kinds of item: an event counts as an event and a task as a
// task wherever it is stored, since nothing stops a calendar file from holding tasks.
// Files are read in path order and items in the order the file lists them.
//
// A file that cannot be read, is no iCalendar object, or holds a value the parser had to
// throw away (a date, a recurrence rule) gives nothing at all, and the reader logs one line
// for it: half an event (a weekly meeting without its rule) would be worse than none. So does
// a file whose recurrence rules would take the library too long to walk, or that gives
// thousands of occurrences in the window.
// Properties the parser does not know are ignored, as iCalendar asks.
class ICalendarStore {
public:
    struct Roots {
        QString evolution;
        QString own;

        // <dataHome>/evolution and <dataHome>/vandoro.tribunex.
        static Roots under(const QString& dataHome);
        // Under the user's data directory ($XDG_DATA_HOME, usually ~/.local/share).
        static Roots standard();
    };

    // One occurrence of an event, in seconds since 1970-01-01 00:00:00 UTC.
    struct Occurrence {
        // None when the event has no summary, or only blanks.
        std::optional<QString> title;
        qint64 start = 0;
        // Never before the start.
        qint64 end = 0;
    };

    struct Task {
        std::optional<QString> title;
        // From DUE, or from DTSTART plus DURATION; none for an undated task.
        std::optional<qint64> due;
        bool completed = false;
        bool cancelled = false;
    };

    explicit ICalendarStore(Roots roots = Roots::standard());

    const Roots& roots() const { return roots_; }

    // Every file the store would read now, sorted by path.
    QStringList files() const;

    // The occurrences of every event that overlap [from, to): an event under way at `from`
    // counts. Recurring events are expanded (RRULE, RDATE) less their exceptions (EXDATE, an
    // occurrence moved elsewhere by a RECURRENCE-ID); cancelled events and occurrences give
    // nothing. By file, then by event, then by start. Diagnostics begin with `logPrefix`.
    QList<Occurrence> occurrences(double from, double to, const QString& logPrefix) const;

    // Every task, finished or not, in store order.
    QList<Task> tasks(const QString& logPrefix) const;

private:
    Roots roots_;
};
