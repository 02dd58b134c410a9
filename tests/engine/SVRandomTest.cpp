/*
 * Checks SVRandom, a seeded generator with 48 bits of state. setSeed stores the seed XORed with
 * 0x5DEECE66D and cut to 48 bits. next(bits) advances the state and returns its top bits.
 * nextInt(n) maps draws into [0, n). The tests pin exact sequences for given seeds, the state
 * after one step, the bounds and spread of nextInt, and the time-based seed of a
 * default-constructed generator.
 */
#include "SVRandom.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

using SelvaEngine::SVRandom;

namespace {

TEST(SVRandom, KnownSequences) {
    struct Case {
        long long seed;
        int n;
        std::vector<int> values;
    };
    Case const cases[] = {
        {0, 10, {0, 8, 9, 7, 5}},
        {0, 8, {5, 6, 1, 4, 5}},
        {42, 100, {30, 63, 48, 84, 70}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.n);
        SVRandom r;
        r.setSeed(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.values.size(); ++i) got.push_back(r.nextInt(c.n));
        EXPECT_EQ(got, c.values);
    }
}

TEST(SVRandom, SeedAndSteps) {
    SVRandom r;
    r.setSeed(0);
    EXPECT_EQ(r.seed, 0x5DEECE66DLL);
    // Seed 0 XORed with 0x5DEECE66D is the constant itself. With -1, every bit is flipped and the
    // result is masked to 48 bits, giving 0xFFFA21131992.
    r.setSeed(-1);
    EXPECT_EQ(r.seed, 0xFFFA21131992LL);
    r.setSeed(0);
    int const first = r.next(31);
    EXPECT_EQ(r.seed, static_cast<long long>((0x5DEECE66DULL * 0x5DEECE66DULL + 0xB) & 0xFFFFFFFFFFFFULL));
    // With 48 bits of state, next(31) returns the state shifted right by 48 - 31 = 17.
    EXPECT_EQ(first, static_cast<int>(r.seed >> 17));
    // All 32 bits come back as a signed value.
    r.setSeed(0);
    int const all = r.next(32);
    EXPECT_EQ(all, static_cast<int>(static_cast<unsigned int>(r.seed >> 16)));
    EXPECT_LT(all, 0);
}

TEST(SVRandom, RangesStayInside) {
    SVRandom r;
    r.setSeed(1234);
    for (int n : {1, 2, 3, 75, 100, 1 << 30, 0x7FFFFFFF}) {
        for (int i = 0; i < 200; ++i) {
            int const v = r.nextInt(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
    // Zero or negative bounds return 0 rather than failing.
    for (int n : {0, -1, -100}) EXPECT_EQ(r.nextInt(n), 0);
}

TEST(SVRandom, DrawsAreRoughlyUniform) {
    SVRandom r;
    r.setSeed(7);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) ++counts[r.nextInt(3)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(SVRandom, DefaultSeedIsTheTimeInSeconds) {
    long long const before = static_cast<long long>(std::time(nullptr));
    SVRandom const r;
    long long const after = static_cast<long long>(std::time(nullptr));
    bool matched = false;
    for (long long t = before; t <= after; ++t) matched |= r.seed == ((t ^ 0x5DEECE66DLL) & 0xFFFFFFFFFFFFLL);
    EXPECT_TRUE(matched);
}

}  // namespace
