/*
 * Keeps the application stepping while the loading screen is up, either from its own thread or
 * from a harness that calls Step(). OnShow opens the run; Hide holds the screen for its minimum
 * time, closes the run and waits for the step in flight, and OnHide then brings the office screen.
 * gStepLock lets one step run at a time, and mRunLock with mRunSignal puts the thread to sleep
 * between runs.
 */
#include "game/flow/LoadingScreen.h"

#include "game/core/CursorManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/StepLock.h"
#include "platform/clock/Clock.h"
#include "platform/crash/ThreadStart.h"

#include <cstdlib>

namespace {

// Read once in the constructor, so it must be set before the screen is created.
std::atomic<bool> sHarnessSteps{false};

} // namespace

void LoadingScreen::SetHarnessSteps(bool harness) { sHarnessSteps = harness; }

LoadingScreen::LoadingScreen(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "load_screen");
    // A test may put back the screen's own thread under a harness.
    mHarness = sHarnessSteps.load() && !std::getenv("ZELK_FAULT_LOADING_THREAD");
    if (!mHarness)
        mHasThread = plat::TryStartThread("zelk-loadscreen", [this] { ThreadProc(); }, mThread);
    // False when the thread could not be started: OnShow then opens no run and Hide does not wait.
    mStepped = mHasThread || mHarness;
}

bool LoadingScreen::Step()
{
    if (!mHarness)
        return false;
    Zelk::CritSectGuard guard(gStepLock);
    // Tested under the step lock, so no step begins once Hide has cleared mRun and passed through
    // that lock.
    if (!mRun || mHalted)
        return false;
    ++mStepsTaken;
    if (!App()->AppStep(nullptr)) {
        mHalted = true;
        return false;
    }
    return true;
}

LoadingScreen::~LoadingScreen()
{
    {
        // Changed under the lock, so the thread cannot miss the signal between testing its
        // condition and falling asleep.
        std::lock_guard<std::mutex> lock(mRunLock);
        mRun = false;
        mAlive = false;
    }
    mRunSignal.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void LoadingScreen::ThreadProc()
{
    auto* app = App();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mRunLock);
            // After AppStep returns false the thread sleeps here until the next OnShow clears
            // mHalted.
            mRunSignal.wait(lock, [this] { return !mAlive || (mRun && !mHalted); });
            if (!mAlive)
                return;
        }
        bool going = true;
        {
            Zelk::CritSectGuard guard(gStepLock);
            // The hide may have come while this thread waited for the lock.
            if (!mRun)
                continue;
            ++mStepsTaken;
            going = app->AppStep(nullptr);
        }
        if (!going)
            mHalted = true;
        // Reached with the step lock released, which gives other threads a chance to take it.
        plat::Sleep(0);
    }
}

void LoadingScreen::OnShow()
{
    auto* app = App();
    if (CursorManager* cursor = app->GetCursorManager())
        cursor->Disable();
    if (mParent)
        mParent->MoveToTop(this);
    if (OfficeScreen* office = app->GetOfficeScreen())
        office->Hide();
    mShowTime = plat::TimeGetTime();
    mShown = true;
    if (!mStepped)
        return;
    {
        std::lock_guard<std::mutex> lock(mRunLock);
        mHalted = false;
        mRun = true;
    }
    mRunSignal.notify_all();
}

void LoadingScreen::Hide()
{
    if (mShown && mStepped) {
        // The elapsed time is unsigned, so it stays right when the clock wraps. The loop measures
        // again after each sleep in case it ended early.
        for (uint32_t passed = plat::TimeGetTime() - mShowTime; passed < kMinimumMs;
             passed = plat::TimeGetTime() - mShowTime)
            plat::Sleep(kMinimumMs - passed);
    }
    mShown = false;
    if (mStepped) {
        {
            std::lock_guard<std::mutex> lock(mRunLock);
            mRun = false;
        }
        // The step in flight ends before the office screen comes.
        Zelk::CritSectGuard guard(gStepLock);
    }
    // Comes last because OnHide shows the office screen, and no step of this screen may still be
    // running then.
    UiElement::Hide();
}

void LoadingScreen::OnHide()
{
    auto* app = App();
    // A level that cannot be played is not shown.
    if (OfficeScreen* office = app->GetOfficeScreen(); office && office->GetDay().GetLevelProblem().empty())
        office->Show();
    if (CursorManager* cursor = app->GetCursorManager())
        cursor->Enable();
}
