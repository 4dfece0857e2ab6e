/*
 * Pins the exact numbers both generators give for known seeds, and the upper bounds of the range
 * functions built on Rand.
 */
#include "framework/app/MersenneTwister.h"
#include "framework/app/Random.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Zelk;

TEST(MersenneTwister, SeedMatchesTheRecurrence)
{
    MersenneTwister a, b;
    a.Seed(0);
    b.Seed(4357);
    // Seed 0 is replaced by 4357, so both states must match byte for byte.
    EXPECT_EQ(0, memcmp(a.mState, b.mState, sizeof a.mState));
    EXPECT_EQ(a.mIndex, 624);
    a.Seed(12345);
    // Held in 64 bits and masked back to 32 after each step.
    uint64_t s = 12345;
    for (int i = 0; i < 624; ++i) {
        if (i > 0)
            s = ((s ^ (s >> 30)) * 1812433253ull + uint64_t(i)) & 0xFFFFFFFFull;
        ASSERT_EQ(a.mState[i], uint32_t(s)) << i;
    }
}

TEST(Random, IsTheSystemsGenerator)
{
    SRand(1);
    // The first values of the generator seeded with 1.
    EXPECT_EQ(Rand(), 41);
    EXPECT_EQ(Rand(), 18467);
    EXPECT_EQ(Rand(), 6334);
}

TEST(Random, RandomIntNeverExceedsItsMaximum)
{
    // Find a seed whose first draw is 32767, where the formula gives max + 1.
    uint32_t seed = 0;
    for (;; ++seed) {
        SRand(seed);
        if (Rand() == 32767)
            break;
    }
    // Seeding again replays the 32767 that the search used up.
    SRand(seed);
    EXPECT_EQ(RandomInt(0, 9), 9);
    SRand(seed);
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 4.0f), 4.0f);
}
