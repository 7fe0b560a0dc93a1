// The stored mood document (oru.mood.v1), then the rules the brain runs over a stored mood.
#include "FuzzSupport.h"

#include "companion/OruMood.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto stored = OruMood::fromJson(fuzz::bytes(data, size));
    if (!stored) {
        fuzz::expectDescribed(stored.error());
        return 0;
    }
    fuzz::expectReadBack(*stored, stored->toJson(), &OruMood::fromJson, "OruMood");

    // A copy, so that stored stays the baseline for the interaction count check.
    OruMood mood = *stored;
    (void)mood.emotionLabel();
    (void)mood.preferredAnimationCategories();
    // Decay, rest and an interaction run in that order. The count must not end below the stored
    // one, and the changed mood must still write and read back equal.
    mood.recordHourlyDecay();
    mood.recordRest();
    mood.recordInteraction();
    if (mood.totalInteractions < stored->totalInteractions)
        fuzz::fault(QStringLiteral("OruMood: la cuenta de interacciones bajó"));
    fuzz::expectReadBack(mood, mood.toJson(), &OruMood::fromJson, "OruMood tras las reglas");
    return 0;
}
