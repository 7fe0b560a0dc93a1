/*
 * Exercises the SQLite-backed fixture cache only through its public calls. Lists and details
 * written by one instance are read back by a reopened one, and a detail that has not changed is
 * not rewritten. A file it does not recognise is refused byte for byte untouched, and a writer
 * killed mid-write still leaves a detail whose events agree with its score. The helpers build
 * summaries and details, open a cache that fails the test on error, and read the events table
 * straight through sqlite3 to see whether rows were replaced. Each test uses its own temporary
 * directory, so no state is shared between tests.
 */
#include "service/FixtureCache.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Sets every shared field except the league and away logos, which stay unset, so round trips also
// cover missing optional values. Status long is derived from the short one, e.g. "FT" gives
// "Estado FT".
FixtureSummary fixture(qint64 id, const char* kickoff, const char* status, qint64 home = 0, qint64 away = 0) {
    FixtureSummary f;
    f.fixtureId = id;
    f.kickoffUtc = QString::fromUtf8(kickoff);
    f.statusShort = QString::fromUtf8(status);
    f.statusLong = QStringLiteral("Estado ") + QString::fromUtf8(status);
    f.statusElapsed = 10;
    f.goalsHome = home;
    f.goalsAway = away;
    f.leagueId = 140;
    f.leagueName = QStringLiteral("Liga Norte");
    f.leagueCountry = QStringLiteral("Spain");
    f.homeId = 541;
    f.homeName = QStringLiteral("Atlético Ribera");
    f.homeLogo = QStringLiteral("https://media.example/teams/541.png");
    f.awayId = 529;
    f.awayName = QStringLiteral("Unión Costera");
    return f;
}

// The home score always equals the number of goal events. Each event sits at minute 90 with extra
// minute i + 1 and its own player name, so goals = 3 gives extra minutes 1, 2 and 3. The kill test
// relies on this pairing.
Upstream::Detail detailWithGoals(qint64 id, qint64 goals) {
    Upstream::Detail d{fixture(id, "2025-05-07T19:00:00Z", "2H", goals, 0), {}};
    for (qint64 i = 0; i < goals; ++i) {
        ZUVEvent e;
        e.minute = 90;
        e.extraMinute = i + 1;
        e.side = QStringLiteral("home");
        e.eventType = QStringLiteral("Goal");
        e.eventDetail = QStringLiteral("Normal Goal");
        e.playerName = QStringLiteral("Jugador %1").arg(i);
        d.events.append(e);
    }
    return d;
}

std::unique_ptr<FixtureCache> openCache(const QString& path) {
    auto cache = FixtureCache::open(path);
    // EXPECT rather than ASSERT, because a helper returning a value cannot abort the test. Callers
    // follow with ASSERT_TRUE on the returned pointer.
    EXPECT_TRUE(cache.ok()) << (cache.ok() ? std::string() : cache.error().description.toStdString());
    // On failure this returns nullptr, which is what the callers' ASSERT_TRUE(cache) catches.
    return cache.ok() ? std::move(cache).value() : nullptr;
}

// Keeps the returned order, so the order assertions compare plain id lists.
QList<qint64> ids(const QList<FixtureSummary>& list) {
    QList<qint64> out;
    for (const FixtureSummary& f : list)
        out << f.fixtureId;
    return out;
}

// Reads event_id around the cache's own connection. The tests treat any change in these ids
// between two writes as the events having been written again.
QList<qint64> eventRowIds(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT event_id FROM events ORDER BY event_id", -1, &s, nullptr);
    QList<qint64> out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out << sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(FixtureCache, ListsAndDetailsComeBackAsStoredAfterReopening) {
    QTemporaryDir dir;
    // The cache/ subdirectory does not exist yet, so opening must create it for this test to pass.
    const QString path = dir.filePath(QStringLiteral("cache/fixtures.sqlite"));
    // Given out of kickoff order and with one finished match. This lets the reads below show that
    // they sort by kickoff and leave "FT" out of live.
    const QList<FixtureSummary> fixtures = {
        fixture(3, "2025-05-07T23:30:00Z", "FT"), fixture(1, "2025-05-07T19:00:00Z", "2H", 1, 0),
        fixture(2, "2025-05-08T00:15:00Z", "HT"), fixture(4, "2025-05-07T18:00:00Z", "ET", 2, 2)};
    Upstream::Detail detail = detailWithGoals(1, 2);
    detail.events[0].comments = QStringLiteral("Remate");
    // The list copy of fixture 1 has a logo. Reading it back without one shows that a detail write
    // replaces the summary row's fields, absence included.
    detail.fixture.homeLogo.reset(); // a missing logo stays missing
    {
        auto cache = openCache(path);
        ASSERT_TRUE(cache);
        // The returned count is the number of fixtures stored; the true from replaceDetail marks a
        // write that changed something.
        EXPECT_EQ(cache->replaceLiveList(fixtures, QStringLiteral("2025-05-07T20:00:00Z")).value(), 4);
        EXPECT_TRUE(cache->replaceDetail(detail, QStringLiteral("2025-05-07T20:01:00Z")).value());
        // Each call adds one and returns the day's new total, so two calls give 1 then 2.
        EXPECT_EQ(cache->countUpstreamRequest(QDate(2025, 5, 7)).value(), 1);
        EXPECT_EQ(cache->countUpstreamRequest(QDate(2025, 5, 7)).value(), 2);
    }
    // The first cache went out of scope above, so everything read from here on must have come from
    // the file.
    auto cache = openCache(path);
    ASSERT_TRUE(cache);

    // Live is ordered by kickoff: 4 at 18:00, 1 at 19:00, then 2 at 00:15 the next day. Fixture 3
    // is left out as finished.
    EXPECT_EQ(ids(cache->live().value()), (QList<qint64>{4, 1, 2}));
    // Days follow the UTC date of kickoff: 4, 1 and 3 fall on the 7th (18:00, 19:00, 23:30), while
    // 2 at 00:15 lands on the 8th.
    EXPECT_EQ(ids(cache->onDay(QDate(2025, 5, 7)).value()), (QList<qint64>{4, 1, 3}));
    EXPECT_EQ(ids(cache->onDay(QDate(2025, 5, 8)).value()), (QList<qint64>{2}));

    FixtureSummary expectedThree = fixtures.at(0);
    // A fixture only a list wrote carries the list's time. Fixture 1 carries the later detail time
    // instead.
    expectedThree.lastSyncedAt = QStringLiteral("2025-05-07T20:00:00Z");
    EXPECT_EQ(cache->onDay(QDate(2025, 5, 7)).value().at(2), expectedThree);
    FixtureSummary expectedOne = detail.fixture;
    expectedOne.lastSyncedAt = QStringLiteral("2025-05-07T20:01:00Z");
    EXPECT_EQ(cache->live().value().at(1), expectedOne);

    const auto stored = cache->detail(1).value();
    ASSERT_TRUE(stored);
    // The stored detail compares against the response() form of what was written, events included.
    EXPECT_EQ(stored->detail, detail.response());
    EXPECT_EQ(stored->lastSyncedAt, QStringLiteral("2025-05-07T20:01:00Z"));
    // Known from a list only: its events were never fetched, which is not "no events".
    EXPECT_FALSE(cache->detail(3).value());
    // An id the cache never saw also reads back as an empty optional, not an error.
    EXPECT_FALSE(cache->detail(99).value());

    // A list sync later keeps the fixture's events.
    ASSERT_TRUE(cache
                    ->upsertSummaries({fixture(1, "2025-05-07T19:00:00Z", "2H", 2, 0)},
                                      QStringLiteral("2025-05-07T20:05:00Z"))
                    .ok());
    // The summary upsert changes fixture 1's row but must leave the events written by the earlier
    // detail in place.
    EXPECT_EQ(cache->detail(1).value()->detail.events, detail.events);

    // What the planner needs after a restart: when each list was fetched, what the day spent.
    EXPECT_EQ(cache->listSyncedAt(QStringLiteral("live")).value(), QStringLiteral("2025-05-07T20:00:00Z"));
    // Only the live list was ever replaced, so the day list has no sync time yet.
    EXPECT_FALSE(cache->listSyncedAt(QStringLiteral("day:2025-05-07")).value());
    EXPECT_EQ(cache->upstreamRequests(QDate(2025, 5, 7)).value(), 2);
    EXPECT_EQ(cache->upstreamRequests(QDate(2025, 5, 8)).value(), 0);
    // A new day's count starts at one, and the old day's is dropped.
    EXPECT_EQ(cache->countUpstreamRequest(QDate(2025, 5, 8)).value(), 1);
    // Only one day's count is kept: counting on the 8th resets the 7th to zero.
    EXPECT_EQ(cache->upstreamRequests(QDate(2025, 5, 7)).value(), 0);

    // The next live list is the live list: a fixture gone from it is no longer live, even
    // though the last word on its status was "HT".
    ASSERT_TRUE(cache->replaceLiveList({fixture(1, "2025-05-07T19:00:00Z", "2H", 2, 1)},
                                       QStringLiteral("2025-05-07T20:08:00Z"))
                    .ok());
    EXPECT_EQ(ids(cache->live().value()), (QList<qint64>{1}));
    // Dropping out of live does not remove the fixture; it is still listed on its day.
    EXPECT_EQ(ids(cache->onDay(QDate(2025, 5, 8)).value()), (QList<qint64>{2}));
    // And a detail that says it ended takes it off before the next list does.
    Upstream::Detail ended = detailWithGoals(1, 2);
    ended.fixture.statusShort = QStringLiteral("FT");
    ASSERT_TRUE(cache->replaceDetail(ended, QStringLiteral("2025-05-07T20:09:00Z")).ok());
    EXPECT_TRUE(cache->live().value().isEmpty());
    // An empty day list still records when it was fetched.
    ASSERT_TRUE(cache->replaceDayList(QDate(2025, 5, 7), {}, QStringLiteral("2025-05-07T20:10:00Z")).ok());
    EXPECT_EQ(cache->listSyncedAt(QStringLiteral("day:2025-05-07")).value(),
              QStringLiteral("2025-05-07T20:10:00Z"));
}

TEST(FixtureCache, AnUnchangedDetailIsNotRewrittenButItsTimeMovesOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixtures.sqlite"));
    auto cache = openCache(path);
    ASSERT_TRUE(cache);
    const Upstream::Detail detail = detailWithGoals(7, 3);
    // The first write of a detail is a change, so it returns true.
    EXPECT_TRUE(cache->replaceDetail(detail, QStringLiteral("2025-05-07T20:00:00Z")).value());
    // Keeps these row ids to prove later that the same events were not deleted and reinserted.
    const QList<qint64> rows = eventRowIds(path);
    ASSERT_EQ(rows.size(), 3);

    // Identical content returns false and leaves the rows alone. The sync time still advances,
    // both in detail() and in the day list's summary.
    EXPECT_FALSE(cache->replaceDetail(detail, QStringLiteral("2025-05-07T20:10:00Z")).value());
    EXPECT_EQ(eventRowIds(path), rows) << "unchanged events were written again";
    EXPECT_EQ(cache->detail(7).value()->lastSyncedAt, QStringLiteral("2025-05-07T20:10:00Z"));
    EXPECT_EQ(cache->onDay(QDate(2025, 5, 7)).value().at(0).lastSyncedAt, QStringLiteral("2025-05-07T20:10:00Z"));

    // A change in the fixture alone, or in one event, is a change.
    Upstream::Detail newStatus = detail;
    // One status field alone differs from the stored fixture.
    newStatus.fixture.statusElapsed = 11;
    EXPECT_TRUE(cache->replaceDetail(newStatus, QStringLiteral("2025-05-07T20:11:00Z")).value());
    Upstream::Detail newComment = newStatus;
    // A single event field, the third event's comment, is the only change here.
    newComment.events[2].comments = QStringLiteral("VAR");
    EXPECT_TRUE(cache->replaceDetail(newComment, QStringLiteral("2025-05-07T20:12:00Z")).value());
    EXPECT_EQ(cache->detail(7).value()->detail, newComment.response());
    // Fewer events replace the longer list whole.
    EXPECT_TRUE(cache->replaceDetail(detailWithGoals(7, 1), QStringLiteral("2025-05-07T20:13:00Z")).value());
    EXPECT_EQ(cache->detail(7).value()->detail.events.size(), 1);
}

TEST(FixtureCache, AFileOfANewerSchemaOrNotADatabaseIsRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(newer).constData(), &db), SQLITE_OK);
        // A database with an unrelated table and a user_version above the one the cache works
        // with.
        sqlite3_exec(db, "CREATE TABLE future (x); PRAGMA user_version = 9;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes that are not an SQLite file at all.
    file.write(QByteArray(4096, 'x'));
    file.close();

    // The bytes are read before and after each open, so any migration, repair or truncation of the
    // file would fail the comparison.
    for (const QString& path : {newer, garbage}) {
        SCOPED_TRACE(path.toStdString());
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        const auto cache = FixtureCache::open(path);
        ASSERT_FALSE(cache.ok());
        // Every refusal names the file, whichever way it failed.
        EXPECT_TRUE(cache.error().description.contains(path)) << cache.error().description.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
    const auto refused = FixtureCache::open(newer);
    // The newer-schema case has its own wording, apart from the generic failure for garbage.
    EXPECT_TRUE(refused.error().description.contains(QStringLiteral("versión más nueva")));
}

TEST(FixtureCache, AWriterKilledAtAnyPointLeavesAWholeDetail) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixtures.sqlite"));
    {
        auto cache = openCache(path);
        ASSERT_TRUE(cache);
        // Seeds a whole detail (5 goals, 5 events) before any writer runs, so the check below
        // always has something to read.
        ASSERT_TRUE(cache->replaceDetail(detailWithGoals(1, 5), QStringLiteral("t0")).ok());
    }
    // Each write stores as many goal events as the fixture's home score; a torn write would
    // leave the two apart. Kill times spread over the child's start-up and its writes.
    for (const int killAfterMs : {5, 40, 120, 250}) {
        SCOPED_TRACE(killAfterMs);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit, which skips atexit handlers and static destructors
        // in the forked copy. Codes 2 and 3 mark an open or write failure.
        if (child == 0) {
            auto writer = FixtureCache::open(path);
            if (!writer.ok())
                _exit(2);
            for (qint64 i = 0; i < 1000000; ++i) {
                // The goal count cycles as 1 + (i * 37) % 60: 1, 38, 15, …. Consecutive writes
                // therefore replace event lists of very different lengths.
                if (!writer.value()
                         ->replaceDetail(detailWithGoals(1, 1 + (i * 37) % 60), QStringLiteral("t"))
                         .ok())
                    _exit(3);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that exited on its own, through success or failure codes, would prove nothing
        // about interrupted writes.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed: " << status;

        auto cache = openCache(path);
        ASSERT_TRUE(cache);
        const auto stored = cache->detail(1).value();
        ASSERT_TRUE(stored);
        // value_or(-1) makes a missing score fail, because an event count can never be -1.
        EXPECT_EQ(stored->detail.events.size(), stored->detail.fixture.goalsHome.value_or(-1));
    }
}
