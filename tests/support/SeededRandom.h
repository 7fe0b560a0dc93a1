#pragma once

#include "platform/Random.h"

#include <cstdint>
#include <random>

// Draws that look random to the program but are the same in every run with the same seed: a
// long run that fails can be run again the same way, and two runs compared picture by picture.
class SeededRandom final : public platform::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t uniformInt(std::uint64_t low, std::uint64_t high) override {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(engine_);
    }

private:
    std::mt19937_64 engine_;
};
