/*
 * Turns three signals into a counted request. Live objects form a stack: gCurrent is the newest
 * and mPrevious links to the one below, so they must be destroyed in reverse order of creation.
 * The handler and Request reach the newest object through gCurrent, count there and wake its
 * owner.
 */
#include "platform/loop/TerminationSignals.h"

#include "platform/loop/EventLoop.h"

namespace plat {

namespace {

std::atomic<TerminationSignals*> gCurrent{nullptr};
// mOld[i] keeps the earlier action for kSignals[i]; its size and both loops use 3, so change them
// together.
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationSignals::TerminationSignals() : TerminationSignals(nullptr, nullptr, nullptr) {}

TerminationSignals::TerminationSignals(EventLoop& loop) : TerminationSignals(&loop, nullptr, nullptr) {}

TerminationSignals::TerminationSignals(void (*wake)(void*), void* context) : TerminationSignals(nullptr, wake, context)
{
}

TerminationSignals::TerminationSignals(EventLoop* loop, void (*wake)(void*), void* context)
    : mLoop(loop), mWake(wake), mWakeContext(context), mPrevious(gCurrent.load())
{
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<TerminationSignals*>::is_always_lock_free,
                  "the handler reads these");
    // Published before the handlers go in, so the first signal already finds this object.
    gCurrent = this;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Blocking calls on the program's other threads go on where they were.
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &sa, &mOld[i]);
}

TerminationSignals::~TerminationSignals()
{
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &mOld[i], nullptr);
    gCurrent = mPrevious;
}

void TerminationSignals::Request()
{
    if (TerminationSignals* self = gCurrent.load()) {
        self->mCount.fetch_add(1);
        self->WakeOwner();
    }
}

bool TerminationSignals::AnyRequested()
{
    const TerminationSignals* self = gCurrent.load();
    return self && self->Requested();
}

void TerminationSignals::WakeOwner()
{
    if (mLoop)
        mLoop->Wake();
    if (mWake)
        mWake(mWakeContext);
}

void TerminationSignals::OnSignal(int signal)
{
    TerminationSignals* self = gCurrent.load();
    if (!self)
        return;
    // fetch_add gives the count before this signal: 0 wakes the owner, 1 or more ends the process.
    // Request raises the same count, so one signal after it is enough.
    if (self->mCount.fetch_add(1) > 0) {
        // Asked twice: the default action ends the process once this
        // handler returns and the signal is no longer blocked.
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(signal, &sa, nullptr);
        raise(signal);
        return;
    }
    self->WakeOwner();
}

} // namespace plat
