#pragma once
#include "game/core/XmlFunctions.h"
#include "game/flow/ScreenDialog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class GameScreens;

// Covers the loading of a level (layout "load_screen"). From its show to the
// end of its hide a thread of its own runs whole application steps, each
// under gStepLock, so the screen keeps animating while the main thread loads;
// and the screen stays up at least 1.5 s. The thread lives as long as the
// screen and waits while the screen is not shown; when it cannot be started,
// loads go unstepped and unwaited.
//
// A harness that runs the application's time itself (the null platform's
// simulated clock) may own the steps instead: screens made while it does
// start no thread, and between show and hide the harness calls Step where
// its time passes, so a load takes the same steps on every run.
class LoadingScreen : public ScreenDialog {
public:
    static constexpr uint32_t kMinimumMs = 1500;

    // Whether screens made from now on leave their steps to the harness.
    static void SetHarnessSteps(bool harness);
    // One step of the application, as the thread takes it, when the harness
    // owns the steps and the screen is stepping; false when not or the
    // application stops stepping.
    bool Step();

    LoadingScreen(GameScreens* app, const XmlNode& root);
    // Wakes the thread, lets the step in flight end and waits for the thread.
    ~LoadingScreen() override;

    // Cursor off, on top, office screen hidden, stepping on, clock noted.
    void OnShow() override;
    // Waits out the minimum time (without the step lock) and stops the
    // stepping (the step in flight ends first) before the hide reads what the
    // steps write; then hides.
    void Hide() override;
    // Shows the office screen, cursor on.
    void OnHide() override;
    void OnAcquireResources() override {}
    void OnReleaseResources() override {}
    // Its buttons do nothing.
    void OnButton(intptr_t) override {}

    bool HasThread() const { return mHasThread; }
    // Whether the thread is asked to step (between show and hide).
    bool IsStepping() const { return mRun.load(); }
    // The application steps taken so far between shows and hides, by the
    // thread or the harness.
    uint32_t StepsTaken() const { return mStepsTaken.load(); }

private:
    void ThreadProc();

    std::mutex mRunLock;
    std::condition_variable mRunSignal;
    std::atomic<bool> mRun{false};    // step while set
    std::atomic<bool> mHalted{false}; // a step returned false: wait for the next show
    std::atomic<bool> mAlive{true};   // cleared by the destructor
    std::atomic<uint32_t> mStepsTaken{0};
    bool mHasThread = false;
    bool mHarness = false;            // the harness steps
    bool mStepped = false;            // a thread or the harness steps between show and hide
    std::thread mThread;
    bool mShown = false;              // a show since the last hide
    uint32_t mShowTime = 0;
};
