#include "framework/base/CriticalSection.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Zelk;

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
