/*
 * Exercises the match events popover against the shared match state and playback engine. Most
 * tests load a match document through the engine, step play forward until a given minute and run
 * the pending work, then read the popover's rows, labels and buttons. Changes to the shared state
 * reach the view only when pending work runs, so each test runs it before checking. Goal rows get
 * a clip button that runs an external program with the document path and the goal's number, and
 * the program's output and exit decide the status text. Colour parsing, footer panels and
 * downloaded team badges are covered too.
 */
#include "live/RemoteShieldCache.h"
#include "match/MatchCoreFixture.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "render/RemoteShieldFixture.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"
#include "ui/CalendarPopoverView.h"
#include "ui/ConfigPopoverView.h"
#include "ui/HexColor.h"
#include "ui/MatchEventsPopoverView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// gtest uses this overload when an EventRow comparison fails, so a mismatch prints every field; an
// absent subtitle or badge code prints as "-", and only the latest row carries the " latest" mark.
void PrintTo(const MatchEventsPopoverView::EventRow& row, std::ostream* os) {
    *os << '{' << row.minuteText.toStdString() << ' ' << row.emoji.toStdString() << " \""
        << row.title.toStdString() << "\" " << row.subtitle.value_or(QStringLiteral("-")).toStdString() << ' '
        << row.badgeCode.value_or(QStringLiteral("-")).toStdString() << ' '
        << row.badgeColor.name().toStdString() << (row.isLatest ? " latest}" : "}");
}

namespace {

using EventType = PlaybackEvent::EventType;
using Row = MatchEventsPopoverView::EventRow;

// Home colour with a hash, away colour one digit short.
const char* const document = R"({
  "meta": {"id": "t", "date": "", "competition": "Liga"},
  "teams": {
    "home": {"code": "ESP", "displayName": "España", "shieldName": "shield_espana", "primaryHex": "#CE1126",
             "secondaryHex": "FFCD00", "shortsHex": "1E3A8A"},
    "away": {"code": "URU", "displayName": "Uruguay", "shieldName": "shield_uruguay", "primaryHex": "5CBFE",
             "secondaryHex": "FFFFFF", "shortsHex": "0F2D5A"}
  },
  "final_score": {"home": 1, "away": 0},
  "events": [
    {"minute": 0, "type": "kickoff"},
    {"minute": 4, "type": "goal", "side": "home", "player": "Pedri"},
    {"minute": 9, "type": "yellowCard", "side": "away", "player": "Valverde", "description": "Amarilla a Valverde"},
    {"minute": 9, "type": "corner", "side": "HOME", "description": ""},
    {"minute": 80, "type": "fullTime"}
  ]
})";

// Only minute and type are set; side and description keep their defaults, which the fallback-title
// test relies on for its first check.
PlaybackEvent eventAt(int minute, EventType type) {
    PlaybackEvent event;
    event.minute = minute;
    event.type = type;
    return event;
}

// The shared match state and engines start and end every test stopped and fresh.
class MatchEventsPopoverTest : public MatchCoreTest {
protected:
    // The document is written as "match.json" in the temporary directory because the clip tests
    // expect exactly that path as the program's first argument. The loop steps play in 0.1
    // increments until the state minute reaches the target; pending work runs once at the end, so
    // the view sees every event applied up to that point.
    void playUntilMinute(int minute) {
        QFile file(dir.filePath(QStringLiteral("match.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        ASSERT_TRUE(MatchPlaybackEngine::shared().loadMatch(file.fileName()));
        MatchPlaybackEngine::shared().play();
        while (MatchState::shared().minute < minute)
            p.advance(0.1);
        p.runPending();
    }

    // Removed with the fixture, so each test gets a fresh directory for the document, the clip
    // scripts and the "arguments" file they write.
    QTemporaryDir dir;
};

TEST_F(MatchEventsPopoverTest, listsAppliedEventsNewestFirstWithTitlesPlayersAndBadges) {
    MatchEventsPopoverView view;
    // At minute 10 the events at 0, 4, 9 and 9 have been applied and the one at 80 has not, which
    // gives four rows.
    playUntilMinute(10);

    // The home colour comes from "#CE1126", so the hash is accepted; the away "5CBFE" has five
    // digits and falls back to grey, as the yellow-card row shows.
    const QColor spain(0xCE, 0x11, 0x26);
    const QList<Row> expected{
        // A side other than "home"/"away" gets no badge; an empty description falls back to the label.
        {"9'", "🚩", "Córner", std::nullopt, std::nullopt, QColor(), true},
        {"9'", "🟨", "Amarilla a Valverde", QStringLiteral("Valverde"), QStringLiteral("URU"),
         fallbackGrey(), false},
        {"4'", "⚽", "Gol", QStringLiteral("Pedri"), QStringLiteral("ESP"), spain, false},
        {"0'", "🎬", "Inicio", std::nullopt, std::nullopt, QColor(), false},
    };
    // Sizes are compared first so the per-row loop never indexes past the view's rows; only the
    // newest row, the corner, is marked latest.
    ASSERT_EQ(view.rows().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.rows()[i], expected[i]);
    }
    // "4 eventos" counts the applied events, and "1 - 0" is the score after the single goal at
    // minute 4.
    EXPECT_EQ(view.countText(), QStringLiteral("4 eventos"));
    EXPECT_EQ(view.scoreText(), QStringLiteral("1 - 0"));
    EXPECT_EQ(view.minuteText(), QStringLiteral("10'"));
    EXPECT_FALSE(view.showsEmptyState());
}

TEST_F(MatchEventsPopoverTest, redrawsOncePerTurnAndNeverAfterItIsGone) {
    MatchEventsPopoverView view;
    // A second view is created and destroyed between the state changes and the pending work, so
    // the run that follows must not touch it.
    auto doomed = std::make_unique<MatchEventsPopoverView>();
    MatchState::shared().homeScore = 2;
    MatchState::shared().minute = 31;
    MatchPlaybackEngine::shared().appliedEvents = QList<PlaybackEvent>{eventAt(31, EventType::goal)};
    doomed.reset();

    // Before pending work runs the surviving view still shows the old state: the three changes are
    // not drawn one by one as they happen.
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_EQ(view.scoreText(), QStringLiteral("0 - 0"));
    // One run brings in the goal row, the 2 - 0 score and minute 31 together.
    p.runPending();
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_EQ(view.rows().first().title, QStringLiteral("Gol"));
    EXPECT_EQ(view.scoreText(), QStringLiteral("2 - 0"));
    EXPECT_EQ(view.minuteText(), QStringLiteral("31'"));
}

TEST_F(MatchEventsPopoverTest, emptyStateBeforeAnythingIsAppliedAndAfterARestart) {
    MatchEventsPopoverView view;
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.countText(), QStringLiteral("0 eventos"));

    // Assigning an empty list stands for a restart: the rows go and the empty state and "0
    // eventos" come back.
    MatchPlaybackEngine::shared().appliedEvents = QList<PlaybackEvent>{eventAt(1, EventType::kickoff)};
    p.runPending();
    EXPECT_FALSE(view.showsEmptyState());
    MatchPlaybackEngine::shared().appliedEvents = QList<PlaybackEvent>{};
    p.runPending();
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.countText(), QStringLiteral("0 eventos"));
}

TEST_F(MatchEventsPopoverTest, periodLabels) {
    const std::pair<MatchState::Period, const char*> cases[] = {
        {MatchState::Period::firstHalf, "1er Tiempo"},  {MatchState::Period::halftime, "Entretiempo"},
        {MatchState::Period::secondHalf, "2do Tiempo"}, {MatchState::Period::extraTime, "Tiempo Extra"},
        {MatchState::Period::penalties, "Penales"},     {MatchState::Period::finished, "Finalizado"},
    };
    MatchEventsPopoverView view;
    for (const auto& [period, label] : cases) {
        // Each period is set and the pending work run before reading, since the label updates only
        // on that turn.
        MatchState::shared().period = period;
        p.runPending();
        EXPECT_EQ(view.periodText(), QString::fromUtf8(label));
    }
}

TEST_F(MatchEventsPopoverTest, emojiAndFallbackTitleOfEveryType) {
    const std::tuple<EventType, const char*, const char*> cases[] = {
        {EventType::kickoff, "🎬", "Inicio"},
        {EventType::goal, "⚽", "Gol"},
        {EventType::shotOnTarget, "🎯", "Disparo al arco"},
        {EventType::corner, "🚩", "Córner"},
        {EventType::foul, "🤬", "Falta"},
        {EventType::yellowCard, "🟨", "Tarjeta amarilla"},
        {EventType::redCard, "🟥", "Tarjeta roja"},
        {EventType::substitution, "🔄", "Cambio"},
        {EventType::halftime, "⏸️", "Entretiempo"},
        {EventType::secondHalfStart, "▶️", "Comienza el segundo tiempo"},
        {EventType::fullTime, "🏁", "Final del partido"},
    };
    for (const auto& [type, emoji, label] : cases) {
        // The trace shows the type's text so a failing case names its event type.
        SCOPED_TRACE(toText(type).toStdString());
        EXPECT_EQ(MatchEventsPopoverView::emoji(type), QString::fromUtf8(emoji));
        PlaybackEvent event = eventAt(12, type);
        // The label is used for the default description and again for an explicitly null one; any
        // non-empty description replaces it.
        EXPECT_EQ(MatchEventsPopoverView::title(event), QString::fromUtf8(label));
        event.description = QString();
        EXPECT_EQ(MatchEventsPopoverView::title(event), QString::fromUtf8(label));
        event.description = QStringLiteral("Golazo de chilena");
        EXPECT_EQ(MatchEventsPopoverView::title(event), QStringLiteral("Golazo de chilena"));
    }
}

// Exactly six hex digits, in either case, with at most one leading '#', give a colour; anything
// else gives the fallback grey.
TEST(HexColorTest, sixDigitsWithOrWithoutHashElseGrey) {
    const QColor red(0xCE, 0x11, 0x26);
    // For example "CE1126FF" has eight digits and "##CE1126" two hashes, so both are grey;
    // "+E1126" and " E1126" are rejected even though a sign or space could be read past.
    const std::pair<const char*, QColor> cases[] = {
        {"CE1126", red},
        {"#CE1126", red},
        {"ce1126", red},
        {"000000", Qt::black},
        {"CE112", fallbackGrey()},
        {"#CE112", fallbackGrey()},
        {"", fallbackGrey()},
        {"#", fallbackGrey()},
        {"##CE1126", fallbackGrey()},
        {"CE1126FF", fallbackGrey()},
        {"CE11G6", fallbackGrey()},
        {"+E1126", fallbackGrey()},
        {" E1126", fallbackGrey()},
    };
    for (const auto& [text, color] : cases)
        EXPECT_EQ(colorFromHex(QString::fromLatin1(text)), color) << text;
    // The fallback is half intensity on each channel.
    EXPECT_EQ(fallbackGrey(), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}

TEST_F(MatchEventsPopoverTest, footerButtonsOpenAndCloseTheirPanels) {
    MatchEventsPopoverView view;
    EXPECT_EQ(view.calendarButton()->toolTip(), QStringLiteral("Calendario de partidos agendados"));
    EXPECT_EQ(view.configButton()->toolTip(), QStringLiteral("Configuración y acciones"));
    EXPECT_EQ(view.quitButton()->toolTip(), QStringLiteral("Cerrar Tribunex"));
    EXPECT_EQ(view.quitButton()->text(), QStringLiteral("Salir"));

    // The config panel closes on a second click of its own button.
    view.configButton()->click();
    ASSERT_TRUE(view.showingConfig());
    EXPECT_EQ(view.configPanel()->panel()->size(), QSize(260, 280));
    EXPECT_NE(dynamic_cast<ConfigPopoverView*>(view.configPanel()->content()), nullptr);
    view.configButton()->click();
    EXPECT_FALSE(view.showingConfig());

    view.calendarButton()->click();
    ASSERT_TRUE(view.showingCalendar());
    EXPECT_EQ(view.calendarPanel()->panel()->size(), MatchEventsPopoverView::calendarPanelSize);
    EXPECT_NE(dynamic_cast<CalendarPopoverView*>(view.calendarPanel()->content()), nullptr);
    // The calendar is closed from the panel itself, and showingCalendar follows that close.
    view.calendarPanel()->close();
    EXPECT_FALSE(view.showingCalendar());
}

// A team badge that has to be downloaded never holds the popover up: the generic shield
// stands in for it, and the header takes it as soon as it lands.
TEST_F(MatchEventsPopoverTest, ARemoteShieldReplacesTheGenericOneWhenItLands) {
    LoopbackHttpServer server;
    const QColor blue(20, 60, 200);
    server.setRoute(QStringLiteral("/badge.png"), badgeRoute(blue));
    // Resources come from the default root so the generic shield can be found by name.
    p.useResources(platform::Resources::defaultRoot());
    const auto generic = RemoteShieldCache::shared().image(QStringLiteral("shield_generic"));
    ASSERT_TRUE(generic);
    Team home = MatchState::shared().homeTeam;
    // The "remote:" prefix followed by a URL makes the home shield one that has to be downloaded
    // from the loopback server.
    home.shieldName = QStringLiteral("remote:") + server.url(QStringLiteral("/badge.png")).toString();
    MatchState::shared().homeTeam = home;

    MatchEventsPopoverView view;
    // The first drawing uses the generic shield at once rather than waiting for the download.
    EXPECT_EQ(view.homeShield(), *generic);
    // Pending work runs on every poll because the downloaded image reaches the view only through
    // that work.
    ASSERT_TRUE(waitUntil([&] {
        p.runPending();
        return view.homeShield() != *generic;
    }));
    // Pixel (4, 4) falls inside the badge image, which the route fills with the given blue.
    EXPECT_EQ(view.homeShield().pixelColor(4, 4), blue);
    // The away team has no remote shield, so it matches the image looked up by its name.
    EXPECT_EQ(view.awayShield(), popover::shieldImage(MatchState::shared().awayTeam->shieldName));
}

} // namespace

namespace {

// A stand-in for the clip program: keeps its arguments and answers as told.
QString clipStandIn(const QTemporaryDir& dir, const QString& name, const QString& body) {
    // The script writes all of its arguments on one line into "arguments" in the same directory,
    // then runs the given body, whose output and exit status the view reads. An empty path comes
    // back if the file cannot be opened.
    const QString path = dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(
        ("#!/bin/sh\necho \"$@\" > \"" + dir.filePath(QStringLiteral("arguments")) + "\"\n" + body + "\n")
            .toUtf8());
    script.close();
    // The owner's execute bit is added so the view can start the script directly.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

TEST_F(MatchEventsPopoverTest, goalRowsOfferGuardarClipAndTellWhereTheClipWent) {
    MatchEventsPopoverView view;
    view.show();
    playUntilMinute(10);
    // Newest first: corner, yellow card, goal, kickoff.
    ASSERT_EQ(view.rows().size(), 4);
    // Rows are newest first, so only row 2, the goal, has a clip button; the corner, card and
    // kickoff rows have none.
    for (qsizetype row : {0, 1, 3})
        EXPECT_EQ(view.clipButton(row), nullptr) << "row " << row;
    QToolButton* button = view.clipButton(2);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Guardar clip"));
    EXPECT_TRUE(view.clipStatusText().isEmpty());

    // The program's stdout path becomes the success text; on failure its stderr text follows "No
    // se pudo guardar el clip: " with the program's own prefix removed; a clean exit with no
    // output and a shell that kills itself give their own messages.
    const struct Case {
        const char* what;
        QString body;
        QString status;
    } cases[] = {
        {"saved", QStringLiteral("echo 'Clip guardado en /home/hincha/Imágenes/ESP_1-0_URU_min4.webp'"),
         QStringLiteral("Clip guardado en /home/hincha/Imágenes/ESP_1-0_URU_min4.webp")},
        {"failed with a reason", QStringLiteral("echo 'tribunex-clip: No existe el gol 1.' >&2; exit 1"),
         QStringLiteral("No se pudo guardar el clip: No existe el gol 1.")},
        {"success without a path", QStringLiteral("exit 0"),
         QStringLiteral("No se pudo guardar el clip: el programa no dijo dónde lo guardó.")},
        {"killed", QStringLiteral("kill -9 $$"),
         QStringLiteral("No se pudo guardar el clip: el programa falló.")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own script name, so no run starts a script that a previous case
        // wrote.
        view.setClipProgram(clipStandIn(dir, QStringLiteral("clip%1.sh").arg(n++), c.body));
        view.clipButton(2)->click();
        // These are checked straight after the click: saving has started, the status says so and
        // the button stays disabled until the run ends.
        EXPECT_TRUE(view.savingClip()) << c.what;
        EXPECT_EQ(view.clipStatusText(), QStringLiteral("Guardando el clip del gol…")) << c.what;
        EXPECT_FALSE(view.clipButton(2)->isEnabled()) << "one clip at a time";
        ASSERT_TRUE(waitUntil([&] { return !view.savingClip(); }, 10000)) << c.what;
        EXPECT_EQ(view.clipStatusText(), c.status) << c.what;
        ASSERT_NE(view.clipButton(2), nullptr);
        EXPECT_TRUE(view.clipButton(2)->isEnabled()) << c.what;
        QFile arguments(dir.filePath(QStringLiteral("arguments")));
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // The arguments are the document path and "--goal 1", since this is the match's first
        // goal.
        EXPECT_EQ(QString::fromUtf8(arguments.readAll()).trimmed(),
                  dir.filePath(QStringLiteral("match.json")) + QStringLiteral(" --goal 1"))
            << c.what;
        // Removing the file makes every case read the arguments of its own run.
        arguments.remove();
    }

    // A path with no program behind it ends the save with a not-found status; only its start is
    // compared, since the rest follows it.
    view.setClipProgram(dir.filePath(QStringLiteral("not_installed")));
    view.clipButton(2)->click();
    ASSERT_TRUE(waitUntil([&] { return !view.savingClip(); }, 10000));
    EXPECT_TRUE(
        view.clipStatusText().startsWith(QStringLiteral("No se pudo guardar el clip: no se encontró")))
        << view.clipStatusText().toStdString();
}

TEST_F(MatchEventsPopoverTest, theSecondGoalIsFilmedAsTheSecondAndNoButtonWithoutADocument) {
    // Without a loaded document (the simulated match) no row offers a clip.
    {
        MatchEventsPopoverView view;
        PlaybackEvent goal = eventAt(3, EventType::goal);
        MatchPlaybackEngine::shared().appliedEvents = QList<PlaybackEvent>{goal};
        p.runPending();
        ASSERT_EQ(view.rows().size(), 1);
        EXPECT_EQ(view.clipButton(0), nullptr);
    }
    // The shared state is reset so the next view starts from a clean match.
    MatchCoreTest::reset();
    MatchEventsPopoverView view;
    view.show();
    playUntilMinute(10);
    // The second goal is appended at minute 11 for the away side, so it becomes the newest row,
    // row 0.
    PlaybackEvent second = eventAt(11, EventType::goal);
    second.side = QStringLiteral("away");
    QList<PlaybackEvent> applied = MatchPlaybackEngine::shared().appliedEvents.value();
    applied.append(second);
    MatchPlaybackEngine::shared().appliedEvents = applied;
    p.runPending();
    ASSERT_NE(view.clipButton(0), nullptr);
    // The script fails on purpose; only the arguments it records matter here.
    view.setClipProgram(clipStandIn(dir, QStringLiteral("clip.sh"), QStringLiteral("exit 1")));
    view.clipButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !view.savingClip(); }, 10000));
    QFile arguments(dir.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The goal number counts goals of both sides in order, so the away goal after the home one is
    // goal 2.
    EXPECT_TRUE(QString::fromUtf8(arguments.readAll()).trimmed().endsWith(QStringLiteral("--goal 2")));
}
