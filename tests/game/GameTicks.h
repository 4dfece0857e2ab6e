#pragma once
// One tick of the game in a test, as the main loop makes it when it does not
// pace itself: one update, then the smooth step of a whole update period
// (fraction 1.0). A test ticks what it holds: the office world's objects
// alone, a widget (the office screen) or the widget manager with every
// widget in it, or the whole application with the null platform's window
// and clock. The office world's objects step by what their world's update
// hands them: the day's step while it runs; a test without a day hands
// kTickSeconds.
#include "framework/app/ZelkAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "game/world/OfficeWorld.h"
#include "platform/NullPlatform.h"

#include <gtest/gtest.h>

namespace gametest {

// The application through Init, its loading thread and the update that
// completes the loading, as the main loop starts it.
inline void StartThroughLoading(Zelk::ZelkAppBase& app)
{
    app.Init();
    app.StartLoadingThread();
    app.WaitForLoadingThread();
    app.UpdateOnce();
    EXPECT_TRUE(app.mLoadingCompleteHandled);
}

// The game time of one update: 10 ms.
constexpr float kTickSeconds = 0.01f;

// The office world's objects: every update by the step, then every smooth
// step.
inline void TickWorld(OfficeWorld& world, float step = kTickSeconds)
{
    world.Update(step);
    world.UpdateSmooth(1.0f);
}

// A widget as the widget manager steps it.
template <class Widget>
void TickWidget(Widget& widget)
{
    widget.Update();
    widget.UpdateF(1.0f);
}

// Every widget of the manager.
inline void TickWidgets(Zelk::WidgetManager& widgets)
{
    widgets.UpdateFrame();
    widgets.UpdateFrameFraction(1.0f);
}

// The application as its main loop steps it: the window's messages, the
// queued ones, one update, the smooth step, and 10 ms on the null clock.
inline void TickApp(Zelk::ZelkAppBase& app, plat::NullPlatform& platform)
{
    app.PumpWindowMessages();
    app.DispatchQueuedMessage(false);
    app.UpdateOnce();
    app.PassUpdateFraction(1.0f);
    platform.clock.Advance(10);
}

// n ticks made by tick.
template <class Tick>
void Ticks(int n, Tick&& tick)
{
    for (int i = 0; i < n; ++i)
        tick();
}

// Ticks while the condition holds (asked before every tick), at most limit;
// the ticks made.
template <class Condition, class Tick>
int TicksWhile(Condition&& condition, int limit, Tick&& tick)
{
    int ticks = 0;
    while (condition() && ticks < limit) {
        tick();
        ++ticks;
    }
    return ticks;
}

// Ticks until done holds (asked before every tick and after the last), at
// most limit; whether it held.
template <class Done, class Tick>
bool TickUntil(Done&& done, int limit, Tick&& tick)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        tick();
    }
    return done();
}

} // namespace gametest
