#include "clip/ClipRandom.h"

std::uint64_t ClipRandom::next() {
    // splitmix64: small, fast and well spread for any seed.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t ClipRandom::uniformInt(std::uint64_t low, std::uint64_t high) {
    if (high <= low)
        return low;
    const std::uint64_t span = high - low;
    if (span == UINT64_MAX)
        return next();
    // Rejection keeps every value equally likely.
    const std::uint64_t range = span + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t value = next();
    while (value >= limit)
        value = next();
    return low + value % range;
}
