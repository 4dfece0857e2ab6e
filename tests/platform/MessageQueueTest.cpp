// The window messages' queue: posted messages in order, and timers whose
// WM_TIMER is made when the queue is read and nothing else waits, so no
// thread wakes up only to post one.
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plat;

namespace {

// A queue on a clock the test moves.
struct TimedQueue {
    uint32_t now = 1000;
    MessageQueue queue;
    TimedQueue()
    {
        queue.SetTimerClock([this] { return now; });
    }
    // Everything Peek gives now, as "message:wParam".
    std::vector<std::string> Drain()
    {
        std::vector<std::string> out;
        WindowMessage m;
        while (queue.Peek(m))
            out.push_back((m.message == WM_TIMER ? "timer:" : "msg:") + std::to_string(m.wParam));
        return out;
    }
};

using Seen = std::vector<std::string>;

} // namespace

TEST(MessageQueue, ATimerIsDueOncePerPeriodAndWaitsBehindPostedMessages)
{
    TimedQueue t;
    t.queue.SetTimer(100, 10);
    EXPECT_EQ(t.Drain(), Seen{});
    t.now += 9;
    EXPECT_EQ(t.Drain(), Seen{});
    t.now += 1;
    t.queue.Post({WM_KEYDOWN, 7, 0});
    EXPECT_EQ(t.Drain(), (Seen{"msg:7", "timer:100"}));
    // Due again one period after it was taken, however late that was; a
    // stall owes one message, not one per period missed.
    t.now += 35;
    EXPECT_EQ(t.Drain(), Seen{"timer:100"});
    t.now += 9;
    EXPECT_EQ(t.Drain(), Seen{});
    t.now += 1;
    EXPECT_EQ(t.Drain(), Seen{"timer:100"});
    EXPECT_TRUE(t.queue.Empty()) << "timers are not queued messages";
}

TEST(MessageQueue, TimersAreSetAgainKilledAndTakenLowestIdFirst)
{
    TimedQueue t;
    t.queue.SetTimer(7, 5);
    t.queue.SetTimer(3, 5);
    t.now += 5;
    EXPECT_EQ(t.Drain(), (Seen{"timer:3", "timer:7"}));
    // Setting a timer again starts its period from now.
    t.now += 4;
    t.queue.SetTimer(3, 20);
    t.now += 1;
    EXPECT_EQ(t.Drain(), Seen{"timer:7"});
    t.queue.KillTimer(7);
    t.now += 19;
    EXPECT_EQ(t.Drain(), Seen{"timer:3"});
    t.queue.KillTimer(3);
    t.now += 100;
    EXPECT_EQ(t.Drain(), Seen{});
}

TEST(MessageQueue, TimersFollowTheClockAcrossItsWrapAndNeedOne)
{
    TimedQueue t;
    t.now = 0xFFFFFFF8u;
    t.queue.SetTimer(1, 10);
    t.now += 9; // wrapped past 0
    EXPECT_EQ(t.Drain(), Seen{});
    t.now += 1;
    EXPECT_EQ(t.Drain(), Seen{"timer:1"});
    // A period of 0 is one millisecond.
    t.queue.SetTimer(2, 0);
    t.now += 1;
    EXPECT_EQ(t.Drain(), Seen{"timer:2"});

    MessageQueue clockless;
    clockless.SetTimer(1, 1);
    WindowMessage m;
    EXPECT_FALSE(clockless.Peek(m)) << "no clock, no timer is ever due";
}
