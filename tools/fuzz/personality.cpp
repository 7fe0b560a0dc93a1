// The stored personality document (oru.personality.v1).
#include "FuzzSupport.h"

#include "companion/Personality.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto personality = Personality::fromJson(fuzz::bytes(data, size));
    if (!personality) {
        fuzz::expectDescribed(personality.error());
        return 0;
    }
    // The brain asks this every minute with the clock's hour.
    for (int hour = 0; hour < 24; ++hour)
        (void)personality->quietHours.isQuiet(hour);
    fuzz::expectReadBack(*personality, personality->toJson(), &Personality::fromJson, "Personality");
    return 0;
}
