#pragma once
#include <cstdint>

namespace GX50 {

// A small seedable random generator (PCG32: 64-bit state, 32-bit output). The same seed
// gives the same sequence on every machine, so tests and replays are deterministic.
// A default-constructed generator is seeded with 0.
class TRandom {
public:
    explicit TRandom(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t Rand32();
    // Uniform in [0, 1): never returns 1.0.
    float RandFloat();
    // Uniform over lo..hi with both ends included; hi < lo gives lo.
    int RandRange(int lo, int hi);

private:
    uint64_t mState = 0;
};

} // namespace GX50
