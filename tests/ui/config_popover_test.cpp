// The quick configuration and calendar panels, hosted as the program hosts them: in popovers.
#define QTEST_QPA_MOUSE_HANDLING // clicks go through the window system, popups and all
#include "companion/OruStorage.h"
#include "support/QtPrinters.h"
#include "ui/CalendarPopoverView.h"
#include "ui/ConfigPopoverView.h"
#include "ui/LiveMatchPickerView.h"
#include "ui/LiveServiceFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString arsenalChelsea = QStringLiteral(
    R"({"fixture_id": 101, "status_elapsed": 67, "goals_home": 2, "goals_away": 1,
        "league_name": "Premier League", "home_id": 42, "home_name": "Arsenal", "away_id": 49,
        "away_name": "Chelsea"})");

class ConfigPopoverTest : public LiveServiceTest {
protected:
    // A live match on show and polled, as a load from the picker leaves it.
    void loadLiveMatch() {
        serve(QStringLiteral("/api/fixtures/101"), 200,
              detail(101, QStringLiteral("Arsenal"), QStringLiteral("Chelsea")));
        bool loaded = false;
        VelarionLiveLoader::shared().loadFixture(101, [&](const auto& result) { loaded = result.ok(); });
        ASSERT_TRUE(settle([&] { return loaded; }));
        ASSERT_TRUE(MatchPlaybackEngine::shared().isPlaying.value());
        ASSERT_TRUE(VelarionLiveLoader::shared().isPolling());
    }

    // Somewhere on screen for the popovers to hang from.
    const QRect anchor{200, 0, 30, 22};
};

TEST_F(ConfigPopoverTest, ShowsItsTextsTopToBottom) {
    ConfigPopoverView view;
    EXPECT_EQ(view.size(), QSize(260, 280));
    EXPECT_EQ(view.texts(),
              (QStringList{QStringLiteral("Configuración rápida"), QStringLiteral("🔊 Efectos de eventos"),
                           QStringLiteral(" Sonido ambiente del estadio"), QStringLiteral("Acciones"),
                           QStringLiteral("Cargar partido en vivo"), QStringLiteral("Detener partido"),
                           QStringLiteral("Tribunex v0.2"), QStringLiteral("Salir")}));
    EXPECT_EQ(view.quitButton()->toolTip(), QStringLiteral("Cerrar Tribunex"));

    CalendarPopoverView calendar;
    EXPECT_EQ(calendar.width(), 260);
    EXPECT_EQ(
        calendar.texts(),
        (QStringList{QStringLiteral("Calendario de partidos"), QStringLiteral("(en desarrollo)"),
                     QStringLiteral("Próximamente: agregá partidos que quieras seguir y Velarion te avisará "
                                    "cuando empiecen, con previa y transmisión completa.")}));
}

TEST_F(ConfigPopoverTest, SwitchesShowTheStoredSettingsAndWriteEveryChange) {
    OruStorage& storage = OruStorage::shared();
    const struct { bool soundFX, ambient; } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soundFX << c.ambient);
        storage.setSoundEffectsEnabled(c.soundFX);
        storage.setAmbientSoundEnabled(c.ambient);
        ConfigPopoverView view;
        EXPECT_EQ(view.soundEffectsSwitch()->isChecked(), c.soundFX);
        EXPECT_EQ(view.ambientSwitch()->isChecked(), c.ambient);

        view.soundEffectsSwitch()->click();
        EXPECT_EQ(storage.soundEffectsEnabled(), !c.soundFX);
        EXPECT_EQ(storage.ambientSoundEnabled(), c.ambient);
        view.ambientSwitch()->click();
        EXPECT_EQ(storage.ambientSoundEnabled(), !c.ambient);
        view.ambientSwitch()->click();
        EXPECT_EQ(storage.ambientSoundEnabled(), c.ambient);
    }
}

TEST_F(ConfigPopoverTest, OpeningThePanelAgainShowsTheValuesLastWrittenWhereverTheyWereWritten) {
    OruStorage& storage = OruStorage::shared();
    storage.setSoundEffectsEnabled(true);
    storage.setAmbientSoundEnabled(true);
    auto* view = new ConfigPopoverView;
    platform::Popover panel(ConfigPopoverView::contentSize, view);

    panel.show(anchor);
    view->ambientSwitch()->click();
    panel.close();
    EXPECT_FALSE(storage.ambientSoundEnabled());

    // Meanwhile, the preferences form.
    storage.setSoundEffectsEnabled(false);
    storage.setAmbientSoundEnabled(true);
    panel.show(anchor);
    EXPECT_FALSE(view->soundEffectsSwitch()->isChecked());
    EXPECT_TRUE(view->ambientSwitch()->isChecked());
    // Showing the values wrote nothing back.
    EXPECT_FALSE(storage.soundEffectsEnabled());
    EXPECT_TRUE(storage.ambientSoundEnabled());
}

TEST_F(ConfigPopoverTest, StopEndsPlaybackThenPollingAndIsHarmlessWithNothingPlaying) {
    ConfigPopoverView view;
    p.log.clear();
    view.stopButton()->click();
    EXPECT_FALSE(MatchPlaybackEngine::shared().isPlaying.value());
    EXPECT_FALSE(VelarionLiveLoader::shared().isPolling());
    EXPECT_TRUE(p.log.lines().isEmpty()) << p.log.lines().join(QLatin1Char('\n')).toStdString();

    loadLiveMatch();
    view.stopButton()->click();
    EXPECT_FALSE(MatchPlaybackEngine::shared().isPlaying.value());
    EXPECT_FALSE(VelarionLiveLoader::shared().isPolling());
    const int polls = server.requestCount(QStringLiteral("/api/fixtures/101"));
    p.advance(VelarionLiveLoader::pollInterval * 2);
    EXPECT_EQ(server.requestCount(QStringLiteral("/api/fixtures/101")), polls);
}

// The picker is a popup opened from inside another popup: it must take clicks, load what is
// clicked and close on its own while the quick configuration stays open beneath it.
TEST_F(ConfigPopoverTest, LoadLivePresentsAFreshPickerUnderTheButtonThatClosesAloneOnceALoadSucceeds) {
    serve(QStringLiteral("/api/fixtures/live"), 200, liveList({arsenalChelsea}));
    serve(QStringLiteral("/api/quota"), 200,
          R"({"total_requests": 1, "daily_remaining": 99, "daily_limit": 100})");
    serve(QStringLiteral("/api/fixtures/101"), 200,
          detail(101, QStringLiteral("Arsenal"), QStringLiteral("Chelsea")));
    auto* view = new ConfigPopoverView;
    platform::Popover panel(ConfigPopoverView::contentSize, view);
    panel.show(anchor);
    ASSERT_EQ(QApplication::activePopupWidget(), panel.panel());
    EXPECT_FALSE(view->showingLivePicker());

    QTest::mouseClick(view->loadLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(view->showingLivePicker());
    platform::Popover* pickerPanel = view->livePickerPanel();
    LiveMatchPickerView* picker = view->livePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(pickerPanel->panel()->size(), QSize(360, 420));
    EXPECT_TRUE(pickerPanel->panel()->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(QApplication::activePopupWidget(), pickerPanel->panel());
    const QRect button(view->loadLiveButton()->mapToGlobal(QPoint(0, 0)), view->loadLiveButton()->size());
    EXPECT_EQ(pickerPanel->panel()->geometry().top(), button.bottom() + 1);

    ASSERT_TRUE(settle([&] { return !picker->loading(); }));
    ASSERT_EQ(picker->rows().size(), 1);
    QTest::mouseClick(picker->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return !view->showingLivePicker(); }));
    EXPECT_TRUE(panel.isShown()) << "the quick configuration closed with the picker";
    EXPECT_EQ(QApplication::activePopupWidget(), panel.panel());
    const auto& loaded = MatchPlaybackEngine::shared().loadedMatch.value();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->meta.id, QStringLiteral("zuv-101"));

    // Opened again, the picker starts over.
    QTest::mouseClick(view->loadLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(view->showingLivePicker());
    EXPECT_EQ(view->livePicker()->content(), LiveMatchPickerView::Content::loading);
    EXPECT_TRUE(view->livePicker()->rows().isEmpty());
    ASSERT_TRUE(settle([&] { return !view->livePicker()->loading(); }));
    view->livePickerPanel()->close();
    panel.close();
}

} // namespace
