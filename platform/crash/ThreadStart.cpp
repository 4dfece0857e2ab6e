/*
 * Prepares a starting thread for crashes and names it, counts the processors the process may use,
 * and keeps a one-shot request that makes a thread start fail.
 */
#include "platform/crash/ThreadStart.h"
#include "platform/crash/CrashSignals.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>

namespace plat {

namespace {
std::atomic<bool> gFailNextStart{false};
}

void FailNextThreadStart() { gFailNextStart.store(true); }

// Reads and clears in one atomic step, so one request fails one start.
bool TakeThreadStartFailure() { return gFailNextStart.exchange(false); }

unsigned UsableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return unsigned(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

void EnterProgramThread(const char* name)
{
    PrepareThreadForCrashes();
    if (!name)
        return;
    char shortName[16];
    strncpy(shortName, name, sizeof shortName - 1);
    // strncpy leaves out the terminator when the name fills the 15 bytes.
    shortName[sizeof shortName - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

} // namespace plat
