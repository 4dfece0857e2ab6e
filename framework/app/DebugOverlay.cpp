/*
 * Decides when the overlay's texts change and formats them. The caller supplies the time with each
 * call; true means the text was rewritten, and on false it is left untouched.
 */
#include "framework/app/DebugOverlay.h"

#include "framework/base/StringUtil.h"

namespace Zelk {

DebugOverlay gDebugOverlay;

void DebugOverlay::RestartFPS(uint32_t nowMs)
{
    mTimerStart = nowMs;
    mFrames = 0;
    mLastFPS = 0;
    mRestart = true;
}

bool DebugOverlay::UpdateFPS(uint32_t nowMs, std::wstring& text)
{
    ++mFrames;
    const uint32_t elapsed = nowMs - mTimerStart;
    if (elapsed < 1000 && !mRestart)
        return false;
    // Tested before the division, since a restart may come with an elapsed time of 0.
    if (mRestart) {
        mRestart = false;
        mLastFPS = 0;
    } else {
        // Rounded to nearest: 60 frames in 1016 ms give 59.
        mLastFPS = int32_t(mFrames * 1000.0 / elapsed + 0.5);
    }
    mTimerStart = nowMs;
    mFrames = 0;
    text = WStrFormat(L"FPS: %d", mLastFPS);
    return true;
}

std::wstring DebugOverlay::MousePosText(int x, int y) { return WStrFormat(L"%d,%d", x, y); }

bool DebugOverlay::UpdateDemoTime(uint32_t nowTick, double multiplier, int32_t lastUpdate, int32_t currentUpdate,
                                  int32_t updatePeriodMs, std::wstring& text)
{
    // A multiplier of 2.0 makes the clock due every 500 ms.
    if (multiplier <= 0.0 || double(nowTick - mLastDemoRedraw) < 1000.0 / multiplier)
        return false;
    mLastDemoRedraw = nowTick;
    text = DemoTimeText(lastUpdate - currentUpdate, updatePeriodMs);
    return true;
}

std::wstring DebugOverlay::DemoTimeText(int32_t updatesLeft, int32_t updatePeriodMs)
{
    // Multiplied in 64 bits: 366100 updates of 10 ms are 3661 s, shown as 01:01:01.
    const int64_t seconds = int64_t(updatesLeft) * updatePeriodMs / 1000;
    return WStrFormat(L"%02d:%02d:%02d", int(seconds / 3600), int((seconds / 60) % 60), int(seconds % 60));
}

} // namespace Zelk
