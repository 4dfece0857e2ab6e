#include "framework/app/MersenneTwister.h"
#include "framework/app/Random.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Ratio.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace Zelk;

TEST(Ratio, Table)
{
    struct {
        int n, d, wn, wd;
    } cases[] = {{800, 600, 4, 3}, {5, 0, 1, 0}, {1024, 768, 4, 3}, {1280, 720, 16, 9}, {7, 7, 1, 1}};
    for (auto& c : cases) {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.wn);
        EXPECT_EQ(r.mDenominator, c.wd);
    }
    Ratio r(4, 3);
    r.Set(0, 0); // no defined ratio: unchanged
    EXPECT_EQ(r, Ratio(4, 3));
}

TEST(MersenneTwister, SeedMatchesTheRecurrence)
{
    MersenneTwister a, b;
    a.Seed(0);
    b.Seed(4357);
    EXPECT_EQ(0, memcmp(a.mState, b.mState, sizeof a.mState));
    EXPECT_EQ(a.mIndex, 624);
    a.Seed(12345);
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
    SRand(seed);
    EXPECT_EQ(RandomInt(0, 9), 9);
    SRand(seed);
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 4.0f), 4.0f);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    CriticalSection cs;
    std::atomic<bool> entered{false};
    cs.Enter();
    cs.Enter(); // the same thread again: no deadlock
    std::thread t([&] {
        CritSectGuard g(cs);
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    cs.Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load()); // still held once
    cs.Leave();
    t.join();
    EXPECT_TRUE(entered.load());
}

TEST(CriticalSection, TryEnterCountsForTheHolderAndFailsForOthers)
{
    CriticalSection cs;
    auto triedElsewhere = [&cs] {
        bool got = false;
        std::thread([&] {
            got = cs.TryEnter();
            if (got)
                cs.Leave();
        }).join();
        return got;
    };
    ASSERT_TRUE(cs.TryEnter());
    EXPECT_TRUE(cs.TryEnter()); // the holder again
    EXPECT_FALSE(triedElsewhere());
    cs.Leave();
    EXPECT_FALSE(triedElsewhere()); // each entry needs its own leave
    cs.Leave();
    EXPECT_TRUE(triedElsewhere());
    // A thread that held it and let go takes it again from the start.
    CritSectGuard again(cs);
    EXPECT_FALSE(triedElsewhere());
}
