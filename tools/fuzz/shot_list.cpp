// A shot list of the field strip, as the scene registry reads it from the cinematics folder.
#include "FuzzSupport.h"

#include "platform/Log.h"
#include "render/ShotList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::LogCapture quiet;
    const auto list = ShotList::decode(fuzz::bytes(data, size));
    if (!list) {
        fuzz::expectDescribed(list.error());
        return 0;
    }
    (void)list->totalDuration();
    fuzz::expectReadBack(*list, list->encode(), &ShotList::decode, "ShotList");
    return 0;
}
