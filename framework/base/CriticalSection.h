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
        const void* self = ThisThread();
        if (mOwner.load(std::memory_order_relaxed) == self) {
            ++mDepth;
            return;
        }
        mMutex.lock();
        Own(self);
    }
    bool TryEnter()
    {
        const void* self = ThisThread();
        if (mOwner.load(std::memory_order_relaxed) == self) {
            ++mDepth;
            return true;
        }
        if (!mMutex.try_lock())
            return false;
        Own(self);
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
    void Own(const void* self)
    {
        mOwner.store(self, std::memory_order_relaxed);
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
