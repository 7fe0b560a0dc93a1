// One side of a match on its own, as Team::decode reads it.
#include "FuzzSupport.h"

#include "match/Team.h"
#include "platform/HexColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto team = Team::decode(fuzz::bytes(data, size));
    if (!team) {
        fuzz::expectDescribed(team.error());
        return 0;
    }
    // The colours go to the recolourers, each with its own fallback.
    for (const QString& hex : {team->primaryHex, team->secondaryHex, team->shortsHex})
        (void)platform::parseHexColor(hex);
    (void)qHash(*team);
    fuzz::expectReadBack(*team, team->encode(), &Team::decode, "Team");
    return 0;
}
