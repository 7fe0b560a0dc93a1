// The service with a key: real fixtures from a football data API on loopback, through its
// cache, as the desktop program polls them.
#include "ScriptedUpstream.h"

#include "live/VelarionRecords.h"
#include "service/UpstreamSync.h"
#include "service/ZuvService.h"
#include "service/ZuvTime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>

namespace {

using Event = ScriptedUpstream::Event;
using Fault = ScriptedUpstream::Fault;

double at(const char* iso) {
    return *ZuvTime::parseInstant(QString::fromLatin1(iso));
}

const double kickoff = at("2026-12-13T19:00:00Z");

// Goals, cards, substitutions and a VAR review, in both halves and their added time.
const QList<Event> script = {
    {12, {}, true, "Goal", "Normal Goal", "Hugo Delantero"},
    {30, {}, false, "Card", "Yellow Card", "Bruno Central"},
    {45, 2, false, "Goal", "Penalty", "Iván Punta"},
    {55, {}, true, "subst", "Substitution 1", "Pablo Banda"},
    {64, {}, true, "Var", "Goal cancelled", "Hugo Delantero"},
    {78, {}, false, "Goal", "Own Goal", "Bruno Central"},
    {84, {}, false, "Card", "Red Card", "Óscar Lateral"},
    {90, 3, true, "Goal", "Normal Goal", "Hugo Delantero"},
};

bool sameEvent(const ZUVEvent& seen, const Event& e) {
    return seen.minute == e.minute && seen.extraMinute == (e.extra ? std::optional<qint64>(*e.extra) : std::nullopt) &&
           seen.eventType == e.type && seen.playerName == e.player;
}

// The service, its cache and the API it fills it from; the test holds the clock of both.
struct Rig {
    explicit Rig(qint64 dailyLimit, const QString& cacheDir, double now)
        : upstream(std::make_unique<ScriptedUpstream>(kickoff, script)) {
        upstream->setNow(now);
        start(dailyLimit, cacheDir, now);
    }

    void start(qint64 dailyLimit, const QString& cacheDir, double now) {
        ZuvService::Options options;
        options.fixedNow = now;
        options.logRequests = false;
        options.logSink = [this](const QString& line) {
            const std::lock_guard lock(logMutex);
            log.append(line);
        };
        options.upstream.key = QString::fromLatin1(ScriptedUpstream::key);
        options.upstream.url = upstreamUrl.isEmpty() ? upstream->baseUrl() : upstreamUrl;
        upstreamUrl = options.upstream.url;
        options.upstream.dailyLimit = dailyLimit;
        options.cachePath = cacheDir + QStringLiteral("/fixtures.sqlite");
        options.upstreamLimits.readSeconds = 0.5;
        options.upstreamLimits.connectSeconds = 0.5;
        options.upstreamRefreshEvery = 0; // the test refreshes, in its own time
        service = std::make_unique<ZuvService>(options);
        QString error;
        ASSERT_TRUE(service->start(&error)) << error.toStdString();
        ASSERT_TRUE(service->upstream());
    }

    void setNow(double now) {
        if (service)
            service->setNow(now);
        if (upstream)
            upstream->setNow(now);
    }

    // What the desktop program gets for a path of the service.
    std::pair<int, QByteArray> get(const QString& path) const {
        httplib::Client client("127.0.0.1", service->port());
        client.set_read_timeout(10, 0);
        const auto result = client.Get((QStringLiteral("/api") + path).toStdString(),
                                       {{"X-Velarion-Key", ZuvService::acceptedKey}});
        if (!result)
            return {0, {}};
        return {result->status, QByteArray::fromStdString(result->body)};
    }

    std::optional<FixtureDetailResponse> detail() const {
        const auto [status, body] = get(QStringLiteral("/fixtures/%1").arg(ScriptedUpstream::followedId));
        if (status != 200)
            return std::nullopt;
        return decodeBody<FixtureDetailResponse>(body);
    }

    int logLines(const QString& containing) {
        const std::lock_guard lock(logMutex);
        return int(std::count_if(log.cbegin(), log.cend(), [&](const QString& l) { return l.contains(containing); }));
    }

    std::unique_ptr<ScriptedUpstream> upstream;
    QString upstreamUrl;
    std::unique_ptr<ZuvService> service;
    std::mutex logMutex;
    QStringList log;
};

const QString failureLine = QStringLiteral("Proveedor: no se pudo actualizar");

} // namespace

// The program picks the match from the live list at kick-off and polls it every 30 s until it
// has seen full time. The API is asked no more than the planner allows, never past the key's
// limit, and every event reaches the program within the delay the planner promised.
TEST(UpstreamService, ADayOfPollingStaysWithinTheBudgetAndShowsEveryEventInTime) {
    for (const qint64 limit : {100, 20}) {
        SCOPED_TRACE(testing::Message() << "daily limit " << limit);
        QTemporaryDir dir;
        const double morning = at("2026-12-13T08:00:00Z");
        Rig rig(limit, dir.path(), morning);

        // At lunch the "Hoy" tab shows the evening's fixture, not started.
        rig.setNow(at("2026-12-13T12:00:00Z"));
        const auto [todayStatus, todayBody] = rig.get(QStringLiteral("/fixtures/today"));
        ASSERT_EQ(todayStatus, 200) << todayBody.toStdString();
        const auto today = decodeBody<FixturesListResponse>(todayBody);
        ASSERT_EQ(today.fixtures.size(), 1);
        EXPECT_EQ(today.fixtures[0].statusShort, QStringLiteral("NS"));
        EXPECT_EQ(today.fixtures[0].kickoffUtc, QStringLiteral("2026-12-13T19:00:00Z"));
        EXPECT_EQ(today.fixtures[0].lastSyncedAt, QStringLiteral("2026-12-13T12:00:00Z"));

        // Kick-off: the picker lists both games in play, the followed one first by kick-off.
        rig.setNow(kickoff + 30);
        const auto [liveStatus, liveBody] = rig.get(QStringLiteral("/fixtures/live"));
        ASSERT_EQ(liveStatus, 200) << liveBody.toStdString();
        const auto live = decodeBody<FixturesListResponse>(liveBody);
        ASSERT_EQ(live.fixtures.size(), 2);
        EXPECT_EQ(live.fixtures[1].fixtureId, ScriptedUpstream::followedId);

        ASSERT_TRUE(rig.detail());
        const double promised = rig.service->upstream()->plannedDelay(kickoff + 30);
        ASSERT_TRUE(std::isfinite(promised));

        QHash<int, double> seenAt;
        std::optional<FixtureDetailResponse> last;
        double fullTimeSeenAt = 0;
        int requestsAtFullTime = 0;
        const double midnight = at("2026-12-14T00:00:00Z");
        for (double t = kickoff + 40; t < midnight - 10; t += 10) {
            rig.setNow(t);
            rig.service->refreshUpstream(); // the service's own refresher, every 10 s here
            if (std::fmod(t - kickoff, 30) != 10 || (fullTimeSeenAt > 0 && t > fullTimeSeenAt + 1200))
                continue;
            last = rig.detail();
            ASSERT_TRUE(last) << "at " << ZuvTime::isoUtc(t).toStdString();
            for (qsizetype i = 0; i < script.size(); ++i) {
                const bool seen = std::any_of(last->events.cbegin(), last->events.cend(),
                                              [&](const ZUVEvent& e) { return sameEvent(e, script[i]); });
                if (seen && !seenAt.contains(int(i)))
                    seenAt.insert(int(i), t);
            }
            if (last->fixture.statusShort == QLatin1String("FT") && fullTimeSeenAt == 0) {
                fullTimeSeenAt = t;
                requestsAtFullTime = rig.upstream->requestCount();
            }
        }

        // Every event, in time.
        ASSERT_EQ(seenAt.size(), script.size());
        for (qsizetype i = 0; i < script.size(); ++i) {
            const double delay = seenAt.value(int(i)) - (kickoff + ScriptedUpstream::offsetOf(script[i]));
            EXPECT_LE(delay, promised + 30 + 10) << "event " << i << " took " << delay << " s";
        }
        ASSERT_GT(fullTimeSeenAt, 0);
        EXPECT_LE(fullTimeSeenAt - (kickoff + 60 * ScriptedUpstream::fullTimeFrom), promised + 30 + 10);

        // The final state: the penalty and the own goal for the sides they score for.
        ASSERT_TRUE(last);
        EXPECT_EQ(last->fixture.goalsHome, 3);
        EXPECT_EQ(last->fixture.goalsAway, 1);
        EXPECT_EQ(last->events.size(), script.size());
        const auto ownGoal = std::find_if(last->events.cbegin(), last->events.cend(),
                                          [](const ZUVEvent& e) { return e.eventDetail == QLatin1String("Own Goal"); });
        ASSERT_NE(ownGoal, last->events.cend());
        EXPECT_EQ(ownGoal->side, QStringLiteral("home"));

        // Within the budget, all of it counted, and nothing more asked once the game ended.
        const int requests = rig.upstream->requestCount();
        EXPECT_LE(requests, limit);
        EXPECT_EQ(rig.service->upstream()->spentToday(midnight - 20), requests);
        EXPECT_EQ(requests, requestsAtFullTime) << "a finished game was asked for again";
        EXPECT_EQ(rig.logLines(failureLine), 0);
    }
}

// Whatever goes wrong upstream, the program keeps getting the last good answers, the cache is
// untouched, and each failed request is one log line, however many polls come in meanwhile.
TEST(UpstreamService, AFailingApiLeavesTheCacheAnsweringAndLogsOncePerFailedRequest) {
    for (const Fault fault : {Fault::tooManyRequests, Fault::serverError, Fault::malformed, Fault::slow,
                              Fault::dailyLimitReached, Fault::none /* the API is down */}) {
        SCOPED_TRACE(testing::Message() << "fault " << int(fault));
        QTemporaryDir dir;
        double t = kickoff + 20 * 60;
        Rig rig(7500, dir.path(), t);
        ASSERT_EQ(rig.get(QStringLiteral("/fixtures/live")).first, 200);
        const auto before = rig.detail();
        ASSERT_TRUE(before);
        ASSERT_EQ(before->events.size(), 1);
        const QByteArray listBefore = rig.get(QStringLiteral("/fixtures/live")).second;

        if (fault == Fault::none)
            rig.upstream.reset();
        else
            rig.upstream->setFault(fault);
        const int requestsBefore = rig.upstream ? rig.upstream->requestCount() : 0;
        int polls = 0;
        // Ten minutes in which the card of the 30th minute happens upstream.
        for (int step = 0; step < 20; ++step) {
            t += 30;
            rig.setNow(t);
            rig.service->refreshUpstream();
            const auto now = rig.detail();
            ++polls;
            ASSERT_TRUE(now) << "the service stopped answering";
            EXPECT_EQ(now->events, before->events);
            EXPECT_EQ(now->fixture, before->fixture);
            const auto [status, list] = rig.get(QStringLiteral("/fixtures/live"));
            ++polls;
            EXPECT_EQ(status, 200);
            // The same fixtures as before, with the same times of their last synchronisation.
            EXPECT_EQ(list, listBefore);
        }
        const int failures = rig.logLines(failureLine);
        EXPECT_GE(failures, 1);
        EXPECT_LT(failures, polls / 4) << "logged per poll rather than per failed request";
        if (rig.upstream) {
            EXPECT_EQ(failures, rig.upstream->requestCount() - requestsBefore);
            // Once the API is back, the cache catches up within the pause a limit reply asks for.
            rig.upstream->setFault(Fault::none);
            bool caughtUp = false;
            for (int step = 0; step < 40 && !caughtUp; ++step) {
                t += 30;
                rig.setNow(t);
                rig.service->refreshUpstream();
                caughtUp = rig.detail()->events.size() == 2;
            }
            EXPECT_TRUE(caughtUp);
        }
    }
}

// Stopped in the middle of the match and started again: the cache and the day's spending are
// still there, what is fresh is not fetched again, and a finished game is never fetched again.
TEST(UpstreamService, ARestartServesFromTheCacheAndFetchesNothingThatDidNotChange) {
    QTemporaryDir dir;
    double t = kickoff + 32 * 60; // the card of the 30th minute is in, the next event at 45+2
    auto rig = std::make_unique<Rig>(100, dir.path(), t);
    ASSERT_EQ(rig->get(QStringLiteral("/fixtures/live")).first, 200);
    const auto before = rig->detail();
    ASSERT_TRUE(before);
    ASSERT_EQ(before->events.size(), 2);
    const int requests = rig->upstream->requestCount();
    const qint64 spent = rig->service->upstream()->spentToday(t);
    EXPECT_EQ(spent, requests);

    // Down for twenty seconds.
    rig->service.reset();
    t += 20;
    rig->setNow(t);
    rig->start(100, dir.path(), t);
    EXPECT_EQ(rig->service->upstream()->spentToday(t), 0) << "nothing asked yet";
    const auto after = rig->detail();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->events, before->events);
    EXPECT_EQ(rig->get(QStringLiteral("/fixtures/live")).first, 200);
    rig->service->refreshUpstream();
    EXPECT_EQ(rig->upstream->requestCount(), requests) << "fetched again what had just been fetched";
    EXPECT_EQ(rig->service->upstream()->spentToday(t), spent) << "the day's spending was forgotten";

    // A minute later the playing game's detail is due again: one request, its clock moved on.
    t += 60;
    rig->setNow(t);
    rig->detail();
    rig->service->refreshUpstream();
    EXPECT_EQ(rig->upstream->requestCount(), requests + 1);
    EXPECT_GT(rig->detail()->fixture.statusElapsed, before->fixture.statusElapsed);

    // After full time, and again after a restart: the finished game is answered from the cache alone.
    // Back after a while away: the first poll has the cache's answer, the next the new one.
    t = kickoff + 60 * ScriptedUpstream::fullTimeFrom + 60;
    rig->setNow(t);
    EXPECT_EQ(rig->detail()->fixture.statusShort, QStringLiteral("1H"));
    rig->service->refreshUpstream();
    const auto ended = rig->detail();
    ASSERT_TRUE(ended);
    ASSERT_EQ(ended->fixture.statusShort, QStringLiteral("FT"));
    const int atFullTime = rig->upstream->requestCount();
    rig->service.reset();
    t += 3600;
    rig->setNow(t);
    rig->start(100, dir.path(), t);
    for (int poll = 0; poll < 10; ++poll, t += 30) {
        rig->setNow(t);
        rig->service->refreshUpstream();
        const auto again = rig->detail();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->events, ended->events);
    }
    EXPECT_EQ(rig->upstream->requestCount(), atFullTime);
}

// Nothing cached yet: an API that is down gives 503 (the program shows its error and tries
// again); a fixture the API does not know gives 404, and is not asked for at every poll.
TEST(UpstreamService, WithNothingCachedFailuresAreTheClientsToSee) {
    QTemporaryDir dir;
    const double t = kickoff + 600;
    Rig rig(100, dir.path(), t);
    rig.upstream->setFault(Fault::serverError);
    const auto [status, body] = rig.get(QStringLiteral("/fixtures/live"));
    EXPECT_EQ(status, 503);
    EXPECT_EQ(QString::fromUtf8(body).trimmed(),
              QStringLiteral("Aún no hay datos de la lista de partidos en juego: El proveedor no está "
                             "disponible (HTTP 502)"));
    EXPECT_EQ(rig.get(QStringLiteral("/fixtures/today")).first, 503);

    rig.upstream->setFault(Fault::none);
    EXPECT_EQ(rig.get(QStringLiteral("/fixtures/987654")).first, 404);
    const int requests = rig.upstream->requestCount();
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_EQ(rig.get(QStringLiteral("/fixtures/987654")).first, 404);
    EXPECT_EQ(rig.upstream->requestCount(), requests);
    EXPECT_EQ(rig.get(QStringLiteral("/fixtures/abc")).first, 404);
    // The service's own key and budget still come first.
    httplib::Client client("127.0.0.1", rig.service->port());
    EXPECT_EQ(client.Get("/api/fixtures/live")->status, 401);
}
