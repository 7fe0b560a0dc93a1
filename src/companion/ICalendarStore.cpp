#include "companion/ICalendarStore.h"

#include "platform/Log.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <libical/ical.h>
#include <memory>
#include <vector>

namespace {

// A local calendar of many years runs to a few megabytes. A file far beyond that is no
// calendar of the user's, and reading it whole would stall the main thread.
constexpr qint64 maxFileBytes = 32LL * 1024 * 1024;
// A rule with COUNT, or repeating more often than daily, is walked from its first
// occurrence; this bounds the walk so that a pathological file cannot hang a fetch.
constexpr int maxRuleSteps = 100000;
// The library looks for each occurrence one candidate time after another (every second of a
// rule that repeats by the second), also through the stretches its BY parts leave out, all
// within one call: "every second of 30 February" would have it search up to the year 2582.
// Steps below count those candidate times. A rule that would examine more than maxRuleSteps
// of them on its way to the window is not walked, and the rules of one file may examine
// maxFileSteps in all: past that the file gives nothing, as one that cannot be read.
constexpr qint64 maxFileSteps = 5LL * maxRuleSteps;
// A rule the library finds no first occurrence for at all has had it search every month or
// year up to the year 20000 first.
constexpr qint64 fruitlessRuleSteps = maxRuleSteps / 2;
// No one has thousands of appointments in a day; a file that gives that many (one line can
// ask for an event every second) is not read either, rather than flooding the notices.
constexpr qsizetype maxFileOccurrences = 5000;
constexpr qint64 secondsPerDay = 86400;

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using IteratorPtr = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// The library walks children and properties with one cursor per component, which a nested
// walk over the same component would move; collecting them first keeps every walk apart.
QList<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind) {
    QList<icalcomponent*> list;
    icalcompiter it = icalcomponent_begin_component(parent, kind);
    for (icalcomponent* child = icalcompiter_deref(&it); child; child = icalcompiter_next(&it))
        list.append(child);
    return list;
}

QList<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind) {
    QList<icalproperty*> list;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        list.append(p);
    return list;
}

icalproperty* property(icalcomponent* component, icalproperty_kind kind) {
    return icalcomponent_get_first_property(component, kind);
}

std::optional<QString> titleOf(icalcomponent* item) {
    const char* summary = icalcomponent_get_summary(item);
    if (!summary)
        return std::nullopt;
    const QString text = QString::fromUtf8(summary);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QDate dateOf(const icaltimetype& time) {
    return QDate(time.year, time.month, time.day);
}

// The system database's name for a zone a file only names, or nothing. The library opens
// <zoneinfo>/<name> for a name it does not list, so a name that is a path
// ("../../../dev/stdin", from an invitation someone sent) would have it read, or wait on,
// any file at all: only plain zone names pass.
QByteArray systemZoneName(const char* tzid) {
    QByteArray name(tzid);
    // The desktop calendar store writes its zones under its own prefix.
    for (const char* prefix :
         {"/freeassociation.sourceforge.net/Tzfile/", "/freeassociation.sourceforge.net/"}) {
        if (name.startsWith(prefix)) {
            name = name.mid(qstrlen(prefix));
            break;
        }
    }
    if (name.isEmpty() || name.size() > 64)
        return {};
    for (const QByteArray& part : name.split('/')) {
        if (part.isEmpty())
            return {};
        for (const char c : part) {
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '+';
            if (!plain)
                return {};
        }
    }
    return name;
}

// The zone a time is written in; null for a whole day or a floating time, which belong to
// whatever zone the user is in.
icaltimezone* zoneOf(icalproperty* prop, const icaltimetype& time, icalcomponent* calendar) {
    if (time.is_date)
        return nullptr;
    if (icaltime_is_utc(time))
        return icaltimezone_get_utc_timezone();
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || !*tzid)
        return nullptr;
    // The file's own definition wins; a zone it only names ("Europe/Madrid", or the desktop
    // store's prefixed form) comes from the system's zone database. A name found nowhere
    // leaves the time floating rather than dropping the event.
    if (icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid))
        return zone;
    const QByteArray name = systemZoneName(tzid);
    return name.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(name.constData());
}

std::optional<qint64> localSeconds(const QDate& date, const QTime& time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local.toSecsSinceEpoch();
}

std::optional<qint64> utcSeconds(const icaltimetype& time, icaltimezone* zone) {
    if (icaltime_is_null_time(time))
        return std::nullopt;
    if (!time.is_date && zone)
        return static_cast<qint64>(icaltime_as_timet_with_zone(time, zone));
    // A whole day begins at the user's midnight; a floating time is read on the user's clock.
    return localSeconds(dateOf(time),
                        time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second));
}

// The same instant written on the wall clock of `zone` (the user's when null).
icaltimetype fieldsAt(qint64 seconds, bool isDate, icaltimezone* zone) {
    if (zone) {
        icaltimetype time = icaltime_from_timet_with_zone(static_cast<time_t>(seconds), isDate, zone);
        time.zone = zone;
        return time;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.is_date = isDate;
    if (!isDate) {
        time.hour = local.time().hour();
        time.minute = local.time().minute();
        time.second = local.time().second();
    }
    return time;
}

// Parse errors the library records in place of what it threw away. A property name it does
// not know is harmless and ignored; a value or a component it could not read is data lost.
bool lostData(icalcomponent* component) {
    for (icalproperty* error : properties(component, ICAL_XLICERROR_PROPERTY)) {
        icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
        if (!type)
            continue;
        const icalparameter_xlicerrortype kind = icalparameter_get_xlicerrortype(type);
        // An empty value ("SUMMARY:", as some programs write an untitled event) is reported
        // the same way, yet nothing was there to lose.
        const QByteArray message = icalproperty_get_xlicerror(error);
        if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR && message.startsWith("No value for "))
            continue;
        if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR || kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR)
            return true;
    }
    for (icalcomponent* child : children(component, ICAL_ANY_COMPONENT))
        if (lostData(child))
            return true;
    return false;
}

struct CalendarFile {
    ComponentPtr root;
    QList<icalcomponent*> calendars;
};

// Up to `limit` bytes, a piece at a time: one read of the whole limit would have the file
// class reserve all 32 MB for every calendar, however small.
QByteArray readAtMost(QFile& file, qint64 limit) {
    constexpr qint64 piece = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() < limit) {
        const QByteArray chunk = file.read(std::min(piece, limit - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

std::optional<CalendarFile> readCalendarFile(const QString& path, const QString& logPrefix) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::log(logPrefix + QStringLiteral(" archivo ilegible: ") + path);
        return std::nullopt;
    }
    const QByteArray bytes = readAtMost(file, maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        platform::log(logPrefix + QStringLiteral(" archivo ilegible: ") + path);
        return std::nullopt;
    }
    if (bytes.size() > maxFileBytes) {
        platform::log(logPrefix + QStringLiteral(" archivo demasiado grande: ") + path);
        return std::nullopt;
    }

    CalendarFile parsed;
    parsed.root.reset(icalparser_parse_string(bytes.constData()));
    if (icalcomponent* root = parsed.root.get()) {
        if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
            parsed.calendars.append(root);
        else if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT)
            parsed.calendars = children(root, ICAL_VCALENDAR_COMPONENT);
    }
    bool wellFormed = !parsed.calendars.isEmpty() && !lostData(parsed.root.get());
    for (icalcomponent* calendar : std::as_const(parsed.calendars))
        for (icalcomponent* event : children(calendar, ICAL_VEVENT_COMPONENT))
            wellFormed = wellFormed && property(event, ICAL_DTSTART_PROPERTY) != nullptr;
    if (!wellFormed) {
        platform::log(logPrefix + QStringLiteral(" archivo mal formado: ") + path);
        return std::nullopt;
    }
    return parsed;
}

// Appends <folder>/<any>/<pattern>.
void appendMatching(QStringList& files, const QString& folder, const QString& pattern) {
    const QDir base(folder);
    const QStringList patterns{pattern};
    for (const QString& sub : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(base.filePath(sub));
        for (const QString& name : dir.entryList(patterns, QDir::Files))
            files.append(dir.filePath(name));
    }
}

// One start of an event: as written on its wall clock, and as an instant.
struct Start {
    icaltimetype time;
    qint64 at;
};

// Occurrences an event no longer has at the times first given.
struct Exceptions {
    QSet<qint64> instants;
    // Exceptions written as a day take out whatever starts on that day.
    QSet<QDate> days;

    void add(icalproperty* prop, const icaltimetype& time, icalcomponent* calendar) {
        if (time.is_date) {
            days.insert(dateOf(time));
        } else if (auto at = utcSeconds(time, zoneOf(prop, time, calendar))) {
            instants.insert(*at);
        }
    }
    bool covers(const Start& start) const {
        return instants.contains(start.at) || days.contains(dateOf(start.time));
    }
};

// How long each occurrence lasts: whole days for a day's event (so that it ends at the
// user's midnight whatever the day's length), seconds otherwise.
struct Length {
    qint64 days = 0;
    qint64 seconds = 0;

    qint64 endOf(const Start& start) const {
        if (start.time.is_date)
            return localSeconds(dateOf(start.time).addDays(days), QTime(0, 0)).value_or(start.at);
        return start.at + seconds;
    }
    qint64 roughSeconds() const { return days * secondsPerDay + seconds; }
};

Length lengthOf(icalcomponent* event, const Start& start, icalcomponent* calendar) {
    Length length;
    const bool wholeDays = start.time.is_date;
    if (icalproperty* endProp = property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = icalproperty_get_dtend(endProp);
        if (wholeDays && end.is_date) {
            length.days = dateOf(start.time).daysTo(dateOf(end));
        } else if (auto endAt = utcSeconds(end, zoneOf(endProp, end, calendar))) {
            const qint64 seconds = *endAt - start.at;
            if (wholeDays)
                length.days = (seconds + secondsPerDay - 1) / secondsPerDay;
            else
                length.seconds = seconds;
        }
    } else if (icalproperty* durationProp = property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = icalproperty_get_duration(durationProp);
        if (!icaldurationtype_is_bad_duration(duration)) {
            const qint64 seconds = icaldurationtype_as_int(duration);
            if (wholeDays)
                length.days = (seconds + secondsPerDay - 1) / secondsPerDay;
            else
                length.seconds = seconds;
        }
    } else if (wholeDays) {
        // A day's event without an end takes that day.
        length.days = 1;
    }
    length.days = std::max<qint64>(length.days, 0);
    length.seconds = std::max<qint64>(length.seconds, 0);
    return length;
}

bool isCancelled(icalcomponent* item) {
    return icalcomponent_get_status(item) == ICAL_STATUS_CANCELLED;
}

QString uidOf(icalcomponent* item) {
    const char* uid = icalcomponent_get_uid(item);
    return uid ? QString::fromUtf8(uid) : QString();
}

// Occurrences that an event of the same UID moved elsewhere (or cancelled) with a
// RECURRENCE-ID, gathered over the whole file.
QHash<QString, Exceptions> movedOccurrences(const CalendarFile& file) {
    QHash<QString, Exceptions> moved;
    for (icalcomponent* calendar : file.calendars)
        for (icalcomponent* event : children(calendar, ICAL_VEVENT_COMPONENT))
            if (icalproperty* prop = property(event, ICAL_RECURRENCEID_PROPERTY);
                prop && !uidOf(event).isEmpty())
                moved[uidOf(event)].add(prop, icalproperty_get_recurrenceid(prop), calendar);
    return moved;
}

// What reading the events of one file has cost so far: candidate times examined for its
// rules, and whether it gave too many occurrences.
struct StepBudget {
    qint64 spent = 0;
    bool exhausted = false;
    bool tooManyOccurrences = false;

    bool stopped() const { return exhausted || tooManyOccurrences; }

    bool affords(qint64 steps) {
        if (spent + steps > maxFileSteps)
            exhausted = true;
        return !exhausted;
    }
    void charge(qint64 steps) {
        spent += steps;
        if (spent > maxFileSteps)
            exhausted = true;
    }
};

// The shortest time, in seconds, between two candidate times the library examines for a
// rule: its period, or less when a BY part names smaller units (BYHOUR on a daily rule).
qint64 candidateSpacing(const icalrecurrencetype& rule) {
    const auto named = [](const short* values) { return values[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    qint64 period = secondsPerDay;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        period = 1;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        period = 60;
        break;
    case ICAL_HOURLY_RECURRENCE:
        period = 3600;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        period = 7 * secondsPerDay;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        period = 28 * secondsPerDay;
        break;
    case ICAL_YEARLY_RECURRENCE:
        period = 365 * secondsPerDay;
        break;
    default:
        break;
    }
    qint64 spacing = period * std::max<qint64>(rule.interval, 1);
    if (named(rule.by_month))
        spacing = std::min(spacing, 28 * secondsPerDay);
    if (named(rule.by_week_no) || named(rule.by_year_day) || named(rule.by_month_day) || named(rule.by_day))
        spacing = std::min(spacing, secondsPerDay);
    if (named(rule.by_hour))
        spacing = std::min<qint64>(spacing, 3600);
    if (named(rule.by_minute))
        spacing = std::min<qint64>(spacing, 60);
    if (named(rule.by_second))
        spacing = 1;
    return spacing;
}

// The starts a recurrence rule gives before `to`, from about `earliest` on.
void appendRuleStarts(std::vector<Start>& starts, icalrecurrencetype rule, const icaltimetype& first,
                      qint64 firstAt, icaltimezone* zone, qint64 earliest, double to, StepBudget& budget) {
    // The walk ends an hour past the window whatever the rule's own end: nothing later is
    // wanted, and the search for it could go on for centuries.
    const qint64 cutAt = static_cast<qint64>(std::ceil(to)) + 3600;
    qint64 endAt = cutAt;
    if (!icaltime_is_null_time(rule.until)) {
        icaltimezone* untilZone =
            rule.until.is_date ? nullptr
                               : (icaltime_is_utc(rule.until) ? icaltimezone_get_utc_timezone() : zone);
        const auto untilAt = utcSeconds(rule.until, untilZone);
        if (untilAt && *untilAt < earliest)
            return;
        if (untilAt && *untilAt < cutAt)
            endAt = *untilAt;
    }
    if (endAt == cutAt)
        rule.until = fieldsAt(cutAt, first.is_date, zone);

    // Walking a years-old weekly meeting from its first week would cost a step per week on
    // every fetch; without COUNT the walk can begin near the window. The library loses the
    // phase of an interval shorter than a day when it does so (every 8 hours from 23:00
    // comes out at 01:00, 09:00, 17:00), so those rules are walked from the start.
    const bool fastForwards = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
                              rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
    const bool startsNearWindow = fastForwards && rule.count == 0 && earliest > firstAt;
    const qint64 beginAt = startsNearWindow ? earliest : firstAt;
    const qint64 spacing = candidateSpacing(rule);
    const auto stepsTo = [&](qint64 at) { return at > beginAt ? (at - beginAt) / spacing + 1 : 1; };
    const qint64 estimate = stepsTo(endAt);
    if (estimate > maxRuleSteps || !budget.affords(estimate))
        return;

    IteratorPtr iterator(icalrecur_iterator_new(rule, first));
    // The library refuses to move a walk only when it finds nothing from there on.
    if (iterator && startsNearWindow &&
        !icalrecur_iterator_set_start(iterator.get(), fieldsAt(earliest, first.is_date, zone)))
        iterator.reset();
    if (!iterator) {
        budget.charge(fruitlessRuleSteps);
        return;
    }

    // Charged as far as the walk went: to the last time the library gave, unless it stopped
    // giving (at the end of the rule or of the walk), which may have cost it the whole way.
    qint64 lastAt = beginAt;
    int given = 0;
    bool searchedToTheEnd = false;
    for (int step = 0; step < maxRuleSteps; ++step) {
        const icaltimetype time = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(time)) {
            searchedToTheEnd = rule.count == 0 || given < rule.count;
            break;
        }
        ++given;
        const auto at = utcSeconds(time, zone);
        if (!at)
            continue;
        lastAt = std::max(lastAt, *at);
        if (static_cast<double>(*at) >= to)
            break;
        if (*at >= earliest)
            starts.push_back({time, *at});
    }
    budget.charge(searchedToTheEnd ? estimate : std::max<qint64>(stepsTo(lastAt), given));
}

void appendOccurrences(QList<ICalendarStore::Occurrence>& out, icalcomponent* event, icalcomponent* calendar,
                       const Exceptions* moved, double from, double to, StepBudget& budget) {
    if (isCancelled(event))
        return;
    icalproperty* startProp = property(event, ICAL_DTSTART_PROPERTY);
    if (!startProp)
        return;
    icaltimetype firstTime = icalproperty_get_dtstart(startProp);
    icaltimezone* zone = zoneOf(startProp, firstTime, calendar);
    if (zone)
        firstTime.zone = zone;
    const auto firstAt = utcSeconds(firstTime, zone);
    if (!firstAt)
        return;
    const Start first{firstTime, *firstAt};
    const Length length = lengthOf(event, first, calendar);
    const std::optional<QString> title = titleOf(event);

    const auto take = [&](const Start& start) {
        const qint64 end = length.endOf(start);
        const bool beforeEnd = static_cast<double>(start.at) < to;
        const bool notOver = static_cast<double>(end) > from || static_cast<double>(start.at) >= from;
        if (!beforeEnd || !notOver)
            return;
        if (out.size() >= maxFileOccurrences)
            budget.tooManyOccurrences = true;
        else
            out.append({title, start.at, std::max(end, start.at)});
    };

    const QList<icalproperty*> rules = properties(event, ICAL_RRULE_PROPERTY);
    const QList<icalproperty*> extraDates = properties(event, ICAL_RDATE_PROPERTY);
    // An event with a RECURRENCE-ID stands for one occurrence of another.
    if (property(event, ICAL_RECURRENCEID_PROPERTY) || (rules.isEmpty() && extraDates.isEmpty())) {
        take(first);
        return;
    }

    // Two days of slack cover a day that is not 24 hours long and zone offsets.
    const qint64 earliest = static_cast<qint64>(std::floor(from)) - length.roughSeconds() - 2 * secondsPerDay;
    std::vector<Start> starts{first};
    for (icalproperty* rule : rules) {
        appendRuleStarts(starts, icalproperty_get_rrule(rule), firstTime, *firstAt, zone, earliest, to, budget);
        if (budget.stopped())
            return;
    }
    for (icalproperty* extra : extraDates) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(extra);
        // A period's own end is not kept: the occurrence lasts as long as the event.
        const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (auto at = utcSeconds(time, zoneOf(extra, time, calendar)))
            starts.push_back({time, *at});
    }

    Exceptions excluded;
    for (icalproperty* prop : properties(event, ICAL_EXDATE_PROPERTY))
        excluded.add(prop, icalproperty_get_exdate(prop), calendar);

    std::stable_sort(starts.begin(), starts.end(),
                     [](const Start& a, const Start& b) { return a.at < b.at; });
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](const Start& a, const Start& b) { return a.at == b.at; }),
                 starts.end());
    for (const Start& start : starts) {
        if (excluded.covers(start) || (moved && moved->covers(start)))
            continue;
        take(start);
        if (budget.stopped())
            return;
    }
}

ICalendarStore::Task taskOf(icalcomponent* todo, icalcomponent* calendar) {
    ICalendarStore::Task task;
    task.title = titleOf(todo);
    const icalproperty_status status = icalcomponent_get_status(todo);
    task.completed = status == ICAL_STATUS_COMPLETED || property(todo, ICAL_COMPLETED_PROPERTY);
    task.cancelled = status == ICAL_STATUS_CANCELLED;
    if (icalproperty* dueProp = property(todo, ICAL_DUE_PROPERTY)) {
        const icaltimetype due = icalproperty_get_due(dueProp);
        task.due = utcSeconds(due, zoneOf(dueProp, due, calendar));
    } else if (icalproperty* startProp = property(todo, ICAL_DTSTART_PROPERTY)) {
        // iCalendar may give a task's due time as its start plus a duration instead.
        icalproperty* durationProp = property(todo, ICAL_DURATION_PROPERTY);
        const icaltimetype start = icalproperty_get_dtstart(startProp);
        const auto startAt = utcSeconds(start, zoneOf(startProp, start, calendar));
        if (durationProp && startAt) {
            const icaldurationtype duration = icalproperty_get_duration(durationProp);
            if (!icaldurationtype_is_bad_duration(duration))
                task.due = *startAt + icaldurationtype_as_int(duration);
        }
    }
    return task;
}

} // namespace

ICalendarStore::Roots ICalendarStore::Roots::under(const QString& dataHome) {
    if (dataHome.isEmpty())
        return {};
    const QDir home(dataHome);
    return {home.filePath(QStringLiteral("evolution")), home.filePath(QStringLiteral("vandoro.tribunex"))};
}

ICalendarStore::Roots ICalendarStore::Roots::standard() {
    return under(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

ICalendarStore::ICalendarStore(Roots roots) : roots_(std::move(roots)) {}

QStringList ICalendarStore::files() const {
    QStringList files;
    // An empty root would otherwise mean the working directory.
    if (!roots_.evolution.isEmpty()) {
        appendMatching(files, roots_.evolution + QStringLiteral("/calendar"), QStringLiteral("calendar.ics"));
        appendMatching(files, roots_.evolution + QStringLiteral("/tasks"), QStringLiteral("tasks.ics"));
    }
    if (!roots_.own.isEmpty()) {
        appendMatching(files, roots_.own + QStringLiteral("/calendars"), QStringLiteral("*.ics"));
        appendMatching(files, roots_.own + QStringLiteral("/tasks"), QStringLiteral("*.ics"));
    }
    std::sort(files.begin(), files.end());
    return files;
}

QList<ICalendarStore::Occurrence> ICalendarStore::occurrences(double from, double to,
                                                              const QString& logPrefix) const {
    QList<Occurrence> all;
    for (const QString& path : files()) {
        const auto file = readCalendarFile(path, logPrefix);
        if (!file)
            continue;
        const QHash<QString, Exceptions> moved = movedOccurrences(*file);
        QList<Occurrence> ofFile;
        StepBudget budget;
        for (icalcomponent* calendar : file->calendars) {
            for (icalcomponent* event : children(calendar, ICAL_VEVENT_COMPONENT)) {
                const auto found = moved.constFind(uidOf(event));
                appendOccurrences(ofFile, event, calendar, found == moved.constEnd() ? nullptr : &*found, from,
                                  to, budget);
                if (budget.stopped())
                    break;
            }
            if (budget.stopped())
                break;
        }
        if (budget.exhausted) {
            platform::log(logPrefix + QStringLiteral(" archivo con repeticiones demasiado costosas: ") + path);
            continue;
        }
        if (budget.tooManyOccurrences) {
            platform::log(logPrefix + QStringLiteral(" archivo con demasiadas ocurrencias: ") + path);
            continue;
        }
        all += ofFile;
    }
    return all;
}

QList<ICalendarStore::Task> ICalendarStore::tasks(const QString& logPrefix) const {
    QList<Task> all;
    for (const QString& path : files()) {
        const auto file = readCalendarFile(path, logPrefix);
        if (!file)
            continue;
        for (icalcomponent* calendar : file->calendars)
            for (icalcomponent* todo : children(calendar, ICAL_VTODO_COMPONENT))
                all.append(taskOf(todo, calendar));
    }
    return all;
}
