#pragma once

#include "live/VelarionRecords.h"
#include "match/PlaybackEvent.h"
#include "match/PlaybackMatch.h"

#include <QString>
#include <optional>

// Turns a fixture of the data service into a recorded match document, so that a live
// fixture is replayed exactly like a recorded one. Pure functions: no network, no disk.
namespace VelarionAdapter {

PlaybackMatch toPlaybackMatch(const FixtureDetailResponse& detail);
// Nothing for the kinds that are not shown (VAR checks, anything unrecognised).
std::optional<PlaybackEvent> toPlaybackEvent(const ZUVEvent& event);
// The code of the catalogue team a service's team name stands for ("Germany" and "Alemania"
// are the same side); empty when it is none of them.
QString catalogueCode(const QString& name);
// Whether a side (its code on the scoreboard and its name) is the fan's favourite team: a
// live side's code is made from its name, so the name is looked up in the catalogue too.
bool isFavouriteTeam(const QString& favouriteCode, const QString& code, const QString& name);

PlaybackMatch::Teams::TeamSpec makeTeam(const QString& name, const std::optional<QString>& remoteLogo,
                                        const QString& fallbackHex);

} // namespace VelarionAdapter
