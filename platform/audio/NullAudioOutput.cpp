/*
 * Turns clock time into mixed frames on the caller's thread. Stopping and both capture calls first
 * settle the frames owed, so elapsed time is handled under the state that held until then.
 * SyncLocked does this work and needs mLock held by its caller.
 */
#include "platform/audio/NullAudioOutput.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"

#include <algorithm>

namespace plat {

bool NullAudioOutput::StartDevice()
{
    std::lock_guard<std::mutex> g(mLock);
    if (!mAvailable)
        return false;
    mClock = Get().clock;
    mLastMs = mClock ? mClock->NowMs() : 0;
    mElapsedMs = 0;
    mFramesDone = 0;
    mRunning = true;
    return true;
}

void NullAudioOutput::StopDevice()
{
    std::lock_guard<std::mutex> g(mLock);
    SyncLocked();
    mRunning = false;
}

void NullAudioOutput::Sync()
{
    std::lock_guard<std::mutex> g(mLock);
    SyncLocked();
}

void NullAudioOutput::SyncLocked()
{
    if (!mRunning || !mClock)
        return;
    uint32_t now = mClock->NowMs();
    // The unsigned difference survives a wrap of the 32-bit count: from 4294967290 to 4 is 10 ms.
    mElapsedMs += uint32_t(now - mLastMs);
    mLastMs = now;
    // Worked out from the total time, so rounding does not add up: 1 ms gives 44 frames, 10 ms
    // gives 441.
    uint64_t due = mElapsedMs * Mixer::kOutputRate / 1000;
    if (due <= mFramesDone)
        return;
    uint64_t owed = due - mFramesDone;
    mFramesDone = due;
    const size_t chunk = 4096;
    std::vector<int16_t> buf;
    while (owed > 0) {
        // Asked again before each chunk, since the last audible voice may end in the one just
        // mixed.
        if (!mMixer.Audible()) {
            // Nothing can be heard: the device stands, as the real one does,
            // and the silent voices move on; a capture hears silence.
            mMixer.AdvanceQuiet(size_t(owed));
            if (mCapturing)
                mCaptured.insert(mCaptured.end(), size_t(owed) * 2, int16_t(0));
            return;
        }
        size_t n = size_t(std::min<uint64_t>(owed, chunk));
        buf.resize(chunk * 2);
        mMixer.Mix(buf.data(), n);
        if (mCapturing)
            mCaptured.insert(mCaptured.end(), buf.begin(), buf.begin() + n * 2);
        owed -= n;
    }
}

bool NullAudioOutput::Pulling()
{
    std::lock_guard<std::mutex> g(mLock);
    return mRunning && mMixer.Audible();
}

void NullAudioOutput::StartCapture()
{
    std::lock_guard<std::mutex> g(mLock);
    SyncLocked();
    mCapturing = true;
    mCaptured.clear();
}

std::vector<int16_t> NullAudioOutput::TakeCaptured()
{
    std::lock_guard<std::mutex> g(mLock);
    SyncLocked();
    std::vector<int16_t> out;
    // Capture goes on after the swap, so the next take holds only later frames.
    out.swap(mCaptured);
    return out;
}

} // namespace plat
