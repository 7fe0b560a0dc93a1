/*
 * Exercises the process-wide StatusBar strip at the top-right corner of the primary screen. Items
 * from addItem are laid out right to left, resized when a variable item gets an image, re-laid out
 * on removal, and clicked through synthetic press and release events. Since StatusBar::system()
 * hands every test the same bar, the fixture's TearDown empties it after each one. Popover
 * placement under an anchor and the pure stripArea function, which clips the window manager's work
 * area to one screen in logical pixels, are checked with table-driven cases.
 */
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/X11WorkArea.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using platform::Popover;
using platform::StatusBar;
using platform::StatusItem;

namespace {

// Expected positions are derived from the primary screen's available geometry, so the checks hold
// for any display size.
QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The logical size is pixels divided by dpr; for example 60x44 at 2.0 measures 30x22 points.
QImage filled(QSize pixels, QColor colour, double dpr = 1.0) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    image.setDevicePixelRatio(dpr);
    return image;
}

// A press and a release at `releaseAt` (button coordinates), as the window system delivers them.
void clickButton(QWidget* button, QPoint pressAt, QPoint releaseAt) {
    QMouseEvent press(QEvent::MouseButtonPress, pressAt, button->mapToGlobal(pressAt), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // The release reports no button still held, as after a real left click; whether it counts as a
    // click depends on releaseAt lying inside the button.
    QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, button->mapToGlobal(releaseAt), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

class StatusBarTest : public ::testing::Test {
protected:
    // Because the bar is shared, items left behind by one test would shift the layout of the next.
    StatusBar& bar = StatusBar::system();

    // Removes every item so that each test starts with an empty strip.
    void TearDown() override {
        for (const auto& item : bar.items())
            bar.removeItem(item);
    }
};

TEST_F(StatusBarTest, LaterItemsStandToTheLeftAtTheTopRightCorner) {
    // Field first, then scoreboard: the scoreboard must end up on the left.
    auto field = bar.addItem(104);
    auto scoreboard = bar.addItem(110);
    const QRect area = availableArea();

    // Every item is 22 points tall, and the first one sits flush with the right edge; area.right()
    // + 1 is the first column past the available area.
    EXPECT_EQ(field->bounds(), QRect(area.right() + 1 - 104, area.top(), 104, 22));
    // The second item's left edge is 104 + 110 = 214 points from the right edge.
    EXPECT_EQ(scoreboard->bounds(), QRect(area.right() + 1 - 214, area.top(), 110, 22));
    ASSERT_NE(bar.window(), nullptr);
    EXPECT_TRUE(bar.window()->isVisible());
    // The strip window spans exactly its items, 214 wide, with no margin.
    EXPECT_EQ(bar.window()->geometry(), QRect(area.right() + 1 - 214, area.top(), 214, 22));
    // items() keeps insertion order even though the layout runs right to left.
    EXPECT_EQ(bar.items(), (std::vector<std::shared_ptr<StatusItem>>{field, scoreboard}));
}

TEST_F(StatusBarTest, VariableItemFollowsItsImageAndKeepsASlotWithoutOne) {
    auto fixed = bar.addItem(40);
    auto variable = bar.addItem(StatusItem::variableLength);
    EXPECT_EQ(variable->length(), StatusItem::variableLength);
    EXPECT_EQ(variable->bounds().width(), 22) << "an item without image must stay clickable";

    struct Case {
        QSize pixels;
        double dpr;
        int points;
    };
    // 30 pixels at 1x give 30 points, and 60 pixels at dpr 2 also give 30 points. 17 pixels give
    // 17, so the width follows the image exactly.
    for (const Case& c : {Case{{30, 22}, 1.0, 30}, Case{{60, 44}, 2.0, 30}, Case{{17, 22}, 1.0, 17}}) {
        variable->setImage(filled(c.pixels, Qt::red, c.dpr));
        EXPECT_EQ(variable->width(), c.points);
        EXPECT_EQ(variable->bounds().width(), c.points);
        // The variable item stays adjacent to the fixed one, so the strip is 40 plus the image
        // width.
        EXPECT_EQ(variable->bounds().right() + 1, fixed->bounds().left());
        EXPECT_EQ(bar.window()->width(), 40 + c.points);
    }
}

TEST_F(StatusBarTest, RemovingReLaysOutAndTheLastRemovalHidesTheStrip) {
    auto right = bar.addItem(104);
    auto middle = bar.addItem(110);
    auto left = bar.addItem(30);
    const QRect area = availableArea();

    // The middle item loses its button and bounds, and the left item moves over: 104 + 30 = 134
    // from the right edge.
    bar.removeItem(middle);
    EXPECT_EQ(middle->button(), nullptr);
    EXPECT_TRUE(middle->bounds().isNull());
    EXPECT_EQ(left->bounds(), QRect(area.right() + 1 - 134, area.top(), 30, 22));
    EXPECT_EQ(bar.window()->width(), 134);

    // Letting an item go removes it too: a released owner leaves no dead button behind.
    left.reset();
    // Dropping the test's only handle to left took it off the bar, so the bar holds no strong
    // reference to its items.
    EXPECT_EQ(bar.items(), (std::vector<std::shared_ptr<StatusItem>>{right}));
    EXPECT_EQ(bar.window()->width(), 104);

    bar.removeItem(right);
    EXPECT_TRUE(bar.items().empty());
    // The window object outlives the last item and is only hidden.
    EXPECT_FALSE(bar.window()->isVisible());
}

TEST_F(StatusBarTest, ClickCallsTheActionOnlyWhenReleasedOverTheButton) {
    auto item = bar.addItem(104);
    item->setToolTip(QStringLiteral("Marcador"));
    EXPECT_EQ(item->button()->toolTip(), QStringLiteral("Marcador"));
    int clicks = 0;
    item->setOnClick([&clicks] { ++clicks; });

    // A two-point drift between press and release still counts, because the release stays inside
    // the 104x22 button.
    clickButton(item->button(), {50, 11}, {52, 10});
    EXPECT_EQ(clicks, 1);
    // y = 60 lies below the 22-point-high button.
    clickButton(item->button(), {50, 11}, {50, 60});
    EXPECT_EQ(clicks, 1) << "released outside: no click";

    // An action that takes its own item off the strip must not pull the button from under Qt.
    item->setOnClick([&] {
        ++clicks;
        bar.removeItem(item);
    });
    clickButton(item->button(), {50, 11}, {50, 11});
    EXPECT_EQ(clicks, 2);
    // After the release returns, the item that removed itself has no button left.
    EXPECT_EQ(item->button(), nullptr);
}

TEST_F(StatusBarTest, ImageAtScaleTwoIsDrawnPixelForPixel) {
    // A 2-pixel checkerboard at scale 2: any smoothing on the way to the screen blurs it.
    QImage image(220, 44, QImage::Format_ARGB32_Premultiplied);
    // Neighbouring pixels alternate colour, so any interpolation produces in-between colours and
    // fails the exact comparison.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 90, 30));
    image.setDevicePixelRatio(2);
    auto item = bar.addItem(110);
    item->setImage(image);
    EXPECT_EQ(item->image(), image);
    EXPECT_EQ(item->image().devicePixelRatio(), 2);

    // 220x44 device pixels at dpr 2 match the button's 110x22 points, so rendering covers each
    // pixel once.
    QImage screen(220, 44, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2);
    screen.fill(Qt::black);
    item->button()->render(&screen);
    // Both images are set to ratio 1 before the comparison, so only their pixels can differ.
    screen.setDevicePixelRatio(1);
    QImage expected = image;
    expected.setDevicePixelRatio(1);
    EXPECT_EQ(screen, expected);
}

TEST_F(StatusBarTest, PopoverOpensUnderItsAnchorWithItsContentSizeAndStaysOnScreen) {
    const QRect area = availableArea();
    struct Case {
        QRect anchor;
        QSize content;
        QPoint topLeft;
    };
    // In the first case the anchor centre is 300 + 55 and half the content width is 190, giving x
    // = 165. Each popover opens directly below its anchor, at top + 22.
    const Case cases[] = {
        // Centred under an anchor in the middle of the screen.
        {QRect(300, area.top(), 110, 22), {380, 540}, {300 + 55 - 190, area.top() + 22}},
        // At the right edge it slides left rather than leave the screen.
        {QRect(area.right() + 1 - 104, area.top(), 104, 22),
         {360, 460},
         {area.right() + 1 - 360, area.top() + 22}},
        // At the left edge it slides right.
        {QRect(area.left(), area.top(), 30, 22), {260, 280}, {area.left(), area.top() + 22}},
    };
    for (const Case& c : cases) {
        // A fresh label for each case; content() must return it, and it must fill the panel from
        // its origin.
        auto* content = new QLabel(QStringLiteral("Alineaciones"));
        Popover popover(c.content, content);
        EXPECT_FALSE(popover.isShown());
        popover.show(c.anchor);
        EXPECT_TRUE(popover.isShown());
        EXPECT_EQ(popover.content(), content);
        EXPECT_EQ(popover.panel()->geometry(), QRect(c.topLeft, c.content));
        EXPECT_EQ(content->geometry(), QRect(QPoint(0, 0), c.content));
        EXPECT_TRUE(popover.panel()->windowFlags().testFlag(Qt::Popup));
        popover.close();
        EXPECT_FALSE(popover.isShown());
    }
}

} // namespace

// Where the strip may stand on a screen, given the window manager's work area (native pixels).
TEST(StripArea, KeepsClearOfPanelsOnTheScreenItStandsOn) {
    struct Case {
        const char* what;
        QRect screen, available;
        double dpr;
        std::optional<QRect> work;
        QRect expected;
    };
    const QRect single(0, 0, 1280, 800);
    const QRect right(1280, 0, 1280, 900);
    // The work area is in native pixels across the whole desktop, while screen and available are
    // logical. The result is the scaled work area clipped to the screen and to Qt's available
    // area. In the odd case, 27 native pixels halve to 13.5, which rounds to 14 so the strip never
    // overlaps the panel. The bottom, 800 / 2 = 400, leaves a height of 386. In the last case the
    // work area misses the right screen, so the whole screen is returned.
    const Case cases[] = {
        {"no work area published", single, single, 1, std::nullopt, single},
        {"a top panel", single, single, 1, QRect(0, 27, 1280, 773), QRect(0, 27, 1280, 773)},
        {"a bottom panel leaves the top", single, single, 1, QRect(0, 0, 1280, 760), QRect(0, 0, 1280, 760)},
        {"the right monitor of two, whose area Qt left whole", right, right, 1, QRect(0, 27, 2560, 873),
         QRect(1280, 27, 1280, 873)},
        {"a 2x screen: native pixels halved", QRect(0, 0, 640, 400), QRect(0, 0, 640, 400), 2,
         QRect(0, 28, 1280, 772), QRect(0, 14, 640, 386)},
        {"an odd native panel height rounds down and away from it", QRect(0, 0, 640, 400),
         QRect(0, 0, 640, 400), 2, QRect(0, 27, 1280, 773), QRect(0, 14, 640, 386)},
        {"a 2x monitor right of a 1x one keeps its corner", QRect(1280, 0, 960, 540),
         QRect(1280, 0, 960, 540), 2, QRect(0, 32, 3200, 1048), QRect(1280, 16, 960, 524)},
        {"Qt's own available area also counts", single, QRect(0, 30, 1280, 770), 1, QRect(0, 27, 1280, 773),
         QRect(0, 30, 1280, 770)},
        {"a work area off this screen is someone else's", right, right, 1, QRect(0, 27, 1280, 873), right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::stripArea(c.screen, c.available, c.dpr, c.work), c.expected) << c.what;
}
