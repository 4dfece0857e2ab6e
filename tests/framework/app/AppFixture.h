#pragma once
// An application on the null platform, in simulated time, with hooks that let
// a test see what the main loop does.
#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDInterface.h"
#include "framework/sound/MusicInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/NullPlatform.h"
#include "platform/clock/Clock.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A music interface that remembers the master volume it was given last, and
// says a fade runs when a test says so.
class RecordingMusic : public Zelk::MusicInterface {
public:
    void SetVolume(double volume) override { mVolume = volume; }
    bool IsFading() const override { return mFading; }
    double mVolume = -1.0;
    bool mFading = false;
};

// A top-level widget over the whole drawing area (and well beyond, so that
// negative positions reach it too) that holds the focus, writes down the
// input that reaches it, and changes at every update when asked to (else,
// when asked, its update rests).
class ProbeWidget : public Zelk::Widget {
public:
    ProbeWidget()
    {
        Resize(-100000, -100000, 200000, 200000);
        mWantsFocus = true;
    }
    void Update() override
    {
        Zelk::Widget::Update();
        if (changeEveryUpdate)
            MarkDirty();
        mUpdateRests = restsWhenStill && !changeEveryUpdate;
    }
    void MouseMove(int x, int y) override { LogMouse(); }
    void MouseDrag(int x, int y) override { LogMouse(); }
    void MouseDown(int x, int y, int clickCode) override { events.push_back("down " + std::to_string(clickCode)); }
    void MouseUp(int x, int y, int clickCode) override { events.push_back("up " + std::to_string(clickCode)); }
    void MouseWheel(int delta) override { events.push_back("wheel " + std::to_string(delta)); }
    void MouseLeave() override { events.push_back("exit"); }
    void KeyDown(int key) override { events.push_back("keydown " + std::to_string(key)); }
    void KeyUp(int key) override { events.push_back("keyup " + std::to_string(key)); }
    void KeyChar(wchar_t c) override { events.push_back("char " + std::to_string(int(c))); }
    void MarkAllDirty() override
    {
        events.push_back("markalldirty");
        Zelk::Widget::MarkAllDirty();
    }
    void Refresh() override { events.push_back("refresh"); }
    void UpdateFraction(float fraction) override { fractions += fraction; }

    bool changeEveryUpdate = true;
    double fractions = 0.0; // the smooth steps handed on, in update periods
    bool restsWhenStill = false;
    std::vector<std::string> events;

private:
    // The manager's mouse position: the one the window procedure handed on.
    void LogMouse()
    {
        events.push_back("move " + std::to_string(mWidgetManager->mLastMouseX) + "," +
                         std::to_string(mWidgetManager->mLastMouseY));
    }
};

class TestApp : public Zelk::ZelkAppBase {
public:
    std::unique_ptr<Zelk::MusicInterface> CreateMusicInterface(plat::WindowHandle window) override
    {
        return std::make_unique<RecordingMusic>();
    }
    double MusicVolumePassedOn() const { return Music().mVolume; }
    RecordingMusic& Music() const { return *static_cast<RecordingMusic*>(mMusicInterface.get()); }
    TestApp()
    {
        mProdName = "TestProduct";
        mRegKey = "Test Co\\Test Game";
        mLoadingThreadWanted = false;
        mWidgetManager->AddWidget(&probe);
        mWidgetManager->SetFocus(&probe);
    }
    ~TestApp() override { mWidgetManager->RemoveWidget(&probe); }
    void UpdateWidgets() override
    {
        probe.changeEveryUpdate = changeEveryUpdate;
        Zelk::ZelkAppBase::UpdateWidgets();
        if (onUpdate)
            onUpdate();
    }
    bool Draw() override
    {
        drawCalls.push_back(mUpdateCount);
        if (onDraw)
            onDraw();
        return Zelk::ZelkAppBase::Draw();
    }
    // The seams for the faults of frame pacing the main loop's tests must
    // catch: ZELK_FAULT_FRAMES_FROM_PRESENT=1 waits for a frame a whole
    // millisecond period counted from the last present;
    // ZELK_FAULT_WAKE_AT_REFRESH=1 has the full-screen loop that sleeps to
    // the next refresh wake at the refresh itself, too late for the frame it
    // draws then;
    // ZELK_FAULT_UPDATES_FOLLOW_FRAMES=1 lets the updates have one refresh
    // period of time for each frame shown instead of the clock's time;
    // ZELK_FAULT_SMOOTH_STEP_A_REFRESH=1 moves the smooth step on by one
    // refresh period at each hand-over, whatever the time it was handed.
    int FrameWait(uint32_t now) const override
    {
        const Zelk::DDInterface* dd = mDDInterface;
        if (!Fault("ZELK_FAULT_FRAMES_FROM_PRESENT") || !dd)
            return Zelk::ZelkAppBase::FrameWait(now);
        const uint32_t since = now - mLastPresentTime, period = uint32_t(dd->mMillisecondsPerFrame);
        return since < period ? int(period - since) : 0;
    }
    int NextRefreshWait(uint32_t now) const override
    {
        const Zelk::DDInterface* dd = mDDInterface;
        if (Fault("ZELK_FAULT_WAKE_AT_REFRESH") && dd && dd->mMillisecondsPerFrame > 0)
            return mFrameSchedule.WaitForNextRefresh(now);
        if (!Fault("ZELK_FAULT_FRAMES_FROM_PRESENT") || !dd)
            return Zelk::ZelkAppBase::NextRefreshWait(now);
        const uint32_t period = uint32_t(dd->mMillisecondsPerFrame);
        return int(period - (now - mLastPresentTime) % period);
    }
    void PassUpdateFraction(float fraction) override
    {
        if (Fault("ZELK_FAULT_SMOOTH_STEP_A_REFRESH"))
            fraction = float(1000.0 / (mUpdatePeriod * (mRefreshRate > 0 ? mRefreshRate : 60)));
        Zelk::ZelkAppBase::PassUpdateFraction(fraction);
    }
    uint32_t AccountingTime() const override
    {
        if (!Fault("ZELK_FAULT_UPDATES_FOLLOW_FRAMES"))
            return Zelk::ZelkAppBase::AccountingTime();
        return mStartClock + uint32_t(int64_t(mPresentCount) * 1000 / (mRefreshRate > 0 ? mRefreshRate : 60));
    }
    static bool Fault(const char* name)
    {
        const char* value = std::getenv(name);
        return value && *value && std::string(value) != "0";
    }
    void OnShutdown() override
    {
        ++shutdowns;
        shutdownThread = std::this_thread::get_id();
    }
    void OnLoadingComplete() override { ++loadingCompletes; }
    void LoadContent() override
    {
        if (loadContent)
            loadContent();
    }
    void OnInstanceNotify(uintptr_t a, intptr_t b) override
    {
        notifies.push_back({a, b});
        Zelk::ZelkAppBase::OnInstanceNotify(a, b);
    }

    ProbeWidget probe;
    bool changeEveryUpdate = true;
    std::function<void()> onUpdate;
    std::function<void()> onDraw; // inside each Draw, before the frame is drawn
    uint32_t mStartClock = plat::TimeGetTime();
    std::function<void()> loadContent;
    std::vector<int> drawCalls; // update count at each Draw call
    int shutdowns = 0;
    std::thread::id shutdownThread;
    int loadingCompletes = 0;
    std::vector<std::pair<uintptr_t, intptr_t>> notifies;
};

// A display whose present can pace itself to a refresh rate (as a flip that
// waits for the vertical blank does) and records when frames were shown.
class PacingDisplay : public Zelk::DDInterface {
public:
    explicit PacingDisplay(Zelk::ZelkAppBase* app, plat::NullClock* clock) : DDInterface(app), mClock(clock) {}
    bool Redraw(const Zelk::Rect* dirty) override
    {
        if (pace) {
            // wait for the next refresh boundary
            double period = 1000.0 / mRefreshRate;
            double now = mClock->NowMs() - origin;
            double next = (std::floor(now / period) + 1.0) * period;
            uint32_t wait = uint32_t(std::ceil(next - now));
            mClock->Advance(wait);
        }
        presentTimes.push_back(mClock->NowMs());
        return DDInterface::Redraw(dirty);
    }
    bool pace = false;
    uint32_t origin = 0;
    std::vector<uint32_t> presentTimes;

private:
    plat::NullClock* mClock;
};

class AppTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Zelk::gScreenSaverPause = false;
        Zelk::gSurfacesLost = false;
        Zelk::gLastScreenSaverCheck = 0;
        Zelk::gScreenSaverActive = true;
        Zelk::gScreenSaverThreshold = 60000;
    }
    plat::NullPlatform platform;
};
