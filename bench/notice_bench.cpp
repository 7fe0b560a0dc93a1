// One fetch of the calendar notice source, and one whole refresh of the brain, as made every
// minute, over 500 calendar items kept one per file: weekly meetings running for a year,
// events written in another zone, all-day events and a daily series counted from its first day.
#include "BenchEnvironment.h"
#include "companion/CalendarAdapter.h"
#include "companion/OruBrain.h"
#include "companion/OruStorage.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/VirtualRunLoop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 2026-05-28 18:00:00 UTC, a Thursday.
constexpr qint64 benchNow = 1779991200;
constexpr int itemCount = 500;

QByteArray utcText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

QByteArray localText(qint64 seconds, int offsetSeconds) {
    return QDateTime::fromSecsSinceEpoch(seconds + offsetSeconds, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
        .toLatin1();
}

QByteArray dateText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

QByteArray itemText(int i) {
    const QByteArray uid = "UID:bench-" + QByteArray::number(i) + "@tribunex.test\r\n";
    const QByteArray summary = "SUMMARY:Elemento " + QByteArray::number(i) + "\r\n";
    const qint64 spread = (i * 397LL) % (48 * 3600); // over two days from now
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tribunex//bench//ES\r\n";
    switch (i % 4) {
    case 0: // a weekly meeting since last June
        text += "BEGIN:VEVENT\r\n" + uid + "DTSTART:" + utcText(benchNow - 360 * 86400 + spread) + "\r\n" +
                "DURATION:PT1H\r\nRRULE:FREQ=WEEKLY\r\n" + summary + "END:VEVENT\r\n";
        break;
    case 1: // written on Bogotá's clock, with the zone's definition
        text += "BEGIN:VTIMEZONE\r\nTZID:America/Bogota\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0500\r\n"
                "TZOFFSETTO:-0500\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                "BEGIN:VEVENT\r\n" +
                uid + "DTSTART;TZID=America/Bogota:" + localText(benchNow + spread, -5 * 3600) + "\r\n" +
                "DTEND;TZID=America/Bogota:" + localText(benchNow + spread + 1800, -5 * 3600) + "\r\n" +
                summary + "END:VEVENT\r\n";
        break;
    case 2: // a whole day, today or one of the next two
        text += "BEGIN:VEVENT\r\n" + uid + "DTSTART;VALUE=DATE:" + dateText(benchNow + (i % 3) * 86400) +
                "\r\n" + summary + "END:VEVENT\r\n";
        break;
    default: // a daily series counted from its first day, one day taken out
        text += "BEGIN:VEVENT\r\n" + uid + "DTSTART:" + utcText(benchNow - 300 * 86400 + spread) + "\r\n" +
                "DURATION:PT30M\r\nRRULE:FREQ=DAILY;COUNT=400\r\n" +
                "EXDATE:" + utcText(benchNow - 299 * 86400 + spread) + "\r\n" + summary + "END:VEVENT\r\n";
        break;
    }
    return text + "END:VCALENDAR\r\n";
}

// Written once for the whole run.
const QTemporaryDir& benchCalendars() {
    static const QTemporaryDir dir;
    static const bool written = [] {
        for (int i = 0; i < itemCount; ++i) {
            const QString folder =
                dir.filePath(QStringLiteral("vandoro.tribunex/calendars/agenda-%1").arg(i % 5));
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/item-%1.ics").arg(i, 3, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(itemText(i)) < 0)
                return false;
        }
        return true;
    }();
    (void)written;
    return dir;
}

// The clock held at benchNow, a run loop in virtual time and settings of its own with notices
// on, for as long as it lives: the user's own settings stay untouched.
class CompanionBenchPlatform {
public:
    CompanionBenchPlatform()
        : previousClock_(platform::Clock::install(&clock_)),
          previousLoop_(platform::RunLoop::install(&loop_)),
          previousDefaults_(platform::DefaultsStore::install(&defaults_)) {
        OruStorage::shared().setNoticesEnabled(true);
    }
    ~CompanionBenchPlatform() {
        platform::DefaultsStore::install(previousDefaults_);
        platform::RunLoop::install(previousLoop_);
        platform::Clock::install(previousClock_);
    }
    platform::VirtualRunLoop& loop() { return loop_; }

private:
    platform::ManualClock clock_{static_cast<double>(benchNow)};
    platform::VirtualRunLoop loop_{clock_};
    platform::MemoryDefaultsStore defaults_;
    platform::Clock* previousClock_;
    platform::RunLoop* previousLoop_;
    platform::DefaultsStore* previousDefaults_;
};

void BM_CalendarFetch500Items(benchmark::State& state) {
    ensureBenchEnvironment();
    const QTemporaryDir& calendars = benchCalendars();
    if (!calendars.isValid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const CompanionBenchPlatform platform;

    CalendarAdapter adapter(ICalendarStore::Roots::under(calendars.path()));
    qsizetype notices = 0;
    for (auto _ : state) {
        adapter.fetchNotices(
            [&](platform::Result<QList<OruNotice>> result) { notices = result.ok() ? result->size() : -1; });
        benchmark::DoNotOptimize(notices);
    }
    state.counters["notices"] = static_cast<double>(notices);
}
BENCHMARK(BM_CalendarFetch500Items)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One whole refresh of the brain over the same calendar: the fetch, the dismissed-notice
// filter, the sort by urgency, the new list and the state rule.
void BM_BrainRefresh500CalendarItems(benchmark::State& state) {
    ensureBenchEnvironment();
    const QTemporaryDir& calendars = benchCalendars();
    if (!calendars.isValid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    CompanionBenchPlatform platform;
    OruBrain brain;
    brain.register_(std::make_shared<CalendarAdapter>(ICalendarStore::Roots::under(calendars.path())));
    for (auto _ : state) {
        brain.refreshNotices();
        platform.loop().runPending();
        benchmark::DoNotOptimize(brain.notices->size());
    }
    state.counters["notices"] = static_cast<double>(brain.notices->size());
}
BENCHMARK(BM_BrainRefresh500CalendarItems)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
