#pragma once
#include <atomic>
#include <csignal>

namespace plat {

class EventLoop;

// SIGTERM, SIGINT and SIGHUP (a shutdown, an interrupt, the end of the
// session) become a request the owner reads on its own thread: the handler
// only counts the signal and wakes the loop, when there is one. A second
// signal after the first (the program is closing, or does not listen) ends
// the process at once by that signal's default action.
//
// The handlers belong to the newest object: one made while another lives
// takes the signals until it goes, then the older one has them again.
class TerminationSignals {
public:
    // For an owner that polls Requested on its own (the window system's
    // event pump looks at every pass).
    TerminationSignals();
    // Wakes the loop on a signal, so a sleeping loop sees it at once.
    explicit TerminationSignals(EventLoop& loop);
    // Calls wake(context) on a signal, from the handler: wake must be
    // async-signal-safe (a write to a pipe the owner sleeps on).
    TerminationSignals(void (*wake)(void*), void* context);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    // Whether a signal arrived while this object had the handlers.
    bool Requested() const { return mCount.load() > 0; }
    // The request a first signal makes, from the program itself (its display
    // went away), to the newest object: counted and woken alike, but it never
    // ends the process. Any thread.
    static void Request();
    // Whether the newest object has seen a request: the session is ending
    // the program, and nobody may be there to answer a question. Any thread.
    static bool AnyRequested();

private:
    TerminationSignals(EventLoop* loop, void (*wake)(void*), void* context);
    static void OnSignal(int signal);
    // Wakes whoever waits for the request (the loop, or the owner's wake).
    void WakeOwner();
    EventLoop* const mLoop;
    void (*const mWake)(void*);
    void* const mWakeContext;
    std::atomic<int> mCount{0};
    TerminationSignals* const mPrevious;
    struct sigaction mOld[3];
};

} // namespace plat
