#pragma once

#include "platform/Random.h"

#include <cstdint>

// The clip's draws (a bubble's tilt, an idle scene): the same for every render of the same
// seed, so a clip made twice is the same file and can be compared with the strip frame by frame.
class ClipRandom final : public platform::RandomSource {
public:
    static constexpr std::uint64_t defaultSeed = 0x7269626e6578ULL;

    explicit ClipRandom(std::uint64_t seed = defaultSeed) : state_(seed) {}

    std::uint64_t uniformInt(std::uint64_t low, std::uint64_t high) override;

private:
    std::uint64_t next();

    std::uint64_t state_;
};
