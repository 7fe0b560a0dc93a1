#include "companion/OruStorage.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString dismissedKey = QStringLiteral("oru.dismissedNotices.v1");

QDateTime nowOf(const VirtualPlatform& p) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.clock.now() * 1000));
}

} // namespace

TEST(OruStorage, FreshStoreReadsTheAbsentValues) {
    VirtualPlatform p;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::IniDefaultsStore freshFile(dir.filePath("settings.ini"));
    for (platform::DefaultsStore* store : {static_cast<platform::DefaultsStore*>(&p.defaults),
                                           static_cast<platform::DefaultsStore*>(&freshFile)}) {
        OruStorage storage(*store);
        EXPECT_EQ(storage.selectedMatchID(), QStringLiteral("rm_vs_bayern_2026_05_28"));
        EXPECT_TRUE(storage.soundEffectsEnabled());
        EXPECT_FALSE(storage.ambientSoundEnabled());
        EXPECT_FALSE(storage.futbolOruMode());
        EXPECT_FALSE(storage.noticesEnabled());
        EXPECT_EQ(storage.favoriteTeamCode(), QString());
        EXPECT_EQ(storage.userName(), QString());
        EXPECT_EQ(storage.openCount(), 0);
        EXPECT_TRUE(storage.dismissedNoticeIDs().isEmpty());
        EXPECT_FALSE(storage.loadPersonality().has_value());
        EXPECT_FALSE(storage.loadMood().has_value());
        EXPECT_FALSE(storage.loadSkinID().has_value());
    }
    EXPECT_TRUE(p.log.lines().isEmpty());
}

TEST(OruStorage, FirstLaunchDateIsWrittenOnceAndNeverOverwritten) {
    VirtualPlatform p;
    const QString key = QStringLiteral("oru.firstLaunchDate.v1");
    OruStorage first(p.defaults);
    EXPECT_EQ(p.defaults.dateValue(key), nowOf(p));
    const QDateTime firstLaunch = nowOf(p);

    p.clock.advance(3 * 24 * 3600);
    OruStorage second(p.defaults);
    OruStorage overTheStandardStore;
    EXPECT_EQ(p.defaults.dateValue(key), firstLaunch);

    // Any value at all counts as present, even one of an unexpected kind.
    platform::MemoryDefaultsStore odd;
    odd.setString(key, "ayer");
    OruStorage overOdd(odd);
    EXPECT_EQ(odd.stringValue(key), QStringLiteral("ayer"));
}

TEST(OruStorage, DefaultConstructedStorageUsesTheStandardStoreOfTheMoment) {
    VirtualPlatform p;
    OruStorage::shared().setUserName("Lucía");
    EXPECT_EQ(p.defaults.stringValue("oru.userName.v1"), QStringLiteral("Lucía"));

    OruStorage storage;
    EXPECT_TRUE(p.defaults.hasObject("oru.firstLaunchDate.v1"));
    platform::MemoryDefaultsStore later;
    platform::DefaultsStore* previous = platform::DefaultsStore::install(&later);
    storage.setFavoriteTeamCode("RMA");
    OruStorage::shared().incrementOpenCount();
    platform::DefaultsStore::install(previous);
    EXPECT_EQ(later.stringValue("oru.favoriteTeam.v1"), QStringLiteral("RMA"));
    EXPECT_EQ(later.integerValue("oru.openCount.v1"), 1);
    EXPECT_FALSE(p.defaults.hasObject("oru.favoriteTeam.v1"));
}

TEST(OruStorage, SwitchesCountersAndStringsReadBackWhatWasWritten) {
    VirtualPlatform p;
    OruStorage storage(p.defaults);

    storage.setSoundEffectsEnabled(false);
    EXPECT_FALSE(storage.soundEffectsEnabled());
    EXPECT_EQ(p.defaults.boolValue("oru.soundFX.v1"), false);

    storage.incrementOpenCount();
    storage.incrementOpenCount();
    EXPECT_EQ(storage.openCount(), 2);
    EXPECT_EQ(p.defaults.integerValue("oru.openCount.v1"), 2);

    storage.setOpenCount(std::numeric_limits<qint64>::max());
    storage.incrementOpenCount();
    EXPECT_EQ(storage.openCount(), std::numeric_limits<qint64>::max());

    storage.setAmbientSoundEnabled(true);
    storage.setFutbolOruMode(true);
    EXPECT_EQ(p.defaults.boolValue("oru.ambientSound.v2"), true);
    EXPECT_EQ(p.defaults.boolValue("oru.futbolMode.v1"), true);

    storage.setNoticesEnabled(true);
    EXPECT_TRUE(storage.noticesEnabled());
    EXPECT_EQ(p.defaults.boolValue("oru.noticesEnabled.v1"), true);
    storage.setNoticesEnabled(false);
    EXPECT_FALSE(storage.noticesEnabled());
    EXPECT_EQ(p.defaults.boolValue("oru.noticesEnabled.v1"), false);

    // An empty selection is a choice of its own, not the absent value.
    storage.setSelectedMatchID("");
    EXPECT_EQ(storage.selectedMatchID(), QString());
}

TEST(OruStorage, AValueOfTheWrongKindReadsAsAbsent) {
    VirtualPlatform p;
    OruStorage storage(p.defaults);
    p.defaults.setString("oru.futbolMode.v1", "true");
    p.defaults.setString("oru.soundFX.v1", "false");
    p.defaults.setInteger("oru.ambientSound.v2", 1);
    p.defaults.setString("oru.noticesEnabled.v1", "true");
    p.defaults.setString("oru.openCount.v1", "7");
    p.defaults.setInteger("oru.userName.v1", 3);
    p.defaults.setBool("oru.favoriteTeam.v1", true);
    p.defaults.setBool("oru.selectedMatch.v1", true);
    p.defaults.setInteger("oru.skinID.v1", 2);
    p.defaults.setString("oru.personality.v1", QString::fromUtf8(Personality::warm().toJson()));
    p.defaults.setString("oru.mood.v1", QString::fromUtf8(OruMood().toJson()));
    p.defaults.setString(dismissedKey, "00000000-0000-0000-0000-000000000001");

    EXPECT_FALSE(storage.futbolOruMode());
    EXPECT_TRUE(storage.soundEffectsEnabled());
    EXPECT_FALSE(storage.ambientSoundEnabled());
    EXPECT_FALSE(storage.noticesEnabled());
    EXPECT_EQ(storage.openCount(), 0);
    EXPECT_EQ(storage.userName(), QString());
    EXPECT_EQ(storage.favoriteTeamCode(), QString());
    EXPECT_EQ(storage.selectedMatchID(), QStringLiteral("rm_vs_bayern_2026_05_28"));
    EXPECT_FALSE(storage.loadSkinID().has_value());
    EXPECT_FALSE(storage.loadPersonality().has_value());
    EXPECT_FALSE(storage.loadMood().has_value());
    EXPECT_TRUE(storage.dismissedNoticeIDs().isEmpty());
}

TEST(OruStorage, MarkDismissedStoresUpperCaseCanonicalIdsOnce) {
    VirtualPlatform p;
    OruStorage storage(p.defaults);
    const QUuid first = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    const QUuid second = QUuid::fromString(QStringLiteral("a1b2c3d4-0000-4000-8000-00000000beef"));

    storage.markDismissed(first);
    EXPECT_EQ(p.defaults.stringListValue(dismissedKey), QStringList{"3F2504E0-4F89-11D3-9A0C-0305E82C3301"});
    storage.markDismissed(first);
    EXPECT_EQ(p.defaults.stringListValue(dismissedKey)->size(), 1);

    storage.markDismissed(second);
    QStringList stored = *p.defaults.stringListValue(dismissedKey);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored,
              (QStringList{"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "A1B2C3D4-0000-4000-8000-00000000BEEF"}));
    EXPECT_EQ(storage.dismissedNoticeIDs(), (QSet<QUuid>{first, second}));
}

TEST(OruStorage, DismissedListReadsOnlyWellFormedStringIds) {
    VirtualPlatform p;
    OruStorage storage(p.defaults);
    const QUuid id = QUuid::fromString(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));

    p.defaults.setObject(dismissedKey, QVariantList{"3F2504E0-4F89-11D3-9A0C-0305E82C3301", 42});
    EXPECT_TRUE(storage.dismissedNoticeIDs().isEmpty());

    p.defaults.setStringList(dismissedKey,
                             {
                                 "3f2504e0-4f89-11d3-9a0c-0305e82c3301",   // lower case is still an id
                                 "00000000-0000-0000-0000-000000000000",   // the nil id is an id too
                                 "{A1B2C3D4-0000-4000-8000-00000000BEEF}", // braces are not canonical
                                 "not-a-uuid",
                                 "3F2504E0-4F89-11D3-9A0C-0305E82C330G",
                                 "",
                             });
    EXPECT_EQ(storage.dismissedNoticeIDs(), (QSet<QUuid>{id, QUuid()}));
}

TEST(OruStorage, DocumentsRoundTripAndUndecodableOnesReadAsNothing) {
    VirtualPlatform p;
    OruStorage storage(p.defaults);

    storage.savePersonality(Personality::professional());
    EXPECT_EQ(storage.loadPersonality(), Personality::professional());
    const OruMood mood{81, 44, 2, 9, nowOf(p)};
    storage.saveMood(mood);
    EXPECT_EQ(storage.loadMood(), mood);
    EXPECT_EQ(p.defaults.bytesValue("oru.mood.v1"), mood.toJson());

    QJsonObject personality = QJsonDocument::fromJson(Personality::serene().toJson()).object();
    personality.remove("preferredGreetings");
    p.defaults.setBytes("oru.personality.v1", QJsonDocument(personality).toJson());
    p.defaults.setBytes("oru.mood.v1", R"({"happiness":70,"energy":80,"totalInteractions":0})");
    EXPECT_FALSE(storage.loadPersonality().has_value());
    EXPECT_FALSE(storage.loadMood().has_value());

    p.defaults.setBytes("oru.personality.v1", QByteArray("\xff\xfe garbage"));
    EXPECT_FALSE(storage.loadPersonality().has_value());
    EXPECT_TRUE(p.log.contains("[OruStorage] no se pudo leer oru.mood.v1: bond: falta la clave requerida"))
        << p.log.lines().join('\n').toStdString();
}

TEST(OruStorage, EverySettingSurvivesARestart) {
    VirtualPlatform p;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("settings.ini");
    const QUuid dismissed = QUuid::createUuid();
    const OruMood mood{90, 12, 4, 33, nowOf(p).addSecs(-3600)};
    Personality personality = Personality::playful();
    personality.honorific = QStringLiteral("Capitana");
    personality.language = Personality::Language::pt;

    {
        platform::IniDefaultsStore store(file);
        OruStorage storage(store);
        storage.savePersonality(personality);
        storage.markDismissed(dismissed);
        storage.setUserName("Lucía Ardil");
        storage.setOpenCount(41);
        storage.incrementOpenCount();
        storage.saveMood(mood);
        storage.saveSkinID("golden");
        storage.setFutbolOruMode(true);
        storage.setFavoriteTeamCode("RMA");
        storage.setSoundEffectsEnabled(false);
        storage.setAmbientSoundEnabled(true);
        storage.setSelectedMatchID("bar_vs_atm_2026_04_12");
        storage.setNoticesEnabled(true);
    }

    p.clock.advance(7 * 24 * 3600);
    platform::IniDefaultsStore reopened(file);
    const OruStorage storage(reopened);
    EXPECT_EQ(storage.loadPersonality(), personality);
    EXPECT_EQ(storage.dismissedNoticeIDs(), QSet<QUuid>{dismissed});
    EXPECT_EQ(storage.userName(), QStringLiteral("Lucía Ardil"));
    EXPECT_EQ(storage.openCount(), 42);
    EXPECT_EQ(storage.loadMood(), mood);
    EXPECT_EQ(storage.loadSkinID(), QStringLiteral("golden"));
    EXPECT_TRUE(storage.futbolOruMode());
    EXPECT_EQ(storage.favoriteTeamCode(), QStringLiteral("RMA"));
    EXPECT_FALSE(storage.soundEffectsEnabled());
    EXPECT_TRUE(storage.ambientSoundEnabled());
    EXPECT_EQ(storage.selectedMatchID(), QStringLiteral("bar_vs_atm_2026_04_12"));
    EXPECT_TRUE(storage.noticesEnabled());
    EXPECT_EQ(reopened.dateValue("oru.firstLaunchDate.v1"),
              QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(VirtualPlatform::defaultStart * 1000)));
}
