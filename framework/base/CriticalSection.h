#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Zelk {

// The lock of the whole system: re-entrant, so a thread that holds it may take
// it again. Always taken through a CritSectGuard.
//
// The game's update takes its locks again and again inside one another (an
// effect's update, each of its tracks, each step of a track), so taking a
// lock the thread already holds is kept to a compare and a count, in line.
// Only the first entry and the last leave go to the mutex.
class CriticalSection {
public:
    void Enter()
    {
        if (EnterAgain())
            return;
        mMutex.lock();
        Own();
    }
    bool TryEnter()
    {
        if (EnterAgain())
            return true;
        if (!mMutex.try_lock())
            return false;
        Own();
        return true;
    }
    // Only by the thread that holds it, once per Enter.
    void Leave()
    {
        if (--mDepth != 0)
            return;
        mOwner.store(nullptr, std::memory_order_relaxed);
        mMutex.unlock();
    }

private:
    // A mark of the calling thread: the address of a variable each thread has
    // its own of. Only the holder stores its mark (under the mutex) and takes
    // it away before it lets go, so a thread reads its own mark here exactly
    // while it holds the lock, whatever the other threads do.
    static const void* ThisThread()
    {
        static thread_local const char mark = 0;
        return &mark;
    }
    // Counts one more entry when this thread holds it already.
    bool EnterAgain()
    {
        if (mOwner.load(std::memory_order_relaxed) != ThisThread())
            return false;
        ++mDepth;
        return true;
    }
    // Just taken from the mutex.
    void Own()
    {
        mOwner.store(ThisThread(), std::memory_order_relaxed);
        mDepth = 1;
    }

    std::mutex mMutex;
    std::atomic<const void*> mOwner{nullptr};
    uint32_t mDepth = 0;
};

class CritSectGuard {
public:
    explicit CritSectGuard(CriticalSection* cs) : mCs(cs) { mCs->Enter(); }
    explicit CritSectGuard(CriticalSection& cs) : mCs(&cs) { mCs->Enter(); }
    ~CritSectGuard() { mCs->Leave(); }
    CritSectGuard(const CritSectGuard&) = delete;
    CritSectGuard& operator=(const CritSectGuard&) = delete;

private:
    CriticalSection* mCs;
};

} // namespace Zelk
