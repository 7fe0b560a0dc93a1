/*
 * Checks the two mascot views. AnimatedOruView cycles a state's sprite frames on a timer;
 * OruSceneView plays an activity from the shared AnimationLibrary, with a body and an optional
 * prop overlay, each on its own timer. Timers start only when a view is shown and stop when it is
 * hidden, which the tests check by counting active timers while stepping virtual time. The fixture
 * can add a test activity to the shared catalogue and puts the built-in list back afterwards, so
 * later tests see the catalogue unchanged.
 */
#include "OruFixture.h"
#include "companion/AnimationLibrary.h"
#include "platform/Images.h"
#include "render/SkinRenderer.h"
#include "support/QtPrinters.h"
#include "ui/AnimatedOruView.h"
#include "ui/OruSceneView.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class OruViewsTest : public OruBrainFixture {
protected:
    ~OruViewsTest() override {
        // Restores the shared catalogue; without this, the prop animation added by one test would
        // stay in every later test.
        AnimationLibrary::shared().animations = AnimationLibrary::builtInAnimations();
    }

    // An activity with two body frames and a three-frame prop, added to the shared catalogue.
    OruAnimation addPropAnimation(int offsetX, int offsetY) {
        // The body switches every 0.5 s over two frames and the prop every 0.2 s over three, so
        // the two cycles fall out of step.
        OruAnimation animation;
        animation.id = QStringLiteral("prueba_con_objeto");
        animation.frames = {QStringLiteral("oru_idle"), QStringLiteral("oru_idle_f1")};
        animation.frameDuration = 0.5;
        animation.overlay =
            OruAnimation::Overlay{QStringLiteral("ws_ball"), offsetX, offsetY,
                                  QStringList{QStringLiteral("ws_ball"), QStringLiteral("shield_psg"),
                                              QStringLiteral("shield_generic")},
                                  0.2};
        AnimationLibrary::shared().animations.append(animation);
        return animation;
    }
};

TEST_F(OruViewsTest, FrameNamesAddTheFrameNumberAfterTheFirst) {
    const struct {
        OruState state;
        int frame;
        const char* name;
    } cases[] = {{OruState::waving, 0, "oru_waving"},
                 {OruState::waving, 2, "oru_waving_f2"},
                 {OruState::sleeping, 3, "oru_sleeping_f3"},
                 {OruState::paused, 1, "oru_paused_f1"}};
    // Frame 0 uses the bare state name, and any later frame appends _f and its number.
    for (const auto& c : cases)
        EXPECT_EQ(AnimatedOruView::frameName(c.state, c.frame), QString::fromLatin1(c.name));
}

TEST_F(OruViewsTest, TheSpriteCyclesFourFramesAtItsStatesPaceWhileShown) {
    const struct {
        OruState state;
        double interval;
    } cases[] = {{OruState::idle, 0.55},
                 {OruState::waving, 0.3},
                 {OruState::thinking, 0.4},
                 {OruState::reading, 0.45},
                 {OruState::sleeping, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.text().toStdString());
        AnimatedOruView view(c.state, 48);
        EXPECT_FALSE(view.isAnimating()) << "nothing runs before the view is on screen";
        view.show();
        ASSERT_TRUE(view.isAnimating());
        EXPECT_EQ(p.loop.activeTimers(), 1);
        // The four-frame cycle is checked around the first interval: 0.9 of it leaves frame 0, the
        // remaining 0.1 reaches frame 1, two more intervals reach frame 3, and one more wraps to
        // 0.
        p.advance(c.interval * 0.9);
        EXPECT_EQ(view.frameIndex(), 0);
        p.advance(c.interval * 0.1);
        EXPECT_EQ(view.frameIndex(), 1);
        p.advance(c.interval * 2);
        EXPECT_EQ(view.frameIndex(), 3);
        p.advance(c.interval);
        EXPECT_EQ(view.frameIndex(), 0) << "four frames, then round again";

        view.hide();
        EXPECT_FALSE(view.isAnimating());
        EXPECT_EQ(p.loop.activeTimers(), 0);
    }
}

TEST_F(OruViewsTest, PausedHoldsStillAndAStateChangeStartsAgainFromTheFirstFrame) {
    AnimatedOruView view(OruState::waving, 48);
    view.show();
    // Waving runs at 0.3 s per frame, so 0.6 s reaches frame 2.
    p.advance(0.6);
    ASSERT_EQ(view.frameIndex(), 2);

    // Pausing resets to frame 0, stops the timer and shows the plain paused sprite, however long
    // time then runs.
    view.setState(OruState::paused);
    EXPECT_EQ(view.frameIndex(), 0);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(p.loop.activeTimers(), 0);
    p.advance(10);
    EXPECT_EQ(view.frameIndex(), 0);
    EXPECT_EQ(view.currentImage(), *platform::Images::shared().image(QStringLiteral("oru_paused")));

    view.setState(OruState::sleeping);
    // Sleeping starts again from frame 0, so 0.8 s, one sleeping interval, lands on frame 1.
    p.advance(0.8);
    EXPECT_EQ(view.frameIndex(), 1);
    EXPECT_EQ(view.currentImage(), *platform::Images::shared().image(QStringLiteral("oru_sleeping_f1")));
}

TEST_F(OruViewsTest, PixelArtIsScaledWithoutBlendingAtEveryScreenScale) {
    const QImage sprite = *platform::Images::shared().image(QStringLiteral("oru_waving"));
    const QSet<QRgb> palette = opaqueColours(sprite);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage canvas(qRound(48 * scale), qRound(48 * scale), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(scale);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform); // the helper must turn it off
        drawPixelArt(painter, QRectF(0, 0, 48, 48), sprite);
        painter.end();
        // Every opaque colour drawn must be one of the sprite's own, and more than three colours
        // proves that something was drawn at all.
        const QSet<QRgb> drawn = opaqueColours(canvas);
        EXPECT_GT(drawn.size(), 3);
        EXPECT_TRUE(palette.contains(drawn)) << "a blended colour means smoothing";
    }
}

TEST_F(OruViewsTest, TheOverlaySitsOnTheBodyMovedByItsOffsets) {
    const struct {
        int size, offsetX, offsetY;
        QRectF rect;
    } cases[] = {{56, 36, 28, QRectF(20, 20, 16, 16)},
                 {112, 44, 20, QRectF(56, 24, 32, 32)},
                 {56, 0, 0, QRectF(-16, -8, 16, 16)},
                 {180, 36, 28, QRectF(90 - 180 / 7.0, 90 - 180 / 7.0, 360 / 7.0, 360 / 7.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.offsetX << "," << c.offsetY);
        // Only the offsets matter here; the image name and the frame fields play no part in the
        // rect.
        OruAnimation::Overlay overlay{QStringLiteral("x"), c.offsetX, c.offsetY, std::nullopt, std::nullopt};
        const QRectF rect = OruSceneView::overlayRect(c.size, overlay);
        EXPECT_NEAR(rect.x(), c.rect.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.rect.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.rect.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.rect.height(), 1e-9);
    }
}

TEST_F(OruViewsTest, BodyAndOverlayRunTheirOwnTimersAndTheOverlayIsDrawnWhereItBelongs) {
    addPropAnimation(44, 20);
    OruSceneView view(brain, 112, QStringLiteral("prueba_con_objeto"));
    view.show();
    ASSERT_TRUE(view.hasBodyTimer());
    ASSERT_TRUE(view.hasOverlayTimer());
    EXPECT_EQ(view.overlayRect(), QRectF(56, 24, 32, 32));
    EXPECT_EQ(view.overlayImage(), *platform::Images::shared().image(QStringLiteral("ws_ball")));

    // At 0.4 s the prop has changed twice and sits at index 2, while the body's 0.5 s frame has
    // not yet turned.
    p.advance(0.4);
    EXPECT_EQ(view.overlayFrameIndex(), 2);
    EXPECT_EQ(view.bodyFrameIndex(), 0);
    EXPECT_EQ(view.overlayImage(), *platform::Images::shared().image(QStringLiteral("shield_generic")));
    // At 0.6 s the prop wraps from 3 to 0 and the body has reached frame 1, rendered in the
    // default skin.
    p.advance(0.2);
    EXPECT_EQ(view.overlayFrameIndex(), 0);
    EXPECT_EQ(view.bodyFrameIndex(), 1);
    EXPECT_EQ(view.bodyImage(),
              *SkinRenderer::shared().render(QStringLiteral("oru_idle_f1"), QStringLiteral("default")));

    // Only the prop's square holds the prop's colours: the shield's blue is not in the sprite.
    p.advance(0.2);
    ASSERT_EQ(view.overlayFrameIndex(), 1);
    // The grab is cut to the overlay rect; at 0.8 s the prop shows its second frame, and at least
    // one opaque pixel there must carry a colour from that frame.
    const QImage grabbed = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage prop = grabbed.copy(QRect(56, 24, 32, 32));
    const QSet<QRgb> propColours =
        opaqueColours(*platform::Images::shared().image(QStringLiteral("shield_psg")));
    int propPixels = 0;
    for (QRgb colour : opaqueColours(prop))
        propPixels += propColours.contains(colour);
    EXPECT_GT(propPixels, 0);

    view.hide();
    EXPECT_EQ(p.loop.activeTimers(), 0);
}

TEST_F(OruViewsTest, ASingleFrameActivityRunsNoBodyTimer) {
    // A one-frame activity needs no timer at all, even while shown.
    OruSceneView view(brain, 180, QStringLiteral("writing_notepad"));
    view.show();
    EXPECT_FALSE(view.hasBodyTimer());
    EXPECT_FALSE(view.hasOverlayTimer());
    EXPECT_EQ(p.loop.activeTimers(), 0);
    EXPECT_EQ(view.bodyImage(), *platform::Images::shared().image(QStringLiteral("oru_writing_notepad")));
}

TEST_F(OruViewsTest, AnUnknownActivityShowsTheIdleSpriteInTheCurrentSkin) {
    // With an unknown id, the body falls back to the idle sprite rendered in the brain's skin;
    // comparing against the plain sprite proves that the skin changed it.
    brain.setSkin(QStringLiteral("wc_colombia"));
    OruSceneView view(brain, 56, QStringLiteral("no_existe"));
    view.show();
    const QImage skinned =
        *SkinRenderer::shared().render(QStringLiteral("oru_idle"), QStringLiteral("wc_colombia"));
    EXPECT_NE(skinned, *platform::Images::shared().image(QStringLiteral("oru_idle"))) << "the skin repaints";
    EXPECT_EQ(view.bodyImage(), skinned);
    EXPECT_FALSE(view.hasBodyTimer());
}

TEST_F(OruViewsTest, TheSceneFollowsTheBrainsIdleActivityFromItsFirstFrame) {
    // With no activity given, the view follows the brain's current idle activity, here breathing
    // at 0.55 s per frame.
    OruSceneView view(brain, 48);
    view.show();
    EXPECT_EQ(view.animationID(), QStringLiteral("idle_breathing"));
    p.advance(0.55 * 2);
    ASSERT_EQ(view.bodyFrameIndex(), 2);

    // Changing the brain's activity restarts the view at frame 0, with one timer at the new pace
    // of 0.3 s.
    brain.currentIdleAnimationID = QStringLiteral("waving_hello");
    EXPECT_EQ(view.animationID(), QStringLiteral("waving_hello"));
    EXPECT_EQ(view.bodyFrameIndex(), 0);
    EXPECT_EQ(p.loop.activeTimers(), 1);
    p.advance(0.3);
    EXPECT_EQ(view.bodyFrameIndex(), 1);
    EXPECT_EQ(view.bodyImage(),
              *SkinRenderer::shared().render(QStringLiteral("oru_waving_f1"), QStringLiteral("default")));

    // After this change the body timer is gone.
    brain.currentIdleAnimationID = QStringLiteral("coffee_break");
    EXPECT_FALSE(view.hasBodyTimer());
}

} // namespace
