// The main loop: steps, the fixed-step update accounting, one update, one
// frame, deferred widget deletion and the cursor and loading threads.
#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/RowSpan.h"
#include "framework/sound/MusicInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/crash/ThreadStart.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

namespace Zelk {

std::atomic<bool> gScreenSaverPause{false};
std::atomic<bool> gSurfacesLost{false};

void ZelkAppBase::Start()
{
    if (mShuttingDown)
        return;
    if (!mCursorThreadRunning) {
        mCursorThreadRunning = true;
        mCursorThread = plat::StartThread("zelk-cursor", [this] { CursorThreadProc(); });
    }
    if (mLoadingThreadWanted)
        StartLoadingThread();
    plat::WindowSystem* windows = plat::Get().windows;
    if (plat::WindowHandle main = mMainWindow; main && windows) {
        windows->Show(main);
        windows->Raise(main);
        // The window's first (still empty) frame goes with it: the display
        // makes what it shows frames with while the start goes on, as soon
        // as the window is up (a full-screen one takes the desktop a while),
        // instead of at the window's first paint, which waits for the
        // loading to complete.
        PresentFrame(nullptr);
    }

    const uint32_t t0 = plat::TimeGetTime();
    mStartTime = t0;
    mInMainLoop = true;
    mLastInputTime = t0;
    mLastTimerTick = t0;

    RunMainLoop();

    FreeQueuedWidgets();
    mInMainLoop = false;
    WaitForLoadingThread();

    const uint32_t elapsed = plat::TimeGetTime() - t0;
    DebugPrint("Seconds       = %g\r\n", elapsed * 0.001);
    DebugPrint("Sleep Count   = %d\r\n", mSleepCount);
    DebugPrint("Update Count  = %d\r\n", mUpdateCount);
    DebugPrint("Draw Count    = %d\r\n", mDrawCount.load());
    DebugPrint("Draw Time     = %d\r\n", mDrawTime);
    DebugPrint("Screen Blt    = %d\r\n", mScreenBltTime);
    if (mDrawTime + mScreenBltTime > 0)
        DebugPrint("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / (mDrawTime + mScreenBltTime));

    OnMainLoopEnd();
    SaveSettings();
}

void ZelkAppBase::RunMainLoop()
{
    while (!mShuttingDown) {
        mStopStepping = false;
        StepUntilUpdate();
    }
}

bool ZelkAppBase::StepUntilUpdate()
{
    bool updated = false;
    while (!updated) {
        if (!AppStep(&updated))
            return false;
    }
    return true;
}

bool ZelkAppBase::AppStep(bool* updated)
{
    if (updated)
        *updated = false;
    if (mStopStepping)
        return false;
    if (mLoopState == LoopState::AfterDraw)
        mLoopState = LoopState::Messages;
    ++mStepDepth;

    if (mLoopState == LoopState::Messages) {
        PumpWindowMessages();
        RunDemoEvents();
        // Input belongs to the main thread too: a thread that steps the
        // application meanwhile (a loading screen) leaves the queue alone and
        // goes on to the updates, so a click during a load lands after it.
        const std::thread::id mainId = mMainThreadId.load();
        const bool mainThread = mainId == std::thread::id() || std::this_thread::get_id() == mainId;
        if (mainThread)
            DispatchQueuedMessage(true);
        if (!mainThread || mMessageQueue.empty())
            mLoopState = LoopState::Decide;
    } else if (mDebugPauseState != 0) {
        if (mDebugPauseState == 2) {
            plat::Sleep(uint32_t(mUpdatePeriod));
            mLoopState = LoopState::AfterDraw;
        } else {
            mDebugPauseState = 2;
            UpdateOnce();
            PassUpdateFraction(1.0f);
            Draw();
        }
    } else {
        const int32_t before = mUpdateCount;
        UpdateFrames(true);
        if (updated)
            *updated = mUpdateCount != before;
    }

    --mStepDepth;
    return true;
}

uint32_t ZelkAppBase::AccountingTime() const { return plat::TimeGetTime(); }

void ZelkAppBase::AdvanceClock(double owedCap)
{
    const uint32_t t = AccountingTime();
    if (mLastClockTime == 0) {
        mLastClockTime = t;
        return;
    }
    const uint32_t d = t - mLastClockTime;
    const double before = mPendingMs;
    mPendingMs = std::min(mPendingMs + d, owedCap);
    mSmoothPendingMs = std::min(mSmoothPendingMs + std::max(0.0, mPendingMs - before), owedCap);
    mLastClockTime = t;
    if (mHoldTime > 0) {
        mHoldTime -= int32_t(d);
        if (mHoldTime <= 0)
            mHoldTime = 0;
    }
}

bool ZelkAppBase::UpdateFrames(bool allowSleep)
{
    if (mShutdownRequested)
        Shutdown();

    // Paced, the frames come in step with the display (its flip waits for
    // the refresh). In both modes the updates keep to the clock, one an
    // update period, however many frames are shown: paced, the smooth step
    // is handed the clock's time once a frame instead of a whole period an
    // update, and the frames move as evenly as the refreshes come.
    const bool paced = !mPlayingDemo && mRefreshPacedWanted && !mDrawSkipped && !mRefreshPacedDropped &&
                       (!mWindowed || (mWaitForVSync && !mVBlankWaitSuppressed));
    const double stepTime = mUpdatePeriod / mUpdateMultiplier;
    const double stepFraction = 1.0;

    // A demo played back that must reach a later update runs there first.
    if (mPlayingDemo && (mUpdateCount < mPlaybackJumpTarget || mPlaybackRunToEnd) && FastForwardDemo(stepFraction))
        return true;

    if (mPlaybackPause || mUpdateMultiplier <= 0.0) {
        // Time stands still, but messages are still handled and the screen
        // still follows input: finish this decision with a draw and a sleep.
        FreeQueuedWidgets();
        return DrawAndRest(allowSleep);
    }

    const uint32_t now = plat::TimeGetTime();
    uint32_t slept = 0;
    AdvanceClock();
    if (!paced || mHoldTime > 0)
        mSmoothPendingMs = 0.0;

    enum { kUpdate, kDraw, kAfterUpdate } action;
    bool forcedDraw = false;
    if (mLoopState == LoopState::Decide) {
        ++mUpdatesSinceDraw;
        forcedDraw = mUpdatesSinceDraw >= int32_t(std::floor(10.0 * mUpdateMultiplier)) && mLoadingCompleteHandled;
        if (forcedDraw)
            action = kDraw;
        else
            action = mPendingMs < stepTime ? kDraw : kUpdate;
    } else if (mLoopState == LoopState::AfterUpdate) {
        action = kAfterUpdate;
    } else {
        action = kDraw;
    }

    if (action == kUpdate) {
        if (!mPlayingDemo && mUpdateMultiplier == 1.0) {
            ++mUpdatesSinceRateCheck;
            if (mUpdatesSinceRateCheck >= (mUpdatePeriod + 999) / mUpdatePeriod) {
                if (now - mLastRateCheck <= 800) {
                    if (++mFastWindowsInARow >= 3)
                        mRefreshPacedDropped = true;
                } else {
                    mFastWindowsInARow = 0;
                }
                mLastRateCheck = now;
                mUpdatesSinceRateCheck = 0;
            }
        }
        const bool ran = UpdateOnce();
        mUpdatedSinceDraw = true;
        if (ran) {
            mLoopState = LoopState::AfterUpdate;
        } else if (mPlayingDemo && !gScreenSaverPause) {
            // The demo holds the update until its records are replayed: the
            // next step replays them.
            mLoopState = LoopState::AfterDraw;
        } else {
            // No update may run (the screen-saver pause): sleep a tick instead
            // of spinning, and keep drawing so the pause can end.
            if (!DrawAndRest(allowSleep))
                return false;
            slept = uint32_t(mUpdatePeriod);
        }
    } else if (action == kAfterUpdate) {
        mLoopState = LoopState::AfterDraw;
        if (paced)
            FreeQueuedWidgets();
        else
            RunFractionUpdates(stepFraction);
        mPendingMs -= stepTime;
        if (mHoldTime > 0)
            mPendingMs = 0.0;
    } else {
        mLoopState = LoopState::AfterDraw;
        mUpdatesSinceDraw = 0;
        // Windowed, nothing paces the loop by the display: a frame comes at
        // most once per refresh of it (a frame drawn sooner is never seen),
        // and the updates go on at their step meanwhile; the frame forced
        // after a run of updates still comes at once.
        const int frameWait = mUpdatedSinceDraw && !paced && mWindowed && !forcedDraw ? FrameWait(now) : 0;
        if (mUpdatedSinceDraw && frameWait <= 0) {
            if (paced) {
                // The smooth step goes on by the clock's time since the last
                // frame's (1.67 periods a frame at 60 Hz, twice that after a
                // refresh missed).
                const double fraction = mSmoothPendingMs / stepTime;
                mSmoothPendingMs = 0.0;
                PassUpdateFraction(float(fraction));
                FreeQueuedWidgets();
            }
            Draw();
        } else {
            // Rounded up: after display-paced steps the time owed keeps a
            // fraction of a millisecond, and a sleep truncated to 0 would
            // spin until the clock's next millisecond.
            int s = int(std::ceil(stepTime - mPendingMs));
            if (frameWait > 0 && frameWait < s)
                s = frameWait;
            // Unpaced (windowed, or full screen after a frame that showed
            // nothing new), nothing between two frames is seen: the loop
            // sleeps on to the next refresh when it comes after the next
            // update, and the updates owed then run in a row before the
            // frame, so the thread wakes once a frame and not once an update.
            // (While loading, the loading screen keeps its own spacing.)
            if (!paced && !mLoadingThreadRunning && s > 0)
                s = std::max(s, NextRefreshWait(now));
            if (s > 0) {
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                plat::WindowSystem* windows = plat::Get().windows;
                if (windows && RestsUntilMessage()) {
                    // Nothing changes until a message comes: wait for it (or
                    // for mRestWaitMs).
                    windows->WaitForMessage(uint32_t(std::max(s, mRestWaitMs)));
                    if (!paced)
                        RunRestedUpdates(stepTime);
                } else {
                    plat::Sleep(uint32_t(s));
                }
                slept = uint32_t(s);
            }
        }
    }

    // While loading, give the loading thread twice the time this pass worked.
    if (mLoadingThreadRunning) {
        int32_t w = int32_t(plat::TimeGetTime() - slept - now) * 2 - int32_t(slept);
        if (w > 250)
            w = 250;
        if (w >= 0) {
            if (!allowSleep)
                return false;
            plat::Sleep(uint32_t(w));
        }
    }

    FreeQueuedWidgets();
    return true;
}

void ZelkAppBase::RunFractionUpdates(double stepFraction)
{
    mFractionAccumulator += stepFraction - 1.0;
    FreeQueuedWidgets();
    while (mFractionAccumulator >= 1.0) {
        RunDemoEvents();
        ++mUpdatesSinceDraw;
        if (!UpdateOnce())
            break;
        FreeQueuedWidgets();
        mFractionAccumulator -= 1.0;
    }
    PassUpdateFraction(float(stepFraction));
    FreeQueuedWidgets();
}

bool ZelkAppBase::RestsUntilMessage() const
{
    if (mUpdatedSinceDraw || mLastFrameDrew || mForcePresent || !mUnpresentedRows.empty())
        return false;
    if (!mLoadingCompleteHandled || mLoadingThreadRunning || mPlayingDemo || mDebugPauseState != 0 || mUrlPending ||
        mShutdownRequested || gScreenSaverPause || gSurfacesLost || !mMessageQueue.empty())
        return false;
    const std::thread::id mainId = mMainThreadId.load();
    if (mainId != std::thread::id() && std::this_thread::get_id() != mainId)
        return false;
    if (mMusicInterface && mMusicInterface->IsFading())
        return false;
    // The fraction steps run only where refresh-paced updates are wanted
    // (PassUpdateFraction).
    return mWidgetManager->TreeRests(mRefreshPacedWanted && !mMinimized);
}

void ZelkAppBase::RunRestedUpdates(double stepTime)
{
    // A hold owes no updates; a clock not started has nothing to owe.
    if (mHoldTime > 0 || mLastClockTime == 0)
        return;
    // The whole wait is owed; one far longer than asked (the program
    // stopped) owes no more than a stall after it would.
    AdvanceClock(double(mRestWaitMs) + 200.0);
    while (mPendingMs >= stepTime && mWidgetManager->TreeRests(mRefreshPacedWanted && !mMinimized)) {
        if (!UpdateOnce())
            break;
        RunFractionUpdates(1.0);
        mUpdatedSinceDraw = true;
        mPendingMs -= stepTime;
    }
    mPendingMs = std::min(mPendingMs, 200.0);
}

int ZelkAppBase::FrameWait(uint32_t now) const
{
    const DDInterface* dd = mDDInterface;
    if (!dd || dd->mMillisecondsPerFrame <= 0)
        return 0;
    return mFrameSchedule.WaitForDue(now);
}

int ZelkAppBase::NextRefreshWait(uint32_t now) const
{
    const DDInterface* dd = mDDInterface;
    if (!dd || dd->mMillisecondsPerFrame <= 0)
        return 0;
    if (mWindowed)
        return mFrameSchedule.WaitForNextRefresh(now);
    // Full screen the flip itself waits for the refresh: the loop wakes a
    // quarter of a period before the first refresh it can still make, so a
    // frame drawn then is shown at that refresh and not at the one after.
    const int lead = 1000 / (4 * mFrameSchedule.Rate());
    return mFrameSchedule.WaitForNextRefresh(now + uint32_t(lead));
}

bool ZelkAppBase::DrawAndRest(bool allowSleep)
{
    mLoopState = LoopState::AfterDraw;
    Draw();
    if (!allowSleep)
        return false;
    ++mSleepCount;
    plat::Sleep(uint32_t(mUpdatePeriod));
    return true;
}

bool ZelkAppBase::UpdateOnce()
{
    if (gScreenSaverPause)
        return false;
    if (mPlayingDemo) {
        if (!DemoUpdateAllowed())
            return false;
    } else if (mLoadingFinished.load(std::memory_order_acquire) && !mLoadingCompleteHandled) {
        CompleteLoading();
    }
    UpdateWidgets();
    return true;
}

void ZelkAppBase::CompleteLoading()
{
    mLoadingCompleteHandled = true;
    mLoadingThreadRunning = false;
    // Written first: a hook the completion calls records after it, so a
    // replay meets the records in the order it needs them.
    if (mRecordingDemo)
        BeginDemoRecord(false, 9);
    OnLoadingComplete();
}

void ZelkAppBase::UpdateWidgets()
{
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateFrame())
        ++mWidgetUpdateCount;
    if (mMusicInterface)
        mMusicInterface->Update();
    PurgeSharedImages();
}

void ZelkAppBase::PassUpdateFraction(float fraction)
{
    // The fraction update is wanted whenever the program asked for
    // refresh-paced updates, paced or not: widgets that move smoothly do so
    // only there.
    if (mRefreshPacedWanted && !mMinimized)
        mWidgetManager->UpdateFrameFraction(fraction);
}

bool ZelkAppBase::Draw()
{
    if (gSurfacesLost) {
        PresentFrame(nullptr);
        mUpdatedSinceDraw = false;
        mDrawSkipped = true;
        return false;
    }

    PrepareOverlay();

    const uint32_t t = plat::TimeGetTime();
    if (t - mLastIdleCheckTime > 1000) {
        mLastIdleCheckTime = t;
        CheckScreenSaverIdle(t);
    }
    if (gScreenSaverPause) {
        mDrawSkipped = true;
        mUpdatedSinceDraw = false;
        return false;
    }

    PrepareFrame();
    // The frame-rate overlay is drawn over the finished frame: frames are
    // then drawn whole, so it never lies over its own earlier pictures.
    if (mShowFPS)
        mWidgetManager->MarkOverlayDirty();
    mDrawing = true;
    const bool drew = mWidgetManager->DrawScreen();
    mDrawing = false;
    mLastFrameDrew = drew;
    // The rows of the screen image changed since the last present.
    if (!mWidgetManager->mRepaintWholeFrames) {
        if (drew) {
            RowSpan all;
            all.Add(0, mHeight);
            AddRows(mUnpresentedRows, all);
            mUnpresentedColumns.Add(0, mWidth);
        }
    } else {
        for (const RowSpan& rows : mWidgetManager->mDrawnRows)
            AddRows(mUnpresentedRows, rows);
        mUnpresentedColumns.Add(mWidgetManager->mDrawnColumns);
    }

    if (!drew && t - mLastPresentTime < 1000 && !mForcePresent) {
        mDrawSkipped = true;
        mUpdatedSinceDraw = false;
        return false;
    }
    if (int32_t(t - mNextDrawTime.load()) < 0) {
        mDrawSkipped = true;
        mUpdatedSinceDraw = false;
        return false;
    }

    ++mDrawCount;
    mDrawSkipped = false;
    DrawOverlayImages();
    const int32_t spent = int32_t(plat::TimeGetTime() - t);
    mDrawTime += spent;
    mFPSTime += spent;
    ++mFPSCount;

    DDInterface* dd = mDDInterface;
    if (mWaitForVSync && mWindowed && mVBlankWaitSuppressed && dd) {
        if (const int wait = FrameWait(plat::TimeGetTime()); wait > 0)
            plat::Sleep(uint32_t(wait));
    }

    const uint32_t t3 = plat::TimeGetTime();
    mLastPresentTime = t3;
    // Only the rows that changed go to the display. A frame presented a
    // second after the last though nothing changed shows no row: the screen
    // shows it already. A forced present (the program's cursor set or taken
    // away) goes whole.
    std::vector<RowSpan> rows;
    rows.swap(mUnpresentedRows);
    const ColumnSpan columns = std::exchange(mUnpresentedColumns, ColumnSpan());
    if (rows.empty() && mForcePresent)
        PresentFrame(nullptr);
    else
        PresentRows(rows, columns);
    AdvanceClock();
    const uint32_t t4 = plat::TimeGetTime();
    mScreenBltTime = int32_t(t4 - t3);
    // Shown at t4: full screen the flip waited for the refresh.
    if (dd)
        mFrameSchedule.Shown(t4, dd->mRefreshRate);

    if (mLoadingStarted && !mLoadingFinished.load(std::memory_order_acquire)) {
        uint32_t d = t4 - t;
        if (d < 16)
            d = 15;
        const uint32_t next = mNextDrawTime.load() + d + 35;
        mNextDrawTime = int32_t(t4 - next) < 0 ? next : t4;
    } else {
        mNextDrawTime = t4;
    }

    mUpdatedSinceDraw = false;
    mForcePresent = false;
    return true;
}

void ZelkAppBase::PresentFrame(const void* dirtyRect)
{
    if (mDrawing || mShuttingDown || gScreenSaverPause)
        return;
    DDInterface* dd = mDDInterface;
    if (!dd)
        return;
    Presented(dd->Redraw(static_cast<const Rect*>(dirtyRect)));
}

void ZelkAppBase::PresentRows(const std::vector<RowSpan>& rows, const ColumnSpan& columns)
{
    if (mDrawing || mShuttingDown || gScreenSaverPause)
        return;
    DDInterface* dd = mDDInterface;
    if (!dd)
        return;
    // Each run of changed rows is presented on its own; the window is handed
    // them together, as one frame.
    plat::WindowSystem* windows = plat::Get().windows;
    if (windows)
        windows->BeginFrame();
    const bool shown = dd->RedrawRows(rows, columns);
    if (windows)
        windows->EndFrame();
    Presented(shown);
}

void ZelkAppBase::Presented(bool succeeded)
{
    if (succeeded) {
        ++mPresentCount;
        if (gSurfacesLost) {
            gSurfacesLost = false;
            mLastRestoreAttempt = 0;
        }
    } else {
        RecoverLostDisplay();
    }
}

void ZelkAppBase::SafeDeleteWidget(Widget* widget)
{
    if (!widget)
        return;
    // A widget queued twice is deleted once.
    for (const QueuedWidget& q : mDeferredDeletes)
        if (q.widget == widget)
            return;
    // Queued from inside a nested loop, the widget may still be in a call
    // further out (the handler that runs the loop, or one that closes it):
    // it waits until the stepping is back at the outermost step.
    mDeferredDeletes.push_back({std::min(mStepDepth, int32_t(1)), widget});
}

void ZelkAppBase::FreeQueuedWidgets()
{
    // Take the due entries out first: a destructor may queue more widgets.
    std::vector<Widget*> due;
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (it->depth >= mStepDepth) {
            due.push_back(it->widget);
            it = mDeferredDeletes.erase(it);
        } else {
            ++it;
        }
    }
    for (Widget* w : due)
        delete w;
}

double ZelkAppBase::GetLoadingProgress()
{
    if (mLoadingCompleteHandled)
        return 1.0;
    if (!mLoadingStarted || mLoadingTotal == 0)
        return 0.0;
    return std::min(1.0, double(mLoadingDone) / double(mLoadingTotal));
}

void ZelkAppBase::StartLoadingThread()
{
    if (mLoadingStarted)
        return;
    mLoadingThreadRunning = true;
    mLoadingStarted = true;
    mLoadingThread = plat::StartThread("zelk-loading", [this] {
        LoadContent();
        DebugPrint("Resource Loading Time: %d\r\n", int(plat::GetTickCount() - mConstructionTick));
        mLoadingFinished.store(true, std::memory_order_release);
    });
}

void ZelkAppBase::WaitForLoadingThread()
{
    if (mLoadingStarted && mLoadingThread.joinable())
        mLoadingThread.join();
}

void ZelkAppBase::WakeCursorThread()
{
    std::lock_guard<std::mutex> lock(mCursorWakeLock);
    mCursorWake.notify_all();
}

void ZelkAppBase::CursorThreadProc()
{
    int lastX = 0, lastY = 0;
    plat::WindowSystem* windows = plat::Get().windows;
    while (!mShuttingDown) {
        int x = 0, y = 0;
        if (mPlayingDemo) {
            x = mDemoMouseX;
            y = mDemoMouseY;
        } else if (windows) {
            windows->MousePosition(x, y);
        }
        DDInterface* dd = mDDInterface;
        if (dd) {
            if (mDrawCount > 0) {
                lastX = dd->mCursorDrawnX;
                lastY = dd->mCursorDrawnY;
            }
            if (x != lastX || y != lastY) {
                if (plat::TimeGetTime() - mNextDrawTime.load() > uint32_t(dd->mMillisecondsPerFrame + 5)) {
                    dd->SetCursorPosition(x, y);
                    lastX = x;
                    lastY = y;
                } else {
                    dd->mCursorX = x;
                    dd->mCursorY = y;
                }
            }
        }
        if (dd && dd->mShowsCursorImage) {
            plat::Sleep(10);
            continue;
        }
        // No cursor is drawn by the program (the desktop's shows, or the
        // application draws its own over its frames): nothing to move, so
        // the thread sleeps until one is set or the program ends, both of
        // which wake it (WakeCursorThread); a still program never wakes it.
        std::unique_lock<std::mutex> lock(mCursorWakeLock);
        mCursorWake.wait(lock, [this] {
            DDInterface* display = mDDInterface;
            return mShuttingDown || (display && display->mShowsCursorImage);
        });
    }
    mCursorThreadRunning = false;
}

} // namespace Zelk
