/*
 * Drives OruPopoverView over a brain fixture and checks what it shows in each brain state: the
 * all-clear scene, the sleeping sprite, the ordered notice rows and their buttons. makeView builds
 * and shows the popover with a preferences factory that counts its calls, then runs pending work
 * so the view reflects the brain before anything is checked. The render helpers draw the view at
 * 1× and 2× to prove the mascots really paint, and they save the pictures when an environment
 * variable names a folder. Later tests cover the gear's preferences panel, the refresh button, and
 * mascot timers that run only while the popover is shown.
 */
#include "OruFixture.h"
#include "support/QtPrinters.h"
#include "ui/AnimatedOruView.h"
#include "ui/NoticeRow.h"
#include "ui/NoticeUrlOpener.h"
#include "ui/OruPopoverView.h"
#include "ui/OruSceneView.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Urgency = OruState::Urgency;

// Titles in on-screen row order, for comparing against an expected order.
QStringList rowTitles(const OruPopoverView& view) {
    QStringList titles;
    for (const NoticeRow* row : view.noticeRows())
        titles.append(row->notice().title);
    return titles;
}

// The popover at `scale` pixels per point, as the screen would show it.
QImage render(QWidget& view, double scale) {
    // The image is scale times larger in pixels, while the device pixel ratio lets the widget
    // paint in points; at 2× a 360×480 view fills 720×960 pixels.
    QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // Starts transparent so that untouched pixels stay distinct from anything drawn.
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// With TRIBUNEX_UI_SNAPSHOTS set to a folder, keeps the pictures for a person to look at.
void keepSnapshots(QWidget& view, const QString& name) {
    const QString folder = qEnvironmentVariable("TRIBUNEX_UI_SNAPSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Writes <name>@1x.png and <name>@2x.png; nothing is written when the variable is unset or
    // empty.
    for (const int scale : {1, 2})
        render(view, scale).save(folder + QStringLiteral("/%1@%2x.png").arg(name).arg(scale));
}

// Pixels of `area` (points) in `image` that differ from its top-left corner's colour.
int drawnPixels(const QImage& image, const QRect& area) {
    // Converted to plain ARGB so pixel() returns values that compare directly.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const double scale = image.devicePixelRatio();
    // Points become pixels: at scale 2, a 48-point square at (10,10) covers pixels 20 to 115 on
    // each axis.
    const QRect pixels(area.topLeft() * scale, area.size() * scale);
    // The corner pixel is taken as the background, so a drawing that covers the corner would be
    // counted short.
    const QRgb background = argb.pixel(pixels.topLeft());
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += argb.pixel(x, y) != background;
    return count;
}

// The child's rectangle in the top widget's coordinates, which are the points that render uses.
QRect areaOf(const QWidget* child, const QWidget& top) {
    return QRect(child->mapTo(&top, QPoint(0, 0)), child->size());
}

class OruPopoverTest : public OruBrainFixture {
protected:
    // The start time handed to the fixture decides the brain's state; the quiet-hours subclass
    // passes a later hour, and its test asserts that the brain sleeps.
    explicit OruPopoverTest(double start = utcSeconds(18)) : OruBrainFixture(start) {}

    std::unique_ptr<OruPopoverView> makeView() {
        // The factory runs only when the preferences form is first needed, and preferencesMade
        // counts how often that happens.
        auto view = std::make_unique<OruPopoverView>(brain, [this] {
            ++preferencesMade;
            return new QLabel(QStringLiteral("Preferencias de prueba"));
        });
        view->show();
        p.runPending();
        return view;
    }

    int preferencesMade = 0;
};

class QuietHoursPopoverTest : public OruPopoverTest {
protected:
    QuietHoursPopoverTest() : OruPopoverTest(utcSeconds(23)) {}
};

TEST_F(OruPopoverTest, IdleWithoutNoticesShowsTheNotepadSceneAndTheWaitingLine) {
    auto view = makeView();
    showNotices({});
    ASSERT_EQ(brain.state.value(), OruState::idle);
    EXPECT_EQ(view->size(), QSize(360, 480));
    EXPECT_TRUE(view->showsAllClear());
    EXPECT_TRUE(view->noticeRows().isEmpty());
    EXPECT_EQ(view->allClearTexts(),
              (QStringList{QStringLiteral("Esperando el próximo partido"), QStringLiteral("Nada urgente.")}));
    // When the brain is idle with no notices, the all-clear area holds a 180-point scene and the
    // header holds a 48-point scene, each running its own activity.
    auto* scene = dynamic_cast<OruSceneView*>(view->allClearMascot());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->size(), QSize(180, 180));
    EXPECT_EQ(scene->animationID(), QStringLiteral("writing_notepad"));
    auto* header = dynamic_cast<OruSceneView*>(view->headerMascot());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->size(), QSize(48, 48));
    EXPECT_EQ(header->animationID(), QStringLiteral("idle_breathing"));
    EXPECT_FALSE(view->greetingText().isEmpty());

    keepSnapshots(*view, QStringLiteral("oru_idle"));
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = render(*view, scale);
        // Requiring a quarter of the area to be drawn proves the scene is painted rather than left
        // blank; the threshold stays in point units at both scales.
        EXPECT_GT(drawnPixels(image, areaOf(scene, *view)), 180 * 180 / 4) << "the notepad scene is drawn";
        EXPECT_GT(drawnPixels(image, areaOf(header, *view)), 48 * 48 / 4) << "so is the mascot of the header";
    }
}

TEST_F(QuietHoursPopoverTest, SleepingShowsTheFadedSpriteWithoutTheWaitingLine) {
    auto view = makeView();
    showNotices({});
    ASSERT_EQ(brain.state.value(), OruState::sleeping);
    EXPECT_EQ(view->allClearTexts(), QStringList{QStringLiteral("Nada urgente.")});
    auto* sprite = dynamic_cast<AnimatedOruView*>(view->allClearMascot());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size(), QSize(120, 120));
    EXPECT_EQ(sprite->state(), OruState::sleeping);
    auto* header = dynamic_cast<AnimatedOruView*>(view->headerMascot());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->state(), OruState::sleeping);

    // Drawn on nothing, the sprite's most opaque pixel shows the fade.
    QImage alone(120, 120, QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    sprite->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
    // The highest alpha over the sprite drawn on a transparent image; 0.92 × 255 ≈ 234.6, and 1.5
    // of slack allows for rounding.
    int strongest = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            strongest = std::max(strongest, qAlpha(alone.pixel(x, y)));
    EXPECT_NEAR(strongest, 0.92 * 255, 1.5);

    keepSnapshots(*view, QStringLiteral("oru_sleeping"));
}

TEST_F(OruPopoverTest, NoticesAreListedInTheBrainsOrderAndListoPutsThemAway) {
    auto view = makeView();
    OruNotice meeting = makeNotice(QStringLiteral("Reunión de equipo"), Urgency::medium);
    // Twelve minutes after the fixture's start, so its row reads "en 12 min"; a row with no
    // scheduled time returns nullopt.
    meeting.scheduledFor = QDateTime::fromSecsSinceEpoch(qint64(utcSeconds(18, 12)), QTimeZone::utc());
    showNotices({makeNotice(QStringLiteral("Regar las plantas"), Urgency::low),
                 makeNotice(QStringLiteral("Llamar a Ana"), Urgency::high), meeting});
    EXPECT_EQ(view->noticeRows().at(1)->timeText(), QStringLiteral("en 12 min"));
    EXPECT_EQ(view->noticeRows().at(0)->timeText(), std::nullopt);
    ASSERT_EQ(brain.state.value(), OruState::waving);
    EXPECT_FALSE(view->showsAllClear());
    // Rows follow the brain's order, high before medium before low, not the order passed to
    // showNotices.
    EXPECT_EQ(rowTitles(*view),
              (QStringList{QStringLiteral("Llamar a Ana"), QStringLiteral("Reunión de equipo"),
                           QStringLiteral("Regar las plantas")}));
    auto* header = dynamic_cast<AnimatedOruView*>(view->headerMascot());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->state(), OruState::waving);
    keepSnapshots(*view, QStringLiteral("oru_waving"));

    // Each step clicks Listo on the top row; the brain keeps waving while the first two remain and
    // is idle once only the low-urgency notice is left.
    const struct {
        int row;
        QStringList left;
        OruState state;
    } steps[] = {
        {0, {QStringLiteral("Reunión de equipo"), QStringLiteral("Regar las plantas")}, OruState::waving},
        {0, {QStringLiteral("Regar las plantas")}, OruState::idle},
        {0, {}, OruState::idle},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.left.join(QLatin1Char(',')).toStdString());
        view->noticeRows().at(step.row)->doneButton()->click();
        // The removal shows only after pending work runs.
        p.runPending();
        EXPECT_EQ(rowTitles(*view), step.left);
        EXPECT_EQ(brain.state.value(), step.state);
    }
    // Back in idle, the header swaps the sprite for a scene.
    EXPECT_NE(dynamic_cast<OruSceneView*>(view->headerMascot()), nullptr) << "idle again: the scene";
    EXPECT_TRUE(view->showsAllClear());
}

TEST_F(OruPopoverTest, TheActionButtonNeedsBothACaptionAndALink) {
    QList<QUrl> opened;
    // Calendar lookup and launch both fail here, so only the default handler can succeed; https
    // links take that route anyway and are recorded in opened.
    NoticeUrlOpener opener({[](const QString&) { return std::nullopt; }, [](const QString&) { return false; },
                            [&opened](const QUrl& url) {
                                opened.append(url);
                                return true;
                            }});
    auto view = makeView();
    view->setUrlOpener(&opener);
    const QUrl link(QStringLiteral("https://example.org/partido"));
    // Three notices: one with a caption and a link, one with a caption only, and one with a link
    // only.
    showNotices({makeNotice(QStringLiteral("Con las dos"), Urgency::high, QStringLiteral("Ver"), link),
                 makeNotice(QStringLiteral("Sin enlace"), Urgency::high, QStringLiteral("Ver")),
                 makeNotice(QStringLiteral("Sin texto"), Urgency::high, std::nullopt, link)});
    ASSERT_EQ(view->noticeRows().size(), 3);
    keepSnapshots(*view, QStringLiteral("oru_actions"));

    const NoticeRow* both = view->noticeRows().at(0);
    ASSERT_NE(both->actionButton(), nullptr);
    EXPECT_EQ(both->actionButton()->text(), QStringLiteral("Ver"));
    EXPECT_EQ(both->doneButton()->text(), QStringLiteral("Listo"));
    both->actionButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{link});
    // A row missing either part gets no action button, and its only tool button is Listo.
    for (int i : {1, 2}) {
        const NoticeRow* row = view->noticeRows().at(i);
        SCOPED_TRACE(row->notice().title.toStdString());
        EXPECT_EQ(row->actionButton(), nullptr);
        EXPECT_EQ(row->findChildren<QToolButton*>(), QList<QToolButton*>{row->doneButton()});
    }
}

TEST_F(OruPopoverTest, TheGearTogglesThePreferencesUnderIt) {
    auto view = makeView();
    EXPECT_FALSE(view->showingPreferences());
    view->gearButton()->click();
    ASSERT_TRUE(view->showingPreferences());
    // The panel opens at 320×360 with the factory's label as its content.
    EXPECT_EQ(view->preferencesPanel()->panel()->size(), QSize(320, 360));
    EXPECT_EQ(qobject_cast<QLabel*>(view->preferencesPanel()->content())->text(),
              QStringLiteral("Preferencias de prueba"));
    const QPoint gearBottom = view->gearButton()->mapToGlobal(QPoint(0, view->gearButton()->height()));
    // Both values are in global coordinates: the panel's top edge sits on the gear's bottom edge.
    EXPECT_EQ(view->preferencesPanel()->panel()->geometry().top(), gearBottom.y());

    view->gearButton()->click();
    EXPECT_FALSE(view->showingPreferences());
    view->gearButton()->click();
    EXPECT_TRUE(view->showingPreferences());
    // Closing and reopening shows the same form, so the factory ran once.
    EXPECT_EQ(preferencesMade, 1) << "one form, shown again";
    // Closed explicitly so the panel does not outlive the view.
    view->preferencesPanel()->close();
}

TEST_F(OruPopoverTest, RefrescarAsksTheSourcesAgainAndTheViewFollows) {
    auto view = makeView();
    showNotices({});
    // One fetch happened when notices were first shown; Refrescar must cause a second.
    ASSERT_EQ(source->calls, 1);
    source->notices = {makeNotice(QStringLiteral("Nuevo aviso"), Urgency::medium)};
    view->refreshButton()->click();
    p.runPending();
    EXPECT_EQ(source->calls, 2);
    EXPECT_EQ(rowTitles(*view), QStringList{QStringLiteral("Nuevo aviso")});
    EXPECT_EQ(view->quitButton()->text(), QStringLiteral("Salir"));
}

TEST_F(OruPopoverTest, TheMascotsAnimateOnlyWhileThePopoverIsOpen) {
    auto view = makeView();
    showNotices({});
    // One timer runs for the header's breathing; the all-clear notepad scene runs none.
    EXPECT_EQ(p.loop.activeTimers(), 1) << "the header's breathing; the notepad holds still";
    view->hide();
    EXPECT_EQ(p.loop.activeTimers(), 0);
    showNotices({makeNotice(QStringLiteral("Aviso"), Urgency::high)});
    // Notices that arrive while the popover is hidden change the header but start no timer.
    EXPECT_EQ(p.loop.activeTimers(), 0) << "redrawn while closed, still nothing runs";
    view->show();
    EXPECT_EQ(p.loop.activeTimers(), 1);
    // The header now waves at 0.3 s per frame, so one interval moves it to frame 1.
    p.advance(0.3);
    EXPECT_EQ(static_cast<AnimatedOruView*>(view->headerMascot())->frameIndex(), 1);
}

} // namespace
