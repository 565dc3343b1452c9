#include "TRandom.h"

namespace GX50 {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;  // any odd constant
} // namespace

void TRandom::Seed(uint64_t seed) {
    // The reference seeding: step once, add the seed, step again, so that small seeds
    // do not start with visibly similar outputs.
    mState = 0;
    Rand32();
    mState += seed;
    Rand32();
}

uint32_t TRandom::Rand32() {
    const uint64_t old = mState;
    mState = old * kMultiplier + kIncrement;
    const uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    const uint32_t rot = uint32_t(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float TRandom::RandFloat() {
    // 24 bits fill a float's mantissa exactly, so the largest result is 1 - 2^-24 < 1.
    return float(Rand32() >> 8) * (1.0f / 16777216.0f);
}

int TRandom::RandRange(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;  // 2 .. 2^32
    if (span > 0xFFFFFFFFULL) return int(int64_t(lo) + int64_t(Rand32()));
    // Rejection keeps every value equally likely: draws from the incomplete last block of
    // span values are thrown away.
    const uint32_t range = uint32_t(span);
    const uint32_t limit = uint32_t(0x100000000ULL - (0x100000000ULL % range));
    uint32_t r;
    do {
        r = Rand32();
    } while (limit != 0 && r >= limit);
    return int(int64_t(lo) + int64_t(r % range));
}

} // namespace GX50
