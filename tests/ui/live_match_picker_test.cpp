// The live match picker against a real HTTP server on loopback behind the shared client.
#define QTEST_QPA_MOUSE_HANDLING // clicks go through the window system, as a user's do
#include "live/RemoteShieldCache.h"
#include "render/RemoteShieldFixture.h"
#include "ui/HexColor.h"
#include "ui/LiveMatchPickerView.h"
#include "ui/LiveServiceFixture.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// gtest takes ownership of the environment; the pointer is kept only so the registration runs
// while statics are initialised, before any test starts, and its setup and teardown wrap the whole
// run.
const auto* const scratchCaches = ::testing::AddGlobalTestEnvironment(new ScratchCachesDirectory);

using Content = LiveMatchPickerView::Content;

// Both paths are served by the loopback server, and tests count requests per path to see what the
// picker asked for.
const QString livePath = QStringLiteral("/api/fixtures/live");
const QString quotaPath = QStringLiteral("/api/quota");

// A fixture with every field present, giving the first expected row: goals 2 and 1 read "2 - 1"
// and minute 67 reads "67'" before the league.
const QString arsenalChelsea = QStringLiteral(
    R"({"fixture_id": 101, "status_elapsed": 67, "goals_home": 2, "goals_away": 1,
        "league_name": "Premier League", "home_id": 42, "home_name": "Arsenal", "away_id": 49,
        "away_name": "Chelsea"})");
// Neither minute, goals nor league.
const QString bocaRiver = QStringLiteral(
    R"({"fixture_id": 102, "status_elapsed": null, "goals_home": null, "home_id": 451,
        "home_name": "Boca Juniors", "away_id": 435, "away_name": "River Plate"})");
// Only the remaining and limit numbers are shown, "88 / 100"; the total count does not appear in
// any text.
const QByteArray fullQuota = R"({"total_requests": 12, "daily_remaining": 88, "daily_limit": 100})";

// The second row shows how gaps read: null or missing goals become "0 - 0", a null minute becomes
// "0'", and a missing league leaves the text after the dot empty.
const QList<QStringList> bothRows{
    {QStringLiteral("Arsenal"), QStringLiteral("2 - 1"), QStringLiteral("Chelsea"),
     QStringLiteral("67' · Premier League")},
    {QStringLiteral("Boca Juniors"), QStringLiteral("0 - 0"), QStringLiteral("River Plate"),
     QStringLiteral("0' · ")},
};

// Rows are flattened in display order so a whole list can be compared in one expectation.
QList<QStringList> rowTexts(const LiveMatchPickerView& view) {
    QList<QStringList> texts;
    for (const FixtureRow* row : view.rows())
        texts << row->texts();
    return texts;
}

class LiveMatchPickerTest : public LiveServiceTest {
protected:
    void SetUp() override {
        // The base setup is what gives the tests the server, serve and settle, so it runs before
        // any route is set.
        LiveServiceTest::SetUp();
        // A working list and quota are served by default; tests that need other answers call serve
        // again on the same path, and the later answer is the one given.
        serve(livePath, 200, liveList({arsenalChelsea, bocaRiver}));
        serve(quotaPath, 200, fullQuota);
    }

    // A picker shown as its presenter shows it, its first reload answered.
    std::unique_ptr<LiveMatchPickerView> openPicker() {
        // The dismiss callback only counts, so tests check that it ran exactly once or never.
        auto view = std::make_unique<LiveMatchPickerView>([this] { ++dismissals; });
        view->show();
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(settle([&] { return !view->loading(); }));
        return view;
    }

    int dismissals = 0;
};

TEST_F(LiveMatchPickerTest, ShowingThePanelLoadsTheLiveListThenTheQuota) {
    LiveMatchPickerView view([this] { ++dismissals; });
    // The size is fixed before the panel is shown.
    EXPECT_EQ(view.size(), QSize(360, 420));
    // Loading starts on show, so constructing the view alone sends nothing.
    EXPECT_EQ(server.requestCount(livePath), 0) << "nothing is asked before the panel opens";

    view.show();
    // Straight after show, before any answer, the panel is loading with refresh disabled, no
    // matches counted and no quota text.
    EXPECT_EQ(view.content(), Content::loading);
    EXPECT_EQ(view.contentText(), QStringLiteral("Cargando del ZUV…"));
    EXPECT_FALSE(view.refreshButton()->isEnabled());
    EXPECT_EQ(view.countText(), QStringLiteral("0 partidos"));
    EXPECT_FALSE(view.quotaText());

    // ASSERT, since every later check needs the load to have finished.
    ASSERT_TRUE(settle([&] { return !view.loading(); }));
    EXPECT_EQ(view.content(), Content::list);
    EXPECT_EQ(view.contentText(), QString());
    EXPECT_EQ(rowTexts(view), bothRows);
    EXPECT_EQ(view.quotaText(), QStringLiteral("88 / 100 API restantes hoy"));
    EXPECT_EQ(view.countText(), QStringLiteral("2 partidos"));
    EXPECT_TRUE(view.refreshButton()->isEnabled());
    EXPECT_EQ(dismissals, 0);

    QStringList paths;
    for (const auto& request : server.requests())
        paths << request.path;
    // Exactly two requests in this order: the quota is asked only once the list has answered.
    EXPECT_EQ(paths, (QStringList{livePath, quotaPath}));
}

TEST_F(LiveMatchPickerTest, AnEmptyListAndAQuotaWithoutDailyNumbersReadZero) {
    // The "count" field is ignored; rows and "0 partidos" come from the empty fixtures array.
    serve(livePath, 200, R"({"count": 3, "fixtures": []})");
    // A missing remaining count and a null limit both read 0, giving "0 / 0".
    serve(quotaPath, 200, R"({"total_requests": 5, "daily_limit": null})");
    const auto view = openPicker();
    EXPECT_EQ(view->content(), Content::empty);
    EXPECT_EQ(view->contentText(), QStringLiteral("No hay partidos en vivo ahora."));
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(view->countText(), QStringLiteral("0 partidos"));
    EXPECT_EQ(view->quotaText(), QStringLiteral("0 / 0 API restantes hoy"));
}

TEST_F(LiveMatchPickerTest, AFailedListRequestShowsItsMessageAndAsksNoQuota) {
    const struct {
        int status;
        QByteArray body;
        const char* message;
    } cases[] = {
        {429, "slow down", "🚫 Cuota diaria de API agotada. Mañana se resetea."},
        {500, "boom", "Error: HTTP 500: boom"},
        {401, "whatever", "Error: HTTP 401: API key inválida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        serve(livePath, c.status, c.body);
        // The quota request count is noted before each picker opens, to show that a failed list
        // asks for no quota.
        const int quotaAsked = server.requestCount(quotaPath);
        const auto view = openPicker();
        EXPECT_EQ(view->content(), Content::message);
        EXPECT_EQ(view->contentText(), QString::fromUtf8(c.message));
        // Refresh is enabled again after a failure so the user can retry.
        EXPECT_TRUE(view->refreshButton()->isEnabled());
        EXPECT_EQ(view->countText(), QStringLiteral("0 partidos"));
        EXPECT_FALSE(view->quotaText());
        EXPECT_EQ(server.requestCount(quotaPath), quotaAsked);
    }

    // A body the client cannot read is one more failure like the others.
    serve(livePath, 200, R"({"count": 1})");
    const auto view = openPicker();
    EXPECT_EQ(view->content(), Content::message);
    EXPECT_TRUE(view->contentText().startsWith(QStringLiteral("Error: decoding: ")))
        << view->contentText().toStdString();
}

TEST_F(LiveMatchPickerTest, AQuotaThatCannotBeReadIsLeftOutWithoutAMessage) {
    // A failing quota leaves the list shown with no error message and no quota line.
    serve(quotaPath, 500, "quota down");
    const auto view = openPicker();
    EXPECT_EQ(view->content(), Content::list);
    EXPECT_FALSE(view->errorMessage());
    EXPECT_FALSE(view->quotaText());
    EXPECT_EQ(view->countText(), QStringLiteral("2 partidos"));
}

TEST_F(LiveMatchPickerTest, AReloadOverAListKeepsItShownAndRefreshDisabled) {
    const auto view = openPicker();
    // A stalled route never answers, so the reload stays in flight and its intermediate state can
    // be read.
    server.setRoute(livePath, LoopbackHttpServer::Route::stalled());

    view->refreshButton()->click();
    // Waiting for the second list request shows that the reload reached the server before the
    // checks.
    ASSERT_TRUE(settle([&] { return server.requestCount(livePath) == 2; }));
    EXPECT_TRUE(view->loading());
    // While reloading, the last list and quota stay on screen and refresh stays disabled.
    EXPECT_EQ(view->content(), Content::list);
    EXPECT_EQ(rowTexts(*view), bothRows);
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    EXPECT_EQ(view->quotaText(), QStringLiteral("88 / 100 API restantes hoy"));
}

TEST_F(LiveMatchPickerTest, AFailedReloadShowsItsMessageOverTheLastListUntilTheNextReload) {
    const auto view = openPicker();
    serve(livePath, 500, "boom");
    view->refreshButton()->click();
    ASSERT_TRUE(settle([&] { return !view->loading(); }));
    EXPECT_EQ(view->content(), Content::message);
    EXPECT_EQ(view->contentText(), QStringLiteral("Error: HTTP 500: boom"));
    // The list and the quota received before are kept behind the message.
    EXPECT_EQ(view->countText(), QStringLiteral("2 partidos"));
    EXPECT_EQ(view->quotaText(), QStringLiteral("88 / 100 API restantes hoy"));

    serve(livePath, 200, liveList({bocaRiver}));
    view->refreshButton()->click();
    // Read before any event runs: the message is cleared as soon as the reload starts, not when it
    // answers.
    EXPECT_EQ(view->content(), Content::list) << "the reload clears the message as it starts";
    ASSERT_TRUE(settle([&] { return !view->loading(); }));
    // The new list holds only the second fixture, so one row is left.
    EXPECT_EQ(rowTexts(*view), QList<QStringList>{bothRows.last()});
    EXPECT_EQ(view->countText(), QStringLiteral("1 partidos"));
}

TEST_F(LiveMatchPickerTest, ClickingARowLoadsItsFixtureLiveAndDismissesThePanel) {
    // Only fixture 101 has a detail route here, so the first row's load succeeds.
    serve(QStringLiteral("/api/fixtures/101"), 200,
          detail(101, QStringLiteral("Arsenal"), QStringLiteral("Chelsea")));
    const auto view = openPicker();
    ASSERT_EQ(view->rows().size(), 2);

    QTest::mouseClick(view->rows().first(), Qt::LeftButton);
    // Dismissal follows a successful load, so waiting for it is waiting for the load.
    ASSERT_TRUE(settle([&] { return dismissals > 0; }));
    EXPECT_EQ(dismissals, 1);
    const auto& loaded = MatchPlaybackEngine::shared().loadedMatch.value();
    ASSERT_TRUE(loaded);
    // The loaded match id is a prefix followed by the fixture number, and the loader goes on
    // polling that same fixture.
    EXPECT_EQ(loaded->meta.id, QStringLiteral("zuv-101"));
    EXPECT_TRUE(MatchPlaybackEngine::shared().isPlaying.value());
    EXPECT_EQ(MatchState::shared().broadcastMode.value(), MatchState::BroadcastMode::live);
    EXPECT_EQ(VelarionLiveLoader::shared().polledFixtureId(), 101);
}

TEST_F(LiveMatchPickerTest, AFailingLoadKeepsThePanelOpenWithItsMessageAndRefreshBringsTheListBack) {
    const auto view = openPicker();
    // The service knows nothing of fixture 102.
    QTest::mouseClick(view->rows().last(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return view->errorMessage().has_value(); }));
    EXPECT_EQ(view->content(), Content::message);
    // The load's failure text follows "No se pudo cargar: ".
    EXPECT_EQ(view->contentText(), QStringLiteral("No se pudo cargar: fixture_no_encontrado"));
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(view->isVisible());
    // The failed load leaves nothing loaded, no polling, and the panel shown and not dismissed.
    EXPECT_FALSE(MatchPlaybackEngine::shared().loadedMatch.value());
    EXPECT_FALSE(VelarionLiveLoader::shared().isPolling());
    ASSERT_TRUE(view->refreshButton()->isEnabled()) << "a load leaves the refresh button alone";

    // Refresh replaces the message with the list fetched again.
    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return !view->loading(); }));
    EXPECT_EQ(view->content(), Content::list);
    EXPECT_EQ(rowTexts(*view), bothRows);
}

TEST_F(LiveMatchPickerTest, APickerLetGoBeforeItsLoadEndsNeverDismisses) {
    serve(QStringLiteral("/api/fixtures/101"), 200,
          detail(101, QStringLiteral("Arsenal"), QStringLiteral("Chelsea")));
    auto view = openPicker();
    // The view is destroyed right after the click, before the load can answer.
    view->rows().first()->click();
    view.reset();
    // The load itself goes on: it belongs to the loader, not to the panel.
    ASSERT_TRUE(settle([] { return MatchPlaybackEngine::shared().loadedMatch.value().has_value(); }));
    // The load finishes and still nothing is counted, so the destroyed picker's callback never
    // runs.
    EXPECT_EQ(dismissals, 0);
}

// The colour of the pixel at `point` of the window as last drawn on screen (not drawn again for the
// question).
QColor onScreen(QWidget& window, QPoint point) {
    // Grabs a 1x1 area of the window from the screen and reads its one pixel, so the result shows
    // whether a repaint actually reached the screen.
    return window.screen()->grabWindow(window.winId(), point.x(), point.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Each colour channel may differ by at most the tolerance and alpha is not compared; for example
// (220, 20, 30) is near (218, 22, 33), but not near (220, 20, 34).
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(LiveMatchPickerTest, RowsDrawAGreyPlaceholderUntilTheirBadgeLandsThenRedrawWithIt) {
    const QColor red(220, 20, 30);
    // The home badge route answers with a red image and the away badge route never answers.
    server.setRoute(QStringLiteral("/logos/ars.png"), badgeRoute(red));
    server.setRoute(QStringLiteral("/logos/che.png"), LoopbackHttpServer::Route::stalled());
    // The placeholders are filled with the server's own badge URLs, so the first fixture has both
    // badges to download.
    const QString logos = QStringLiteral(
        R"({"fixture_id": 201, "home_id": 42, "home_name": "Arsenal", "home_logo": "%1",
            "away_id": 49, "away_name": "Chelsea", "away_logo": "%2"})");
    serve(livePath, 200,
          liveList({logos.arg(server.url(QStringLiteral("/logos/ars.png")).toString(),
                              server.url(QStringLiteral("/logos/che.png")).toString()),
                    bocaRiver}));
    const auto view = openPicker();
    ASSERT_EQ(view->rows().size(), 2);
    FixtureRow* withLogos = view->rows().first();
    FixtureRow* withoutLogos = view->rows().last();
    // A shield's centre lies sideInset plus half a shield from the left edge for home, mirrored
    // from the right edge for away, at mid height; it is mapped into the view because the view is
    // what gets grabbed.
    const auto centreOf = [&](FixtureRow* row, bool home) {
        const int x = home ? FixtureRow::sideInset + FixtureRow::shieldSize / 2
                           : row->width() - FixtureRow::sideInset - FixtureRow::shieldSize / 2;
        return row->mapTo(view.get(), QPoint(x, row->height() / 2));
    };

    // Drawing asks for the badges and never waits for them, not even for one that never comes.
    QElapsedTimer clock;
    clock.start();
    const QImage drawn = view->grab().toImage();
    // Under a second, although one badge never arrives, so drawing cannot be waiting for
    // downloads.
    EXPECT_LT(clock.elapsed(), 1000) << "drawing waited for a download";

    const QColor background = view->palette().color(QPalette::Window);
    const QColor grey = fallbackGrey();
    // The expected placeholder is 80% background and 20% grey per channel; for example 240 against
    // 128 gives 217.6, rounded to 218.
    const QColor placeholder(qRound(background.red() * 0.8 + grey.red() * 0.2),
                             qRound(background.green() * 0.8 + grey.green() * 0.2),
                             qRound(background.blue() * 0.8 + grey.blue() * 0.2));
    // The first row's home side is left out, since its badge may already be drawn by now.
    for (const auto& [row, home] :
         {std::pair{withLogos, false}, {withoutLogos, true}, {withoutLogos, false}}) {
        const QPoint at = centreOf(row, home);
        EXPECT_TRUE(near(drawn.pixelColor(at), placeholder))
            << drawn.pixelColor(at).name().toStdString() << " at " << at.x() << "," << at.y();
    }
    // The first row's away shield and the second row's home shield stay empty.
    EXPECT_FALSE(withLogos->awayShield());
    EXPECT_FALSE(withoutLogos->homeShield());

    // The badge that lands is drawn on screen without anything else asking for a redraw.
    const QPoint homeBadge = centreOf(withLogos, true);
    // Nothing else asks for a redraw here, so the red pixel on screen shows the row repainted when
    // its badge landed.
    EXPECT_TRUE(settle([&] { return near(onScreen(*view, homeBadge), red); }))
        << onScreen(*view, homeBadge).name().toStdString();
    ASSERT_TRUE(withLogos->homeShield());
    // The other badge of the same row still shows the placeholder.
    EXPECT_TRUE(near(onScreen(*view, centreOf(withLogos, false)), placeholder));
}

} // namespace

// The second tab: today's fixtures, each with its kick-off in the user's local time and its state
// of play; only the ones under way can be loaded, as in the live list.
TEST_F(LiveMatchPickerTest, TheTodayTabListsTheDaysFixturesInLocalTimeAndLoadsTheOnesUnderWay) {
    // The previous value of TZ is kept so it can be restored; tzset makes the C library's local
    // time use the new zone.
    const QByteArray previousZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Madrid");
    tzset();
    const QString todayPath = QStringLiteral("/api/fixtures/today");
    // Kick-offs at 16:00, 18:00 and 19:00 UTC read 18:00, 20:00 and 21:00 two hours ahead in that
    // zone. FT reads "Final", 2H shows the elapsed minute, and NS reads "Por jugar" with "vs" for
    // a score.
    serve(todayPath, 200,
          liveList({QStringLiteral(R"({"fixture_id": 201, "kickoff_utc": "2026-05-28T16:00:00Z",
                                        "status_short": "FT", "goals_home": 3, "goals_away": 1,
                                        "league_name": "LaLiga", "home_id": 1, "home_name": "Sevilla",
                                        "away_id": 2, "away_name": "Betis"})"),
                    QStringLiteral(R"({"fixture_id": 101, "kickoff_utc": "2026-05-28T18:00:00Z",
                                        "status_short": "2H", "status_elapsed": 67, "goals_home": 2,
                                        "goals_away": 1, "league_name": "Premier League", "home_id": 42,
                                        "home_name": "Arsenal", "away_id": 49, "away_name": "Chelsea"})"),
                    QStringLiteral(R"({"fixture_id": 203, "kickoff_utc": "2026-05-28T19:00:00Z",
                                        "status_short": "NS", "league_name": "Serie A", "home_id": 5,
                                        "home_name": "Milan", "away_id": 6, "away_name": "Inter"})")}));
    serve(QStringLiteral("/api/fixtures/101"), 200,
          detail(101, QStringLiteral("Arsenal"), QStringLiteral("Chelsea")));
    const auto view = openPicker();
    // The picker opens on the live tab.
    EXPECT_EQ(view->tab(), LiveMatchPickerView::Tab::live);

    QTest::mouseClick(view->tabButton(LiveMatchPickerView::Tab::today), Qt::LeftButton);
    EXPECT_EQ(view->tab(), LiveMatchPickerView::Tab::today);
    ASSERT_TRUE(settle([&] { return !view->loading(); }));
    // Switching tab asks the today path once.
    EXPECT_EQ(server.requestCount(todayPath), 1);
    EXPECT_EQ(rowTexts(*view), (QList<QStringList>{
                                   {"Sevilla", "3 - 1", "Betis", "18:00 · Final · LaLiga"},
                                   {"Arsenal", "2 - 1", "Chelsea", "20:00 · 67' · Premier League"},
                                   {"Milan", "vs", "Inter", "21:00 · Por jugar · Serie A"},
                               }));
    EXPECT_EQ(view->countText(), QStringLiteral("3 partidos"));

    // A finished fixture and one to come take no click; the one under way loads live.
    QTest::mouseClick(view->rows().at(0), Qt::LeftButton);
    QTest::mouseClick(view->rows().at(2), Qt::LeftButton);
    // 300 ms pass without any polled fixture, so neither of those rows started a load.
    EXPECT_FALSE(waitUntil([&] { return VelarionLiveLoader::shared().polledFixtureId().has_value(); }, 300));
    QTest::mouseClick(view->rows().at(1), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return dismissals > 0; }));
    EXPECT_EQ(VelarionLiveLoader::shared().polledFixtureId(), 101);

    // A TZ that was never set is unset again rather than set to empty.
    if (previousZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previousZone);
    tzset();
}
