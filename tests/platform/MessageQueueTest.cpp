// The window messages' queue: posted messages in order, timers whose
// WM_TIMER is made when the queue is read and nothing else waits, so no
// thread wakes up only to post one, and the wait for a posted message.
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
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

TEST(MessageQueue, AWaitEndsWithAPostOrAWakeButNotWithATimer)
{
    // The waits that must end early are given an hour: a wait that missed
    // its post would hold the test, not pass it.
    constexpr uint32_t kHour = 3600 * 1000;
    struct Case {
        const char* what;
        bool post, wake; // from another thread, while the queue waits
        bool queuedBefore, wokenBefore;
    } cases[] = {
        {"a message posted meanwhile", true, false, false, false},
        {"a wake meanwhile", false, true, false, false},
        {"a message already queued", false, false, true, false},
        {"a wake that came before the wait", false, false, false, true},
    };
    for (const Case& c : cases) {
        TimedQueue t;
        if (c.queuedBefore)
            t.queue.Post({WM_KEYDOWN, 1, 0});
        if (c.wokenBefore)
            t.queue.Wake();
        std::thread other([&] {
            if (c.post)
                t.queue.Post({WM_KEYDOWN, 2, 0});
            if (c.wake)
                t.queue.Wake();
        });
        EXPECT_TRUE(t.queue.WaitForPost(kHour)) << c.what;
        other.join();
        // A wake is taken by the wait it ended; the messages stay queued.
        EXPECT_EQ(t.queue.Empty(), c.wake || c.wokenBefore) << c.what;
    }

    // A due timer does not end a wait, and with nothing posted it lasts.
    TimedQueue t;
    t.queue.SetTimer(100, 1);
    t.now += 50;
    EXPECT_FALSE(t.queue.WaitForPost(20));
    EXPECT_EQ(t.Drain(), Seen{"timer:100"});
}
