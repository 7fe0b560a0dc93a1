// A notice record (OruNotice JSON).
#include "FuzzSupport.h"

#include "companion/OruNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto notice = OruNotice::fromJson(fuzz::bytes(data, size));
    if (!notice) {
        fuzz::expectDescribed(notice.error());
        return 0;
    }
    (void)iconName(notice->source);
    (void)qHash(*notice);
    fuzz::expectReadBack(*notice, notice->toJson(), &OruNotice::fromJson, "OruNotice");
    return 0;
}
