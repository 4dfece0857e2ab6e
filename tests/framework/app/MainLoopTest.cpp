#include "AppFixture.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/DDImage.h"
#include "platform/clock/Clock.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace Zelk;

namespace {

// Runs steps until the condition holds (or a step budget runs out).
template <typename Cond>
void StepUntil(ZelkAppBase& app, Cond cond, int budget = 100000)
{
    for (int i = 0; i < budget && !cond(); ++i)
        app.AppStep(nullptr);
}

// Longest run of updates between two Draw calls.
int LongestRun(const std::vector<int>& drawCalls)
{
    int longest = 0;
    for (size_t i = 1; i < drawCalls.size(); ++i)
        longest = std::max(longest, drawCalls[i] - drawCalls[i - 1]);
    return longest;
}

} // namespace

class MainLoop : public AppTest {
protected:
    void SetUp() override
    {
        platform.clock.Set(1000);
        app = std::make_unique<TestApp>();
        app->Init();
        app->mLoadingCompleteHandled = true; // loading is done unless a test says otherwise
        app->AdvanceClock();                // start the clock
    }
    std::unique_ptr<TestApp> app;
};

TEST_F(MainLoop, StallOwesExactlyTwentyUpdatesThenPacingResumes)
{
    // settle: run until the loop sleeps
    uint64_t sleeps = platform.clock.SleepCalls();
    StepUntil(*app, [&] { return platform.clock.SleepCalls() > sleeps; });

    platform.clock.Advance(5000);
    const int before = app->mUpdateCount;
    sleeps = platform.clock.SleepCalls();
    StepUntil(*app, [&] { return platform.clock.SleepCalls() > sleeps; });
    EXPECT_EQ(app->mUpdateCount - before, 20);

    // afterwards one update per 10 ms of sleeping
    const int mid = app->mUpdateCount;
    const uint32_t t0 = platform.clock.NowMs();
    StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 1000; });
    EXPECT_NEAR(app->mUpdateCount - mid, 100, 1);
}

TEST_F(MainLoop, ARestingTreeWaitsForAMessageWhileItsUpdatesAreStillCounted)
{
    struct Case {
        const char* what;
        bool changes, fading, urlPending;
        bool waits;
    } cases[] = {
        {"every update finds the tree at rest", false, false, false, true},
        {"a widget changes at every update", true, false, false, false},
        {"a music fade runs", false, true, false, false},
        {"an address's answer is awaited", false, false, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        app->probe.restsWhenStill = true;
        // The seam for a shorter rest wait (the fault of a loop that wakes
        // to find nothing changed).
        if (const char* fault = std::getenv("ZELK_FAULT_REST_WAIT_MS"))
            app->mRestWaitMs = std::atoi(fault);
        app->changeEveryUpdate = c.changes;
        app->Music().mFading = c.fading;
        app->mUrlPending = c.urlPending;
        const uint32_t settled = platform.clock.NowMs() + 200;
        StepUntil(*app, [&] { return platform.clock.NowMs() >= settled; });

        const int updates = app->mUpdateCount;
        const int waits = platform.windows.messageWaits;
        const uint64_t sleeps = platform.clock.SleepCalls();
        const uint32_t t0 = platform.clock.NowMs();
        StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 30000; });
        // The updates due while it waited run when it wakes: thirty seconds
        // still hold three thousand (give or take the updates of one wait at
        // either end), with no wait so long that the clock stops owing.
        const int waitUpdates = app->mRestWaitMs / 10;
        EXPECT_NEAR(app->mUpdateCount - updates, 3000, waitUpdates + 2) << c.what;
        if (c.waits) {
            // A still tree costs a wake in ten seconds, not one a second.
            EXPECT_GE(platform.windows.messageWaits - waits, 2) << c.what;
            EXPECT_LE(platform.windows.messageWaits - waits, 4) << c.what;
            EXPECT_LE(platform.clock.SleepCalls() - sleeps, 45u) << c.what;
        } else {
            // It steps on, sleeping to each refresh of the display (16 ms).
            EXPECT_EQ(platform.windows.messageWaits - waits, 0) << c.what;
            EXPECT_GE(platform.clock.SleepCalls() - sleeps, 1650u) << c.what;
        }
    }

    // Resting, a message queued is taken before the loop waits again, and
    // a widget that changes then is updated at every tick again.
    app->mUrlPending = false;
    const uint32_t settled = platform.clock.NowMs() + 200;
    StepUntil(*app, [&] { return platform.clock.NowMs() >= settled; });
    const uint32_t posted = platform.clock.NowMs();
    platform.windows.Queue().Post({plat::WM_KEYDOWN, 'A', 0});
    StepUntil(*app, [&] { return !app->probe.events.empty() && app->probe.events.back() == "keydown 65"; }, 10);
    EXPECT_EQ(app->probe.events.back(), "keydown 65");
    EXPECT_EQ(platform.clock.NowMs(), posted);
    // A message that comes after a wait at rest is handled once the updates
    // due during the wait have run, not before them (then they would run in
    // a row in the tree it woke).
    const int beforeWait = app->mUpdateCount;
    const uint32_t waitFrom = platform.clock.NowMs();
    const int waitsBefore = platform.windows.messageWaits;
    StepUntil(*app, [&] { return platform.windows.messageWaits > waitsBefore; });
    platform.windows.Queue().Post({plat::WM_KEYDOWN, 'B', 0});
    StepUntil(*app, [&] { return !app->probe.events.empty() && app->probe.events.back() == "keydown 66"; }, 10);
    ASSERT_EQ(app->probe.events.back(), "keydown 66");
    EXPECT_GE(platform.clock.NowMs() - waitFrom, uint32_t(app->mRestWaitMs));
    EXPECT_NEAR(app->mUpdateCount - beforeWait, int(platform.clock.NowMs() - waitFrom) / 10, 1);
    app->changeEveryUpdate = true;
    Zelk::WidgetContainer::WakeRestingWalks();
    const int waits = platform.windows.messageWaits;
    const uint32_t t0 = platform.clock.NowMs();
    StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 200; });
    EXPECT_EQ(platform.windows.messageWaits, waits);
}

TEST_F(MainLoop, ForcedDrawAfterNineUpdatesAtNormalSpeed)
{
    platform.clock.Advance(190); // a backlog of 19 updates
    app->drawCalls.clear();
    StepUntil(*app, [&] { return app->mUpdateCount >= 19; });
    StepUntil(*app, [&] { return app->drawCalls.size() >= 3; });
    EXPECT_EQ(LongestRun(app->drawCalls), 9);
}

TEST_F(MainLoop, QuarterSpeedRunsOneUpdateBetweenDrawsAndTicksEvery40Ms)
{
    app->mUpdateMultiplier = 0.25;
    platform.clock.Advance(400);
    app->drawCalls.clear();
    const uint32_t t0 = platform.clock.NowMs();
    StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 2000; });
    EXPECT_EQ(LongestRun(app->drawCalls), 1);
    // 2,000 ms at 40 ms per tick, plus the 200 ms backlog cap worth of ticks
    EXPECT_NEAR(app->mUpdateCount, 2200 / 40, 2);
}

TEST_F(MainLoop, BelowOneTenthSpeedEveryDecisionDraws)
{
    app->mUpdateMultiplier = 0.05;
    platform.clock.Advance(200);
    const int before = app->mUpdateCount;
    for (int i = 0; i < 200; ++i)
        app->AppStep(nullptr);
    EXPECT_EQ(app->mUpdateCount, before);
}

TEST_F(MainLoop, StoppedTimeStillHandlesMessagesDrawsAndSleeps)
{
    app->mUpdateMultiplier = 0.0;
    const int before = app->mUpdateCount;
    const uint64_t sleeps = platform.clock.SleepCalls();
    platform.windows.Queue().Post({plat::WM_TIMER, 0, 0});
    for (int i = 0; i < 50; ++i)
        app->AppStep(nullptr);
    EXPECT_EQ(app->mUpdateCount, before);       // time stands still
    EXPECT_GT(platform.clock.SleepCalls(), sleeps); // but the loop sleeps instead of spinning
    EXPECT_TRUE(platform.windows.Queue().Empty());  // and messages are taken
    EXPECT_TRUE(app->mMessageQueue.empty());
    EXPECT_FALSE(app->drawCalls.empty());          // and the screen can follow input
}

TEST_F(MainLoop, ScreenSaverIdlePauseStopsUpdatesSleepsAndEndsOnInput)
{
    // A ten-minute screen saver: the pause starts after 598 s without input.
    plat::ScreenSaverState& saver = platform.windows.screenSaver;
    saver.active = true;
    saver.timeoutSec = 600;
    saver.haveLastInput = true;
    saver.lastInputMs = platform.clock.NowMs();
    gLastScreenSaverCheck = platform.clock.NowMs() - 20000; // re-read the settings at once

    platform.clock.Advance(598000);
    app->mForcePresent = true;
    app->Draw();
    EXPECT_EQ(gScreenSaverThreshold, 598000u);
    EXPECT_FALSE(gScreenSaverPause); // idle is exactly the threshold: not more
    platform.clock.Advance(1001);
    app->mForcePresent = true;
    app->Draw();
    ASSERT_TRUE(gScreenSaverPause);

    // Paused: no updates, and the loop sleeps rather than spins.
    const int before = app->mUpdateCount;
    const uint64_t sleeps = platform.clock.SleepCalls();
    for (int i = 0; i < 100; ++i)
        app->AppStep(nullptr);
    EXPECT_EQ(app->mUpdateCount, before);
    EXPECT_GE(platform.clock.SleepCalls() - sleeps, 20u);

    // Input: the next check ends the pause and everything is redrawn.
    saver.lastInputMs = platform.clock.NowMs();
    app->probe.events.clear();
    for (int i = 0; i < 400 && gScreenSaverPause; ++i)
        app->AppStep(nullptr);
    EXPECT_FALSE(gScreenSaverPause);
    EXPECT_NE(std::find(app->probe.events.begin(), app->probe.events.end(), "markalldirty"), app->probe.events.end());
    for (int i = 0; i < 50; ++i)
        app->AppStep(nullptr);
    EXPECT_GT(app->mUpdateCount, before);
}

TEST_F(MainLoop, InactiveScreenSaverNeverPauses)
{
    platform.windows.screenSaver.active = false;
    gLastScreenSaverCheck = platform.clock.NowMs() - 20000;
    platform.clock.Advance(3600000);
    app->Draw();
    EXPECT_FALSE(gScreenSaverPause);
}

TEST_F(MainLoop, PacedAtSixtyHertzRunsFiveUpdatesInThreeFrames)
{
    auto* display = new PacingDisplay(app.get(), &platform.clock);
    display->mRefreshRate = 60;
    display->pace = true;
    display->origin = platform.clock.NowMs();
    display->mIs3D = false;
    display->Init(app->mMainWindow, app->mWindowed);
    app->AdoptDisplay(std::unique_ptr<DDInterface>(display));
    app->mWidgetManager->mImage = display->GetScreenImage();
    app->mRefreshRate = 60;
    app->mWindowed = false;
    app->mRefreshPacedWanted = true;

    // Count updates per presented frame over a run of frames.
    std::vector<int> updatesAtPresent;
    StepUntil(*app, [&] {
        while (updatesAtPresent.size() < display->presentTimes.size())
            updatesAtPresent.push_back(app->mUpdateCount);
        return display->presentTimes.size() >= 13;
    });
    ASSERT_GE(updatesAtPresent.size(), 13u);
    // After the first frame, every three frames hold five updates: 1, 2, 2 in turn.
    std::vector<int> perFrame;
    for (size_t i = 1; i < updatesAtPresent.size(); ++i)
        perFrame.push_back(updatesAtPresent[i] - updatesAtPresent[i - 1]);
    for (size_t i = 0; i + 3 <= perFrame.size(); i += 3)
        EXPECT_EQ(perFrame[i] + perFrame[i + 1] + perFrame[i + 2], 5) << "frames from " << i;
    for (int n : perFrame)
        EXPECT_TRUE(n == 1 || n == 2) << n;
    EXPECT_FALSE(app->mRefreshPacedDropped);
}

// The program's own display in full screen, on the display stand-in at 60 Hz:
// each flip waits for the next refresh, so paced updates keep to the refresh
// rate and pacing is never dropped.
TEST_F(MainLoop, PacedFullScreenKeepsToTheRefreshRateOfTheDisplay)
{
    app->mRefreshPacedWanted = true;
    app->SwitchScreenMode(false, false, true);
    ASSERT_FALSE(app->mWindowed);
    ASSERT_EQ(app->mRefreshRate, 60);
    app->AdvanceClock();
    const uint32_t t0 = platform.clock.NowMs();
    const int before = app->mUpdateCount;
    StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 3000; }, 1000000);
    const uint32_t elapsed = platform.clock.NowMs() - t0;
    ASSERT_GE(elapsed, 3000u);
    const double periods = elapsed * 60.0 / 1000.0;
    const double perPeriod = (app->mUpdateCount - before) / periods;
    EXPECT_LT(perPeriod, 2.0);
    EXPECT_GT(perPeriod, 0.5);
    EXPECT_FALSE(app->mRefreshPacedDropped);
}

// Full screen, a frame that shows nothing new leaves the loop unpaced until
// the next one that does: the day keeps real time, and the loop still sleeps
// (and wakes) once a refresh, not once an update.
TEST_F(MainLoop, FullScreenWithNothingNewToShowWakesOncePerRefresh)
{
    app->mRefreshPacedWanted = true;
    app->SwitchScreenMode(false, false, true);
    ASSERT_FALSE(app->mWindowed);
    app->changeEveryUpdate = false;
    StepUntil(*app, [&] { return app->mDrawSkipped; });
    ASSERT_TRUE(app->mDrawSkipped);
    app->AdvanceClock();
    const uint32_t t0 = platform.clock.NowMs();
    const int before = app->mUpdateCount;
    const int sleptBefore = app->mSleepCount;
    StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 2000; }, 1000000);
    EXPECT_NEAR(app->mUpdateCount - before, 200, 3);
    EXPECT_LE(app->mSleepCount - sleptBefore, int(2000 / 16 + 2)) << "the loop woke more often than the display refreshes";
    EXPECT_GE(app->mSleepCount - sleptBefore, 2000 / 17 - 2);
}

TEST_F(MainLoop, RateCheckDropsPacingAfterThreeFastWindowsInARow)
{
    app->mWindowed = false;
    app->mRefreshPacedWanted = true;
    app->mLastRateCheck = platform.clock.NowMs();
    // Drive the update branch directly: each window is 100 updates.
    auto window = [&](uint32_t ms) {
        for (int i = 0; i < 100; ++i) {
            platform.clock.Advance(ms / 100);
            app->mLoopState = ZelkAppBase::LoopState::Decide;
            app->mPendingMs = 100.0;
            app->mUpdatesSinceDraw = 0;
            app->mUpdatedSinceDraw = false;
            app->UpdateFrames(false);
        }
    };
    window(800);
    window(800);
    EXPECT_EQ(app->mFastWindowsInARow, 2);
    window(900); // a slow window resets the count
    EXPECT_EQ(app->mFastWindowsInARow, 0);
    window(500);
    window(500);
    EXPECT_FALSE(app->mRefreshPacedDropped);
    window(500);
    EXPECT_TRUE(app->mRefreshPacedDropped);
}

TEST_F(MainLoop, PresentIsSuppressedWhenNothingWasDrawnWithinASecond)
{
    app->changeEveryUpdate = false;
    app->probe.mDirty = false; // drawn
    const uint32_t start = platform.clock.NowMs();
    app->mLastPresentTime = start;
    app->mNextDrawTime = start;
    const int presents = app->mPresentCount;

    // handed: whether the display handed the window any row; a present a
    // second after the last with nothing drawn shows what the screen shows
    // already, and hands over none.
    struct Case {
        uint32_t advance;
        bool dirty, force;
        bool presented, handed;
    } cases[] = {
        {10, false, false, false, false}, // nothing drawn, 10 ms after the last present
        {10, false, true, true, true},    // forced
        {999, false, false, false, false}, // 999 ms after that present
        {1, false, false, true, false},   // 1000 ms: keep the screen alive
        {5, true, false, true, true},     // something was drawn
    };
    int expected = presents;
    for (const Case& c : cases) {
        platform.clock.Advance(c.advance);
        if (c.dirty)
            app->probe.MarkDirty();
        app->mForcePresent = c.force;
        const int handovers = plat::DirectDrawDevice::Get().presents;
        const bool presented = app->Draw();
        EXPECT_EQ(presented, c.presented) << c.advance;
        EXPECT_EQ(plat::DirectDrawDevice::Get().presents > handovers, c.handed) << c.advance;
        expected += c.presented ? 1 : 0;
        EXPECT_EQ(app->mPresentCount, expected);
    }
}

TEST_F(MainLoop, FramesAreFiftyMillisecondsApartWhileLoading)
{
    std::atomic<bool> release{false};
    app->mLoadingCompleteHandled = false;
    app->loadContent = [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto* display = new PacingDisplay(app.get(), &platform.clock);
    display->mIs3D = false;
    display->Init(app->mMainWindow, app->mWindowed);
    app->AdoptDisplay(std::unique_ptr<DDInterface>(display));
    app->mWidgetManager->mImage = display->GetScreenImage();
    app->StartLoadingThread();
    StepUntil(*app, [&] { return display->presentTimes.size() >= 10; });
    // The first frame is spaced from the draw time before loading began.
    for (size_t i = 2; i < display->presentTimes.size(); ++i)
        EXPECT_GE(display->presentTimes[i] - display->presentTimes[i - 1], 50u);
    EXPECT_EQ(app->loadingCompletes, 0);
    release = true;
    app->WaitForLoadingThread();
    StepUntil(*app, [&] { return app->loadingCompletes > 0; });
    EXPECT_EQ(app->loadingCompletes, 1);
    StepUntil(*app, [&] { return app->mUpdateCount > 50; }, 1000);
    EXPECT_EQ(app->loadingCompletes, 1);
    EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 1.0);
}

TEST_F(MainLoop, LoadingProgress)
{
    struct {
        bool started, handled;
        int total, done;
        double want;
    } cases[] = {
        {false, false, 4, 3, 0.0}, {true, false, 0, 3, 0.0},  {true, false, 4, 3, 0.75},
        {true, false, 4, 5, 1.0},  {true, true, 4, 1, 1.0},
    };
    for (auto& c : cases) {
        app->mLoadingStarted = c.started;
        app->mLoadingCompleteHandled = c.handled;
        app->mLoadingTotal = c.total;
        app->mLoadingDone = c.done;
        EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), c.want);
    }
    app->mLoadingStarted = false;
}

namespace {
struct Tracked : Widget {
    explicit Tracked(int* deletions) : mDeletions(deletions) {}
    ~Tracked() override { ++*mDeletions; }
    int* mDeletions;
};
} // namespace

// A press handler that waits on a nested loop, as a modal dialog's caller
// does; meanwhile an update of that loop closes the pressed widget. The widget
// must outlive its handler: it goes once the stepping is back outside it.
namespace {
struct NestedHandler : Tracked {
    NestedHandler(int* deletions, ZelkAppBase* app) : Tracked(deletions), mApp(app)
    {
        Resize(0, 0, 100, 100);
    }
    void MouseDown(int x, int y, int clickCode) override
    {
        for (int i = 0; i < 50; ++i)
            mApp->AppStep(nullptr);
        deletedInside = *mDeletions;
        handlerDone = true; // a write into this widget after the nested loop
    }
    ZelkAppBase* mApp;
    int deletedInside = -1;
    bool handlerDone = false;
};
} // namespace

TEST_F(MainLoop, DeferredDeletionWaitsForTheHandlersOnTheStack)
{
    int deleted = 0, queuedDeleted = 0;
    auto* pressed = new NestedHandler(&deleted, app.get());
    pressed->mZOrder = 1; // above the probe
    app->mWidgetManager->AddWidget(pressed);
    bool closed = false;
    int deletedInHandler = -1;
    app->onUpdate = [&] {
        if (closed || app->mStepDepth < 2)
            return;
        // Inside the nested loop: close the pressed widget, and queue one more
        // widget that nothing holds.
        closed = true;
        app->mWidgetManager->RemoveWidget(pressed);
        app->SafeDeleteWidget(pressed);
        app->SafeDeleteWidget(pressed); // twice: still deleted once
        app->SafeDeleteWidget(new Tracked(&queuedDeleted));
    };
    platform.windows.Queue().Post({plat::WM_LBUTTONDOWN, 0, plat::InputTranslator::PackPoint(10, 10)});
    platform.clock.Advance(10);
    StepUntil(*app, [&] {
        if (deleted == 0 && pressed->handlerDone)
            deletedInHandler = pressed->deletedInside;
        return deleted > 0;
    }, 2000);
    ASSERT_TRUE(closed) << "the nested loop did not run an update";
    EXPECT_EQ(deletedInHandler, 0); // alive while its handler ran
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(queuedDeleted, 1);
    app->onUpdate = nullptr;
}

TEST_F(MainLoop, ShutdownFromAnotherThreadRunsOnceOnTheMainThread)
{
    std::thread other([&] { app->Shutdown(); });
    other.join();
    EXPECT_EQ(app->shutdowns, 0);
    EXPECT_TRUE(app->mShutdownRequested);
    platform.clock.Advance(10);
    StepUntil(*app, [&] { return app->shutdowns > 0; }, 100);
    app->Shutdown();
    EXPECT_EQ(app->shutdowns, 1);
    EXPECT_EQ(app->shutdownThread, std::this_thread::get_id());
    EXPECT_FALSE(app->AppStep(nullptr)); // stepping has stopped
}

TEST_F(MainLoop, CloseMessageEndsTheLoopAndNothingIsQueuedAfterIt)
{
    platform.windows.Queue().Post({plat::WM_CLOSE, 0, 0});
    platform.windows.Queue().Post({plat::WM_TIMER, 0, 0});
    app->AppStep(nullptr);
    EXPECT_TRUE(app->mShuttingDown);
    EXPECT_EQ(app->shutdowns, 1);
}

TEST(EmptyApplication, RunsForSimulatedSecondsAndEndsCleanly)
{
    plat::NullPlatform platform;
    platform.debug.StartCapture();
    {
        TestApp app;
        app.mLoadingThreadWanted = true;
        platform.clock.onSleep = [&](uint32_t) {
            // Sleeping gives the loading thread the processor: in simulated
            // time, let it finish before time moves on.
            while (app.mLoadingStarted && !app.mLoadingFinished)
                std::this_thread::yield();
            if (platform.clock.NowMs() >= 5000)
                platform.windows.Queue().Post({plat::WM_CLOSE, 0, 0});
        };
        app.Init();
        app.Start();
        platform.clock.onSleep = nullptr;
        EXPECT_EQ(app.shutdowns, 1);
        EXPECT_EQ(app.loadingCompletes, 1);
        EXPECT_NEAR(app.mUpdateCount, 500, 5);
    }
    std::string out = platform.debug.StopCapture();
    for (const char* line : {"Seconds       = 5", "Sleep Count   = ", "Update Count  = ", "Draw Count    = ",
                             "Draw Time     = ", "Screen Blt    = ", "Resource Loading Time: "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// Windowed, nothing paces the loop by the display: updates keep their 10 ms
// step, and a frame comes at most once per refresh of the display (16 ms at
// 60 Hz), since one drawn sooner is never seen. The loop sleeps (and wakes)
// once a refresh, not once an update: the updates owed run in a row.
TEST_F(MainLoop, WindowedFramesComeAtMostOncePerRefreshWhileUpdatesKeepTheirStep)
{
    app->SwitchScreenMode(true, false, true);
    ASSERT_TRUE(app->mWindowed);
    ASSERT_EQ(app->mDDInterface.load()->mMillisecondsPerFrame, 16);
    app->AdvanceClock();
    const uint32_t t0 = platform.clock.NowMs();
    const int before = app->mUpdateCount;
    app->drawCalls.clear();
    std::vector<uint32_t> presents;
    const int presented = app->mPresentCount;
    const int sleptBefore = app->mSleepCount;
    StepUntil(*app, [&] {
        if (app->mPresentCount - presented > int(presents.size()))
            presents.push_back(platform.clock.NowMs());
        return platform.clock.NowMs() - t0 >= 2000;
    });
    EXPECT_NEAR(app->mUpdateCount - before, 200, 2);
    EXPECT_LE(app->mSleepCount - sleptBefore, int(2000 / 16 + 2)) << "the loop woke more often than the display refreshes";
    ASSERT_GE(presents.size(), 2u);
    EXPECT_LE(presents.size(), 2000u / 16u + 1u);
    EXPECT_GE(presents.size(), 2000u / 32u);
    for (size_t i = 1; i < presents.size(); ++i)
        EXPECT_GE(presents[i] - presents[i - 1], 16u) << "frames " << i - 1 << " and " << i;
}

namespace {

// The refresh of a display at 60 Hz that a time falls in, counted from the
// test's start (a whole second of the clock: the frames' schedule counts
// from one), and whether the time is the refresh's own (its time rounded up
// to the clock's millisecond).
int RefreshOf(uint32_t t) { return int(int64_t(t - 1000) * 60 / 1000); }
bool OnARefresh(uint32_t t) { return int64_t(t - 1000) * 60 % 1000 < 60; }

// The display stand-in's refresh rate for a while.
struct RefreshRateFor {
    explicit RefreshRateFor(int rate) { plat::DirectDrawDevice::Get().config.refreshRate = rate; }
    ~RefreshRateFor() { plat::DirectDrawDevice::Get().config.refreshRate = 60; }
};

} // namespace

// Windowed, the frames keep to a fixed schedule of the display's refreshes.
// A wake that comes late shows its frame late, and the frames after it come
// at their own refreshes as before; one later than a whole refresh leaves
// the refreshes it missed unshown instead of showing frames in a row to
// catch up. Meanwhile the updates keep their step.
TEST_F(MainLoop, WindowedFramesKeepToTheRefreshScheduleThroughALateWake)
{
    struct Case {
        const char* what;
        uint32_t lateBy;
        int lost; // refreshes no frame was shown at
    } cases[] = {
        {"no wake late", 0, 0},
        {"a wake 5 ms late", 5, 0},
        {"a wake 40 ms late", 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        app->SwitchScreenMode(true, false, true);
        ASSERT_TRUE(app->mWindowed);
        ASSERT_EQ(app->mDDInterface.load()->mRefreshRate, 60);
        const uint32_t settled = platform.clock.NowMs() + 100;
        StepUntil(*app, [&] { return platform.clock.NowMs() >= settled; });

        std::vector<uint32_t> presents;
        size_t lateFrame = 0;
        platform.clock.onSleep = [&](uint32_t) {
            if (lateFrame == 0 && presents.size() == 30 && c.lateBy > 0) {
                lateFrame = presents.size();
                platform.clock.Advance(c.lateBy);
            }
        };
        const uint32_t t0 = platform.clock.NowMs();
        const int before = app->mUpdateCount;
        const int presented = app->mPresentCount;
        StepUntil(*app, [&] {
            if (app->mPresentCount - presented > int(presents.size()))
                presents.push_back(platform.clock.NowMs());
            return platform.clock.NowMs() - t0 >= 2000;
        });
        platform.clock.onSleep = nullptr;
        const uint32_t elapsed = platform.clock.NowMs() - t0;
        EXPECT_NEAR(app->mUpdateCount - before, int(elapsed / 10), 1);
        ASSERT_GE(presents.size(), 60u);
        EXPECT_EQ(lateFrame > 0, c.lateBy > 0);
        for (size_t i = 0; i < presents.size(); ++i) {
            if (i != lateFrame || c.lateBy == 0)
                EXPECT_TRUE(OnARefresh(presents[i])) << "frame " << i << " at " << presents[i];
            // Never two frames in one refresh.
            if (i > 0)
                EXPECT_GT(RefreshOf(presents[i]), RefreshOf(presents[i - 1])) << "frames " << i - 1 << " and " << i;
        }
        // A frame at every refresh but those the late wake missed.
        const int spanned = RefreshOf(presents.back()) - RefreshOf(presents.front()) + 1;
        EXPECT_EQ(int(presents.size()), spanned - c.lost);
    }
}

// Full screen, after a frame that showed nothing new the loop sleeps to the
// next refresh, and the flip of the next frame waits for a refresh: a change
// is shown at the first refresh more than a quarter refresh after the update
// that made it was due, not one refresh later (a frame drawn as the refresh
// comes misses it). At 60 Hz and 100 updates a second the updates fall at five
// points of the refreshes' 50 ms cycle: the change after a still spell comes
// at each of them in turn.
TEST_F(MainLoop, FullScreenAChangeAfterAStillSpellIsShownAtTheRefreshAfterIt)
{
    const uint32_t lead = 1000 / 60 / 4;
    for (uint32_t update = 0; update < 5; ++update) {
        SCOPED_TRACE("the change at update " + std::to_string(update) + " of the cycle");
        SetUp();
        app->mRefreshPacedWanted = true;
        app->SwitchScreenMode(false, false, true);
        ASSERT_FALSE(app->mWindowed);
        app->changeEveryUpdate = false;
        StepUntil(*app, [&] { return app->mDrawSkipped; });
        ASSERT_TRUE(app->mDrawSkipped);

        // A while ahead, the first refresh of a 50 ms cycle; the change comes
        // with the first update due at or after its update-th 10 ms.
        uint32_t cycle = platform.clock.NowMs() + 100;
        while (RefreshOf(cycle) % 3 != 0 || !OnARefresh(cycle))
            ++cycle;
        const uint32_t changeFrom = cycle + 10 * update;
        uint32_t due = 0;
        app->onUpdate = [&] {
            const uint32_t thisDue = platform.clock.NowMs() - uint32_t(std::lround(app->mPendingMs - 10.0));
            if (due == 0 && thisDue + 10 >= changeFrom) {
                due = thisDue + 10;
                app->changeEveryUpdate = true;
            }
        };
        const int presented = app->mPresentCount;
        StepUntil(*app, [&] { return app->mPresentCount > presented; });
        app->onUpdate = nullptr;
        ASSERT_GT(app->mPresentCount, presented);
        ASSERT_NE(due, 0u);
        const uint32_t shown = platform.clock.NowMs();
        uint32_t latest = due + lead + 1;
        while (!OnARefresh(latest))
            ++latest;
        EXPECT_TRUE(OnARefresh(shown)) << shown;
        EXPECT_LE(shown, latest) << "due at " << due << ", shown at " << shown;
    }
}

// The day's clock: whatever the frames (quick ones, slow ones that miss a
// refresh or two each, a frame now and then that stalls, a display that
// refreshes faster), in both screen modes, the updates keep to the clock,
// one every 10 ms, and the smooth steps handed on add up to as many update
// periods; never more frames come than the display shows.
TEST_F(MainLoop, UpdatesKeepToTheClockWhateverTheFramesInBothScreenModes)
{
    struct Case {
        const char* what;
        int rate;
        uint32_t drawMs;
        int stallEvery;
        uint32_t stallMs;
    } cases[] = {
        {"60 Hz, quick frames", 60, 0, 0, 0},
        {"60 Hz, frames of 25 ms", 60, 25, 0, 0},
        {"60 Hz, frames of 40 ms", 60, 40, 0, 0},
        {"60 Hz, a frame of 120 ms in every 25", 60, 3, 25, 120},
        {"75 Hz, frames of 14 ms", 75, 14, 0, 0},
        {"100 Hz, quick frames", 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool windowed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (windowed ? ", windowed" : ", full screen"));
            SetUp();
            const RefreshRateFor display(c.rate);
            app->mRefreshPacedWanted = true;
            app->SwitchScreenMode(windowed, false, true);
            ASSERT_EQ(app->mWindowed, windowed);
            ASSERT_EQ(app->mRefreshRate, c.rate);
            int draws = 0;
            app->onDraw = [&] {
                ++draws;
                platform.clock.Advance(c.stallEvery > 0 && draws % c.stallEvery == 0 ? c.stallMs : c.drawMs);
            };
            const uint32_t settled = platform.clock.NowMs() + 200;
            StepUntil(*app, [&] { return platform.clock.NowMs() >= settled; }, 1000000);

            const uint32_t t0 = platform.clock.NowMs();
            const int before = app->mUpdateCount;
            const double fractions = app->probe.fractions;
            const int presented = app->mPresentCount;
            StepUntil(*app, [&] { return platform.clock.NowMs() - t0 >= 5000; }, 1000000);
            const uint32_t elapsed = platform.clock.NowMs() - t0;
            const int updates = app->mUpdateCount - before;
            // What a stall owes may be still to run at the end.
            const int owed = int(c.stallMs / 10) + 1;
            EXPECT_NEAR(updates, int(elapsed / 10), owed);
            EXPECT_NEAR(app->probe.fractions - fractions, updates, owed + 1);
            // Never more frames than the display shows.
            EXPECT_LE(app->mPresentCount - presented, int(elapsed * uint32_t(c.rate) / 1000) + 1);
            app->onDraw = nullptr;
        }
    }
}

// A frame whose changed rows lie in several runs is handed to the window
// once, in both screen modes: handed over run by run, each run would wake
// the thread that shows frames.
TEST_F(MainLoop, AFrameOfSeveralRunsOfRowsIsHandedToTheWindowOnce)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        app->SwitchScreenMode(windowed, false, true);
        ASSERT_EQ(app->mWindowed, windowed);
        std::vector<RowSpan> runs;
        for (int top : {10, 200, 580}) {
            RowSpan run;
            run.Add(top, top + 8);
            AddRows(runs, run);
        }
        ASSERT_EQ(runs.size(), 3u);
        ColumnSpan columns;
        columns.Add(0, 800);
        // The window's first frame goes whole.
        app->PresentRows(runs, columns);
        const int handed = platform.windows.handOvers, presents = platform.windows.presentCount;
        app->PresentRows(runs, columns);
        EXPECT_GT(platform.windows.presentCount, presents) << "nothing was presented";
        EXPECT_EQ(platform.windows.handOvers - handed, 1);
        // A present of its own, outside a frame, is handed over at once.
        const int alone = platform.windows.handOvers;
        runs.resize(1);
        app->PresentRows(runs, columns);
        EXPECT_EQ(platform.windows.handOvers - alone, 1);
    }
}
