// The data service's FixturesListResponse body, decoded the way the client decodes a reply.
#include "ServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = fuzz::decodeReply<FixturesListResponse>(fuzz::bytes(data, size));
    if (reply)
        fuzz::expectServiceReadBack(*reply, "FixturesListResponse");
    return 0;
}
