#pragma once

#include "platform/JsonReader.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// An outfit for the mascot: a named palette of kit colours that replaces the colours the
// sprites are drawn in.
struct Skin {
    // Stored by the texts of their names; `default_` is stored as "default", a word C++ keeps for itself.
    enum class Category { default_, seasonal, worldCup, professional, fantasy, custom };

    // Colours as six hexadecimal digits RRGGBB, an optional leading "#" accepted. Only
    // shirt, pants and hat are painted; shirtSecondary and accessory are for display.
    struct Palette {
        std::optional<QString> shirt{};
        std::optional<QString> shirtSecondary{};
        std::optional<QString> pants{};
        std::optional<QString> hat{};
        std::optional<QString> accessory{};

        bool operator==(const Palette&) const = default;

        static Palette decode(const platform::JsonReader& reader);
        QJsonObject toJsonObject() const;
    };

    struct UnlockCondition {
        // season: value is a season name; daysUsed: a whole number of days in decimal;
        // free: value is empty.
        enum class Kind { season, daysUsed, free };

        Kind kind = Kind::free;
        QString value{};

        bool operator==(const UnlockCondition&) const = default;

        static QString text(Kind kind);
        static std::optional<Kind> kindFromText(const QString& text);

        static UnlockCondition decode(const platform::JsonReader& reader);
        QJsonObject toJsonObject() const;
    };

    QString id{};
    QString displayName{};
    Category category = Category::default_;
    Palette palette{};
    // Absent: always available.
    std::optional<UnlockCondition> unlockCondition{};

    bool operator==(const Skin&) const = default;

    static QString text(Category category);
    static std::optional<Category> categoryFromText(const QString& text);

    static Skin decode(const platform::JsonReader& reader);
    QJsonObject toJsonObject() const;
    static platform::Result<Skin> fromJson(const QByteArray& bytes);
    QByteArray toJson() const;
};

size_t qHash(const Skin::Palette& palette, size_t seed = 0);
size_t qHash(const Skin::UnlockCondition& condition, size_t seed = 0);
size_t qHash(const Skin& skin, size_t seed = 0);
