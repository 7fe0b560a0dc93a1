/*
 * Keeps fixtures, their events, the membership of the last live list, list sync times and daily
 * request counts in one SQLite file. Each public method takes the mutex through guarded and runs
 * its body there. Any SqlFailure thrown by the Statement, exec or Transaction helpers becomes an
 * Error result. Writes open a Transaction first and commit last, so a throw in between rolls the
 * whole write back. open must run first: it checks the schema version, switches to WAL and creates
 * the tables on a fresh file.
 */
#include "service/FixtureCache.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

using platform::Error;

namespace {

// Error domain for every failure this file reports.
const QString domain = QStringLiteral("cache");

// Thrown inside the class, turned into an Error at its edge.
struct SqlFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds SQLite's latest message for db to the description of what was being done, so the error
// carries both.
[[noreturn]] void fail(sqlite3* db, const char* doing) {
    throw SqlFailure(std::string(doing) + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

// Owns one prepared statement and finalizes it when it leaves scope. Copying is deleted so that
// the handle is finalized exactly once.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int i, qint64 value) { check(sqlite3_bind_int64(stmt_, i, value)); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The copy is needed because utf8 is destroyed
    // when this method returns.
    void bind(int i, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        check(sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    // An empty optional binds SQL NULL, so absent fields are stored as NULL rather than as 0 or
    // "".
    template <class T> void bind(int i, const std::optional<T>& value) {
        if (value)
            bind(i, *value);
        else
            check(sqlite3_bind_null(stmt_, i));
    }

    // True while there is a row.
    bool step() {
        // Any other result code, such as busy after the busy timeout, is thrown as a failure
        // rather than treated as the end of the rows.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(db_, "step");
        return false;
    }
    // Used for write statements. It steps once and resets, so the same statement can be bound and
    // run again in a loop, as the live_list and event inserts do.
    void run() {
        step();
        sqlite3_reset(stmt_);
    }
    void reset() { sqlite3_reset(stmt_); }

    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    // Takes the column's byte count rather than stopping at the first NUL.
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                 sqlite3_column_bytes(stmt_, column));
    }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::optional<qint64> optionalInteger(int column) const {
        return isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
    }
    std::optional<QString> optionalText(int column) const {
        return isNull(column) ? std::nullopt : std::optional<QString>(text(column));
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Rolls back unless committed, so a failure half way leaves the file as it was.
class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file fails at the start instead of
    // half way through.
    explicit Transaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }
    // The result of ROLLBACK is ignored here because the destructor runs during exception
    // unwinding and must not throw.
    ~Transaction() {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // done_ is set only after COMMIT succeeds, so a failed commit still rolls back on
        // destruction.
        exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Created once, on a file at user_version 0. position keeps each event's order in the reply and is
// unique per fixture. Events and live_list rows are deleted along with their fixture once foreign
// keys are on.
const char* const schema = R"(
CREATE TABLE fixtures (
  fixture_id INTEGER PRIMARY KEY,
  kickoff_utc TEXT, status_short TEXT, status_long TEXT, status_elapsed INTEGER,
  goals_home INTEGER, goals_away INTEGER,
  league_id INTEGER, league_name TEXT, league_country TEXT, league_logo TEXT,
  home_id INTEGER NOT NULL, home_name TEXT NOT NULL, home_logo TEXT,
  away_id INTEGER NOT NULL, away_name TEXT NOT NULL, away_logo TEXT,
  last_synced_at TEXT NOT NULL,
  detail_synced_at TEXT
);
CREATE INDEX fixtures_by_kickoff ON fixtures (kickoff_utc);
CREATE TABLE events (
  event_id INTEGER PRIMARY KEY AUTOINCREMENT,
  fixture_id INTEGER NOT NULL REFERENCES fixtures (fixture_id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  minute INTEGER NOT NULL, extra_minute INTEGER, side TEXT,
  event_type TEXT NOT NULL, event_detail TEXT, player_name TEXT, assist_name TEXT, comments TEXT,
  UNIQUE (fixture_id, position)
);
CREATE TABLE live_list (
  fixture_id INTEGER PRIMARY KEY REFERENCES fixtures (fixture_id) ON DELETE CASCADE
);
CREATE TABLE list_syncs (
  list TEXT PRIMARY KEY,
  synced_at TEXT NOT NULL
);
CREATE TABLE upstream_requests (
  utc_day TEXT PRIMARY KEY,
  requests INTEGER NOT NULL
);
)";

// The order of these columns must match summaryAt's indices 0 to 17 and upsertRow's placeholders
// ?1 to ?18. Adding a column means changing all three.
#define SUMMARY_COLUMNS                                                                                      \
    "fixture_id, kickoff_utc, status_short, status_long, status_elapsed, goals_home, goals_away, "           \
    "league_id, "                                                                                            \
    "league_name, league_country, league_logo, home_id, home_name, home_logo, away_id, away_name, "          \
    "away_logo, "                                                                                            \
    "last_synced_at"

// Reads the current row in SUMMARY_COLUMNS order. The NOT NULL columns use the plain accessors,
// the rest the optional ones.
FixtureSummary summaryAt(const Statement& s) {
    FixtureSummary f;
    f.fixtureId = s.integer(0);
    f.kickoffUtc = s.optionalText(1);
    f.statusShort = s.optionalText(2);
    f.statusLong = s.optionalText(3);
    f.statusElapsed = s.optionalInteger(4);
    f.goalsHome = s.optionalInteger(5);
    f.goalsAway = s.optionalInteger(6);
    f.leagueId = s.optionalInteger(7);
    f.leagueName = s.optionalText(8);
    f.leagueCountry = s.optionalText(9);
    f.leagueLogo = s.optionalText(10);
    f.homeId = s.integer(11);
    f.homeName = s.text(12);
    f.homeLogo = s.optionalText(13);
    f.awayId = s.integer(14);
    f.awayName = s.text(15);
    f.awayLogo = s.optionalText(16);
    f.lastSyncedAt = s.optionalText(17);
    return f;
}

QList<FixtureSummary> summaries(Statement& s) {
    QList<FixtureSummary> out;
    while (s.step())
        out.append(summaryAt(s));
    return out;
}

// Prepares one statement per call. On an existing fixture_id every summary column is overwritten,
// while detail_synced_at and the fixture's events are left as they were.
void upsertRow(sqlite3* db, const FixtureSummary& f, const QString& syncedAt) {
    Statement s(db,
                "INSERT INTO fixtures (" SUMMARY_COLUMNS ") VALUES "
                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18) "
                "ON CONFLICT (fixture_id) DO UPDATE SET kickoff_utc = ?2, status_short = ?3, "
                "status_long = ?4, status_elapsed = ?5, goals_home = ?6, goals_away = ?7, league_id = ?8, "
                "league_name = ?9, league_country = ?10, league_logo = ?11, home_id = ?12, home_name = ?13, "
                "home_logo = ?14, away_id = ?15, away_name = ?16, away_logo = ?17, last_synced_at = ?18");
    s.bind(1, f.fixtureId);
    s.bind(2, f.kickoffUtc);
    s.bind(3, f.statusShort);
    s.bind(4, f.statusLong);
    s.bind(5, f.statusElapsed);
    s.bind(6, f.goalsHome);
    s.bind(7, f.goalsAway);
    s.bind(8, f.leagueId);
    s.bind(9, f.leagueName);
    s.bind(10, f.leagueCountry);
    s.bind(11, f.leagueLogo);
    s.bind(12, f.homeId);
    s.bind(13, f.homeName);
    s.bind(14, f.homeLogo);
    s.bind(15, f.awayId);
    s.bind(16, f.awayName);
    s.bind(17, f.awayLogo);
    s.bind(18, syncedAt);
    s.run();
}

// Also passes back detail_synced_at through the out-parameter, from column 18, just after the
// summary columns. The out-parameter is left untouched when the fixture is missing.
std::optional<FixtureSummary> storedSummary(sqlite3* db, qint64 fixtureId,
                                            std::optional<QString>* detailSyncedAt) {
    Statement s(db, "SELECT " SUMMARY_COLUMNS ", detail_synced_at FROM fixtures WHERE fixture_id = ?1");
    s.bind(1, fixtureId);
    if (!s.step())
        return std::nullopt;
    *detailSyncedAt = s.optionalText(18);
    return summaryAt(s);
}

// Events come back in the order they were stored, by position.
QList<ZUVEvent> storedEvents(sqlite3* db, qint64 fixtureId) {
    Statement s(db, "SELECT minute, extra_minute, side, event_type, event_detail, player_name, assist_name, "
                    "comments FROM events WHERE fixture_id = ?1 ORDER BY position");
    s.bind(1, fixtureId);
    QList<ZUVEvent> out;
    while (s.step()) {
        ZUVEvent e;
        e.minute = s.integer(0);
        e.extraMinute = s.optionalInteger(1);
        e.side = s.optionalText(2);
        e.eventType = s.text(3);
        e.eventDetail = s.optionalText(4);
        e.playerName = s.optionalText(5);
        e.assistName = s.optionalText(6);
        e.comments = s.optionalText(7);
        out.append(e);
    }
    return out;
}

// Holds the mutex for the whole body, so calls from several threads run one after another. Only
// SqlFailure becomes an Error (code 1); other exceptions pass through.
template <class T, class F> platform::Result<T> guarded(std::mutex& mutex, F&& body) {
    std::lock_guard lock(mutex);
    try {
        return platform::Result<T>(body());
    } catch (const SqlFailure& e) {
        return platform::Result<T>(Error{
            domain, 1, QStringLiteral("Error de la caché de partidos: ") + QString::fromUtf8(e.what())});
    }
}

} // namespace

platform::Result<std::unique_ptr<FixtureCache>> FixtureCache::open(const QString& path) {
    using R = platform::Result<std::unique_ptr<FixtureCache>>;
    // Creates the parent folder first, because SQLite creates the file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    // FULLMUTEX makes the connection serialize its own calls as well.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        // db can be null when SQLite could not allocate a handle. Otherwise the handle must still
        // be closed after a failed open.
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "sin memoria");
        sqlite3_close(db);
        return R(Error{domain, 1, QStringLiteral("No se pudo abrir la caché %1: %2").arg(path, message)});
    }
    // Owning the handle before the checks means each early return below closes it through the
    // destructor.
    std::unique_ptr<FixtureCache> cache(new FixtureCache(db));
    try {
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db, 5000);
        // user_version reads 0 on a new file and 1 once the schema below exists.
        Statement version(db, "PRAGMA user_version");
        version.step();
        const qint64 found = version.integer(0);
        version.reset();
        // Checked before anything is written: a newer program's file is left exactly as it is.
        if (found > schemaVersion)
            return R(Error{domain, 2,
                           QStringLiteral("La caché %1 es de una versión más nueva del programa (esquema %2; "
                                          "esta versión entiende hasta el %3); no se toca.")
                               .arg(path)
                               .arg(found)
                               .arg(schemaVersion)});
        Statement journal(db, "PRAGMA journal_mode = WAL");
        if (!journal.step() || journal.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw SqlFailure("journal_mode: el archivo no admite registro de escritura anticipada");
        journal.reset();
        exec(db, "PRAGMA synchronous = FULL");
        exec(db, "PRAGMA foreign_keys = ON");
        // Only a fresh file gets the schema; a file already at version 1 is used as it is. The
        // version stamp is written in the same transaction as the tables, so after a crash either
        // both exist or neither does.
        if (found == 0) {
            Transaction transaction(db);
            exec(db, schema);
            exec(db, "PRAGMA user_version = 1");
            transaction.commit();
        }
    } catch (const SqlFailure& e) {
        return R(
            Error{domain, 1,
                  QStringLiteral("No se pudo abrir la caché %1: %2").arg(path, QString::fromUtf8(e.what()))});
    }
    return R(std::move(cache));
}

FixtureCache::FixtureCache(sqlite3* db) : db_(db) {}

FixtureCache::~FixtureCache() {
    sqlite3_close(db_);
}

platform::Result<qsizetype> FixtureCache::upsertSummaries(const QList<FixtureSummary>& fixtures,
                                                          const QString& syncedAt) {
    // All rows go in one transaction, so one failing row leaves none written. The count returned
    // is the input's size, duplicates included.
    return guarded<qsizetype>(mutex_, [&] {
        Transaction transaction(db_);
        for (const FixtureSummary& fixture : fixtures)
            upsertRow(db_, fixture, syncedAt);
        transaction.commit();
        return fixtures.size();
    });
}

namespace {
void markListSynced(sqlite3* db, const QString& list, const QString& syncedAt) {
    Statement s(db, "INSERT INTO list_syncs (list, synced_at) VALUES (?1, ?2) "
                    "ON CONFLICT (list) DO UPDATE SET synced_at = ?2");
    s.bind(1, list);
    s.bind(2, syncedAt);
    s.run();
}
} // namespace

platform::Result<qsizetype> FixtureCache::replaceLiveList(const QList<FixtureSummary>& fixtures,
                                                          const QString& syncedAt) {
    return guarded<qsizetype>(mutex_, [&] {
        Transaction transaction(db_);
        // The old membership is cleared first, so a fixture missing from this reply stops counting
        // as live. Its row in fixtures stays.
        exec(db_, "DELETE FROM live_list");
        // OR IGNORE lets the same fixture appear twice in a reply without breaking the primary
        // key.
        Statement member(db_, "INSERT OR IGNORE INTO live_list (fixture_id) VALUES (?1)");
        for (const FixtureSummary& fixture : fixtures) {
            upsertRow(db_, fixture, syncedAt);
            member.bind(1, fixture.fixtureId);
            member.run();
        }
        // The list's sync time is written in the same transaction as its rows.
        markListSynced(db_, liveListName(), syncedAt);
        transaction.commit();
        return fixtures.size();
    });
}

platform::Result<qsizetype> FixtureCache::replaceDayList(const QDate& utcDay, const QList<FixtureSummary>& fixtures,
                                                         const QString& syncedAt) {
    return guarded<qsizetype>(mutex_, [&] {
        Transaction transaction(db_);
        // A day has no membership table, so nothing is deleted here. onDay selects by kick-off
        // date instead.
        for (const FixtureSummary& fixture : fixtures)
            upsertRow(db_, fixture, syncedAt);
        markListSynced(db_, dayListName(utcDay), syncedAt);
        transaction.commit();
        return fixtures.size();
    });
}

platform::Result<std::optional<QString>> FixtureCache::listSyncedAt(const QString& list) {
    return guarded<std::optional<QString>>(mutex_, [&]() -> std::optional<QString> {
        Statement s(db_, "SELECT synced_at FROM list_syncs WHERE list = ?1");
        s.bind(1, list);
        if (!s.step())
            return std::nullopt;
        return s.text(0);
    });
}

platform::Result<qint64> FixtureCache::countUpstreamRequest(const QDate& utcDay) {
    return guarded<qint64>(mutex_, [&] {
        Transaction transaction(db_);
        // Inserts 1 for a new day and adds 1 otherwise. For example, three calls on one day leave
        // requests at 3, and the third call returns 3.
        Statement s(db_, "INSERT INTO upstream_requests (utc_day, requests) VALUES (?1, 1) "
                         "ON CONFLICT (utc_day) DO UPDATE SET requests = requests + 1");
        s.bind(1, utcDay.toString(Qt::ISODate));
        s.run();
        // Older days are of no more use.
        Statement old(db_, "DELETE FROM upstream_requests WHERE utc_day < ?1");
        old.bind(1, utcDay.toString(Qt::ISODate));
        old.run();
        // Read back inside the same transaction, so the count returned includes this call.
        Statement read(db_, "SELECT requests FROM upstream_requests WHERE utc_day = ?1");
        read.bind(1, utcDay.toString(Qt::ISODate));
        read.step();
        const qint64 count = read.integer(0);
        read.reset();
        transaction.commit();
        return count;
    });
}

platform::Result<qint64> FixtureCache::upstreamRequests(const QDate& utcDay) {
    return guarded<qint64>(mutex_, [&]() -> qint64 {
        Statement s(db_, "SELECT requests FROM upstream_requests WHERE utc_day = ?1");
        s.bind(1, utcDay.toString(Qt::ISODate));
        // A day with no row counts as 0.
        return s.step() ? s.integer(0) : 0;
    });
}

platform::Result<bool> FixtureCache::replaceDetail(const Upstream::Detail& detail, const QString& syncedAt) {
    return guarded<bool>(mutex_, [&] {
        Transaction transaction(db_);
        const qint64 id = detail.fixture.fixtureId;
        std::optional<QString> detailSyncedAt;
        std::optional<FixtureSummary> stored = storedSummary(db_, id, &detailSyncedAt);
        // Only a fixture whose detail was stored before can be unchanged. A fixture known only
        // from lists always takes the full rewrite below.
        if (stored && detailSyncedAt) {
            FixtureSummary incoming = detail.fixture;
            // The stored lastSyncedAt is copied in so the comparison ignores it. Any other
            // difference in a field or an event forces the rewrite.
            incoming.lastSyncedAt = stored->lastSyncedAt;
            if (incoming == *stored && storedEvents(db_, id) == detail.events) {
                // Unchanged: both times move on, and false tells the caller nothing else was
                // written.
                Statement touch(db_, "UPDATE fixtures SET last_synced_at = ?2, detail_synced_at = ?2 "
                                     "WHERE fixture_id = ?1");
                touch.bind(1, id);
                touch.bind(2, syncedAt);
                touch.run();
                transaction.commit();
                return false;
            }
        }
        upsertRow(db_, detail.fixture, syncedAt);
        Statement synced(db_, "UPDATE fixtures SET detail_synced_at = ?2 WHERE fixture_id = ?1");
        synced.bind(1, id);
        synced.bind(2, syncedAt);
        synced.run();
        // Events are deleted and inserted again rather than merged, so position always equals the
        // event's index in detail.events, starting at 0.
        Statement clear(db_, "DELETE FROM events WHERE fixture_id = ?1");
        clear.bind(1, id);
        clear.run();
        Statement insert(db_,
                         "INSERT INTO events (fixture_id, position, minute, extra_minute, side, event_type, "
                         "event_detail, player_name, assist_name, comments) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        for (qsizetype i = 0; i < detail.events.size(); ++i) {
            const ZUVEvent& e = detail.events.at(i);
            insert.bind(1, id);
            insert.bind(2, qint64(i));
            insert.bind(3, e.minute);
            insert.bind(4, e.extraMinute);
            insert.bind(5, e.side);
            insert.bind(6, e.eventType);
            insert.bind(7, e.eventDetail);
            insert.bind(8, e.playerName);
            insert.bind(9, e.assistName);
            insert.bind(10, e.comments);
            insert.run();
        }
        transaction.commit();
        return true;
    });
}

platform::Result<QList<FixtureSummary>> FixtureCache::live() {
    return guarded<QList<FixtureSummary>>(mutex_, [&] {
        // Those of the last live list that no detail since has seen end.
        Statement s(db_, "SELECT " SUMMARY_COLUMNS " FROM fixtures WHERE fixture_id IN "
                         "(SELECT fixture_id FROM live_list) AND status_short IN "
                         "('1H', 'HT', '2H', 'ET', 'BT', 'P', 'SUSP', 'INT', 'LIVE') "
                         "ORDER BY kickoff_utc, fixture_id");
        return summaries(s);
    });
}

platform::Result<QList<FixtureSummary>> FixtureCache::onDay(const QDate& utcDay) {
    return guarded<QList<FixtureSummary>>(mutex_, [&] {
        // Matches the first ten characters of kickoff_utc against the ISO day. A fixture with no
        // kick-off time never matches.
        Statement s(db_, "SELECT " SUMMARY_COLUMNS " FROM fixtures WHERE substr(kickoff_utc, 1, 10) = ?1 "
                         "ORDER BY kickoff_utc, fixture_id");
        s.bind(1, utcDay.toString(Qt::ISODate));
        return summaries(s);
    });
}

platform::Result<std::optional<FixtureCache::CachedDetail>> FixtureCache::detail(qint64 fixtureId) {
    return guarded<std::optional<CachedDetail>>(mutex_, [&]() -> std::optional<CachedDetail> {
        // One read transaction, so the fixture and its events come from the same write.
        Transaction transaction(db_);
        std::optional<QString> detailSyncedAt;
        const auto stored = storedSummary(db_, fixtureId, &detailSyncedAt);
        // A fixture known only from a list has no detail_synced_at, so it counts as never fetched.
        if (!stored || !detailSyncedAt)
            return std::nullopt;
        // The summary and events are read inside the one transaction, and the summary is converted
        // to the detail form before it is returned.
        CachedDetail out{{Upstream::toFixtureDetail(*stored), storedEvents(db_, fixtureId)}, *detailSyncedAt};
        transaction.commit();
        return out;
    });
}
