/*
 * Tests SkinLibrary's built-in skins, the Skin JSON codec and the rules that decide which skins
 * are available. builtIn returns a fixed ordered list, and shared() holds that same list with
 * lookup by id. Skin::toJson and fromJson round-trip records, and a bad member fails the whole
 * decode with an error that starts with its dotted path. availableSkins(daysUsed) keeps skins
 * whose unlock condition is met. A season condition is checked against the local calendar on the
 * virtual clock, a daysUsed condition is checked against the passed count through requiredDays,
 * and a free or absent condition always passes.
 */
#include "companion/AnimationLibrary.h"
#include "companion/SkinLibrary.h"
#include "support/QtPrinters.h"
#include "support/VirtualPlatform.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTime>
#include <gtest/gtest.h>

using Category = Skin::Category;
using Kind = Skin::UnlockCondition::Kind;

namespace {

// Ids keep list order, so comparisons check order as well as membership.
QStringList idsOf(const QList<Skin>& skins) {
    QStringList ids;
    for (const Skin& skin : skins)
        ids.append(skin.id);
    return ids;
}

// Seconds since 1970 of a local calendar time (the tests run in UTC).
double localSeconds(int year, int month, int day, int hour, int minute, int second = 0) {
    // With the tests in UTC, local time equals UTC. The result is a double because that is what
    // the virtual clock is set with.
    return static_cast<double>(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch());
}

// The eight world cup skins in builtIn order; they are expected all together whenever their season
// is on.
const QStringList worldCupIds{"wc_colombia", "wc_argentina", "wc_brasil", "wc_uruguay",
                              "wc_espana",   "wc_alemania",  "wc_mexico", "wc_usa"};

} // namespace

TEST(SkinLibrary, BuiltInSkinsInTheirFixedOrder) {
    struct Row {
        const char* id;
        const char* displayName;
        Category category;
        const char* shirt;
        const char* shirtSecondary;
        const char* pants;
        const char* hat;
        const char* accessory; // nullptr: absent
        Kind kind;
        const char* value;
    };
    // Rows follow builtIn order. A nullptr accessory stands for an absent palette accessory, and
    // only the Santa row has one. The free default row has an empty condition value.
    const Row rows[] = {
        {"default", "Default (Oru original)", Category::default_, "B91C1C", "FFFFFF", "1E3A8A", "2563EB",
         nullptr, Kind::free, ""},
        {"wc_colombia", "🇨🇴 Colombia", Category::worldCup, "FFCD00", "0033A0", "0033A0", "CE1126", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_argentina", "🇦🇷 Argentina", Category::worldCup, "74ACDF", "FFFFFF", "1F3D7F", "FFFFFF", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_brasil", "🇧🇷 Brasil", Category::worldCup, "FFCC29", "009C3B", "002776", "009C3B", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_uruguay", "🇺🇾 Uruguay", Category::worldCup, "5CBFEB", "FFFFFF", "0F2D5A", "FFFFFF", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_espana", "🇪🇸 España", Category::worldCup, "CE1126", "FFCD00", "1E3A8A", "CE1126", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_alemania", "🇩🇪 Alemania", Category::worldCup, "FFFFFF", "000000", "000000", "DD0000", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_mexico", "🇲🇽 México", Category::worldCup, "006847", "FFFFFF", "FFFFFF", "CE1126", nullptr,
         Kind::season, "worldcup2026"},
        {"wc_usa", "🇺🇸 USA", Category::worldCup, "FFFFFF", "002868", "BF0A30", "002868", nullptr,
         Kind::season, "worldcup2026"},
        {"christmas_santa", "🎅 Santa", Category::seasonal, "B91C1C", "FFFFFF", "B91C1C", "B91C1C", "FFFFFF",
         Kind::season, "christmas"},
    };
    const QList<Skin> skins = SkinLibrary::builtIn();
    // Asserting the size first keeps the index loop from reading past rows.
    ASSERT_EQ(skins.size(), std::size(rows));
    for (qsizetype i = 0; i < skins.size(); ++i) {
        const Skin& skin = skins[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(skin.id, QString::fromUtf8(row.id));
        EXPECT_EQ(skin.displayName, QString::fromUtf8(row.displayName));
        EXPECT_EQ(skin.category, row.category);
        const Skin::Palette palette{QString::fromLatin1(row.shirt), QString::fromLatin1(row.shirtSecondary),
                                    QString::fromLatin1(row.pants), QString::fromLatin1(row.hat),
                                    row.accessory ? std::optional(QString::fromLatin1(row.accessory))
                                                  : std::nullopt};
        EXPECT_EQ(skin.palette, palette);
        EXPECT_EQ(skin.unlockCondition, (Skin::UnlockCondition{row.kind, QString::fromLatin1(row.value)}));
    }

    // shared() is one instance whose skins equal builtIn. skin(id) finds an entry by id and
    // returns nullopt for an unknown one. AnimationLibrary's shared skins list is separate and
    // stays empty.
    EXPECT_EQ(SkinLibrary::shared().skins, skins);
    EXPECT_EQ(&SkinLibrary::shared(), &SkinLibrary::shared());
    EXPECT_EQ(SkinLibrary::shared().skin("wc_brasil"), skins[3]);
    EXPECT_FALSE(SkinLibrary::shared().skin("wc_peru").has_value());
    EXPECT_TRUE(AnimationLibrary::shared().skins.isEmpty());
}

TEST(Skin, EncodesAndDecodesEveryBuiltInSkinAndSparseRecords) {
    QList<Skin> records = SkinLibrary::builtIn();
    // A sparse record with only a shirt colour and a daysUsed condition. Then one with an empty
    // palette and no condition at all, to check that absent members are left out.
    records.append(Skin{"veteran", "Veterano", Category::custom, Skin::Palette{"#123456", {}, {}, {}, {}},
                        Skin::UnlockCondition{Kind::daysUsed, "30"}});
    records.append(Skin{"plain", "", Category::fantasy, Skin::Palette{}, std::nullopt});

    for (const Skin& record : records) {
        const auto decoded = Skin::fromJson(record.toJson());
        ASSERT_TRUE(decoded.ok()) << decoded.error().description.toStdString();
        EXPECT_EQ(*decoded, record) << record.id.toStdString();
    }

    // Field names as keys, enumerations by their texts, absent colours and conditions left out.
    EXPECT_EQ(QJsonDocument::fromJson(records[10].toJson()).object(),
              (QJsonObject{{"id", "veteran"},
                           {"displayName", "Veterano"},
                           {"category", "custom"},
                           {"palette", QJsonObject{{"shirt", "#123456"}}},
                           {"unlockCondition", QJsonObject{{"kind", "daysUsed"}, {"value", "30"}}}}));
    // The default_ enumerator encodes as "default", without the underscore.
    EXPECT_EQ(QJsonDocument::fromJson(records[0].toJson()).object()["category"], QJsonValue("default"));
    // Explicit JSON nulls decode like missing members: a null shirt and a null unlockCondition
    // equal the plain record at index 11.
    const auto nulls = Skin::fromJson(R"({"id":"plain","displayName":"","category":"fantasy",
        "palette":{"shirt":null},"unlockCondition":null})");
    ASSERT_TRUE(nulls.ok()) << nulls.error().description.toStdString();
    EXPECT_EQ(*nulls, records[11]);

    // Hashing agrees with equality, and every field takes part in equality.
    QSet<Skin> set(records.begin(), records.end());
    // Each record is inserted twice. The size still equals the record count, so equal records
    // collapse and no two distinct records count as equal.
    for (const Skin& record : records)
        set.insert(record);
    EXPECT_EQ(set.size(), records.size());
    // Changing only the accessory, or only the condition value, must break equality, which shows
    // those fields take part in it.
    Skin accessoryOnly = records[0];
    accessoryOnly.palette.accessory = "FFFFFF";
    EXPECT_NE(accessoryOnly, records[0]);
    Skin otherValue = records[1];
    otherValue.unlockCondition->value = "christmas";
    EXPECT_NE(otherValue, records[1]);
}

TEST(Skin, ABadMemberMakesTheWholeDocumentUnreadable) {
    // Index 9 is the Santa skin, the one with every palette member and a season condition, so
    // every path in the cases exists in the valid base.
    const QJsonObject valid = QJsonDocument::fromJson(SkinLibrary::builtIn()[9].toJson()).object();
    struct Case {
        const char* failingPath;
        const char* key;
        QJsonValue value; // undefined removes the member
    };
    // Each case breaks one member. Category text is case-sensitive: "Default" fails where
    // "default" decodes. A colour must be a string, so a number for hat fails. A value is required
    // even for a free kind, and it must be a string.
    const Case cases[] = {
        {"id", "id", QJsonValue::Undefined},
        {"displayName", "displayName", 7},
        {"category", "category", "Default"},
        {"palette", "palette", QJsonValue::Undefined},
        {"palette.hat", "palette", QJsonObject{{"shirt", "B91C1C"}, {"hat", 0x2563EB}}},
        {"unlockCondition.kind", "unlockCondition", QJsonObject{{"kind", "weekday"}, {"value", ""}}},
        {"unlockCondition.value", "unlockCondition", QJsonObject{{"kind", "free"}}},
        {"unlockCondition.value", "unlockCondition", QJsonObject{{"kind", "daysUsed"}, {"value", 7}}},
    };
    for (const Case& c : cases) {
        QJsonObject object = valid;
        // An undefined value removes the key. Any other value replaces the existing member through
        // insert.
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        const auto result = Skin::fromJson(QJsonDocument(object).toJson());
        ASSERT_FALSE(result.ok()) << c.failingPath;
        EXPECT_TRUE(result.error().description.startsWith(QString::fromLatin1(c.failingPath) + ":"))
            << result.error().description.toStdString();
    }
}

TEST(SkinLibrary, SeasonalSkinsFollowTheLocalCalendar) {
    struct Case {
        const char* when;
        double now;
        QStringList seasonal; // the available skins besides "default"
    };
    // Boundaries traced: world cup skins appear from 1 June 00:00 through 31 July 00:00, and one
    // second later they are gone. Christmas covers all of December, ends at 1 January, and is
    // still on in 2026. The world cup season belongs to 2026 only, so June 2030 shows nothing.
    const Case cases[] = {
        {"31 May 2026 23:59:59", localSeconds(2026, 5, 31, 23, 59, 59), {}},
        {"1 June 2026 00:00", localSeconds(2026, 6, 1, 0, 0), worldCupIds},
        {"15 June 2026", localSeconds(2026, 6, 15, 12, 0), worldCupIds},
        {"31 July 2026 00:00", localSeconds(2026, 7, 31, 0, 0), worldCupIds},
        {"31 July 2026 00:00:01", localSeconds(2026, 7, 31, 0, 0, 1), {}},
        {"1 August 2026", localSeconds(2026, 8, 1, 12, 0), {}},
        {"30 November 2026 23:59", localSeconds(2026, 11, 30, 23, 59), {}},
        {"1 December 2026 00:00", localSeconds(2026, 12, 1, 0, 0), {"christmas_santa"}},
        {"31 December 2026 23:59", localSeconds(2026, 12, 31, 23, 59), {"christmas_santa"}},
        {"1 January 2027", localSeconds(2027, 1, 1, 0, 0), {}},
        {"15 June 2030", localSeconds(2030, 6, 15, 12, 0), {}},
    };
    VirtualPlatform p;
    for (const Case& c : cases) {
        p.clock.set(c.now);
        // With zero days used, the free default skin always comes first, followed by any in-season
        // skins in builtIn order.
        EXPECT_EQ(idsOf(SkinLibrary::shared().availableSkins(0)), QStringList{"default"} + c.seasonal)
            << c.when;
    }

    p.clock.set(localSeconds(2026, 12, 24, 20, 0));
    EXPECT_TRUE(SkinLibrary::isInSeason("christmas"));
    // Season names are matched exactly and case-sensitively. worldcup2026 is out of season in
    // December, and unknown or empty names are never in season.
    for (const char* name : {"worldcup2026", "Christmas", "worldcup2030", ""})
        EXPECT_FALSE(SkinLibrary::isInSeason(QString::fromLatin1(name))) << name;
}

TEST(SkinLibrary, DaysUsedSkinsWaitForTheirDays) {
    VirtualPlatform p;
    // A library of its own rather than the shared one, so the test decides its skin list.
    SkinLibrary library;
    library.skins = {
        Skin{"veteran", "Veterano", Category::custom, {}, Skin::UnlockCondition{Kind::daysUsed, "7"}}};
    // A daysUsed skin is available once the passed count reaches the required number: 6 is too
    // few, 7 and 8 are enough.
    EXPECT_TRUE(library.availableSkins(6).isEmpty());
    EXPECT_EQ(idsOf(library.availableSkins(7)), QStringList{"veteran"});
    EXPECT_EQ(idsOf(library.availableSkins(8)), QStringList{"veteran"});

    struct Case {
        const char* value;
        int days;
    };
    // requiredDays takes digits with an optional sign and leading zeros, up to the int maximum.
    // Surrounding spaces, decimals, hex, a lone sign, words, an empty string and 2147483648 all
    // give 0. A negative such as -3 is kept.
    const Case cases[] = {
        {"7", 7},          {"+7", 7}, {"007", 7}, {"-3", -3}, {"", 0},  {"siete", 0},
        {" 7", 0},         {"7 ", 0}, {"7.0", 0}, {"0x7", 0}, {"+", 0}, {"2147483647", 2147483647},
        {"2147483648", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinLibrary::requiredDays(QString::fromLatin1(c.value)), c.days) << '"' << c.value << '"';

    // An unreadable value asks for no days at all.
    library.skins[0].unlockCondition->value = "una semana";
    // An unreadable value needs 0 days, so the skin is available even at 0 days used.
    EXPECT_EQ(idsOf(library.availableSkins(0)), QStringList{"veteran"});
    // A free condition, or none, is always met.
    library.skins = {Skin{"a", "", Category::custom, {}, Skin::UnlockCondition{Kind::free, ""}},
                     Skin{"b", "", Category::custom, {}, std::nullopt}};
    // Free and absent conditions both pass, and the list order is kept.
    EXPECT_EQ(idsOf(library.availableSkins(0)), (QStringList{"a", "b"}));
}
