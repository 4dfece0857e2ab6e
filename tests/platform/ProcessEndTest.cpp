#include "platform/app/ProcessEnd.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

// A step of an end that never comes back: long past every deadline armed
// below, after which the child ends with a code no case expects.
[[noreturn]] void BlockedStep()
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
    _exit(99);
}

} // namespace

// Once an end is decided, whatever blocks after it, the process ends with the
// code decided (ZELK_TEST_END=nodeadline takes the deadline away: each case
// then ends with 99).
TEST(ProcessEnd, ABlockedEndEndsWithTheCodeDecided)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Arm {
        int code;
        int withinMs;
    };
    const struct {
        const char* what;
        std::vector<Arm> arms;
        int ended;
    } cases[] = {
        {"one deadline", {{4, 200}}, 4},
        {"a later one brings it nearer, the first code stands", {{6, 60000}, {0, 200}}, 6},
        {"a later, farther one changes nothing", {{3, 200}, {0, 60000}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                for (const Arm& arm : c.arms)
                    ArmEndDeadline(arm.code, std::chrono::milliseconds(arm.withinMs));
                BlockedStep();
            },
            ::testing::ExitedWithCode(c.ended), "The program's end took too long; it ends now.");
    }
}

// A fatal end whose way out never returns (the first thread stuck in a
// library's shutdown) still ends the process with its code.
TEST(ProcessEnd, AFatalEndWhoseWayOutBlocksEndsWithItsCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetProcessEnder([](int) { BlockedStep(); });
            EndProcess(5);
        },
        ::testing::ExitedWithCode(5), "took too long");
}
