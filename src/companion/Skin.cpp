#include "companion/Skin.h"

#include "platform/EnumText.h"

#include <QHashFunctions>
#include <QJsonDocument>

namespace {

using Category = Skin::Category;
using Kind = Skin::UnlockCondition::Kind;

constexpr EnumTextTable<Category, 6> categoryTexts{{
    {Category::default_, QLatin1String("default")},
    {Category::seasonal, QLatin1String("seasonal")},
    {Category::worldCup, QLatin1String("worldCup")},
    {Category::professional, QLatin1String("professional")},
    {Category::fantasy, QLatin1String("fantasy")},
    {Category::custom, QLatin1String("custom")},
}};

constexpr EnumTextTable<Kind, 3> kindTexts{{
    {Kind::season, QLatin1String("season")},
    {Kind::daysUsed, QLatin1String("daysUsed")},
    {Kind::free, QLatin1String("free")},
}};

const QString shirtKey = QStringLiteral("shirt");
const QString shirtSecondaryKey = QStringLiteral("shirtSecondary");
const QString pantsKey = QStringLiteral("pants");
const QString hatKey = QStringLiteral("hat");
const QString accessoryKey = QStringLiteral("accessory");

} // namespace

// Palette

Skin::Palette Skin::Palette::decode(const platform::JsonReader& reader) {
    Palette palette;
    palette.shirt = reader.optionalString(shirtKey);
    palette.shirtSecondary = reader.optionalString(shirtSecondaryKey);
    palette.pants = reader.optionalString(pantsKey);
    palette.hat = reader.optionalString(hatKey);
    palette.accessory = reader.optionalString(accessoryKey);
    return palette;
}

QJsonObject Skin::Palette::toJsonObject() const {
    QJsonObject object;
    platform::insertIfPresent(object, shirtKey, shirt);
    platform::insertIfPresent(object, shirtSecondaryKey, shirtSecondary);
    platform::insertIfPresent(object, pantsKey, pants);
    platform::insertIfPresent(object, hatKey, hat);
    platform::insertIfPresent(object, accessoryKey, accessory);
    return object;
}

// UnlockCondition

QString Skin::UnlockCondition::text(Kind kind) {
    return enumText(kindTexts, kind);
}

std::optional<Kind> Skin::UnlockCondition::kindFromText(const QString& text) {
    return enumFromText(kindTexts, text);
}

Skin::UnlockCondition Skin::UnlockCondition::decode(const platform::JsonReader& reader) {
    UnlockCondition condition;
    condition.kind = reader.enumeration<Kind>(QStringLiteral("kind"), &UnlockCondition::kindFromText);
    condition.value = reader.string(QStringLiteral("value"));
    return condition;
}

QJsonObject Skin::UnlockCondition::toJsonObject() const {
    return QJsonObject{
        {QStringLiteral("kind"), text(kind)},
        {QStringLiteral("value"), value},
    };
}

// Skin

QString Skin::text(Category category) {
    return enumText(categoryTexts, category);
}

std::optional<Category> Skin::categoryFromText(const QString& text) {
    return enumFromText(categoryTexts, text);
}

Skin Skin::decode(const platform::JsonReader& reader) {
    Skin skin;
    skin.id = reader.string(QStringLiteral("id"));
    skin.displayName = reader.string(QStringLiteral("displayName"));
    skin.category = reader.enumeration<Category>(QStringLiteral("category"), &Skin::categoryFromText);
    skin.palette = Palette::decode(reader.child(QStringLiteral("palette")));
    if (auto condition = reader.optionalChild(QStringLiteral("unlockCondition")))
        skin.unlockCondition = UnlockCondition::decode(*condition);
    return skin;
}

QJsonObject Skin::toJsonObject() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("category"), text(category)},
        {QStringLiteral("palette"), palette.toJsonObject()},
    };
    if (unlockCondition)
        object.insert(QStringLiteral("unlockCondition"), unlockCondition->toJsonObject());
    return object;
}

platform::Result<Skin> Skin::fromJson(const QByteArray& bytes) {
    return platform::decodeWith<Skin>(QStringLiteral("Skin"),
                                      [&] { return decode(platform::JsonReader::parseDocument(bytes)); });
}

QByteArray Skin::toJson() const {
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

// Hashing, consistent with the member-wise equality.

namespace {
template <class T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
} // namespace

size_t qHash(const Skin::Palette& palette, size_t seed) {
    seed = hashOptional(palette.shirt, seed);
    seed = hashOptional(palette.shirtSecondary, seed);
    seed = hashOptional(palette.pants, seed);
    seed = hashOptional(palette.hat, seed);
    return hashOptional(palette.accessory, seed);
}

size_t qHash(const Skin::UnlockCondition& condition, size_t seed) {
    return qHashMulti(seed, qToUnderlying(condition.kind), condition.value);
}

size_t qHash(const Skin& skin, size_t seed) {
    seed = qHashMulti(seed, skin.id, skin.displayName, qToUnderlying(skin.category), skin.palette);
    return hashOptional(skin.unlockCondition, seed);
}
