#pragma once

#include "companion/Skin.h"

#include <QList>
#include <QString>
#include <optional>

// The mascot's outfits and which of them can be worn today.
class SkinLibrary {
public:
    // Starts with the built-in outfits.
    SkinLibrary();

    static SkinLibrary& shared();
    // A fresh copy of the built-in outfits, "default" first.
    static QList<Skin> builtIn();

    // The first skin with that id.
    std::optional<Skin> skin(const QString& id) const;
    // The skins whose unlock condition holds now, in library order.
    QList<Skin> availableSkins(int daysUsed) const;

    // Whether the named season is current on the process clock, in the local time zone:
    // "worldcup2026" from 1 June 2026 00:00 to 31 July 2026 00:00, both instants included;
    // "christmas" all through December. Any other name is never in season.
    static bool isInSeason(const QString& name);
    // A daysUsed condition's value as a number of days; text that is not a decimal
    // integer asks for none.
    static int requiredDays(const QString& value);

    // Fixed once the program has started.
    QList<Skin> skins;
};
