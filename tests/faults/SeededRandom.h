#pragma once

#include "platform/Random.h"

#include <random>

// The same draws in every run with the same seed, so that two runs of the program can be
// compared picture by picture.
class SeededRandom final : public platform::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t uniformInt(std::uint64_t low, std::uint64_t high) override {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(engine_);
    }

private:
    std::mt19937_64 engine_;
};
