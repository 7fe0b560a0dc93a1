// A recorded match document, as the match library and the bundled service read it from disk.
#include "FuzzSupport.h"

#include "match/PlaybackMatch.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    const auto match = PlaybackMatch::decode(fuzz::bytes(data, size));
    if (!match) {
        fuzz::expectDescribed(match.error());
        return 0;
    }
    // Sides as the scoreboard shows them.
    (void)match->teams.home.toTeam();
    (void)match->teams.away.toTeam();
    fuzz::expectReadBack(*match, match->encode(), &PlaybackMatch::decode, "PlaybackMatch");
    return 0;
}
