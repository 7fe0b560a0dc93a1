// An idle animation record (OruAnimation JSON).
#include "FuzzSupport.h"

#include "companion/OruAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto animation = OruAnimation::fromJson(fuzz::bytes(data, size));
    if (!animation) {
        fuzz::expectDescribed(animation.error());
        return 0;
    }
    (void)qHash(*animation);
    // A refused record must carry a description. An accepted one is hashed and must then survive a
    // write and read back unchanged.
    fuzz::expectReadBack(*animation, animation->toJson(), &OruAnimation::fromJson, "OruAnimation");
    return 0;
}
