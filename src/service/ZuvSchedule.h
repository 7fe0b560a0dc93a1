#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// When each catalogue match is played, as a pure function of time (seconds since 1970, UTC):
// a kick-off every hour on the hour, the hour's number since 1970 choosing the catalogue entry
// in turn. A showing lasts 111 minutes, longer than the hour between kick-offs, so at every
// moment of every day (midnight is just another hour) at least one fixture is in play.
//
// Within a showing, minutes after kick-off:
//   0 to 47    first half (45 minutes and 2 added)       "1H"
//   47 to 62   half time (15 minutes)                    "HT"
//   62 to 111  second half (to 90 and 4 added)           "2H"
//   from 111   full time                                 "FT"
// A recorded minute m is reached m minutes after kick-off when m ≤ 45, and m + 17 minutes
// after it otherwise, so that minute 46 starts when the second half does.
namespace ZuvSchedule {

enum class Phase { notStarted, firstHalf, halfTime, secondHalf, finished };

constexpr qint64 slotSeconds = 3600;
constexpr qint64 firstHalfEndsAfter = 47 * 60;
constexpr qint64 secondHalfStartsAfter = 62 * 60;
constexpr qint64 fullTimeAfter = 111 * 60;
constexpr int secondHalfShiftMinutes = 17;

struct Showing {
    // Hours since 1970; negative before it.
    qint64 slot = 0;
    // Position in the catalogue.
    int entryIndex = 0;

    qint64 kickoff() const { return slot * slotSeconds; }
    bool operator==(const Showing&) const = default;
};

Showing showingOfSlot(qint64 slot, int catalogueSize);
qint64 slotAt(double now);

Phase phaseAt(const Showing& showing, double now);
bool isLive(Phase phase);
QString statusShort(Phase phase);
QString statusLong(Phase phase);
// Minutes played as a provider reports them: none before kick-off, 45 through the first
// half's added time and the break, 90 through the second half's added time and after.
std::optional<int> elapsedAt(const Showing& showing, double now);

// Seconds after kick-off at which a recorded match minute is reached.
qint64 reachedAfter(int matchMinute);
// At full time every minute counts as reached, even one recorded beyond the added time.
bool hasReached(const Showing& showing, int matchMinute, double now);

// Showings in play now, one per catalogue entry, by kick-off.
QList<Showing> live(double now, int catalogueSize);
// The UTC day's schedule, one showing per catalogue entry by kick-off: the one in play now,
// else the next one still to kick off today, else the last one of the day.
QList<Showing> today(double now, int catalogueSize);
// The entry's showing that kicked off last: in play, or finished when none is.
Showing currentOrLatest(int entryIndex, double now, int catalogueSize);

} // namespace ZuvSchedule
