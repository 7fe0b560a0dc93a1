/*
 * Checks TouchBarOruView and TouchBarController against the brain from OruBrainFixture. Without an
 * open notice of medium or high urgency, the status line is the state's word; otherwise it is the
 * first such notice. The controller builds an item only for its own identifier and only while it
 * can reach a brain. The view renders an 80x30-point image at the requested scale, and a tap posts
 * a notification through the shared NotificationCenter on a later turn. Tests change brain.state
 * and brain.notices directly and read an existing view afterwards, so the view reads the brain on
 * each call.
 */
#include "OruFixture.h"
#include "platform/NotificationCenter.h"
#include "support/QtPrinters.h"
#include "ui/TouchBarController.h"
#include "ui/TouchBarOruView.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Urgency = OruState::Urgency;

class TouchBarTest : public OruBrainFixture {};

TEST_F(TouchBarTest, WithoutANoticeTheLineIsTheStatesWord) {
    TouchBarOruView view(brain);
    const struct {
        OruState state;
        const char* word;
    } cases[] = {{OruState::idle, "Todo OK"},       {OruState::waving, "¡Hola!"},
                 {OruState::thinking, "Pensando…"}, {OruState::reading, "Leyendo…"},
                 {OruState::sleeping, "Zzz"},       {OruState::paused, "Pausa"}};
    for (const auto& c : cases) {
        brain.state = c.state;
        EXPECT_EQ(view.statusText(), QString::fromUtf8(c.word));
        // No notices are set here, so no state shows one.
        EXPECT_FALSE(view.showsNotice());
    }
}

TEST_F(TouchBarTest, TheLineIsTheFirstOpenNoticeOfMediumOrHighUrgency) {
    // A dismissed notice is skipped even at high urgency.
    OruNotice dismissedHigh = makeNotice(QStringLiteral("Ya visto"), Urgency::high);
    dismissedHigh.dismissed = true;
    const struct {
        const char* name;
        QList<OruNotice> notices;
        const char* line;
    } cases[] = {
        {"dismissed high first",
         {dismissedHigh, makeNotice(QStringLiteral("Reunión"), Urgency::medium)},
         "Reunión"},
        {"only low",
         {makeNotice(QStringLiteral("Regar"), Urgency::low),
          makeNotice(QStringLiteral("Leer"), Urgency::low)},
         "Todo OK"},
        {"first of two open",
         {makeNotice(QStringLiteral("Llamar"), Urgency::high),
          makeNotice(QStringLiteral("Reunión"), Urgency::medium)},
         "Llamar"},
        {"none", {}, "Todo OK"},
    };
    TouchBarOruView view(brain);
    // One view serves all cases; each case replaces the whole notice list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brain.notices = c.notices;
        EXPECT_EQ(view.statusText(), QString::fromUtf8(c.line));
    }
}

TEST_F(TouchBarTest, TheItemIsMadeOnlyForItsIdentifierAndWhileTheBrainLives) {
    EXPECT_FALSE(TouchBarController::isAvailable()) << "no Touch Bar on this desktop";
    EXPECT_STREQ(TouchBarController::oruTouchBarTapped, "vandoro.oru.touchbar.tapped");
    auto shared = std::make_shared<OruBrain>(storage);
    TouchBarController controller(shared);
    // Any identifier other than oruItemID, even a similar one, yields no item.
    EXPECT_EQ(controller.makeItem(QStringLiteral("vandoro.tribunex.touchbar")), nullptr);
    EXPECT_EQ(controller.makeItem(QStringLiteral("otro")), nullptr);
    auto item = controller.makeItem(QString::fromLatin1(TouchBarController::oruItemID));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(controller.hostingItem(), item);
    EXPECT_EQ(item->size(), QSize(80, 30));

    item.reset();
    shared.reset();
    // The test has dropped both its item and its brain, yet the hosting item still answers with
    // the idle word.
    EXPECT_NE(controller.hostingItem(), nullptr) << "the item shown keeps its brain";
    EXPECT_EQ(controller.hostingItem()->statusText(), QStringLiteral("Todo OK"));
    // An empty weak_ptr stands for a brain already gone, and no item is made for it.
    TouchBarController orphan{std::weak_ptr<OruBrain>()};
    EXPECT_EQ(orphan.makeItem(QString::fromLatin1(TouchBarController::oruItemID)), nullptr);
}

TEST_F(TouchBarTest, RendersTheSpriteAndTheLineAtTheScreensScale) {
    TouchBarOruView view(brain);
    brain.notices = {makeNotice(QStringLiteral("Partido a las 21"), Urgency::high)};
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = view.render(scale);
        EXPECT_EQ(image.size(), QSize(80, 30) * scale);
        EXPECT_EQ(image.devicePixelRatio(), scale);
        auto opaqueIn = [&](QRect points) {
            int count = 0;
            // Converts a rectangle in points to device pixels; at scale 2 the 26x26 sprite box
            // covers 52x52 pixels.
            const QRect pixels(points.topLeft() * scale, points.size() * scale);
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    count += qAlpha(image.pixel(x, y)) > 0;
            return count;
        };
        // More than a quarter of the sprite box must be opaque, while the text area to its right
        // needs only a few opaque pixels.
        EXPECT_GT(opaqueIn(QRect(0, 2, 26, 26)), 26 * 26 * scale * scale / 4) << "the sprite";
        EXPECT_GT(opaqueIn(QRect(30, 0, 50, 30)), 10) << "the line";
        // When the variable is set, each rendering is saved under the path it gives, for
        // inspection.
        if (qEnvironmentVariableIsSet("TRIBUNEX_UI_SNAPSHOTS"))
            image.save(qEnvironmentVariable("TRIBUNEX_UI_SNAPSHOTS") +
                       QStringLiteral("/touchbar@%1x.png").arg(scale));
    }
}

TEST_F(TouchBarTest, ATapPostsItsNotification) {
    int taps = 0;
    auto observer = platform::NotificationCenter::shared().addObserver(
        QString::fromLatin1(TouchBarController::oruTouchBarTapped), [&](const platform::Notification& n) {
            EXPECT_TRUE(n.userInfo.empty());
            ++taps;
        });
    TouchBarOruView view(brain);
    view.show();
    view.tap();
    EXPECT_EQ(taps, 0) << "delivered on a later turn";
    p.runPending();
    EXPECT_EQ(taps, 1);
    // A real mouse click inside the view also posts exactly one notification.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 15));
    p.runPending();
    EXPECT_EQ(taps, 2);
}

} // namespace
