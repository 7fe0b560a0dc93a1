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
PlaybackMatch::Teams::TeamSpec makeTeam(const QString& name, const std::optional<QString>& remoteLogo,
                                        const QString& fallbackHex);

} // namespace VelarionAdapter
