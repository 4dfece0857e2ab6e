/*
 * Holds posted messages in order under one lock, together with timers whose messages are made only
 * when asked for. Posting wakes a waiting thread and then runs the notify callback. Peek hands out
 * posted messages first and looks for a due timer only when there are none.
 */
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <chrono>

namespace plat {

void MessageQueue::Post(const WindowMessage& msg)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> g(mLock);
        mQueue.push_back(msg);
        // Copied under the lock but called after it is released, so the callback may itself use
        // the queue without deadlock.
        notify = mNotify;
    }
    mPosted.notify_all();
    if (notify)
        notify();
}

void MessageQueue::PostCoalescingMoves(const WindowMessage& msg)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> g(mLock);
        // Only the newest entry is compared, so order is kept: move, move, press, move leaves
        // move, press, move.
        if (!mQueue.empty() && mQueue.back().message == msg.message)
            mQueue.back() = msg;
        else
            mQueue.push_back(msg);
        notify = mNotify;
    }
    mPosted.notify_all();
    if (notify)
        notify();
}

void MessageQueue::SetNotify(std::function<void()> notify)
{
    std::lock_guard<std::mutex> g(mLock);
    mNotify = std::move(notify);
}

bool MessageQueue::WaitForPost(uint32_t ms)
{
    std::unique_lock<std::mutex> g(mLock);
    // True when a message or a Wake ended the wait, false on timeout. The flag makes a Wake sent
    // before the wait count, and one wait uses it up.
    const bool early = mPosted.wait_for(g, std::chrono::milliseconds(ms), [this] { return mWoken || !mQueue.empty(); });
    mWoken = false;
    return early;
}

void MessageQueue::Wake()
{
    {
        std::lock_guard<std::mutex> g(mLock);
        mWoken = true;
    }
    mPosted.notify_all();
}

bool MessageQueue::Peek(WindowMessage& out)
{
    std::lock_guard<std::mutex> g(mLock);
    if (!mQueue.empty()) {
        out = mQueue.front();
        mQueue.pop_front();
        return true;
    }
    if (mTimers.empty() || !mNow)
        return false;
    // The clock runs with the lock held, so it must not call back into this queue.
    const uint32_t now = mNow();
    for (Timer& timer : mTimers) {
        // The signed difference survives the clock's wrap: due 5 with now 0xFFFFFFFB gives -10,
        // not yet due.
        if (int32_t(now - timer.due) < 0)
            continue;
        // Counted from now, so missed periods are not made up: period 10, due at 100 and peeked at
        // 135 gives one message, next due at 145.
        timer.due = now + timer.period;
        out = {WM_TIMER, timer.id, 0};
        return true;
    }
    return false;
}

void MessageQueue::SetTimerClock(std::function<uint32_t()> now)
{
    std::lock_guard<std::mutex> g(mLock);
    mNow = std::move(now);
}

void MessageQueue::SetTimer(uintptr_t id, uint32_t periodMs)
{
    std::lock_guard<std::mutex> g(mLock);
    // A period of 0 would leave the timer due at every Peek within the same millisecond.
    const uint32_t period = periodMs ? periodMs : 1;
    const uint32_t due = (mNow ? mNow() : 0) + period;
    // Kept sorted by id, which gives one entry per id and lets the lowest due id go first in Peek.
    // Setting an id again restarts its period.
    auto it = std::lower_bound(mTimers.begin(), mTimers.end(), id,
                               [](const Timer& t, uintptr_t key) { return t.id < key; });
    if (it != mTimers.end() && it->id == id)
        *it = {id, period, due};
    else
        mTimers.insert(it, {id, period, due});
}

void MessageQueue::KillTimer(uintptr_t id)
{
    std::lock_guard<std::mutex> g(mLock);
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [id](const Timer& t) { return t.id == id; }),
                  mTimers.end());
}

bool MessageQueue::Empty()
{
    std::lock_guard<std::mutex> g(mLock);
    return mQueue.empty();
}

// Drops posted messages only; timers stay set.
void MessageQueue::Clear()
{
    std::lock_guard<std::mutex> g(mLock);
    mQueue.clear();
}

} // namespace plat
