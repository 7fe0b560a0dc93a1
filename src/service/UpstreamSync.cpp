/*
 * Keeps a fixture cache filled from an UpstreamSource within an UpstreamPlanner's budget and
 * answers every client call from that cache. A call runs ensureSynced: ask() seeds the planner
 * from what the cache already holds, fetchIfNeverSynced() sends a request only when nothing is
 * held and the planner allows it, and the answer is then read from the cache. refresh() sends
 * whatever else falls due. plannerMutex_ guards the planner and the small state beside it, and
 * fetchMutex_ keeps one request in flight; fetchMutex_ is always taken before plannerMutex_, never
 * while plannerMutex_ is held.
 */
#include "service/UpstreamSync.h"

#include "service/ZuvTime.h"

namespace {

// A fixture the API does not know is not asked about again for this long.
constexpr double notFoundFor = 3600;

// Maps the API's short status to a planner stage: the first list means not started yet, the second
// means over. Anything else, including a missing status, counts as playing.
UpstreamPlanner::Stage stageOf(const std::optional<QString>& statusShort) {
    static const QStringList waiting = {QStringLiteral("TBD"), QStringLiteral("NS"), QStringLiteral("PST")};
    static const QStringList finished = {QStringLiteral("FT"),   QStringLiteral("AET"), QStringLiteral("PEN"),
                                         QStringLiteral("CANC"), QStringLiteral("ABD"), QStringLiteral("AWD"),
                                         QStringLiteral("WO")};
    const QString status = statusShort.value_or(QString());
    if (waiting.contains(status))
        return UpstreamPlanner::Stage::waiting;
    if (finished.contains(status))
        return UpstreamPlanner::Stage::finished;
    return UpstreamPlanner::Stage::playing;
}

// Spanish wording of a job, used for log lines and for the text of unavailable(). A detail job
// leaves the switch and gets the fixture-id wording.
QString describe(const UpstreamPlanner::Job& job) {
    switch (job.kind) {
    case UpstreamPlanner::Kind::liveList:
        return QStringLiteral("la lista de partidos en juego");
    case UpstreamPlanner::Kind::dayList:
        return QStringLiteral("los partidos del ") + job.day.toString(Qt::ISODate);
    case UpstreamPlanner::Kind::detail:
        break;
    }
    return QStringLiteral("el partido ") + QString::number(job.fixtureId);
}

std::optional<double> instant(const std::optional<QString>& text) {
    return text ? ZuvTime::parseInstant(*text) : std::nullopt;
}

} // namespace

UpstreamSync::UpstreamSync(std::unique_ptr<UpstreamSource> source, std::unique_ptr<FixtureCache> cache,
                           UpstreamPlanner::Settings settings, ZuvLog& log)
    : source_(std::move(source)), cache_(std::move(cache)), log_(log), planner_(settings) {}

// lastFailure_ holds the most recent failure of any job, so the reason appended may come from a
// different request than `what`.
platform::Error UpstreamSync::unavailable(const QString& what) {
    const std::lock_guard lock(plannerMutex_);
    QString text = QStringLiteral("Aún no hay datos de ") + what;
    if (!lastFailure_.isEmpty())
        text += QStringLiteral(": ") + lastFailure_;
    return platform::Error{Upstream::errorDomain, int(Upstream::unavailable), text};
}

void UpstreamSync::ask(const Job& job, double now) {
    const std::lock_guard lock(plannerMutex_);
    // Seeding happens only while the planner has no sync of the job. A cached detail also restores
    // its stage from the stored status, so a fixture already over is planned as finished from the
    // start, while lists keep the playing stage. With nothing cached, or a time that does not
    // parse, the job stays unsynced and fetchIfNeverSynced goes to the API.
    if (!planner_.hasSynced(job)) {
        // What an earlier run of the service left in the cache counts as fetched then.
        std::optional<double> at;
        UpstreamPlanner::Stage stage = UpstreamPlanner::Stage::playing;
        if (job.kind == UpstreamPlanner::Kind::detail) {
            if (const auto stored = cache_->detail(job.fixtureId); stored && *stored) {
                at = ZuvTime::parseInstant((*stored)->lastSyncedAt);
                stage = stageOf((*stored)->detail.fixture.statusShort);
            }
        } else {
            const QString list = job.kind == UpstreamPlanner::Kind::liveList ? FixtureCache::liveListName()
                                                                             : FixtureCache::dayListName(job.day);
            if (const auto stored = cache_->listSyncedAt(list))
                at = instant(stored.value());
        }
        if (at)
            planner_.synced(job, *at, stage);
    }
    restoreSpent(now);
    planner_.asked(job, now);
}

bool UpstreamSync::hasSynced(const Job& job) {
    const std::lock_guard lock(plannerMutex_);
    return planner_.hasSynced(job);
}

// Does its work at most once. spentRestored_ is set only after the cache returned today's count,
// so a failed read is retried on the next ask or refresh.
void UpstreamSync::restoreSpent(double now) {
    if (spentRestored_)
        return;
    if (const auto spent = cache_->upstreamRequests(UpstreamPlanner::utcDay(now))) {
        planner_.restoreSpent(now, spent.value());
        spentRestored_ = true;
    }
}

// The result is read after the fetch attempt, so true also covers a job that another thread
// fetched meanwhile or that ask() seeded from the cache.
bool UpstreamSync::ensureSynced(const Job& job, double now) {
    ask(job, now);
    fetchIfNeverSynced(job, now);
    return hasSynced(job);
}

bool UpstreamSync::fetchIfNeverSynced(const Job& job, double now) {
    // Most requests find their answer cached: they never wait behind a fetch in progress.
    if (hasSynced(job))
        return false;
    // The second check, made under fetchMutex_, catches a fetch that another thread finished while
    // this one waited, so the same job is not sent twice. fetchMutex_ stays held through run().
    const std::lock_guard fetching(fetchMutex_);
    {
        const std::lock_guard lock(plannerMutex_);
        if (planner_.hasSynced(job) || !planner_.allows(job, now))
            return false;
    }
    return run(job, now);
}

platform::Result<QList<FixtureSummary>> UpstreamSync::live(double now) {
    const Job job = Job::liveList();
    if (!ensureSynced(job, now))
        return unavailable(describe(job));
    return cache_->live();
}

platform::Result<QList<FixtureSummary>> UpstreamSync::day(const QDate& utcDay, double now) {
    const Job job = Job::dayList(utcDay);
    if (!ensureSynced(job, now))
        return unavailable(describe(job));
    return cache_->onDay(utcDay);
}

// Example: a fixture reported missing at now = 1000 is answered as missing until now reaches 4600.
// After that the API may be asked about it again.
bool UpstreamSync::isKnownMissing(qint64 fixtureId, double now) {
    const std::lock_guard lock(plannerMutex_);
    const auto missing = notFoundAt_.constFind(fixtureId);
    return missing != notFoundAt_.constEnd() && now - *missing < notFoundFor;
}

platform::Result<std::optional<FixtureCache::CachedDetail>> UpstreamSync::detail(qint64 fixtureId, double now) {
    using R = platform::Result<std::optional<FixtureCache::CachedDetail>>;
    // Checked before and after the sync, because the fetch inside ensureSynced may itself learn
    // that the fixture is unknown. Either way the answer is an empty optional, which the endpoint
    // turns into a 404.
    if (isKnownMissing(fixtureId, now))
        return R(std::optional<FixtureCache::CachedDetail>());
    const Job job = Job::detail(fixtureId);
    ensureSynced(job, now);
    if (isKnownMissing(fixtureId, now))
        return R(std::optional<FixtureCache::CachedDetail>());
    // Three outcomes follow. A read error passes through as it is, a successful read with nothing
    // stored becomes unavailable, and a stored detail is returned.
    auto stored = cache_->detail(fixtureId);
    if (stored && !*stored)
        return R(unavailable(describe(job)));
    return stored;
}

// Each turn takes fetchMutex_ afresh, so a client's fetch can slip in between two jobs. A job
// counts as sent whether or not it succeeded.
int UpstreamSync::refresh(double now, int atMost) {
    {
        const std::lock_guard lock(plannerMutex_);
        restoreSpent(now);
    }
    int sent = 0;
    while (sent < atMost) {
        const std::lock_guard fetching(fetchMutex_);
        std::optional<Job> job;
        {
            const std::lock_guard lock(plannerMutex_);
            job = planner_.due(now);
        }
        if (!job)
            break;
        run(*job, now);
        ++sent;
    }
    return sent;
}

// The planner and the day's request count are updated before the request goes out, so a failed
// request still counts against the budget. A failure to store the count is only logged.
bool UpstreamSync::run(const Job& job, double now) {
    {
        const std::lock_guard lock(plannerMutex_);
        planner_.sent(job, now);
    }
    if (const auto counted = cache_->countUpstreamRequest(UpstreamPlanner::utcDay(now)); !counted)
        log_.write(QStringLiteral("[ZUV] ") + counted.error().description);

    const QString syncedAt = ZuvTime::isoUtc(now);
    std::optional<platform::Error> failure;
    UpstreamPlanner::Stage stage = UpstreamPlanner::Stage::playing;
    switch (job.kind) {
    case UpstreamPlanner::Kind::liveList: {
        const auto list = source_->liveFixtures();
        if (!list)
            failure = list.error();
        else if (const auto stored = cache_->replaceLiveList(list.value(), syncedAt); !stored)
            failure = stored.error();
        break;
    }
    case UpstreamPlanner::Kind::dayList: {
        const auto list = source_->fixturesOn(job.day);
        if (!list)
            failure = list.error();
        else if (const auto stored = cache_->replaceDayList(job.day, list.value(), syncedAt); !stored)
            failure = stored.error();
        break;
    }
    case UpstreamPlanner::Kind::detail: {
        const auto detail = source_->fixture(job.fixtureId);
        if (!detail) {
            failure = detail.error();
            break;
        }
        stage = stageOf(detail.value().fixture.statusShort);
        const auto changed = cache_->replaceDetail(detail.value(), syncedAt);
        if (!changed)
            failure = changed.error();
        else if (changed.value())
            log_.write(QStringLiteral("[ZUV] Proveedor: %1 actualizado (%2 eventos)")
                           .arg(describe(job))
                           .arg(detail.value().events.size()));
        break;
    }
    }

    // On success, the fixture's not-found mark and the last failure reason are cleared. On
    // failure, only a not-found answer to a detail job starts the hour's pause in notFoundAt_, and
    // a rate-limit answer is flagged to the planner's failed().
    const std::lock_guard lock(plannerMutex_);
    if (!failure) {
        planner_.synced(job, now, stage);
        notFoundAt_.remove(job.fixtureId);
        lastFailure_.clear();
        return true;
    }
    lastFailure_ = failure->description;
    const bool isUpstream = failure->domain == Upstream::errorDomain;
    if (isUpstream && failure->code == int(Upstream::notFound) && job.kind == UpstreamPlanner::Kind::detail)
        notFoundAt_.insert(job.fixtureId, now);
    planner_.failed(job, now, isUpstream && failure->code == int(Upstream::rateLimited));
    log_.write(QStringLiteral("[ZUV] Proveedor: no se pudo actualizar %1: %2. Se sigue respondiendo con la caché.")
                   .arg(describe(job), failure->description));
    return false;
}

qint64 UpstreamSync::spentToday(double now) {
    const std::lock_guard lock(plannerMutex_);
    return planner_.spent(now);
}

double UpstreamSync::plannedDelay(double now) {
    const std::lock_guard lock(plannerMutex_);
    return planner_.plannedDelay(now);
}
