// An outfit record (Skin JSON), with what reads its values: the palette's colours and the
// unlock condition.
#include "FuzzSupport.h"

#include "companion/Skin.h"
#include "companion/SkinLibrary.h"
#include "platform/HexColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto skin = Skin::fromJson(fuzz::bytes(data, size));
    if (!skin) {
        fuzz::expectDescribed(skin.error());
        return 0;
    }
    const Skin::Palette& palette = skin->palette;
    // Each colour that the palette holds is parsed and the result ignored; absent colours are
    // skipped.
    for (const auto& colour : {palette.shirt, palette.shirtSecondary, palette.pants, palette.hat, palette.accessory})
        if (colour)
            (void)platform::parseHexColor(*colour);
    // Only a skin that has an unlock condition passes its value to the season and required-days
    // checks.
    if (const auto& condition = skin->unlockCondition) {
        (void)SkinLibrary::isInSeason(condition->value);
        (void)SkinLibrary::requiredDays(condition->value);
    }
    (void)qHash(*skin);
    fuzz::expectReadBack(*skin, skin->toJson(), &Skin::fromJson, "Skin");
    return 0;
}
