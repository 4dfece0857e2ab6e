#pragma once
#include <cstdint>

namespace plat {

// Millisecond time as the system keeps it: a 32-bit counter that wraps around
// (timeGetTime and GetTickCount read the same counter), and a sleep. Under test
// the null clock runs in simulated time: sleeping advances it. The calendar
// time (whole seconds since 1970, truncated to 32 bits) seeds what should
// differ from one start to the next; the null clock's is a number the test
// sets, so a run on it is a function of what the test gives it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    virtual uint32_t CalendarSeconds() = 0;
};

// Shorthands over the installed clock.
uint32_t TimeGetTime();
uint32_t GetTickCount();
void Sleep(uint32_t ms);
uint32_t CalendarSeconds();

} // namespace plat
