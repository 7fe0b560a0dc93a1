// The program's own settings (Oru's memory, the football switches and choices) in the settings
// file, and that file damaged: cut short at every length, holding text that is not UTF-8, or
// values of the wrong kinds. Read back through the program's readers (the settings and Oru's
// brain), every damaged setting gives its default and every other keeps what the user set.
#include "companion/OruBrain.h"
#include "companion/OruStorage.h"
#include "platform/DefaultsStore.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using Key = OruStorage::Key;

namespace {

const QUuid dismissedId = QUuid::fromString(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));

OruMood setMood() {
    return OruMood{81, 44, 2, 9, QDateTime::fromMSecsSinceEpoch(1779991200000)};
}

// Every setting of the program at a value other than its default.
void setEverything(OruStorage& s) {
    s.savePersonality(Personality::playful());
    s.markDismissed(dismissedId);
    s.setUserName(QStringLiteral("Ana María, la de «Oru»"));
    s.setOpenCount(12345);
    s.saveMood(setMood());
    s.saveSkinID(QStringLiteral("wc_colombia"));
    s.setFutbolOruMode(true);
    s.setFavoriteTeamCode(QStringLiteral("RMA"));
    s.setSoundEffectsEnabled(false);
    s.setAmbientSoundEnabled(true);
    s.setSelectedMatchID(QStringLiteral("ale_vs_esp_2008_06_29"));
    s.setNoticesEnabled(true);
}

struct Setting {
    QString key;
    std::function<bool(const OruStorage&)> isSet;     // reads what setEverything stored
    std::function<bool(const OruStorage&)> isDefault; // reads what a fresh installation reads
    QByteArray wrongKind;                             // a stored text of another kind
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> all = {
        {Key::personality, [](const OruStorage& s) { return s.loadPersonality() == Personality::playful(); },
         [](const OruStorage& s) { return !s.loadPersonality(); }, "string:{\"tone\":\"playful\"}"},
        {Key::dismissedNotices,
         [](const OruStorage& s) { return s.dismissedNoticeIDs() == QSet<QUuid>{dismissedId}; },
         [](const OruStorage& s) { return s.dismissedNoticeIDs().isEmpty(); },
         "string:3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
        {Key::userName,
         [](const OruStorage& s) { return s.userName() == QStringLiteral("Ana María, la de «Oru»"); },
         [](const OruStorage& s) { return s.userName().isEmpty(); }, "int:5"},
        {Key::openCount, [](const OruStorage& s) { return s.openCount() == 12345; },
         [](const OruStorage& s) { return s.openCount() == 0; }, "string:12345"},
        {Key::mood, [](const OruStorage& s) { return s.loadMood() == setMood(); },
         [](const OruStorage& s) { return !s.loadMood(); }, "list:[81,44,2,9]"},
        {Key::skinID, [](const OruStorage& s) { return s.loadSkinID() == QStringLiteral("wc_colombia"); },
         [](const OruStorage& s) { return !s.loadSkinID(); }, "bool:true"},
        {Key::futbolMode, [](const OruStorage& s) { return s.futbolOruMode(); },
         [](const OruStorage& s) { return !s.futbolOruMode(); }, "string:true"},
        {Key::favoriteTeam, [](const OruStorage& s) { return s.favoriteTeamCode() == QStringLiteral("RMA"); },
         [](const OruStorage& s) { return s.favoriteTeamCode().isEmpty(); }, "int:1"},
        {Key::soundFX, [](const OruStorage& s) { return !s.soundEffectsEnabled(); },
         [](const OruStorage& s) { return s.soundEffectsEnabled(); }, "string:false"},
        {Key::ambientSound, [](const OruStorage& s) { return s.ambientSoundEnabled(); },
         [](const OruStorage& s) { return !s.ambientSoundEnabled(); }, "int:1"},
        {Key::selectedMatch,
         [](const OruStorage& s) { return s.selectedMatchID() == QStringLiteral("ale_vs_esp_2008_06_29"); },
         [](const OruStorage& s) { return s.selectedMatchID() == OruStorage::defaultSelectedMatchID; },
         "date:1779991200000"},
        {Key::noticesEnabled, [](const OruStorage& s) { return s.noticesEnabled(); },
         [](const OruStorage& s) { return !s.noticesEnabled(); }, "data:dHJ1ZQ=="},
    };
    return all;
}

// What Oru's brain starts from must follow the settings it reads.
void expectBrainFollows(OruStorage& storage) {
    const auto personality = storage.loadPersonality();
    const auto mood = storage.loadMood();
    const auto skin = storage.loadSkinID();
    OruBrain brain(storage);
    EXPECT_EQ(brain.personality.value(), personality.value_or(Personality::defaultPreset()));
    EXPECT_EQ(brain.mood.value(), mood.value_or(OruMood{}));
    EXPECT_EQ(brain.currentSkinID.value(), skin.value_or(QStringLiteral("default")));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class DamagedSettings : public ::testing::Test {
protected:
    // The settings file of a user who set everything.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        {
            platform::IniDefaultsStore store(written);
            OruStorage storage(store);
            setEverything(storage);
        }
        content = readAll(written);
        ASSERT_FALSE(content.isEmpty());
        for (const Setting& s : settings())
            ASSERT_TRUE(lineOf(s.key).first >= 0) << s.key.toStdString();
    }

    // Where the line of `key` starts in the file and where it ends (past its line break).
    std::pair<qsizetype, qsizetype> lineOf(const QString& key) const {
        const QByteArray head = key.toUtf8() + '=';
        const qsizetype start = content.startsWith(head) ? 0 : content.indexOf('\n' + head) + 1;
        if (start <= 0 && !content.startsWith(head))
            return {-1, -1};
        const qsizetype end = content.indexOf('\n', start);
        return {start, end < 0 ? content.size() : end + 1};
    }

    VirtualPlatform p;
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("settings.ini"));
    QByteArray content;
};

} // namespace

TEST_F(DamagedSettings, CutShortAtAnyLengthEachSettingIsWhatWasSetOrItsDefault) {
    for (qsizetype length = 0; length <= content.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(content.size()));
        const QString path = dir.filePath(QStringLiteral("cut-%1.ini").arg(length));
        ASSERT_TRUE(writeAll(path, content.left(length)));
        platform::IniDefaultsStore store(path);
        OruStorage storage(store);
        for (const Setting& s : settings()) {
            if (length >= lineOf(s.key).second)
                EXPECT_TRUE(s.isSet(storage)) << s.key.toStdString() << " lost";
            else
                EXPECT_TRUE(s.isDefault(storage)) << s.key.toStdString() << " neither set nor default";
        }
        expectBrainFollows(storage);
    }
}

TEST_F(DamagedSettings, TextThatIsNotUtf8GivesTheDefaultOfThatSettingOnly) {
    // The name as another encoding would have saved it, and a stray byte in the dismissed list.
    QByteArray damaged = content;
    const QByteArray name = QStringLiteral("Ana María").toUtf8();
    ASSERT_TRUE(damaged.contains(name));
    damaged.replace(name, QStringLiteral("Ana María").toLatin1());
    const qsizetype dismissed = lineOf(Key::dismissedNotices).first;
    damaged.insert(damaged.indexOf("3F2504E0", dismissed), "\xc3\x28");
    ASSERT_TRUE(writeAll(written, damaged));

    platform::IniDefaultsStore store(written);
    OruStorage storage(store);
    for (const Setting& s : settings()) {
        const bool touched = s.key == Key::userName || s.key == Key::dismissedNotices;
        EXPECT_TRUE(touched ? s.isDefault(storage) : s.isSet(storage)) << s.key.toStdString();
    }
    expectBrainFollows(storage);
    EXPECT_EQ(p.log.lines().size(), 2) << p.log.lines().join('\n').toStdString();
}

TEST_F(DamagedSettings, AValueOfTheWrongKindGivesTheDefaultOfThatSettingOnly) {
    for (const Setting& wrong : settings()) {
        SCOPED_TRACE(wrong.key.toStdString());
        const auto [start, end] = lineOf(wrong.key);
        QByteArray damaged = content;
        damaged.replace(start, end - start, wrong.key.toUtf8() + '=' + wrong.wrongKind + '\n');
        const QString path = dir.filePath(wrong.key + QStringLiteral(".ini"));
        ASSERT_TRUE(writeAll(path, damaged));

        platform::IniDefaultsStore store(path);
        OruStorage storage(store);
        for (const Setting& s : settings())
            EXPECT_TRUE(s.key == wrong.key ? s.isDefault(storage) : s.isSet(storage)) << s.key.toStdString();
        expectBrainFollows(storage);
    }
}
