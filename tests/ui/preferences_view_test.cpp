// The preferences form over a brain and settings of the test's own, in virtual time.
#include "audio/StadiumAmbient.h"
#include "companion/CalendarAdapter.h"
#include "companion/OruBrain.h"
#include "companion/RemindersAdapter.h"
#include "companion/SkinLibrary.h"
#include "match/Team.h"
#include "platform/AudioPlayer.h"
#include "platform/AutostartEntry.h"
#include "platform/NotificationCenter.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"
#include "ui/PreferencesView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Seconds since the epoch for a UTC date at a whole hour, noon by default, used as the platform's
// start time.
double utc(int year, int month, int day, int hour = 12) {
    return double(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

// Skin ids of the given tiles, in grid order.
QStringList ids(const QList<PreferencesView::SkinTile*>& tiles) {
    QStringList out;
    for (const auto* tile : tiles)
        out.append(tile->skinID());
    return out;
}

// Ids of the highlighted tiles; the tests expect exactly one.
QStringList currentTiles(const PreferencesView& view) {
    QStringList out;
    for (const auto* tile : view.skinTiles())
        if (tile->isCurrent())
            out.append(tile->skinID());
    return out;
}

class PreferencesViewTest : public ::testing::Test {
protected:
    // The start time is passed on so that subclasses can place the test in another month.
    explicit PreferencesViewTest(double start = VirtualPlatform::defaultStart) : p(start) {}

    VirtualPlatform p;
    // Declared after p, so it is built from p's defaults only once p exists; swapping the two
    // members would hand it a store that is not yet built.
    OruStorage storage{p.defaults};
};

class PreferencesViewInJune : public PreferencesViewTest {
protected:
    PreferencesViewInJune() : PreferencesViewTest(utc(2026, 6, 15)) {}
};

class PreferencesViewInDecember : public PreferencesViewTest {
protected:
    PreferencesViewInDecember() : PreferencesViewTest(utc(2026, 12, 15)) {}
};

// Points one of the desktop's folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME) somewhere else for one test.
class XdgHome {
public:
    // Saves whether the variable existed, and its value, before overwriting it; only the name
    // pointer is kept, so the name must outlive the object, as the string literals used here do.
    XdgHome(const char* variable, const QString& path)
        : variable_(variable), had_(qEnvironmentVariableIsSet(variable)), previous_(qgetenv(variable)) {
        qputenv(variable_, path.toUtf8());
    }
    ~XdgHome() {
        // Restores the old value, or unsets a variable that was absent before, so an empty value
        // and no value stay distinct.
        if (had_)
            qputenv(variable_, previous_);
        else
            qunsetenv(variable_);
    }

private:
    const char* variable_;
    bool had_;
    QByteArray previous_;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the contains checks fail instead of
    // erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList autostartLines(const platform::LogCapture& log) {
    // Log lines from the autostart code, picked out by their prefix.
    return log.lines().filter(QRegularExpression(QStringLiteral("^\\[Autostart\\] ")));
}

// Compared as a whole text entry of the form.
const QString worldCupCaption = QStringLiteral("🏆 Skins del Mundial 2026 desbloqueadas hasta julio.");

} // namespace

TEST_F(PreferencesViewTest, ShowsEverySectionAndCaptionInOrderAsWritten) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    EXPECT_EQ(
        view.sectionTitles(),
        (QStringList{"Tu identidad", "Personalidad", "Cuándo callarme", "Apariencia de Oru", "Estado de Oru",
                     "⚽ Modo Futbol-Oru", "🏆 ¿A qué equipo le vas?", "🔔 Avisos", "💻 Sistema", "Acerca de"}));

    const QStringList texts = view.texts();
    // Texts that must appear, in this order, with whatever lists lie between them.
    const QStringList expected{"Tu identidad",
                               "Tu nombre",
                               "Personalidad",
                               "Perfil",
                               "Sereno",
                               "Cálido",
                               "Profesional",
                               "Juguetón",
                               "Idioma",
                               "Español",
                               "English",
                               "Português",
                               "Humor",
                               "Sobrio",
                               "Juguetón",
                               "Cuándo callarme",
                               "Horario de silencio activo",
                               "Desde las 21:00",
                               "Hasta las 8:00",
                               "Apariencia de Oru",
                               "Default (Oru original)",
                               "Estado de Oru",
                               "Felicidad:",
                               "70",
                               "Energía:",
                               "80",
                               "Vínculo:",
                               "0",
                               "⚽ Modo Futbol-Oru",
                               "Activar Futbol-Oru en menubar",
                               "Partido",
                               "Efectos de sonido",
                               "Ambiente del estadio (volumen muy bajo)",
                               "Partido real reproduciéndose en el menubar superior con sonidos del estadio.",
                               "🔴 EN VIVO desde Velarion ZUV",
                               "Primero del cache",
                               "PSG vs Arsenal (Champions)",
                               "🏆 ¿A qué equipo le vas?",
                               "Equipo favorito",
                               "Soy neutral",
                               Team::all().first().displayName,
                               Team::all().last().displayName,
                               "Cuando tu equipo meta gol, verás una celebración dorada. Cuando lo gane el "
                               "rival, un overlay sobrio.",
                               "🔔 Avisos",
                               "Avisos de calendario y tareas",
                               "💻 Sistema",
                               "Abrir Tribunex al iniciar sesión",
                               "Acerca de",
                               ""};
    // Each search starts just past the previous match, so the list is checked in order while
    // unrelated texts may sit between; "Juguetón" appears twice, and the second search finds the
    // humour one.
    qsizetype from = 0;
    for (const QString& text : expected) {
        const qsizetype at = texts.indexOf(text, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << text.toStdString() << "\nshown:\n"
                         << texts.join('\n').toStdString();
        from = at + 1;
    }
    // The form's last text entry is empty.
    EXPECT_EQ(texts.last(), QString(""));
    // Not in season in May.
    EXPECT_FALSE(texts.contains(worldCupCaption));
    // A fresh brain shows the emotion of a default mood.
    EXPECT_EQ(view.emotionLabel()->text(), OruMood().emotionLabel());
    // 320×360, the same size the popover's preferences panel has.
    EXPECT_EQ(view.sizeHint(), QSize(320, 360));
}

TEST_F(PreferencesViewTest, ProfileReplacesTheWholePersonalityWithThatPresetAndStoresIt) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    ASSERT_EQ(brain.personality->profileName, QStringLiteral("Sereno"));
    // Button indexes 0 to 3 stand for serene, warm, professional and playful; the cases visit them
    // out of order, so each click changes the profile.
    const struct {
        int button;
        const Personality& preset;
    } cases[] = {{1, Personality::warm()},
                 {3, Personality::playful()},
                 {2, Personality::professional()},
                 {0, Personality::serene()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset.profileName.toStdString());
        // Leftovers of earlier edits that the preset must sweep away.
        view.humorSlider()->setValue(10);
        // Index 2 is Português.
        view.languagePicker()->setCurrentIndex(2);
        ASSERT_EQ(brain.personality->language, Personality::Language::pt);

        view.profileButtons().at(c.button)->click();
        // The brain and the stored copy must both equal the whole preset, not just its name.
        EXPECT_EQ(brain.personality.value(), c.preset);
        EXPECT_EQ(storage.loadPersonality(), c.preset);
        EXPECT_EQ(view.humorSlider()->value(), c.preset.humorLevel);
        EXPECT_EQ(view.quietStartStepper()->text(),
                  QStringLiteral("Desde las %1:00").arg(c.preset.quietHours.startHour));
        // Exactly one profile button stays checked.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view.profileButtons().at(i)->isChecked(), i == c.button) << i;
    }
    // Clicking the profile already chosen keeps it chosen.
    view.profileButtons().at(0)->click();
    EXPECT_TRUE(view.profileButtons().at(0)->isChecked());
}

TEST_F(PreferencesViewTest, PersonalityControlsEditOneFieldEachAndStoreIt) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    // Each control writes to the brain and to storage at once.
    view.humorSlider()->setValue(7);
    EXPECT_EQ(brain.personality->humorLevel, 7);
    EXPECT_EQ(storage.loadPersonality()->humorLevel, 7);

    view.languagePicker()->setCurrentIndex(1);
    EXPECT_EQ(view.languagePicker()->currentText(), QStringLiteral("English"));
    EXPECT_EQ(storage.loadPersonality()->language, Personality::Language::en);

    // The serene preset starts with quiet hours on, so one click turns them off.
    view.quietHoursSwitch()->click();
    EXPECT_FALSE(storage.loadPersonality()->quietHours.enabled);
    // From 21 up to the last hour, where the stepper stops; from 8 down to midnight.
    for (int i = 0; i < 4; ++i)
        view.quietStartStepper()->upButton()->click();
    for (int i = 0; i < 9; ++i)
        view.quietEndStepper()->downButton()->click();
    const Personality stored = *storage.loadPersonality();
    EXPECT_EQ(stored.quietHours, (Personality::QuietHours{false, 23, 0}));
    EXPECT_EQ(view.quietStartStepper()->text(), QStringLiteral("Desde las 23:00"));
    EXPECT_EQ(view.quietEndStepper()->text(), QStringLiteral("Hasta las 0:00"));
    EXPECT_TRUE(view.texts().contains(QStringLiteral("Hasta las 0:00")));
    // The rest of the preset is untouched.
    Personality expected = Personality::serene();
    expected.humorLevel = 7;
    expected.language = Personality::Language::en;
    expected.quietHours = {false, 23, 0};
    EXPECT_EQ(stored, expected);

    // A change made elsewhere shows at once and writes nothing back.
    brain.personality = Personality::warm();
    // The warm preset's humour is 6 and its quiet hours start at 22, and the form picks both up
    // from the brain.
    EXPECT_EQ(view.humorSlider()->value(), 6);
    EXPECT_TRUE(view.quietHoursSwitch()->isChecked());
    EXPECT_EQ(view.quietStartStepper()->text(), QStringLiteral("Desde las 22:00"));
    // When the form follows the change, it must not write its own values back into the brain.
    EXPECT_EQ(brain.personality.value(), Personality::warm());
}

TEST_F(PreferencesViewTest, TheNameIsStoredWhenTheUserFinishesNotWhileTyping) {
    storage.setUserName(QStringLiteral("Ana"));
    OruBrain brain(storage);
    PreferencesView view(brain);
    EXPECT_EQ(view.nameField()->text(), QStringLiteral("Ana"));
    view.nameField()->setText(QStringLiteral("Camilo"));
    // Typing alone leaves storage unchanged.
    EXPECT_EQ(storage.userName(), QStringLiteral("Ana"));
    Q_EMIT view.nameField()->editingFinished();
    EXPECT_EQ(storage.userName(), QStringLiteral("Camilo"));
}

TEST_F(PreferencesViewTest, FavouriteTeamStoresItsCodeAndNeutralTheEmptyOne) {
    storage.setFavoriteTeamCode(Team::psg.code);
    OruBrain brain(storage);
    PreferencesView view(brain);
    QComboBox* picker = view.teamPicker();
    // One extra entry, neutral, sits at index 0 before the teams.
    ASSERT_EQ(picker->count(), Team::all().size() + 1);
    EXPECT_EQ(picker->currentText(), Team::psg.displayName);

    picker->setCurrentIndex(0);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Soy neutral"));
    EXPECT_TRUE(storage.favoriteTeamCode().isEmpty());
    // Neutral is stored as an empty code under the key, not by removing the key.
    EXPECT_TRUE(p.defaults.hasObject(OruStorage::Key::favoriteTeam));

    picker->setCurrentIndex(picker->findText(Team::arsenal.displayName));
    EXPECT_EQ(storage.favoriteTeamCode(), Team::arsenal.code);
}

TEST_F(PreferencesViewTest, ScrollingTheFormOverAPickerOrTheSliderChangesNothing) {
    storage.setFavoriteTeamCode(Team::psg.code);
    OruBrain brain(storage);
    PreferencesView view(brain);
    // Shown at popover size so the form is taller than its scroll area and can scroll.
    view.resize(PreferencesView::popoverSize);
    view.show();
    const int humour = brain.personality->humorLevel;
    const int scrolled = view.scrollArea()->verticalScrollBar()->value();
    for (QWidget* control :
         {static_cast<QWidget*>(view.teamPicker()), static_cast<QWidget*>(view.humorSlider())}) {
        // One wheel notch downward, −120 on the vertical axis, aimed at a point inside the
        // control.
        QWheelEvent wheel(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(control, &wheel);
    }
    EXPECT_EQ(storage.favoriteTeamCode(), Team::psg.code);
    EXPECT_EQ(brain.personality->humorLevel, humour);
    // The team and the humour level are unchanged, and the scroll area moved down instead.
    EXPECT_GT(view.scrollArea()->verticalScrollBar()->value(), scrolled) << "the form scrolled instead";
}

TEST_F(PreferencesViewTest, FootballSwitchWritesTheSettingThenAnnouncesIt) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    ASSERT_FALSE(view.futbolModeSwitch()->isChecked());
    QList<bool> seen;
    // The observer reads storage when the notification arrives, so seeing the new value proves the
    // setting is written before the announcement.
    auto observer = platform::NotificationCenter::shared().addObserver(
        QStringLiteral("vandoro.oru.futbolMode.toggled"), [&](const platform::Notification& n) {
            EXPECT_TRUE(n.userInfo.empty());
            seen.append(storage.futbolOruMode());
        });

    view.futbolModeSwitch()->click();
    EXPECT_TRUE(storage.futbolOruMode());
    // Delivered on the main queue, not during the click.
    EXPECT_TRUE(seen.isEmpty());
    p.runPending();
    EXPECT_EQ(seen, QList<bool>{true});

    view.futbolModeSwitch()->click();
    p.runPending();
    EXPECT_FALSE(storage.futbolOruMode());
    // The second click stores false and announces it the same way.
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST_F(PreferencesViewTest, AmbienceSwitchedOffWhilePlayingFadesOutAtOnceAndOnStartsItAgain) {
    platform::RecordingAudioSystem audio;
    // The shared ambience plays through a recording audio system; the previous system is kept so
    // it can be put back at the end.
    platform::AudioSystem* previous = platform::AudioSystem::install(&audio);
    storage.setAmbientSoundEnabled(true);
    StadiumAmbient& ambient = StadiumAmbient::shared();
    ambient.start();
    // Past the fade-in, so the player is fully playing before the form exists.
    p.advance(ambient.fadeInDuration + 0.1);
    ASSERT_EQ(audio.players().size(), 1u);
    const auto player = audio.players().front();
    ASSERT_TRUE(player->isPlaying());

    OruBrain brain(storage);
    PreferencesView view(brain);
    ASSERT_TRUE(view.ambientSwitch()->isChecked());
    view.ambientSwitch()->click();
    EXPECT_FALSE(storage.ambientSoundEnabled());
    // The fade-out begins with the next step, and the start that follows the stop does not undo it.
    p.advance(0.05);
    // Within 0.05 s the volume is already below the base volume, so the fade began without delay.
    EXPECT_LT(player->volume(), ambient.baseVolume);
    p.advance(1.0);
    EXPECT_FALSE(player->isPlaying());
    // The player is stopped exactly once, and the ambience drops its player.
    EXPECT_EQ(player->count(platform::RecordingAudioPlayer::Action::stop), 1);
    EXPECT_EQ(ambient.player(), nullptr);

    view.ambientSwitch()->click();
    EXPECT_TRUE(storage.ambientSoundEnabled());
    // Turning the switch back on starts a new, second player instead of reusing the stopped one.
    ASSERT_EQ(audio.players().size(), 2u);
    EXPECT_TRUE(audio.players().back()->isPlaying());

    // Leave the shared ambience silent for the tests that follow.
    ambient.stop();
    // The fade-out gets 1.1 s to finish while the recording system is still installed, and only
    // then is the previous system put back.
    p.advance(1.1);
    platform::AudioSystem::install(previous);
}

TEST_F(PreferencesViewTest, SkinGridOutOfSeasonHoldsTheDefaultAloneWithoutTheCaption) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    // The default start is out of season, so only the default skin is offered and the caption
    // stays hidden.
    EXPECT_EQ(ids(view.skinTiles()), QStringList{"default"});
    EXPECT_TRUE(view.worldCupCaption()->isHidden());
}

TEST_F(PreferencesViewInJune, SkinGridShowsTheWorldCupKitsAndTheCaption) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    QStringList expected;
    // The grid must list exactly what the library offers, in the same order.
    for (const Skin& skin : SkinLibrary::shared().availableSkins(0))
        expected.append(skin.id);
    EXPECT_EQ(expected.size(), 9);
    EXPECT_EQ(ids(view.skinTiles()), expected);
    EXPECT_TRUE(view.texts().contains(worldCupCaption));
    EXPECT_TRUE(view.texts().contains(QStringLiteral("🇨🇴 Colombia")));
    // Every tile has the fixed tile width and a rendered preview.
    for (const auto* tile : view.skinTiles()) {
        EXPECT_EQ(tile->width(), PreferencesView::skinTileSize);
        EXPECT_FALSE(tile->preview().isNull()) << tile->skinID().toStdString();
    }
    // A kit really is painted: its preview differs from the plain sprite.
    EXPECT_NE(view.skinTiles().at(1)->preview(), view.skinTiles().at(0)->preview());
}

TEST_F(PreferencesViewInDecember, SkinGridOffersSantaAndATapDressesOruAndMovesTheHighlight) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    // December offers the Santa skin beside the default, and the default starts highlighted.
    EXPECT_EQ(ids(view.skinTiles()), (QStringList{"default", "christmas_santa"}));
    EXPECT_FALSE(view.texts().contains(worldCupCaption));
    EXPECT_EQ(currentTiles(view), QStringList{"default"});

    // A real mouse click on the tile selects the skin.
    QTest::mouseClick(view.skinTiles().at(1), Qt::LeftButton);
    EXPECT_EQ(brain.currentSkinID.value(), QStringLiteral("christmas_santa"));
    EXPECT_EQ(storage.loadSkinID(), QStringLiteral("christmas_santa"));
    EXPECT_EQ(currentTiles(view), QStringList{"christmas_santa"});

    // Set elsewhere: the highlight follows.
    brain.setSkin(QStringLiteral("default"));
    EXPECT_EQ(currentTiles(view), QStringList{"default"});
}

TEST_F(PreferencesViewTest, MoodRowsFollowTheBrain) {
    OruBrain brain(storage);
    PreferencesView view(brain);
    OruMood mood;
    // The values differ from each other and from the defaults of 70, 80 and 0, so a wrong row or a
    // stale value shows up.
    mood.happiness = 30;
    mood.energy = 45;
    mood.bond = 12;
    brain.mood = mood;
    EXPECT_EQ(view.emotionLabel()->text(), mood.emotionLabel());
    QStringList values;
    QList<int> bars;
    // Rows run happiness, energy, then bond, in both the labels and the bars.
    for (int i = 0; i < 3; ++i) {
        values.append(view.moodValueLabels().at(i)->text());
        bars.append(view.moodBars().at(i)->value());
    }
    EXPECT_EQ(values, (QStringList{"30", "45", "12"}));
    EXPECT_EQ(bars, (QList<int>{30, 45, 12}));
    EXPECT_TRUE(view.texts().contains(mood.emotionLabel()));
}

TEST_F(PreferencesViewTest, NoticesSwitchRegistersAndRemovesBothSourcesAndPersists) {
    // The sources read this user's data folder: one event an hour from now.
    QTemporaryDir home;
    // The data folder points at the temporary folder for this test only; the old value comes back
    // when dataHome goes out of scope.
    const XdgHome dataHome("XDG_DATA_HOME", home.path());
    const QString calendar = home.filePath(QStringLiteral("evolution/calendar/test/calendar.ics"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(calendar).path()));
    {
        QFile file(calendar);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Formats a time as yyyyMMddTHHmmssZ in UTC, the basic form iCalendar uses.
        const auto stamp = [](double seconds) {
            return QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc())
                .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                .toLatin1();
        };
        // One event from an hour after now to two hours after, titled Entreno.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tribunex//tests//ES\r\nBEGIN:VEVENT\r\n"
                   "UID:1@tribunex.test\r\nDTSTAMP:20260501T000000Z\r\nDTSTART:" +
                   stamp(p.clock.now() + 3600) + "\r\nDTEND:" + stamp(p.clock.now() + 7200) +
                   "\r\nSUMMARY:Entreno\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }

    OruBrain brain(storage);
    PreferencesView view(brain);
    ASSERT_FALSE(view.noticesSwitch()->isChecked());
    // Off by default, with no sources registered.
    EXPECT_TRUE(brain.adapters().isEmpty());

    view.noticesSwitch()->click();
    EXPECT_TRUE(storage.noticesEnabled());
    // The calendar source comes first and the task-list source second.
    ASSERT_EQ(brain.adapters().size(), 2);
    EXPECT_NE(dynamic_cast<CalendarAdapter*>(brain.adapters().at(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<RemindersAdapter*>(brain.adapters().at(1).get()), nullptr);
    // The first fetch runs as pending work and finds the single event.
    p.runPending();
    ASSERT_EQ(brain.notices->size(), 1);
    EXPECT_EQ(brain.notices->first().title, QStringLiteral("Entreno"));

    // Start-up applying the stored switch again adds nothing twice.
    PreferencesView::applyNoticeSources(brain);
    EXPECT_EQ(brain.adapters().size(), 2);

    view.noticesSwitch()->click();
    EXPECT_FALSE(storage.noticesEnabled());
    EXPECT_TRUE(brain.adapters().isEmpty());
    p.runPending();
    // Notices already shown go away once the sources are removed and pending work runs.
    EXPECT_TRUE(brain.notices->isEmpty());

    // Off, start-up registers nothing. On, a brain that already has a calendar source gets
    // only the missing task-list one, and a fresh form shows the switch on.
    PreferencesView::applyNoticeSources(brain);
    EXPECT_TRUE(brain.adapters().isEmpty());
    // Turned on again so the fresh brain below starts from a stored on.
    view.noticesSwitch()->click();
    OruBrain next(storage);
    auto calendarSource = std::make_shared<CalendarAdapter>();
    next.register_(calendarSource);
    // The pre-registered calendar source is kept as the same object, and only the task-list source
    // is added after it.
    PreferencesView::applyNoticeSources(next);
    ASSERT_EQ(next.adapters().size(), 2);
    EXPECT_EQ(next.adapters().at(0), calendarSource);
    EXPECT_NE(dynamic_cast<RemindersAdapter*>(next.adapters().at(1).get()), nullptr);
    PreferencesView again(next);
    EXPECT_TRUE(again.noticesSwitch()->isChecked());
    // Off means no calendar is read, whoever registered the source.
    again.noticesSwitch()->click();
    EXPECT_TRUE(next.adapters().isEmpty());
}

TEST_F(PreferencesViewTest, OpenAtLoginSwitchWritesTheSessionsAutostartEntryAndRemovesIt) {
    QTemporaryDir config;
    const XdgHome configHome("XDG_CONFIG_HOME", config.path());
    // The entry file inside the autostart folder under the config home.
    const QString entry = config.filePath(QStringLiteral("autostart/vandoro.tribunex.desktop"));
    OruBrain brain(storage);
    PreferencesView view(brain);
    QAbstractButton* openAtLogin = view.openAtLoginSwitch();
    ASSERT_FALSE(openAtLogin->isChecked()) << "off until the user turns it on";

    openAtLogin->click();
    EXPECT_TRUE(openAtLogin->isChecked());
    // The click both stores the preference and writes the entry.
    EXPECT_EQ(p.defaults.boolValue(platform::AutostartEntry::preferenceKey), true);
    // The entry starts this very program.
    const QString exec = platform::AutostartEntry::execValue(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(exec.isEmpty());
    // Newlines on both sides make this a whole Exec line, not the prefix of a longer one.
    EXPECT_TRUE(readAll(entry).contains("\nExec=" + exec.toUtf8() + "\n")) << readAll(entry).toStdString();
    EXPECT_TRUE(view.openAtLoginProblem()->isHidden());
    // A new form reads the stored preference.
    EXPECT_TRUE(PreferencesView(brain).openAtLoginSwitch()->isChecked()) << "a fresh form shows it on";

    openAtLogin->click();
    EXPECT_FALSE(openAtLogin->isChecked());
    EXPECT_EQ(p.defaults.boolValue(platform::AutostartEntry::preferenceKey), false);
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Turning it off deletes the entry and stores false, and neither step logs anything.
    EXPECT_TRUE(autostartLines(p.log).isEmpty()) << autostartLines(p.log).join('\n').toStdString();
}

TEST_F(PreferencesViewTest, OpenAtLoginSwitchThatCouldNotWriteGoesBackOffAndSaysWhy) {
    QTemporaryDir config;
    const XdgHome configHome("XDG_CONFIG_HOME", config.path());
    // A file where the autostart folder goes.
    const QString folder = config.filePath(QStringLiteral("autostart"));
    {
        // A plain file under that name stops the folder from being created.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    OruBrain brain(storage);
    PreferencesView view(brain);
    // Shown so that isVisible reflects the problem label, not just whether it is hidden.
    view.resize(PreferencesView::windowSize);
    view.show();

    view.openAtLoginSwitch()->click();
    // The failed write puts the switch back off and stores false.
    EXPECT_FALSE(view.openAtLoginSwitch()->isChecked());
    EXPECT_EQ(p.defaults.boolValue(platform::AutostartEntry::preferenceKey), false);
    // The failure logs exactly one autostart line.
    EXPECT_EQ(autostartLines(p.log).size(), 1) << autostartLines(p.log).join('\n').toStdString();
    // The message names the folder that could not be made.
    const QString problem = QStringLiteral("No se pudo crear la entrada de inicio en ") + folder + '.';
    EXPECT_TRUE(view.openAtLoginProblem()->isVisible());
    EXPECT_EQ(view.openAtLoginProblem()->text(), problem);
    EXPECT_TRUE(view.texts().contains(problem));

    // Once the folder can be made, the next try takes and the explanation goes.
    ASSERT_TRUE(QFile::remove(folder));
    view.openAtLoginSwitch()->click();
    EXPECT_TRUE(view.openAtLoginSwitch()->isChecked());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/vandoro.tribunex.desktop")));
    EXPECT_FALSE(view.openAtLoginProblem()->isVisible());
    EXPECT_FALSE(view.texts().contains(problem));
}

// The popover and the settings window hold the same form: no sideways scrolling at either
// size, and every section can be brought into view. With TRIBUNEX_PREFERENCES_PNG set to a
// folder, the views are also written there at 1× and 2×, to be looked at.
TEST_F(PreferencesViewInJune, FitsThePopoverAndTheWindowAndScrollsToEverySection) {
    OruBrain brain(storage);
    const QString out = qEnvironmentVariable("TRIBUNEX_PREFERENCES_PNG");
    for (const QSize size : {PreferencesView::popoverSize, PreferencesView::windowSize}) {
        PreferencesView view(brain);
        view.resize(size);
        view.show();
        QScrollArea* scroll = view.scrollArea();
        // No sideways scrolling: the content's narrowest width fits inside the viewport.
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width()) << size.width();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        // Long enough to need the scroll bar in the popover.
        if (size == PreferencesView::popoverSize) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        }
        for (const QString& title : view.sectionTitles()) {
            QWidget* section = view.section(title);
            // Scrolls so the section sits 4 points below the top, clamped to the bar's range; near
            // the end the clamp leaves the section lower, but it must still start inside the
            // viewport.
            scroll->verticalScrollBar()->setValue(
                std::min(section->y() - 4, scroll->verticalScrollBar()->maximum()));
            const int top = section->mapTo(scroll->viewport(), QPoint(0, 0)).y();
            EXPECT_GE(top, 0) << title.toStdString();
            EXPECT_LT(top, scroll->viewport()->height()) << title.toStdString();
            if (out.isEmpty())
                continue;
            for (const double scale : {1.0, 2.0}) {
                QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                // Filled with the window colour so any area the form leaves unpainted looks as it
                // does on screen.
                image.fill(view.palette().color(QPalette::Window));
                view.render(&image);
                // Named by width, section index and scale, as prefs_<width>_<index>_<scale>x.png.
                const QString name = QStringLiteral("%1/prefs_%2_%3_%4x.png")
                                         .arg(out)
                                         .arg(size.width())
                                         .arg(view.sectionTitles().indexOf(title))
                                         .arg(scale);
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
}
