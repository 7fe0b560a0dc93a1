/*
 * Holds a fixed list of mascot outfits and decides which of them can be worn now. builtIn()
 * assembles the list from the palette() and worldCupKit() helpers, and the constructor keeps that
 * list. availableSkins() walks it in order and tests each skin's unlock condition: season
 * conditions go to isInSeason(), which reads the shared platform clock, and day-count conditions
 * go to requiredDays(), which parses the condition's text. skin() looks up an id in the same list,
 * and shared() gives one process-wide instance.
 */
#include "companion/SkinLibrary.h"

#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

namespace {

using Category = Skin::Category;
using Kind = Skin::UnlockCondition::Kind;

// Season names used by the kit helpers, builtIn() and isInSeason(). A condition's value must equal
// one of these exactly, case included, for isInSeason() to answer true.
const QString worldCup2026 = QStringLiteral("worldcup2026");
const QString christmas = QStringLiteral("christmas");

// Takes four Latin-1 hex texts in the order shirt, secondary shirt, pants, hat. The accessory is
// left empty, so a caller that wants one sets it afterwards, as builtIn() does for santa.
Skin::Palette palette(const char* shirt, const char* shirtSecondary, const char* pants, const char* hat) {
    return Skin::Palette{QString::fromLatin1(shirt), QString::fromLatin1(shirtSecondary),
                         QString::fromLatin1(pants), QString::fromLatin1(hat), std::nullopt};
}

// Every World Cup kit shares the same category and the same season unlock, so only the id, name
// and colours vary.
Skin worldCupKit(const char* id, const QString& displayName, Skin::Palette colours) {
    return Skin{QString::fromLatin1(id), displayName, Category::worldCup, std::move(colours),
                Skin::UnlockCondition{Kind::season, worldCup2026}};
}

// Midnight at the start of a local calendar day; invalid when the time zone skips it.
QDateTime localMidnight(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime);
}

} // namespace

// Copies the built-in list once. Only the list is fixed: season and day conditions are still
// checked on each availableSkins() call.
SkinLibrary::SkinLibrary() : skins(builtIn()) {}

// A function-local static, built on the first call; every later call returns the same object.
SkinLibrary& SkinLibrary::shared() {
    static SkinLibrary library;
    return library;
}

QList<Skin> SkinLibrary::builtIn() {
    // Santa is the only skin with an accessory, which palette() cannot set, so its palette is made
    // here first.
    Skin::Palette santa = palette("B91C1C", "FFFFFF", "B91C1C", "B91C1C");
    santa.accessory = QStringLiteral("FFFFFF");
    // Order is the free "default" first, then the eight World Cup kits, then santa;
    // availableSkins() keeps this order.
    return {
        Skin{QStringLiteral("default"), QStringLiteral("Default (Oru original)"), Category::default_,
             palette("B91C1C", "FFFFFF", "1E3A8A", "2563EB"), Skin::UnlockCondition{Kind::free, QString()}},
        worldCupKit("wc_colombia", QStringLiteral("🇨🇴 Colombia"),
                    palette("FFCD00", "0033A0", "0033A0", "CE1126")),
        worldCupKit("wc_argentina", QStringLiteral("🇦🇷 Argentina"),
                    palette("74ACDF", "FFFFFF", "1F3D7F", "FFFFFF")),
        worldCupKit("wc_brasil", QStringLiteral("🇧🇷 Brasil"),
                    palette("FFCC29", "009C3B", "002776", "009C3B")),
        worldCupKit("wc_uruguay", QStringLiteral("🇺🇾 Uruguay"),
                    palette("5CBFEB", "FFFFFF", "0F2D5A", "FFFFFF")),
        worldCupKit("wc_espana", QStringLiteral("🇪🇸 España"),
                    palette("CE1126", "FFCD00", "1E3A8A", "CE1126")),
        worldCupKit("wc_alemania", QStringLiteral("🇩🇪 Alemania"),
                    palette("FFFFFF", "000000", "000000", "DD0000")),
        worldCupKit("wc_mexico", QStringLiteral("🇲🇽 México"),
                    palette("006847", "FFFFFF", "FFFFFF", "CE1126")),
        worldCupKit("wc_usa", QStringLiteral("🇺🇸 USA"), palette("FFFFFF", "002868", "BF0A30", "002868")),
        Skin{QStringLiteral("christmas_santa"), QStringLiteral("🎅 Santa"), Category::seasonal, santa,
             Skin::UnlockCondition{Kind::season, christmas}},
    };
}

// Linear scan: with duplicate ids the earlier entry wins, and an unknown id gives nothing.
std::optional<Skin> SkinLibrary::skin(const QString& id) const {
    for (const Skin& candidate : skins)
        if (candidate.id == id)
            return candidate;
    return std::nullopt;
}

QList<Skin> SkinLibrary::availableSkins(int daysUsed) const {
    QList<Skin> available;
    for (const Skin& candidate : skins) {
        const auto& condition = candidate.unlockCondition;
        bool open = true;
        // A skin with no unlock condition at all is open, the same as Kind::free.
        if (condition) {
            switch (condition->kind) {
            case Kind::free:
                break;
            case Kind::season:
                open = isInSeason(condition->value);
                break;
            case Kind::daysUsed:
                // A value of "30" opens the skin once daysUsed reaches 30. Unreadable text asks
                // for 0 days, so the skin opens for any non-negative daysUsed.
                open = daysUsed >= requiredDays(condition->value);
                break;
            }
        }
        if (open)
            available.append(candidate);
    }
    return available;
}

bool SkinLibrary::isInSeason(const QString& name) {
    // The clock is read once, so both bounds are compared against the same instant.
    const QDateTime now = platform::Clock::shared().localNow();
    if (name == worldCup2026) {
        const QDateTime start = localMidnight(2026, 6, 1);
        const QDateTime end = localMidnight(2026, 7, 31);
        // A skipped local midnight closes the season rather than being compared as an invalid
        // time.
        if (!start.isValid() || !end.isValid())
            return false;
        return start <= now && now <= end;
    }
    if (name == christmas)
        return now.date().month() == 12;
    return false;
}

int SkinLibrary::requiredDays(const QString& value) {
    // Strict on purpose: the number parsers would also take blanks around the digits.
    QStringView digits(value);
    bool negative = false;
    // Only one leading sign is taken: "+12" gives 12 and "-3" gives -3. With "--3", the second
    // sign fails the digit test, so the result is 0.
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    // An empty text or a lone sign asks for no days.
    if (digits.isEmpty())
        return 0;
    qint64 days = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        days = days * 10 + (c.unicode() - u'0');
        // The check runs after each digit on a 64-bit value, so it fires before any overflow.
        // "2147483647" is kept, while "2147483648" and "-2147483648" both give 0.
        if (days > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(negative ? -days : days);
}
