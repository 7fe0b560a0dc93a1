#include "platform/Images.h"
#include "render/CinematicShotPlayer.h"
#include "render/JerseyRecolorer.h"
#include "render/SpriteFallbacks.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ShotType = CinematicShot::ShotType;
using Region = CinematicShot::NormalizedRegion;

const QSizeF field(104, 22);
const QColor pitch(69, 140, 69);
const QColor red(220, 30, 30);
const QColor blue(30, 60, 220);

CinematicShot shot(ShotType type, double seconds = 1, const QString& sprite = QStringLiteral("ws_test")) {
    CinematicShot s;
    s.sprite = sprite;
    s.type = type;
    s.durationSeconds = seconds;
    s.description = QStringLiteral("prueba");
    return s;
}

ShotList listOf(std::initializer_list<CinematicShot> shots) {
    ShotList list;
    list.style = QStringLiteral("prueba");
    list.rationale = QStringLiteral("prueba");
    list.shots = shots;
    return list;
}

QImage solid(int w, int h, const QColor& colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

::testing::AssertionResult colourNear(const QImage& image, int x, int y, const QColor& expected,
                                      int tolerance = 2) {
    const QColor got = image.pixelColor(x, y);
    if (std::abs(got.red() - expected.red()) <= tolerance &&
        std::abs(got.green() - expected.green()) <= tolerance &&
        std::abs(got.blue() - expected.blue()) <= tolerance && got.alpha() == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.name().toStdString() << " alpha " << got.alpha()
           << ", expected " << expected.name().toStdString();
}

// Sprites are written into a resource root of the test's own before anything is drawn.
class CinematicShotPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("images")));
        p.useResources(root.path());
    }

    void sprite(const QString& name, const QImage& image) {
        ASSERT_TRUE(image.save(root.path() + QStringLiteral("/images/") + name + QStringLiteral(".png")));
    }

    // Plays `s` alone and moves the clock to `progress` through it.
    QImage frameAt(const CinematicShot& s, double progress,
                   const std::optional<QString>& hex = std::nullopt) {
        player.play(listOf({s}), hex);
        p.clock.advance(s.durationSeconds * progress);
        const auto frame = player.renderFrame(field, 1);
        EXPECT_TRUE(frame);
        return frame.value_or(QImage());
    }

    QTemporaryDir root;
    VirtualPlatform p;
    CinematicShotPlayer player;
};

TEST_F(CinematicShotPlayerTest, CurrentShotAndProgressFollowTheClock) {
    EXPECT_TRUE(player.isFinished());
    EXPECT_FALSE(player.currentShot());

    player.play(
        listOf({shot(ShotType::wide, 1, QStringLiteral("a")), shot(ShotType::pan, 2, QStringLiteral("b")),
                shot(ShotType::cut, 1, QStringLiteral("c"))}),
        QStringLiteral("FFCD00"));
    EXPECT_TRUE(player.isPlaying());
    p.clock.advance(1.5);
    EXPECT_DOUBLE_EQ(player.elapsedSeconds(), 1.5);
    auto current = player.currentShot();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->shot.sprite, QStringLiteral("b"));
    EXPECT_DOUBLE_EQ(current->progress, 0.25);
    EXPECT_FALSE(player.isFinished());

    p.clock.advance(2.5);
    EXPECT_TRUE(player.isFinished()) << "finished exactly at the total duration";
    p.clock.advance(6);
    current = player.currentShot();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->shot.sprite, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(current->progress, 1.0);

    // A zero-length shot in the middle is skipped; as the last one it holds the end.
    player.play(
        listOf({shot(ShotType::wide, 1, QStringLiteral("a")), shot(ShotType::wide, 0, QStringLiteral("b")),
                shot(ShotType::wide, 0, QStringLiteral("c"))}));
    EXPECT_DOUBLE_EQ(player.elapsedSeconds(), 0.0) << "play restarts the clock";
    EXPECT_FALSE(player.jerseyRecolorHex());
    p.clock.advance(1);
    current = player.currentShot();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->shot.sprite, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(current->progress, 1.0);

    player.play(listOf({}));
    EXPECT_FALSE(player.currentShot());
    EXPECT_TRUE(player.isFinished());
}

TEST_F(CinematicShotPlayerTest, StopEndsPlayWithoutFramesButKeepsTheShirtColour) {
    sprite(QStringLiteral("ws_test"), solid(104, 22, blue));
    player.play(listOf({shot(ShotType::wide, 5)}), QStringLiteral("#74ACDF"));
    p.clock.advance(1);
    ASSERT_TRUE(player.renderFrame(field, 1));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.isFinished());
    EXPECT_DOUBLE_EQ(player.elapsedSeconds(), 0.0);
    EXPECT_FALSE(player.currentShot());
    EXPECT_FALSE(player.renderFrame(field, 1));
    EXPECT_EQ(player.jerseyRecolorHex(), QStringLiteral("#74ACDF"));
}

TEST(CinematicShotPlayerSource, RectangleOfEachShotType) {
    const QSizeF wide(936, 132);
    auto zoom = [](std::optional<double> start, std::optional<double> end, std::optional<Region> region) {
        CinematicShot s = shot(ShotType::zoomIn);
        s.zoomStart = start;
        s.zoomEnd = end;
        s.region = region;
        return s;
    };
    CinematicShot panPreset = shot(ShotType::pan);
    panPreset.zoomStart = 1.2;
    panPreset.panStartX = 0.2;
    panPreset.panEndX = 0.8;
    CinematicShot closeUpLow = shot(ShotType::closeUp);
    closeUpLow.region = Region{0.1, 0.0, 0.2, 0.05};

    struct Case {
        const char* what;
        CinematicShot shot;
        double progress;
        QSizeF sprite;
        QRectF expected;
    };
    const Case cases[] = {
        {"wide crops the centre", shot(ShotType::wide), 0.3, wide, {156, 0, 624, 132}},
        {"cut crops the centre", shot(ShotType::cut), 0.3, wide, {156, 0, 624, 132}},
        {"spin crops the centre", shot(ShotType::spinShrink), 0.7, wide, {156, 0, 624, 132}},
        {"shake crops the centre", shot(ShotType::shake), 0.1, wide, {156, 0, 624, 132}},
        {"tall sprite: full width", shot(ShotType::wide), 0, {100, 100}, {0, 39.4230769, 100, 21.1538462}},
        {"zoom starts at 1", zoom({}, {}, {}), 0, wide, {156, 0, 624, 132}},
        {"zoom ends at 2", zoom({}, {}, {}), 1, wide, {312, 33, 312, 66}},
        {"zoom halfway", zoom({}, {}, {}), 0.5, wide, {260, 22, 416, 88}},
        {"zoom 2 on a region", zoom(2, 2, Region{0.4, 0.4, 0.2, 0.2}), 0.5, wide, {312, 33, 312, 66}},
        {"zoom kept inside, top right", zoom(2, 2, Region{0.9, 0.9, 0.1, 0.1}), 0, wide, {624, 66, 312, 66}},
        {"zoom kept inside, bottom left", zoom(2, 2, Region{0, 0, 0.1, 0.1}), 0, wide, {0, 0, 312, 66}},
        {"pan defaults halfway", shot(ShotType::pan), 0.5, wide, {260, 22, 416, 88}},
        {"pan with its own values", panPreset, 1, wide, {332.8, 11, 520, 110}},
        {"pan of a narrow sprite", shot(ShotType::pan), 0.7, {300, 132}, {0, 22, 416, 88}},
        {"close-up centre area", shot(ShotType::closeUp), 0.5, wide, {327.6, 36.3, 280.8, 59.4}},
        {"close-up never below the sprite", closeUpLow, 0.5, wide, {93.6, 0, 187.2, 39.6}},
    };
    for (const Case& c : cases) {
        const QRectF got = CinematicShotPlayer::sourceRect(c.shot, c.progress, c.sprite);
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-6) << c.what;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-6) << c.what;
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-6) << c.what;
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-6) << c.what;
    }
}

TEST_F(CinematicShotPlayerTest, FramesCropTheSpriteMeasuringFromItsBottomLeft) {
    // Red margins either side of the centred crop.
    QImage banded = solid(200, 22, red);
    QPainter(&banded).fillRect(48, 0, 104, 22, blue);
    sprite(QStringLiteral("ws_banded"), banded);
    QImage wideFrame = frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_banded")), 0.5);
    for (int x : {0, 51, 103})
        EXPECT_TRUE(colourNear(wideFrame, x, 11, blue));

    // Quadrants: a zoom into the region at the bottom-left must show the lower rows of the image.
    QImage quadrants = solid(208, 44, Qt::yellow);
    {
        QPainter painter(&quadrants);
        painter.fillRect(104, 0, 104, 22, Qt::cyan);
        painter.fillRect(0, 22, 104, 22, Qt::magenta);
        painter.fillRect(104, 22, 104, 22, blue);
    }
    sprite(QStringLiteral("ws_quadrants"), quadrants);
    CinematicShot zoom = shot(ShotType::zoomIn, 1, QStringLiteral("ws_quadrants"));
    zoom.zoomStart = 2;
    zoom.zoomEnd = 2;
    zoom.region = Region{0, 0, 0.5, 0.5};
    const QImage zoomFrame = frameAt(zoom, 0.5);
    for (const QPoint at : {QPoint(1, 1), QPoint(102, 20), QPoint(52, 11)})
        EXPECT_TRUE(colourNear(zoomFrame, at.x(), at.y(), Qt::magenta));

    // A pan wider than its sprite leaves the rest of the strip on the pitch green.
    sprite(QStringLiteral("ws_narrow"), solid(300, 132, red));
    const QImage panFrame = frameAt(shot(ShotType::pan, 1, QStringLiteral("ws_narrow")), 0.5);
    EXPECT_TRUE(colourNear(panFrame, 10, 11, red));
    EXPECT_TRUE(colourNear(panFrame, 100, 11, pitch));

    player.play(listOf({shot(ShotType::wide, 1, QStringLiteral("ws_banded"))}));
    const auto sharp = player.renderFrame(field, 2);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), QSize(208, 44));
    EXPECT_EQ(sharp->devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp->format(), QImage::Format_ARGB32_Premultiplied);
}

TEST_F(CinematicShotPlayerTest, ShakeJittersUpwardAndSettles) {
    sprite(QStringLiteral("ws_test"), solid(104, 22, blue));
    // At the start the frame is lifted by 3 points (sin 0 = 0 sideways, cos 0 = 1 up).
    const QImage start = frameAt(shot(ShotType::shake, 1), 0);
    EXPECT_TRUE(colourNear(start, 50, 10, blue));
    EXPECT_TRUE(colourNear(start, 50, 20, pitch));
    EXPECT_TRUE(colourNear(start, 0, 10, blue));
    const QImage rest = frameAt(shot(ShotType::shake, 1), 1);
    EXPECT_TRUE(colourNear(rest, 50, 21, blue));
}

TEST_F(CinematicShotPlayerTest, SpinShrinkTurnsCounterClockwiseAndSparkles) {
    QImage halves = solid(624, 132, red);
    QPainter(&halves).fillRect(312, 0, 312, 132, blue);
    sprite(QStringLiteral("ws_test"), halves);

    // Start: the whole picture, and the first sparkle (2.5 points at 20.8, 13.2 from the bottom-left) on top.
    const QImage start = frameAt(shot(ShotType::spinShrink, 2), 0);
    EXPECT_TRUE(colourNear(start, 22, 7, QColor(255, 242, 0)));
    EXPECT_TRUE(colourNear(start, 10, 18, red));
    EXPECT_TRUE(colourNear(start, 95, 18, blue));

    // Halfway: three quarters of a turn counter-clockwise at 0.575 size, centred at (72.8, 4.4)
    // from the bottom-left, so the picture's left half now points up.
    const QImage half = frameAt(shot(ShotType::spinShrink, 2), 0.5);
    EXPECT_TRUE(colourNear(half, 72, 8, red));
    EXPECT_TRUE(colourNear(half, 72, 20, blue));
    EXPECT_TRUE(colourNear(half, 40, 10, pitch));
}

TEST_F(CinematicShotPlayerTest, OnlyFieldSpritesOutsideTheExceptionsWearTheTeamColour) {
    const QColor grey(200, 200, 200);
    const QColor gold(255, 205, 0);
    struct Case {
        const char* name;
        bool painted;
    };
    const Case cases[] = {
        {"ws_player", true},
        {"ws_celebration_f1", true},
        {"ws_referee_yellow", false},
        {"ws_kickoff_circle", false},
        {"ws_kickoff_whistle", false},
        {"ws_fulltime_whistle", false},
        {"ws_bg", false},
        {"ws_bg_night", false},
        {"oru_waving", false},
        {"shield_espana", false},
        {"idle_ws_player", false},
    };
    for (const Case& c : cases)
        sprite(QString::fromLatin1(c.name), solid(104, 22, grey));
    for (const Case& c : cases) {
        const QImage frame =
            frameAt(shot(ShotType::wide, 1, QString::fromLatin1(c.name)), 0.5, QStringLiteral("#FFCD00"));
        EXPECT_TRUE(colourNear(frame, 50, 11, c.painted ? gold : grey, 0)) << c.name;
    }
    EXPECT_TRUE(
        colourNear(frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_player")), 0.5), 50, 11, grey, 0))
        << "no colour, no painting";
    EXPECT_TRUE(colourNear(
        frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_player")), 0.5, QStringLiteral("FFCD0")), 50, 11,
        grey, 0))
        << "a bad colour draws the plain sprite";
}

TEST_F(CinematicShotPlayerTest, MissingSpritesFallBackToTheNeutralField) {
    SpriteFallbacks& fallbacks = SpriteFallbacks::shared();
    EXPECT_TRUE(fallbacks.mapping.isEmpty());
    sprite(QStringLiteral("ws_neutral_f1"), solid(104, 22, red));
    sprite(QStringLiteral("ws_spare"), solid(104, 22, blue));

    EXPECT_TRUE(colourNear(frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_missing")), 0.5), 50, 11, red));
    fallbacks.mapping.insert(QStringLiteral("ws_missing"), QStringLiteral("ws_spare"));
    fallbacks.mapping.insert(QStringLiteral("ws_gone"), QStringLiteral("ws_nowhere"));
    EXPECT_TRUE(
        colourNear(frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_missing")), 0.5), 50, 11, blue));
    EXPECT_TRUE(colourNear(frameAt(shot(ShotType::wide, 1, QStringLiteral("ws_gone")), 0.5), 50, 11, red));
    fallbacks.mapping.clear();
}

TEST_F(CinematicShotPlayerTest, NoFrameWithoutAPictureOrWithADegenerateCrop) {
    player.play(listOf({shot(ShotType::wide, 1, QStringLiteral("ws_missing"))}));
    EXPECT_FALSE(player.renderFrame(field, 1)) << "no sprite and no neutral field";

    sprite(QStringLiteral("ws_test"), solid(104, 22, blue));
    CinematicShot flat = shot(ShotType::closeUp);
    flat.region = Region{0.2, 0.2, 0, 0.5};
    CinematicShot zeroZoom = shot(ShotType::zoomIn);
    zeroZoom.zoomStart = 0;
    for (const CinematicShot& s : {flat, zeroZoom}) {
        player.play(listOf({s}));
        EXPECT_FALSE(player.renderFrame(field, 1)) << toText(s.type).toStdString();
    }
    player.play(listOf({shot(ShotType::wide)}));
    EXPECT_FALSE(player.renderFrame(QSizeF(0, 22), 1));
    EXPECT_FALSE(player.renderFrame(field, 0));
}

// A list's sprites and painted copies are read when it starts, never by a frame, and let go
// of when it is replaced or stopped, except what the next list draws and the kept sprites.
TEST_F(CinematicShotPlayerTest, SpritesAreReadWhenAListStartsAndLetGoOfWhenItEnds) {
    const QColor grey(200, 200, 200);
    for (const char* name : {"ws_keeper", "ws_crowd", "ws_ball", "ws_pitch"})
        sprite(QString::fromLatin1(name), solid(104, 22, grey));
    platform::Images& images = platform::Images::shared();
    JerseyRecolorer& recolorer = JerseyRecolorer::shared();
    const auto kept = [&](const char* name) {
        return images.cache().contains(QString::fromLatin1(name));
    };
    const auto painted = [&](const char* name) {
        return recolorer.cache().contains(QString::fromLatin1(name) + QStringLiteral("::FFCD00"));
    };
    player.keptSprites = {QStringLiteral("ws_pitch")};
    const ShotList goal = listOf({shot(ShotType::wide, 1, QStringLiteral("ws_keeper")),
                                  shot(ShotType::zoomIn, 1, QStringLiteral("ws_crowd")),
                                  shot(ShotType::wide, 1, QStringLiteral("ws_pitch"))});

    player.play(goal, QStringLiteral("FFCD00"));
    const quint64 readsAtStart = images.diskReads();
    EXPECT_TRUE(painted("ws_keeper") && painted("ws_crowd") && painted("ws_pitch"));
    EXPECT_FALSE(kept("ws_keeper") || kept("ws_crowd")) << "a painted sprite's plain one stayed";
    EXPECT_TRUE(kept("ws_pitch")) << "a kept sprite went";
    for (double t = 0; t < 3; t += 0.05) {
        const auto frame = player.renderFrame(field, 2);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(colourNear(*frame, 100, 20, QColor(255, 205, 0), 0)) << "at " << t << " s";
        p.clock.advance(0.05);
    }
    EXPECT_EQ(images.diskReads(), readsAtStart) << "a frame read a file";

    // The next list keeps what it shares in the same colour; the rest goes.
    const ShotList save = listOf({shot(ShotType::wide, 1, QStringLiteral("ws_keeper")),
                                  shot(ShotType::wide, 1, QStringLiteral("ws_ball"))});
    const quint64 readsBeforeSave = images.diskReads();
    player.play(save, QStringLiteral("FFCD00"));
    EXPECT_EQ(images.diskReads(), readsBeforeSave + 1) << "only the ball is new";
    EXPECT_EQ(recolorer.cache().keys(), (QStringList{"ws_ball::FFCD00", "ws_keeper::FFCD00"}));
    EXPECT_TRUE(kept("ws_pitch"));
    EXPECT_FALSE(kept("ws_crowd") || kept("ws_ball"));

    // A finished list lets go when told to; a frame asked for afterwards still draws.
    p.clock.advance(3);
    ASSERT_TRUE(player.isFinished());
    player.releaseSprites();
    EXPECT_TRUE(recolorer.cache().isEmpty());
    const quint64 readsBefore = images.diskReads();
    const auto late = player.renderFrame(field, 1);
    ASSERT_TRUE(late);
    EXPECT_TRUE(colourNear(*late, 50, 11, QColor(255, 205, 0), 0));
    EXPECT_EQ(images.diskReads(), readsBefore + 1);

    player.stop();
    EXPECT_FALSE(kept("ws_ball"));
    EXPECT_TRUE(recolorer.cache().isEmpty());
    EXPECT_TRUE(kept("ws_pitch"));
}

} // namespace
