#pragma once
// The display's refreshes as a fixed schedule on the millisecond clock: the
// k-th refresh after the origin comes at origin + k x 1000 / rate ms (rounded
// up to the clock's next millisecond). A frame is due at the refresh after the
// one the last frame was shown in; a frame shown late leaves the refreshes
// after it where they were, and one shown more than a refresh late is due at
// the first refresh still to come, never at the ones it missed.
#include <cstdint>

namespace Zelk {

class FrameSchedule {
public:
    // The refreshes counted anew at rate a second, from the whole second of
    // the clock at or before now (the display stand-in's refreshes fall on
    // the same times); a frame is due at once.
    void Restart(uint32_t now, int rate)
    {
        mOrigin = now - now % 1000;
        mRate = rate > 0 ? rate : 60;
        mIndex = 0;
    }
    int Rate() const { return mRate; }
    // When the next frame is due.
    uint32_t Due() const { return At(mIndex); }
    // Milliseconds from now until the next frame is due; 0 when it is.
    int WaitForDue(uint32_t now) const
    {
        const int32_t left = int32_t(Due() - now);
        return left > 0 ? int(left) : 0;
    }
    // Milliseconds from now to the first refresh after it (1 up to a whole
    // refresh period).
    int WaitForNextRefresh(uint32_t now) const
    {
        return int(At(After(now)) - now);
    }
    // A frame was shown at now (at rate refreshes a second): the next is due
    // at the first refresh after now. A rate that changed starts the count
    // anew.
    void Shown(uint32_t now, int rate)
    {
        if (rate > 0 && rate != mRate)
            Restart(now, rate);
        mIndex = After(now);
        // The origin moves on by whole seconds, so the sums stay small.
        const int64_t seconds = mIndex / mRate;
        mOrigin += uint32_t(seconds * 1000);
        mIndex -= seconds * mRate;
    }

private:
    // The time of refresh index (rounded up to a whole millisecond).
    uint32_t At(int64_t index) const { return mOrigin + uint32_t((index * 1000 + mRate - 1) / mRate); }
    // The index of the first refresh after now, at least the one due (a
    // clock read before the due refresh leaves it due).
    int64_t After(uint32_t now) const
    {
        const int32_t since = int32_t(now - mOrigin);
        if (since < 0)
            return mIndex;
        const int64_t next = int64_t(since) * mRate / 1000 + 1;
        // The refresh whose rounded time is now itself has come: the next.
        int64_t index = next;
        while (At(index) <= now)
            ++index;
        return index > mIndex ? index : mIndex;
    }

    uint32_t mOrigin = 0;
    int mRate = 60;
    int64_t mIndex = 0;
};

} // namespace Zelk
