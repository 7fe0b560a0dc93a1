#include "companion/OruStorage.h"
#include "live/RemoteShieldCache.h"
#include "match/MatchState.h"
#include "render/RemoteShieldFixture.h"
#include "render/ScoreboardRenderer.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const auto* const scratchCaches = ::testing::AddGlobalTestEnvironment(new ScratchCachesDirectory);

// Premultiplied components 0..1: compositing is plain arithmetic on them.
struct Rgba {
    double r, g, b, a;
};

Rgba premultiplied(double r, double g, double b, double a) {
    return {r * a, g * a, b * a, a};
}

Rgba over(const Rgba& src, const Rgba& dst) {
    const double k = 1 - src.a;
    return {src.r + dst.r * k, src.g + dst.g * k, src.b + dst.b * k, src.a + dst.a * k};
}

Rgba pixelAt(const QImage& image, int x, int y) {
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0};
}

double distance(const Rgba& a, const Rgba& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
}

std::string describe(const Rgba& c) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(c.r, 0, 'f', 3)
        .arg(c.g, 0, 'f', 3)
        .arg(c.b, 0, 'f', 3)
        .arg(c.a, 0, 'f', 3)
        .toStdString();
}

constexpr double tolerance = 2.5 / 255;

#define EXPECT_PIXEL(image, x, y, expected)                                                                  \
    EXPECT_LE(distance(pixelAt(image, x, y), expected), tolerance)                                           \
        << "pixel (" << (x) << ", " << (y) << ") is " << describe(pixelAt(image, x, y)) << ", expected "     \
        << describe(expected)

const Rgba background = premultiplied(0.1, 0.1, 0.12, 0.92);
const Rgba frame = over(premultiplied(1, 1, 1, 0.3), background);
const Rgba cardYellow = premultiplied(1.0, 0.85, 0.1, 1);
const Rgba cardRed = premultiplied(0.85, 0.1, 0.1, 1);
const Rgba homeShieldColour = premultiplied(0, 0.4, 1, 1);
const Rgba awayShieldColour = premultiplied(1, 0, 1, 1);

// How far `px` lies from `from` towards `to`, read on the channel where they differ most.
double coverageOf(const Rgba& px, const Rgba& from, const Rgba& to) {
    const double channels[][3] = {
        {px.r, from.r, to.r}, {px.g, from.g, to.g}, {px.b, from.b, to.b}, {px.a, from.a, to.a}};
    const auto* widest =
        std::max_element(std::begin(channels), std::end(channels), [](const auto& a, const auto& b) {
            return std::fabs(a[2] - a[1]) < std::fabs(b[2] - b[1]);
        });
    return ((*widest)[0] - (*widest)[1]) / ((*widest)[2] - (*widest)[1]);
}

// Bounds, in pixels, of the pixels of `area` that differ from `base` by more than `threshold`.
QRect inkBounds(const QImage& image, const QRect& area, const Rgba& base, double threshold = 0.2) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(pixelAt(image, x, y), base) > threshold)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The distance to `colour` of the pixel of `area` that comes closest to it.
double nearest(const QImage& image, const QRect& area, const Rgba& colour) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::min(best, distance(pixelAt(image, x, y), colour));
    return best;
}

class ScoreboardRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        QDir(resources.path()).mkpath(QStringLiteral("images"));
        writeSolid(QStringLiteral("shield_test_home"), QColor::fromRgbF(0, 0.4f, 1));
        writeSolid(QStringLiteral("shield_test_away"), QColor::fromRgbF(1, 0, 1));
        p.useResources(resources.path());
        // Shields absent unless a test asks for them, so that every column shows the background.
        match.homeTeam = Team{QStringLiteral("COL"),    QStringLiteral("Colombia"), QString(),
                              QStringLiteral("FFCD00"), QStringLiteral("0033A0"),   QStringLiteral("0033A0")};
        match.awayTeam =
            Team{QStringLiteral("ARG"),    QStringLiteral("Argentina"), QString(),
                 QStringLiteral("74ACDF"), QStringLiteral("FFFFFF"),    QStringLiteral("000000")};
    }

    void writeSolid(const QString& name, const QColor& colour) {
        QImage image(40, 48, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(
            image.save(resources.filePath(QStringLiteral("images/") + name + QStringLiteral(".png"))));
    }

    QImage render() const { return renderer.render(match, QSizeF(110, 22), 1); }

    VirtualPlatform p;
    QTemporaryDir resources;
    MatchState match;
    ScoreboardRenderer renderer;
};

TEST_F(ScoreboardRendererTest, ImageHasThePointSizeTimesTheScale) {
    const QImage image = renderer.render(match, QSizeF(110, 22), 2);
    EXPECT_EQ(image.size(), QSize(220, 44));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(renderer.render(match, QSizeF(0, 22), 2).isNull()) << "nothing to paint, no pixels";
}

TEST_F(ScoreboardRendererTest, TranslucentBackgroundInsideAFaintWhiteFrame) {
    const QImage image = render();
    EXPECT_PIXEL(image, 1, 1, background);
    EXPECT_PIXEL(image, 108, 20, background);
    EXPECT_PIXEL(image, 20, 2, background);
    EXPECT_PIXEL(image, 55, 0, frame);
    EXPECT_PIXEL(image, 55, 21, frame);
    EXPECT_PIXEL(image, 0, 11, frame);
    EXPECT_PIXEL(image, 109, 11, frame);
}

TEST_F(ScoreboardRendererTest, ShieldsFillTheOuterColumnsInsetByTwoPoints) {
    Team home = match.homeTeam;
    home.shieldName = QStringLiteral("shield_test_home");
    match.homeTeam = home;
    Team away = match.awayTeam;
    away.shieldName = QStringLiteral("shield_test_away");
    match.awayTeam = away;
    const QImage image = render();

    // Column 0 spans x 0..19.8, so the shield covers 2..17.8 across and 2..20 down.
    for (const QPoint inside : {QPoint(2, 2), QPoint(10, 11), QPoint(16, 19)})
        EXPECT_PIXEL(image, inside.x(), inside.y(), homeShieldColour);
    for (const QPoint outside : {QPoint(1, 11), QPoint(18, 11), QPoint(10, 1), QPoint(10, 20)})
        EXPECT_PIXEL(image, outside.x(), outside.y(), background);
    // Column 4 spans x 90.2..110: the shield covers 92.2..108.
    for (const QPoint inside : {QPoint(93, 2), QPoint(100, 11), QPoint(107, 19)})
        EXPECT_PIXEL(image, inside.x(), inside.y(), awayShieldColour);
    for (const QPoint outside : {QPoint(91, 11), QPoint(108, 11), QPoint(100, 1), QPoint(100, 20)})
        EXPECT_PIXEL(image, outside.x(), outside.y(), background);

    away.shieldName = QStringLiteral("shield_nowhere");
    match.awayTeam = away;
    EXPECT_PIXEL(render(), 100, 11, background) << "a missing shield leaves the column empty";
}

// The scoreboard is redrawn many times a second on the main thread: a badge that has to come
// over the network is never waited for. Its column stays empty until the badge has landed.
TEST_F(ScoreboardRendererTest, RemoteShieldsAreDrawnOnceTheyHaveLandedWithoutWaitingForThem) {
    LoopbackHttpServer server;
    server.setRoute(QStringLiteral("/badges/home.png"), badgeRoute(QColor::fromRgbF(0, 0.4f, 1)));
    server.setRoute(QStringLiteral("/badges/slow.png"), LoopbackHttpServer::Route::stalled());
    Team home = match.homeTeam;
    home.shieldName = QStringLiteral("remote:") + server.url(QStringLiteral("/badges/home.png")).toString();
    match.homeTeam = home;
    Team away = match.awayTeam;
    away.shieldName = QStringLiteral("remote:") + server.url(QStringLiteral("/badges/slow.png")).toString();
    match.awayTeam = away;
    const quint64 arrivals = RemoteShieldCache::shared().arrivals;

    QElapsedTimer clock;
    clock.start();
    const QImage first = render();
    EXPECT_LT(clock.elapsed(), 1000) << "drawing waited for a download";
    EXPECT_PIXEL(first, 10, 11, background);
    EXPECT_PIXEL(first, 100, 11, background);

    ASSERT_TRUE(waitUntil([&] { return RemoteShieldCache::shared().arrivals.value() > arrivals; }));
    const QImage landed = render();
    EXPECT_PIXEL(landed, 10, 11, homeShieldColour);
    EXPECT_PIXEL(landed, 100, 11, background) << "the stalled badge is still on its way";
}

TEST_F(ScoreboardRendererTest, ScoresMinuteAndLabelAreCentredInTheirColumns) {
    match.homeScore = 4;
    match.awayScore = 7;
    match.minute = 8;
    const QImage image = render();
    const Rgba white = premultiplied(1, 1, 1, 1);

    // Column centres: 28.6 (home score), 55 (label and minute), 81.4 (away score).
    const QRect homeInk = inkBounds(image, QRect(18, 2, 20, 14), background);
    const QRect awayInk = inkBounds(image, QRect(71, 2, 20, 14), background);
    const QRect labelInk = inkBounds(image, QRect(37, 1, 36, 8), background);
    const QRect minuteInk = inkBounds(image, QRect(37, 10, 36, 10), background);
    EXPECT_NEAR((homeInk.left() + homeInk.right() + 1) / 2.0, 28.6, 1.5);
    EXPECT_NEAR((awayInk.left() + awayInk.right() + 1) / 2.0, 81.4, 1.5);
    EXPECT_NEAR((labelInk.left() + labelInk.right() + 1) / 2.0, 55, 1.5);
    EXPECT_NEAR((minuteInk.left() + minuteInk.right() + 1) / 2.0, 55, 1.5);
    // Digits of 0.65 H stand about 10 points tall; the minute at 0.52 H about 8.
    EXPECT_NEAR(homeInk.height(), 10.5, 1.5);
    EXPECT_NEAR(minuteInk.height(), 8.3, 1.5);
    EXPECT_LT(nearest(image, homeInk, white), 0.05) << "scores are white";
    EXPECT_LT(nearest(image, minuteInk, premultiplied(1.0, 0.27, 0.31, 1)), 0.05) << "the minute is red";

    match.homeScore = 12;
    const QRect wideInk = inkBounds(render(), QRect(10, 2, 33, 14), background);
    EXPECT_GT(wideInk.width(), homeInk.width() + 5) << "two digits at the same size";
    EXPECT_NEAR(wideInk.height(), homeInk.height(), 1);
}

TEST_F(ScoreboardRendererTest, CardsAreSmallBlocksCentredUnderTheScoreYellowsFirst) {
    match.homeYellowCards = 3;
    match.homeRedCards = 1;
    match.awayRedCards = 2;
    const QImage image = render();

    // Home: four cards, 15 points wide, centred in 19.8..37.4, so they start at x 21.1,
    // one every 4 points, 5 points high with their bottom 1 point above the picture's.
    for (const int y : {16, 20}) {
        EXPECT_PIXEL(image, 22, y, cardYellow);
        EXPECT_PIXEL(image, 26, y, cardYellow);
        EXPECT_PIXEL(image, 30, y, cardYellow);
        EXPECT_PIXEL(image, 34, y, cardRed);
        EXPECT_PIXEL(image, 35, y, cardRed);
        EXPECT_PIXEL(image, 20, y, background);
        EXPECT_PIXEL(image, 37, y, background);
    }
    EXPECT_PIXEL(image, 30, 21, frame) << "cards stop 1 point above the bottom";
    // Away: two reds, 7 points wide in 72.6..90.2, from x 77.9.
    EXPECT_PIXEL(image, 78, 18, cardRed);
    EXPECT_PIXEL(image, 83, 18, cardRed);
    EXPECT_LT(distance(pixelAt(image, 81, 18), background), 0.15) << "1 point between cards";
    EXPECT_PIXEL(image, 76, 18, background);
    EXPECT_PIXEL(image, 85, 18, background);

    match.homeYellowCards = 0;
    match.homeRedCards = 0;
    match.awayRedCards = 0;
    const QImage none = render();
    EXPECT_PIXEL(none, 26, 18, background);
    EXPECT_PIXEL(none, 78, 18, background);

    match.awayYellowCards = -1; // never produced by a match; must not push the row aside
    match.awayRedCards = 1;
    const QImage stray = render();
    EXPECT_PIXEL(stray, 81, 18, cardRed); // a single card at 79.9..82.9
    EXPECT_PIXEL(stray, 78, 18, background);
}

TEST_F(ScoreboardRendererTest, BroadcastLabelColourFollowsTheMode) {
    struct Case {
        MatchState::BroadcastMode mode;
        Rgba colour;
    };
    const Case cases[] = {
        {MatchState::BroadcastMode::live, premultiplied(1.0, 0.2, 0.2, 1.0)},
        {MatchState::BroadcastMode::recorded, premultiplied(0.96, 0.75, 0.2, 1.0)},
        {MatchState::BroadcastMode::demo, premultiplied(0.55, 0.55, 0.55, 1.0)},
    };
    for (const Case& c : cases) {
        match.broadcastMode = c.mode;
        const QImage image = render();
        // Each glyph pixel mixes the label colour with the background by its coverage:
        // the best-covered pixel of the label's band must lie on that mix.
        double bestCoverage = 0, bestError = 1;
        for (int y = 1; y <= 9; ++y) {
            for (int x = 37; x <= 72; ++x) {
                const Rgba px = pixelAt(image, x, y);
                const double coverage = coverageOf(px, background, c.colour);
                if (coverage <= bestCoverage)
                    continue;
                const auto mix = [&](double from, double to) {
                    return from + coverage * (to - from);
                };
                const Rgba expected{mix(background.r, c.colour.r), mix(background.g, c.colour.g),
                                    mix(background.b, c.colour.b), mix(background.a, c.colour.a)};
                bestCoverage = coverage;
                bestError = distance(px, expected);
            }
        }
        EXPECT_GT(bestCoverage, 0.8) << toText(c.mode).toStdString();
        EXPECT_LT(bestError, 4.0 / 255) << toText(c.mode).toStdString();
    }
}

// The ink box of `text` in the banner's font at `points`, from the glyph outlines.
QSizeF expectedInk(const QString& text, double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::Black);
    font.setPixelSize(1000);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path.boundingRect().size() * (points / 1000);
}

TEST_F(ScoreboardRendererTest, GoalBannerBlinksEveryQuarterSecondByWhoScored) {
    struct Case {
        const char* favourite;
        std::optional<QString> side;
        int phase;
        Rgba fill;
        const char* text;
        Rgba textColour;
    };
    const Rgba black = premultiplied(0, 0, 0, 1), white = premultiplied(1, 1, 1, 1);
    const QString home = QStringLiteral("home"), away = QStringLiteral("away");
    const Case cases[] = {
        // Our goal: the favourite is the scoring side.
        {"COL", home, 0, premultiplied(1.0, 0.84, 0.0, 0.95), "¡GOOOOOOL!", black},
        {"COL", home, 1, premultiplied(0.1, 0.75, 0.3, 0.95), "¡SI!", white},
        {"ARG", away, 0, premultiplied(1.0, 0.84, 0.0, 0.95), "¡GOOOOOOL!", black},
        // The rival's goal, or nobody known to have scored.
        {"COL", away, 0, premultiplied(0.6, 0.05, 0.05, 0.95), "GOL RIVAL", white},
        {"COL", away, 1, premultiplied(0.15, 0.15, 0.15, 0.95), "...", white},
        {"COL", std::nullopt, 0, premultiplied(0.6, 0.05, 0.05, 0.95), "GOL RIVAL", white},
        {"ARG", QStringLiteral("Home"), 1, premultiplied(0.15, 0.15, 0.15, 0.95), "...", white},
        // No favourite, or a favourite that is not playing: every goal is just a goal.
        {"", home, 0, premultiplied(1.0, 0.84, 0.0, 0.9), "¡GOOOOOOL!", black},
        {"", away, 1, premultiplied(0.95, 0.1, 0.1, 0.9), "¡GOL!", white},
        {"BRA", away, 1, premultiplied(0.95, 0.1, 0.1, 0.9), "¡GOL!", white},
        {"BRA", std::nullopt, 0, premultiplied(1.0, 0.84, 0.0, 0.9), "¡GOOOOOOL!", black},
    };
    for (const Case& c : cases) {
        const QString label = QStringLiteral("%1 / %2 / phase %3")
                                  .arg(QLatin1String(c.favourite), c.side.value_or(QStringLiteral("-")))
                                  .arg(c.phase);
        OruStorage::shared().setFavoriteTeamCode(QString::fromUtf8(c.favourite));
        // An even count of quarter seconds since 1970 is phase 0.
        p.clock.set(VirtualPlatform::defaultStart + 0.1 + 0.25 * c.phase);
        renderer.goalModeRemaining = 2.5;
        renderer.goalScoringSide = c.side;
        const QImage image = render();

        const Rgba fill = over(c.fill, background);
        EXPECT_PIXEL(image, 2, 2, fill) << label.toStdString();
        EXPECT_PIXEL(image, 107, 19, fill) << label.toStdString();

        const QRect ink = inkBounds(image, QRect(2, 1, 106, 20), fill);
        const QString text = QString::fromUtf8(c.text);
        const QSizeF expected = expectedInk(text, 22 * (c.phase == 0 ? 0.55 : 0.75));
        EXPECT_NEAR(ink.width(), expected.width(), 2) << label.toStdString();
        EXPECT_NEAR(ink.height(), expected.height(), 2) << label.toStdString();
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 55, 2.5) << label.toStdString();
        EXPECT_LT(nearest(image, ink, c.textColour), 0.1) << label.toStdString() << ": text in its colour";
    }
}

TEST_F(ScoreboardRendererTest, NoBannerOnceTheGoalModeRunsOut) {
    renderer.goalScoringSide = QStringLiteral("home");
    renderer.goalModeRemaining = 0;
    EXPECT_PIXEL(render(), 2, 2, background);
    renderer.goalModeRemaining = 0.01;
    EXPECT_GT(distance(pixelAt(render(), 2, 2), background), 0.3);
}

} // namespace
