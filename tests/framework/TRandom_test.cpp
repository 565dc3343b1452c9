/*
 * Checks that TRandom repeats exactly for a given seed, keeps its recorded outputs for fixed
 * seeds, and keeps RandFloat and RandRange inside their bounds, including both inclusive ends and
 * ranges at the limits of int.
 */
#include "framework/TRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using GX50::TRandom;

namespace {

// Collects n successive Rand32 results in call order, so two vectors compare equal only when both
// generators produced the same sequence.
std::vector<uint32_t> Draw(TRandom& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Rand32());
    return out;
}

TEST(TRandom, SameSeedSameSequence) {
    TRandom a(1234), b(1234), c(1235);
    const auto first = Draw(a, 1000);
    EXPECT_EQ(first, Draw(b, 1000));
    EXPECT_NE(first, Draw(c, 1000));
    a.Seed(1234);  // reseeding restarts the sequence
    EXPECT_EQ(first, Draw(a, 1000));
}

// Recorded replays depend on the exact sequence: a change of algorithm must be deliberate.
TEST(TRandom, SequenceIsStable) {
    TRandom seeded(42);
    EXPECT_EQ(Draw(seeded, 3), (std::vector<uint32_t>{0xC2F57BD6u, 0x6B07C4A9u, 0x72B7B29Bu}));
    TRandom unseeded;  // seed 0
    EXPECT_EQ(Draw(unseeded, 3), (std::vector<uint32_t>{0xE823A24Eu, 0x7A7ECBD9u, 0x89FD6C06u}));
    TRandom ranges(7);
    // These calls share one generator, so each expected value depends on the draws before it;
    // reordering them changes the results.
    EXPECT_EQ(ranges.RandRange(0, 99), 47);
    EXPECT_EQ(ranges.RandRange(0, 99), 92);
    EXPECT_EQ(ranges.RandRange(-5, 5), 2);
}

TEST(TRandom, RandFloatStaysInTheHalfOpenUnitRange) {
    TRandom r(7);
    double sum = 0.0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float f = r.RandFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        sum += f;
    }
    // The mean of 100000 draws spread evenly over [0, 1) should sit near 0.5, so a tolerance of
    // 0.01 catches a biased mapping.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(TRandom, RandRangeIncludesBothEnds) {
    TRandom r(99);
    const struct {
        int lo, hi;
    } ranges[] = {{0, 3}, {-2, 2}, {10, 11}, {0, 9}};
    for (const auto& range : ranges) {
        std::set<int> seen;
        // 2000 draws over ranges of at most 10 values make missing one very unlikely, so the set
        // size shows that both ends are reachable; for {0, 3} it must reach 4.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.RandRange(range.lo, range.hi);
            ASSERT_GE(v, range.lo);
            ASSERT_LE(v, range.hi);
            seen.insert(v);
        }
        EXPECT_EQ(int(seen.size()), range.hi - range.lo + 1) << range.lo << ".." << range.hi;
    }
    EXPECT_EQ(r.RandRange(5, 5), 5);
    EXPECT_EQ(r.RandRange(7, 2), 7);  // hi < lo gives lo
    for (int i = 0; i < 100; ++i) {
        const int v = r.RandRange(INT_MIN, INT_MAX);  // the full range must not overflow
        (void)v;
        // A two-value range ending at INT_MAX must still land only on its own two values.
        const int w = r.RandRange(INT_MAX - 1, INT_MAX);
        ASSERT_TRUE(w == INT_MAX - 1 || w == INT_MAX);
    }
}

} // namespace
