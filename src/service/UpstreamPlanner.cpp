/*
 * Keeps one entry per job, keyed by text, and a token bucket that meters requests over the UTC
 * day. Every method that reads the budget first calls roll. roll resets the day's count at UTC
 * midnight and refills tokens at the remaining requests over the remaining seconds, up to
 * capacity. due picks the stalest wanted job the budget allows. The caller then reports sent, and
 * then synced or failed, which update that entry's times.
 */
#include "service/UpstreamPlanner.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double secondsPerDay = 86400;

// Equal jobs always give the same key, so asked, synced and failed for one fixture or day meet in
// one entry.
QString keyOf(const UpstreamPlanner::Job& job) {
    switch (job.kind) {
    case UpstreamPlanner::Kind::liveList:
        return QStringLiteral("live");
    case UpstreamPlanner::Kind::dayList:
        return QStringLiteral("day:") + job.day.toString(Qt::ISODate);
    case UpstreamPlanner::Kind::detail:
        break;
    }
    return QStringLiteral("fixture:") + QString::number(job.fixtureId);
}

double secondsLeftInDay(double now) {
    const double intoDay = std::fmod(now, secondsPerDay);
    // fmod keeps the sign of now, so a time before 1970 is folded forward first; exactly at
    // midnight the result is a whole day, 86400.
    return secondsPerDay - (intoDay < 0 ? intoDay + secondsPerDay : intoDay);
}

} // namespace

UpstreamPlanner::UpstreamPlanner(Settings settings) : settings_(settings) {}

QDate UpstreamPlanner::utcDay(double now) {
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(now)), Qt::UTC).date();
}

void UpstreamPlanner::roll(double now) {
    const QDate day = utcDay(now);
    if (day != day_) {
        // A new day of the API's count: its reserve is there at once.
        day_ = day;
        spent_ = 0;
        // -1 makes the check below fill the bucket to capacity at once instead of refilling from
        // the previous time.
        tokensAt_ = -1;
    }
    if (tokensAt_ < 0) {
        tokens_ = capacity();
        tokensAt_ = now;
        return;
    }
    if (now > tokensAt_) {
        // Example: limit 100 with 40 spent and 30000 s left gives 0.002 tokens/s; 600 s since the
        // last roll adds 1.2 tokens, never past capacity.
        tokens_ = std::min(capacity(), tokens_ + (now - tokensAt_) * ratePerSecond(now));
        tokensAt_ = now;
    }
}

double UpstreamPlanner::ratePerSecond(double now) {
    const qint64 left = std::max<qint64>(0, settings_.dailyLimit - spent_);
    return double(left) / std::max(1.0, secondsLeftInDay(now));
}

double UpstreamPlanner::capacity() const {
    // A twentieth of the limit, held between 2 and 10: a limit of 100 gives 5, 20 gives 2 and 1000
    // gives 10.
    return std::clamp(double(settings_.dailyLimit) / 20, 2.0, 10.0);
}

UpstreamPlanner::Entry& UpstreamPlanner::entry(const Job& job) {
    const QString key = keyOf(job);
    // jobs_ keeps the job beside its entry so due and wantedPeriodic can turn a key back into its
    // job.
    jobs_.insert(key, job);
    return entries_[key];
}

double UpstreamPlanner::period(const Job& job, const Entry& e) const {
    switch (job.kind) {
    case Kind::liveList:
        return settings_.liveListEvery;
    case Kind::dayList:
        return settings_.dayListEvery;
    case Kind::detail:
        break;
    }
    switch (e.stage) {
    case Stage::playing:
        return settings_.liveDetailEvery;
    case Stage::waiting:
        return settings_.waitingDetailEvery;
    case Stage::finished:
        break;
    }
    // A finished fixture's period is infinite, so once synced it is never stale again.
    return std::numeric_limits<double>::infinity();
}

bool UpstreamPlanner::isWanted(const Entry& e, double now) const {
    return e.askedAt >= 0 && now - e.askedAt <= settings_.wantedFor;
}

void UpstreamPlanner::asked(const Job& job, double now) {
    entry(job).askedAt = now;
}

void UpstreamPlanner::synced(const Job& job, double at, Stage stage) {
    Entry& e = entry(job);
    // max keeps the newest sync time, so restoring an older cached time does not make the entry
    // look staler.
    e.syncedAt = std::max(e.syncedAt, at);
    e.stage = stage;
    e.failedAt = -1;
}

bool UpstreamPlanner::hasSynced(const Job& job) const {
    const auto found = entries_.constFind(keyOf(job));
    return found != entries_.constEnd() && found->syncedAt >= 0;
}

void UpstreamPlanner::restoreSpent(double now, qint64 spent) {
    roll(now);
    // max: a count from a previous run never lowers what this run has already spent today.
    spent_ = std::max(spent_, spent);
}

bool UpstreamPlanner::allows(const Job& job, double now) {
    roll(now);
    if (spent_ >= settings_.dailyLimit || tokens_ < 1 || now < pausedUntil_)
        return false;
    const auto found = entries_.constFind(keyOf(job));
    return found == entries_.constEnd() || found->failedAt < 0 ||
           now - found->failedAt >= settings_.retryAfterFailure;
}

std::optional<UpstreamPlanner::Job> UpstreamPlanner::due(double now) {
    roll(now);
    std::optional<Job> best;
    double bestStaleness = 0;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        const Entry& e = it.value();
        if (!isWanted(e, now))
            continue;
        const Job& job = jobs_.value(it.key());
        const double every = period(job, e);
        if (e.syncedAt >= 0 && !std::isfinite(every))
            continue;
        // How many of its periods old it is: the stalest goes first, a detail before a list.
        const double staleness = e.syncedAt < 0 ? std::numeric_limits<double>::max() : (now - e.syncedAt) / every;
        if (staleness < 1)
            continue;
        const bool better = !best || staleness > bestStaleness ||
                            (staleness == bestStaleness && job.kind == Kind::detail && best->kind != Kind::detail);
        // A candidate that allows refuses, through a recent failure or the budget, is passed over
        // and the scan goes on.
        if (better && allows(job, now)) {
            best = job;
            bestStaleness = staleness;
        }
    }
    return best;
}

void UpstreamPlanner::sent(const Job& job, double now) {
    roll(now);
    ++spent_;
    tokens_ = std::max(0.0, tokens_ - 1);
    // Only makes sure the job has an entry; no time is set.
    entry(job);
}

void UpstreamPlanner::failed(const Job& job, double now, bool limited) {
    entry(job).failedAt = now;
    if (limited)
        pausedUntil_ = now + settings_.pauseWhenLimited;
}

qint64 UpstreamPlanner::spent(double now) {
    roll(now);
    return spent_;
}

int UpstreamPlanner::wantedPeriodic(double now) const {
    int count = 0;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (isWanted(it.value(), now) && std::isfinite(period(jobs_.value(it.key()), it.value())))
            ++count;
    }
    return count;
}

double UpstreamPlanner::plannedDelay(double now) {
    roll(now);
    const double rate = ratePerSecond(now);
    if (rate <= 0)
        return std::numeric_limits<double>::infinity();
    // The wanted periodic jobs over the rate, but never less than a playing fixture's own period.
    // Example: 2 jobs at 0.002 tokens/s give 1000 s; with none wanted, one is assumed.
    return std::max(settings_.liveDetailEvery, std::max(1, wantedPeriodic(now)) / rate);
}
