/*
 * Derives every showing's timing from arithmetic on seconds since 1970: slotAt divides by the
 * hour, showingOfSlot maps an hour to a catalogue entry by floor modulo, and phaseAt, elapsedAt
 * and hasReached compare the seconds since that hour's kick-off with the fixed thresholds. live,
 * today and currentOrLatest scan nearby slots with these functions to pick showings. No state is
 * kept between calls, so the same inputs always give the same answer.
 */
#include "service/ZuvSchedule.h"

#include <algorithm>
#include <cmath>

namespace ZuvSchedule {

namespace {
// Floor modulo: floorMod(-1, 3) is 2, not -1, so hours before 1970 still select a valid entry.
qint64 floorMod(qint64 value, qint64 divisor) {
    const qint64 r = value % divisor;
    return r < 0 ? r + divisor : r;
}

double sinceKickoff(const Showing& showing, double now) {
    return now - double(showing.kickoff());
}

constexpr qint64 slotsPerDay = 24;
} // namespace

Showing showingOfSlot(qint64 slot, int catalogueSize) {
    // A catalogue size of 0 or less is treated as 1, giving entry 0 and avoiding a division by
    // zero.
    return Showing{slot, int(floorMod(slot, std::max(catalogueSize, 1)))};
}

qint64 slotAt(double now) {
    // floor rather than truncation, so -0.5 seconds falls in slot -1, not slot 0.
    return qint64(std::floor(now / double(slotSeconds)));
}

Phase phaseAt(const Showing& showing, double now) {
    const double t = sinceKickoff(showing, now);
    if (t < 0)
        return Phase::notStarted;
    if (t < double(firstHalfEndsAfter))
        return Phase::firstHalf;
    if (t < double(secondHalfStartsAfter))
        return Phase::halfTime;
    if (t < double(fullTimeAfter))
        return Phase::secondHalf;
    return Phase::finished;
}

bool isLive(Phase phase) {
    // Half time counts as in play.
    return phase == Phase::firstHalf || phase == Phase::halfTime || phase == Phase::secondHalf;
}

QString statusShort(Phase phase) {
    switch (phase) {
    case Phase::notStarted:
        return QStringLiteral("NS");
    case Phase::firstHalf:
        return QStringLiteral("1H");
    case Phase::halfTime:
        return QStringLiteral("HT");
    case Phase::secondHalf:
        return QStringLiteral("2H");
    case Phase::finished:
        return QStringLiteral("FT");
    }
    return {};
}

QString statusLong(Phase phase) {
    switch (phase) {
    case Phase::notStarted:
        return QStringLiteral("Not Started");
    case Phase::firstHalf:
        return QStringLiteral("First Half");
    case Phase::halfTime:
        return QStringLiteral("Halftime");
    case Phase::secondHalf:
        return QStringLiteral("Second Half");
    case Phase::finished:
        return QStringLiteral("Match Finished");
    }
    return {};
}

std::optional<int> elapsedAt(const Showing& showing, double now) {
    // Negative before kick-off, but that phase returns nothing below.
    const int minutes = int(std::floor(sinceKickoff(showing, now) / 60.0));
    switch (phaseAt(showing, now)) {
    case Phase::notStarted:
        return std::nullopt;
    case Phase::firstHalf:
        return std::min(minutes, 45);
    case Phase::halfTime:
        return 45;
    case Phase::secondHalf:
        // 70 minutes after kick-off gives 70 - 17 = 53; 62 minutes gives 45 and 110 minutes gives
        // 93, clamped to 90.
        return std::clamp(minutes - secondHalfShiftMinutes, 45, 90);
    case Phase::finished:
        return 90;
    }
    return std::nullopt;
}

qint64 reachedAfter(int matchMinute) {
    // Minute 30 is reached at 1800 s; minute 46 at (46 + 17) × 60 = 3780 s, the moment elapsedAt
    // first reports 46.
    return qint64(matchMinute <= 45 ? matchMinute : matchMinute + secondHalfShiftMinutes) * 60;
}

bool hasReached(const Showing& showing, int matchMinute, double now) {
    const double t = sinceKickoff(showing, now);
    // The second test makes every minute, even one past 111 - 17 = 94, count as reached at full
    // time.
    return t >= double(reachedAfter(matchMinute)) || t >= double(fullTimeAfter);
}

QList<Showing> live(double now, int catalogueSize) {
    const qint64 current = slotAt(now);
    // Only showings that kicked off within one showing's length can still be in play.
    const qint64 earliest = current - (fullTimeAfter - 1) / slotSeconds;
    QList<Showing> out;
    for (qint64 slot = current; slot >= earliest; --slot) {
        const Showing showing = showingOfSlot(slot, catalogueSize);
        if (!isLive(phaseAt(showing, now)))
            continue;
        // Scanning from the newest slot keeps the later showing when a small catalogue repeats an
        // entry: with size 1 both slots are entry 0 and only the current one is kept.
        const bool seen = std::any_of(out.cbegin(), out.cend(),
                                      [&](const Showing& s) { return s.entryIndex == showing.entryIndex; });
        if (!seen)
            out.append(showing);
    }
    // The scan ran newest first; reversing gives kick-off order.
    std::reverse(out.begin(), out.end());
    return out;
}

QList<Showing> today(double now, int catalogueSize) {
    // now 90000 s is day 1, so firstSlot is 24 and slots 24 to 47 are scanned.
    const qint64 firstSlot = qint64(std::floor(now / double(slotsPerDay * slotSeconds))) * slotsPerDay;
    QList<Showing> out;
    // With more than 24 entries, those that have no slot in the day get no showing and are left
    // out.
    for (int entry = 0; entry < catalogueSize; ++entry) {
        std::optional<Showing> inPlay, next, last;
        // Per entry: the latest slot in play, the earliest not yet started and the latest finished
        // one.
        for (qint64 slot = firstSlot; slot < firstSlot + slotsPerDay; ++slot) {
            const Showing showing = showingOfSlot(slot, catalogueSize);
            if (showing.entryIndex != entry)
                continue;
            const Phase phase = phaseAt(showing, now);
            if (isLive(phase))
                inPlay = showing;
            else if (phase == Phase::notStarted && !next)
                next = showing;
            else if (phase == Phase::finished)
                last = showing;
        }
        if (auto chosen = inPlay ? inPlay : next ? next : last)
            out.append(*chosen);
    }
    std::sort(out.begin(), out.end(), [](const Showing& a, const Showing& b) { return a.slot < b.slot; });
    return out;
}

Showing currentOrLatest(int entryIndex, double now, int catalogueSize) {
    const qint64 current = slotAt(now);
    // Every entry kicks off once in any run of catalogueSize consecutive hours.
    for (qint64 slot = current; slot > current - std::max(catalogueSize, 1); --slot) {
        if (showingOfSlot(slot, catalogueSize).entryIndex == entryIndex)
            return showingOfSlot(slot, catalogueSize);
    }
    // Reached only when entryIndex is outside the catalogue's range.
    return showingOfSlot(current, catalogueSize);
}

} // namespace ZuvSchedule
