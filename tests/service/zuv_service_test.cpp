/*
 * Starts the service in-process on a loopback port with its clock pinned, then talks to it over
 * HTTP with a real client, checking status codes, JSON bodies decoded into the program's response
 * types, quota accounting, logo URLs and the request log. The fixture's start fills in a default
 * clock and resources root, and collects every log line through a mutex-guarded sink, because the
 * server writes lines from its own side. Tests move the service clock with setNow between requests
 * to pick match phases and UTC days. TearDown stops whatever service a test started.
 */
#include "live/VelarionRecords.h"
#include "service/ZuvCatalogue.h"
#include "service/ZuvService.h"
#include "service/ZuvTime.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

// Resources root fixed by a build-time macro; start falls back to it when a test gives no root of
// its own.
const QString sourceResources = QStringLiteral(TRIBUNEX_SOURCE_RESOURCES);
// Fixture id of the catalogue's first entry, which several tests request as /api/fixtures/1544371.
constexpr qint64 psgArsenal = 1544371;

// Parses an ISO-8601 UTC instant into the service clock's seconds; the optional is dereferenced as
// is, so callers pass only literals the parser accepts.
double at(const char* iso) {
    return *ZuvTime::parseInstant(QString::fromLatin1(iso));
}

// On 7 May 2025 the catalogue's first entry, Paris Saint-Germain vs Arsenal, kicks off at 20:00 UTC.
const double psgKickoff = at("2025-05-07T20:00:00Z");

// Copies the httplib body into a QByteArray for Qt's JSON and image decoders; the result must hold
// a response.
QByteArray bytes(const httplib::Result& result) {
    return QByteArray::fromStdString(result->body);
}

class ZuvServiceTest : public ::testing::Test {
protected:
    // A test that never called start leaves service null, so teardown has nothing to stop.
    void TearDown() override {
        if (service)
            service->stop();
    }

    void start(ZuvService::Options options = {}) {
        // 30 × 60 = 1800 s after the first entry's kickoff, which puts that fixture in its first
        // half, the 1H the endpoint test expects.
        if (!options.fixedNow)
            options.fixedNow = psgKickoff + 30 * 60;
        if (options.resourcesRoot.isEmpty())
            options.resourcesRoot = sourceResources;
        // Replaces any sink the caller set; the lock is needed because the server appends while
        // the test may be reading through loggedLines.
        options.logSink = [this](const QString& line) {
            std::lock_guard lock(linesMutex);
            lines << line;
        };
        service = std::make_unique<ZuvService>(options);
        QString error;
        // A fatal assertion here only leaves this helper; port 0 after a successful start would
        // mean nothing was bound.
        ASSERT_TRUE(service->start(&error)) << error.toStdString();
        ASSERT_NE(service->port(), 0);
    }

    httplib::Result get(const std::string& path, const char* key = ZuvService::acceptedKey,
                        httplib::Headers headers = {}) {
        // A fresh client per call, so no connection carries state from one request to the next;
        // the timeouts are in seconds.
        httplib::Client client("127.0.0.1", service->port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        // A null key sends no header at all, while an empty string sends an empty one; the status
        // table checks both and expects 401.
        if (key)
            headers.emplace("X-Velarion-Key", key);
        // A falsy result means the transport failed; the failure is recorded but the result is
        // still returned, so callers check it before dereferencing.
        auto result = client.Get(path, headers);
        EXPECT_TRUE(result) << path << ": " << httplib::to_string(result.error());
        return result;
    }

    template <class T> T decoded(const std::string& path, const char* key = ZuvService::acceptedKey) {
        const auto result = get(path, key);
        // Without a reply there is no body to decode, so the helper throws and gtest reports the
        // exception as a failure.
        if (!result)
            throw std::runtime_error("no reply");
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << path;
        try {
            return decodeBody<T>(bytes(result));
        } catch (const platform::DecodeError& e) {
            ADD_FAILURE() << path << ": " << e.description().toStdString();
            // Rethrowing keeps the caller from going on with a value that was never decoded.
            throw;
        }
    }

    // Returns a copy taken under the lock, so a test can poll it while server threads keep
    // appending.
    QStringList loggedLines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    std::unique_ptr<ZuvService> service;
    std::mutex linesMutex;
    QStringList lines;
};

} // namespace

TEST_F(ZuvServiceTest, EveryEndpointAnswersInTheProgramsFormatUnderBothPrefixes) {
    start();
    for (const std::string prefix : {"/api", "/velarion"}) {
        SCOPED_TRACE(prefix);
        const QString logos = QStringLiteral("http://127.0.0.1:%1%2/logos/")
                                  .arg(service->port())
                                  .arg(QString::fromStdString(prefix));

        // Health is the only route asked with no key, and it still answers 200.
        EXPECT_EQ(decoded<HealthResponse>(prefix + "/health", nullptr).status, QStringLiteral("ok"));
        EXPECT_EQ(decoded<QuotaResponse>(prefix + "/quota").dailyLimit, 7500);

        const auto live = decoded<FixturesListResponse>(prefix + "/fixtures/live");
        ASSERT_FALSE(live.fixtures.isEmpty());
        EXPECT_EQ(live.count, live.fixtures.size());
        // At the default clock the live list ends with the first entry, in its first half.
        EXPECT_EQ(live.fixtures.last().fixtureId, psgArsenal);
        EXPECT_EQ(live.fixtures.last().statusShort, QStringLiteral("1H"));
        EXPECT_EQ(live.fixtures.last().homeLogo, logos + QStringLiteral("3205.png"));

        const auto today = decoded<FixturesListResponse>(prefix + "/fixtures/today");
        // Today lists one summary per catalogue entry, whatever phase each match is in.
        EXPECT_EQ(today.fixtures.size(), ZuvCatalogue::entries().size());

        for (const ZuvCatalogueEntry& entry : ZuvCatalogue::entries()) {
            const auto detail =
                decoded<FixtureDetailResponse>(prefix + "/fixtures/" + std::to_string(entry.fixtureId));
            EXPECT_EQ(detail.fixture.fixtureId, entry.fixtureId);
            EXPECT_EQ(detail.fixture.homeName, entry.homeName);
            EXPECT_EQ(detail.fixture.awayLogo,
                      logos + QString::number(entry.awayId) + QStringLiteral(".png"));
        }
    }

    // Absent optional fields are written out as null rather than left out.
    const auto raw = QJsonDocument::fromJson(bytes(get("/api/fixtures/live"))).object();
    const QJsonObject first = raw.value(QStringLiteral("fixtures")).toArray().first().toObject();
    EXPECT_TRUE(first.contains(QStringLiteral("league_logo")));
    EXPECT_TRUE(first.value(QStringLiteral("league_logo")).isNull());
}

TEST_F(ZuvServiceTest, ParisSaintGermainVsArsenalPlaysOnTheServiceClock) {
    start();
    struct Case {
        double now;
        const char* status;
        qint64 elapsed;
        qint64 home, away;
        QStringList scorers;
    };
    // Kickoff + 1620 s is the 27th minute: one second earlier the score is still 0–0 with elapsed
    // 26. After half time, wall time runs 17 minutes ahead of the match minute, so the minute-76
    // goal appears at kickoff + 93 min, and at kickoff + 111 min the match reports FT with elapsed
    // 90.
    const Case cases[] = {
        {psgKickoff + 27 * 60 - 1, "1H", 26, 0, 0, {}},
        {psgKickoff + 27 * 60, "1H", 27, 1, 0, {"Fabián Ruiz"}},
        {psgKickoff + 50 * 60, "HT", 45, 1, 0, {"Fabián Ruiz"}},
        {psgKickoff + (72 + 17) * 60, "2H", 72, 2, 0, {"Fabián Ruiz", "Hakimi"}},
        {psgKickoff + (76 + 17) * 60 - 1, "2H", 75, 2, 0, {"Fabián Ruiz", "Hakimi"}},
        {psgKickoff + (76 + 17) * 60, "2H", 76, 2, 1, {"Fabián Ruiz", "Hakimi", "Saka"}},
        {psgKickoff + 111 * 60, "FT", 90, 2, 1, {"Fabián Ruiz", "Hakimi", "Saka"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZuvTime::isoUtc(c.now).toStdString());
        // setNow affects only requests made after it, and now() echoes the exact value back.
        service->setNow(c.now);
        EXPECT_EQ(service->now(), c.now);
        const auto detail = decoded<FixtureDetailResponse>("/api/fixtures/1544371");
        EXPECT_EQ(detail.fixture.homeName, QStringLiteral("Paris Saint-Germain"));
        EXPECT_EQ(detail.fixture.awayName, QStringLiteral("Arsenal"));
        EXPECT_EQ(detail.fixture.kickoffUtc, QStringLiteral("2025-05-07T20:00:00Z"));
        EXPECT_EQ(detail.fixture.statusShort, QString::fromLatin1(c.status));
        EXPECT_EQ(detail.fixture.statusElapsed, c.elapsed);
        EXPECT_EQ(detail.fixture.goalsHome, c.home);
        EXPECT_EQ(detail.fixture.goalsAway, c.away);
        QStringList scorers;
        // At these instants the only events are goals, collected in the order the body lists them.
        for (const ZUVEvent& e : detail.events) {
            EXPECT_EQ(e.eventType, QStringLiteral("Goal"));
            scorers << e.playerName.value_or(QString());
        }
        EXPECT_EQ(scorers, c.scorers);
    }
}

TEST_F(ZuvServiceTest, KeyAndFixtureIdDecideTheStatus) {
    start();
    struct Case {
        std::string path;
        const char* key;
        int status;
    };
    // Health needs no key under either prefix. Every other route answers 401 for a missing, empty
    // or wrong key, and 404 for any id the catalogue lacks or that is not plain digits. Logos
    // answer 404 rather than 401 without a key, and a path without a known prefix is 404.
    const Case cases[] = {
        {"/api/health", nullptr, 200},
        {"/velarion/health", "otra", 200},
        {"/api/quota", nullptr, 401},
        {"/api/quota", "riw_oo5dkprsdm_ucjkun_bztzX", 401},
        {"/api/fixtures/live", nullptr, 401},
        {"/velarion/fixtures/today", "", 401},
        {"/api/fixtures/1544371", "otra", 401},
        {"/api/fixtures/1544372", ZuvService::acceptedKey, 404},
        {"/api/fixtures/0", ZuvService::acceptedKey, 404},
        {"/api/fixtures/-1544371", ZuvService::acceptedKey, 404},
        {"/api/fixtures/1544371x", ZuvService::acceptedKey, 404},
        {"/api/fixtures/%201544371", ZuvService::acceptedKey, 404},
        {"/api/logos/999.png", nullptr, 404},
        {"/fixtures/live", ZuvService::acceptedKey, 404},
        {"/other/fixtures/live", ZuvService::acceptedKey, 404},
    };
    for (const Case& c : cases) {
        const auto result = get(c.path, c.key);
        ASSERT_TRUE(result);
        // Reaching this line means a reply came back, so the status can be compared directly.
        EXPECT_EQ(result->status, c.status) << c.path << " key " << (c.key ? c.key : "(none)");
    }
}

TEST_F(ZuvServiceTest, TheDailyBudgetRunsOutWith429UntilTheUtcDayChanges) {
    ZuvService::Options options;
    options.dailyBudget = 3;
    // Two minutes before midnight UTC, so the budget can run out and then reset within one test.
    options.fixedNow = at("2025-05-07T23:58:00Z");
    start(options);

    auto quota = decoded<QuotaResponse>("/api/quota");
    // The quota read itself is not counted: total 0, remaining 3, limit 3, and no last-call
    // instant yet.
    EXPECT_EQ(quota, (QuotaResponse{0, 3, 3, std::nullopt})) << "no call yet";

    EXPECT_EQ(get("/api/fixtures/live", "mala")->status, 401) << "refused calls cost nothing";
    EXPECT_EQ(get("/api/fixtures/live")->status, 200);
    EXPECT_EQ(get("/api/fixtures/today")->status, 200);
    // 90 s later it is still the same UTC day, so the counter carries on.
    service->setNow(at("2025-05-07T23:59:30Z"));
    EXPECT_EQ(get("/api/fixtures/1544371")->status, 200);
    // Three counted calls have used up the budget of 3.
    EXPECT_EQ(get("/api/fixtures/live")->status, 429);
    EXPECT_EQ(get("/api/fixtures/1544371")->status, 429);
    // Health is exempt from both the key and the budget.
    EXPECT_EQ(get("/api/health", nullptr)->status, 200);
    quota = decoded<QuotaResponse>("/api/quota");
    // Total 3, not 5, so the 429 answers and the quota reads were not counted; the last field is
    // the 23:59:30 instant set above.
    EXPECT_EQ(quota, (QuotaResponse{3, 0, 3, QStringLiteral("2025-05-07T23:59:30Z")}));

    // Midnight UTC refills the budget while the total keeps running: 4 calls in all, 2 of 3 left
    // today.
    service->setNow(at("2025-05-08T00:00:00Z"));
    EXPECT_EQ(get("/api/fixtures/live")->status, 200) << "a new UTC day, a new budget";
    quota = decoded<QuotaResponse>("/api/quota");
    EXPECT_EQ(quota, (QuotaResponse{4, 2, 3, QStringLiteral("2025-05-08T00:00:00Z")}));
}

TEST_F(ZuvServiceTest, AnUnreadableRecordedMatchIsAnInternalErrorInPlainText) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The temporary root holds only a matches folder with one document, and that document sets
    // nothing but meta.id.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("matches")));
    QFile broken(root.filePath(QStringLiteral("matches/psg_vs_ars_2025_05_07.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"meta": {"id": "psg_vs_ars_2025_05_07"}})");
    broken.close();
    ZuvService::Options options;
    options.resourcesRoot = root.path();
    start(options);

    // The fixture detail, the live list and a second catalogue fixture all fail with 500, and only
    // the one document exists under this root.
    for (const std::string path : {"/api/fixtures/1544371", "/api/fixtures/live", "/api/fixtures/1318526"}) {
        const auto result = get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 500) << path;
        // rfind at position 0 is a starts-with test, so a charset parameter after text/plain still
        // passes.
        EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/plain", 0), 0u) << path;
        EXPECT_FALSE(result->body.empty()) << path;
    }
    // The message has to name the field the loader could not find.
    EXPECT_NE(get("/api/fixtures/1544371")->body.find("meta.date"), std::string::npos)
        << "the body says what went wrong";
    EXPECT_EQ(get("/api/health", nullptr)->status, 200) << "the service itself keeps running";
}

TEST_F(ZuvServiceTest, TeamLogosAreDecodablePngsAtTheUrlsTheBodiesGive) {
    start();
    const auto today = decoded<FixturesListResponse>("/velarion/fixtures/today");
    QSet<QString> urls;
    // Every fixture served here carries both logos, so the optionals are dereferenced directly.
    for (const FixtureSummary& f : today.fixtures)
        urls << *f.homeLogo << *f.awayLogo;
    EXPECT_EQ(urls.size(), 9) << "nine teams, Germany twice";
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(service->port());
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        ASSERT_TRUE(url.startsWith(base));
        // Strips the base to get a request path, and sends no key because logos need none.
        const auto result = get(url.mid(base.size()).toStdString(), nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        const QImage image = QImage::fromData(bytes(result), "PNG");
        EXPECT_FALSE(image.isNull());
    }
    // Only the today call counts toward the total of 1; the quota read itself does not.
    EXPECT_EQ(decoded<QuotaResponse>("/api/quota").totalRequests, 1) << "logos are not counted";
}

TEST_F(ZuvServiceTest, LogoUrlsTakeTheHostHeaderOnlyWhenItIsAPlainHost) {
    start();
    const std::pair<std::string, QString> cases[] = {
        {"localhost:8080", QStringLiteral("http://localhost:8080/api/logos/3205.png")},
        {"evil.example/x?y=", QStringLiteral("http://127.0.0.1:%1/api/logos/3205.png").arg(service->port())},
        {"a b", QStringLiteral("http://127.0.0.1:%1/api/logos/3205.png").arg(service->port())},
    };
    for (const auto& [host, logo] : cases) {
        // The explicit Host header replaces the one httplib would send.
        const auto result = get("/api/fixtures/1544371", ZuvService::acceptedKey, {{"Host", host}});
        ASSERT_TRUE(result);
        EXPECT_EQ(decodeBody<FixtureDetailResponse>(bytes(result)).fixture.homeLogo, logo) << host;
    }
}

TEST_F(ZuvServiceTest, EachRequestIsOneLogLine) {
    start();
    get("/api/health", nullptr);
    get("/velarion/fixtures/live", "mala");
    get("/api/fixtures/1%0A[ZUV] GET /api/health 200 0.1 ms");
    // A request's line is written once its answer has gone out, so the client may hear back
    // first, and the lines of requests close together may come in either order.
    QStringList logged;
    // Log lines may arrive after their answers, so this polls for up to 5 s in 2 ms steps until
    // all three are in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((logged = loggedLines()).size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(logged.size(), 3) << logged.join(QLatin1Char('|')).toStdString();
    // Sorting fixes the order: /api/fixtures… comes before /api/health…, and /velarion/… comes
    // last.
    logged.sort();
    // The path group accepts either a run without spaces or anything at all, so the line with a
    // decoded line break still matches; the status is three digits and the time has one decimal.
    const QRegularExpression line(QStringLiteral(R"(^\[ZUV\] GET (\S+|.*) (\d{3}) \d+\.\d ms$)"));
    for (const QString& each : logged)
        EXPECT_TRUE(line.match(each).hasMatch()) << each.toStdString();
    // The %0A in the path decodes to a newline, which the log writes as '?', keeping the whole
    // request on one line.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("[ZUV] GET /api/fixtures/1?[ZUV] GET")))
        << "a line break in the path cannot forge a second line: " << logged[0].toStdString();
    EXPECT_FALSE(logged[0].contains(QLatin1Char('\n')));
    EXPECT_TRUE(logged[1].startsWith(QStringLiteral("[ZUV] GET /api/health 200 ")));
    EXPECT_TRUE(logged[2].startsWith(QStringLiteral("[ZUV] GET /velarion/fixtures/live 401 ")));
}

TEST_F(ZuvServiceTest, ASecondServiceCannotTakeAPortAlreadyServed) {
    start();
    ZuvService::Options options;
    // Asks for the port the first service already holds.
    options.port = service->port();
    options.resourcesRoot = sourceResources;
    // With logging off and no sink set, the second service writes no lines.
    options.logRequests = false;
    ZuvService second(options);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(decoded<HealthResponse>("/api/health", nullptr).status, QStringLiteral("ok"))
        << "the first one keeps serving";
}
