#include "platform/app/ProcessEnd.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<ProcessEnder> gEnder{nullptr};

using SteadyClock = std::chrono::steady_clock;

// The deadline's state; the thread that keeps it is started on the first arm
// and never stopped: it only ends the process.
struct Deadline {
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;
    int code = 0;
    SteadyClock::time_point when;
};

Deadline& TheDeadline()
{
    // Never destroyed: the thread may wait on it while exit() runs.
    static Deadline* deadline = new Deadline;
    return *deadline;
}

std::atomic<int> gAlarmCode{0};

[[noreturn]] void EndNow(int code)
{
    static const char kText[] = "The program's end took too long; it ends now.\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(code);
}

void OnAlarm(int) { EndNow(gAlarmCode.load()); }

void KeepDeadline()
{
    Deadline& d = TheDeadline();
    std::unique_lock<std::mutex> g(d.lock);
    for (;;) {
        const SteadyClock::time_point when = d.when;
        if (d.changed.wait_until(g, when, [&] { return d.when != when; }))
            continue; // brought nearer
        if (SteadyClock::now() >= d.when)
            EndNow(d.code);
    }
}

// Without a thread of its own (none can be started) the alarm keeps the
// deadline, to the second.
void ArmAlarm(int code, std::chrono::milliseconds within)
{
    gAlarmCode = code;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnAlarm;
    sigaction(SIGALRM, &sa, nullptr);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(within).count();
    alarm(unsigned(seconds < 1 ? 1 : seconds));
}

std::string TestWords()
{
    const char* words = getenv("ZELK_TEST_END");
    return words ? "," + std::string(words) + "," : std::string();
}

} // namespace

void ArmEndDeadline(int code, std::chrono::milliseconds within)
{
    if (EndTestFault("nodeadline"))
        return;
    Deadline& d = TheDeadline();
    const SteadyClock::time_point when = SteadyClock::now() + within;
    bool start = false;
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (d.armed && d.when <= when)
            return;
        start = !d.armed;
        if (start)
            d.code = code;
        d.armed = true;
        d.when = when;
    }
    d.changed.notify_all();
    if (!start)
        return;
    try {
        std::thread(KeepDeadline).detach();
    } catch (const std::system_error&) {
        ArmAlarm(code, within);
    }
}

bool EndTestFault(const char* word)
{
    static const std::string words = TestWords();
    return !words.empty() && words.find("," + std::string(word) + ",") != std::string::npos;
}

void EndStep(const char* step)
{
    if (!EndTestFault(("block-" + std::string(step)).c_str()))
        return;
    fprintf(stderr, "The end's step '%s' blocks for ever (ZELK_TEST_END).\n", step);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void EndProcess(int code)
{
    ArmEndDeadline(code);
    if (ProcessEnder ender = gEnder.load())
        ender(code);
    // No ender, or one that handed the code to another thread, which ends the
    // process: this thread has nothing left to do.
    if (!gEnder.load())
        exit(code);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void SetProcessEnder(ProcessEnder ender) { gEnder.store(ender); }

} // namespace plat
