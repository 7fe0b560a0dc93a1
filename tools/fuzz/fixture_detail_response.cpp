// One fixture with its events from the data service, decoded the way the client decodes a
// reply, then taken where a live body goes: converted into a recorded match, written and
// read back as the match file the live loader hands to the playback engine.
#include "ServiceReply.h"

#include "live/VelarionAdapter.h"
#include "match/PlaybackMatch.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    const auto reply = fuzz::decodeReply<FixtureDetailResponse>(fuzz::bytes(data, size));
    if (!reply)
        return 0;
    fuzz::expectServiceReadBack(*reply, "FixtureDetailResponse");
    for (const ZUVEvent& event : reply->events)
        (void)qHash(event);

    const PlaybackMatch match = VelarionAdapter::toPlaybackMatch(*reply);
    fuzz::expectReadBack(match, match.encode(), &PlaybackMatch::decode, "partido convertido");
    return 0;
}
