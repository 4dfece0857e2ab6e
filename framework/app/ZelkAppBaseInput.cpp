// The window procedure, the input queue and its dispatch, focus, cursors and
// the screen-saver idle pause.
#include "framework/app/AppCursors.h"
#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace Zelk {

// Turns window messages into widget events in two stages. PumpWindowMessages feeds WindowProc,
// which answers some messages at once, tracks activation, Ctrl and Alt, and puts input and window
// changes into mMessageQueue. DispatchQueuedMessage later takes them oldest first, records them
// for a demo and passes them on to the widgets; while a demo plays it discards them, apart from a
// close. Focus is derived from mActive and mMinimized, and UpdateCursor picks the pointer from the
// shared cursor state. CheckScreenSaverIdle sets gScreenSaverPause shortly before the system's
// screen saver is due.
uint32_t gScreenSaverThreshold = 60000;
bool gScreenSaverActive = true;
uint32_t gLastScreenSaverCheck = 0;

namespace {

constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_QUERYOPEN = 0x0013;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uintptr_t SC_SCREENSAVE = 0xF140;
constexpr uintptr_t SC_MONITORPOWER = 0xF170;
uint32_t gLastMonitorPowerRequest = 0;

// True for messages that WindowProc puts off to mMessageQueue. A type added here also needs a case
// in DispatchQueuedMessage, whose switch otherwise lets it fall through without effect.
bool IsQueuedMessage(uint32_t m)
{
    switch (m) {
    case plat::WM_MOVE: case plat::WM_SIZE: case plat::WM_CLOSE: case plat::WM_SYSCOLORCHANGE:
    case plat::WM_ACTIVATEAPP: case plat::WM_DISPLAYCHANGE: case plat::WM_KEYDOWN: case plat::WM_KEYUP:
    case plat::WM_CHAR: case plat::WM_SYSKEYDOWN: case plat::WM_SYSKEYUP: case plat::WM_TIMER:
    case plat::WM_MOUSEWHEEL:
        return true;
    default:
        return m >= plat::WM_MOUSEMOVE && m <= plat::WM_MBUTTONUP;
    }
}

// The words are signed, as a captured mouse can be left of or above the client area: 0xFFFF gives
// -1, not 65535.
int16_t LowWord(intptr_t v) { return int16_t(uint16_t(uintptr_t(v) & 0xFFFF)); }
int16_t HighWord(intptr_t v) { return int16_t(uint16_t((uintptr_t(v) >> 16) & 0xFFFF)); }

} // namespace

void ZelkAppBase::PumpWindowMessages()
{
    // Window messages belong to the main thread: another thread that steps
    // the application (a loading screen) finds none.
    if (std::this_thread::get_id() != mMainThreadId.load())
        return;
    plat::WindowSystem* windows = plat::Get().windows;
    if (!windows)
        return;
    plat::WindowMessage msg;
    // The flag is tested before each message because WindowProc itself can call Shutdown, on
    // WM_ENDSESSION; what is left then stays unread.
    while (!mShuttingDown && windows->Queue().Peek(msg))
        WindowProc(mMainWindow, msg);
}

// First stage, run as a message arrives. The return value is the answer to the window system;
// queued messages get 0 here and take most of their effect in DispatchQueuedMessage.
intptr_t ZelkAppBase::WindowProc(plat::WindowHandle window, const plat::WindowMessage& msg)
{
    plat::WindowSystem* windows = plat::Get().windows;
    const uint32_t m = msg.message;

    switch (m) {
    case plat::WM_DESTROY:
        DebugPrint("DESTROYED HWND: %d\r\n", int(window));
        return 0;
    case WM_ENABLE:
        mWindowDisabled = msg.wParam == 0;
        return 0;
    case plat::WM_PAINT:
        // Painting outside the main loop, before initialization or after a crash is ignored rather
        // than put off.
        if (mInitialized && !mCrashed && mInMainLoop)
            PresentFrame(nullptr);
        return 0;
    case WM_QUERYOPEN:
        return IsEnabled() ? 1 : 0;
    case WM_ERASEBKGND:
        // Nonzero says the background is dealt with, so it is not cleared before the frame is
        // drawn over it.
        return 1;
    case WM_ENDSESSION:
        Shutdown();
        return 0;
    case plat::WM_SETCURSOR:
        if (!mCrashed)
            UpdateCursor();
        return 1;
    case WM_NCLBUTTONDOWN:
        // A drag of the caption is over: no catch-up for the time it took.
        mLastClockTime = plat::TimeGetTime();
        mPendingMs = 0.0;
        return 0;
    case plat::WM_SYSCHAR:
        return OnSysChar(int(msg.wParam)) ? 0 : 1;
    case plat::WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system itself, so they are masked
        // off before comparing. 0 swallows the command: no screen saver starts during loading or
        // in full screen.
        if ((msg.wParam & 0xFFF0) == SC_SCREENSAVE)
            return (!mLoadingCompleteHandled || !mWindowed) ? 0 : 1;
        if ((msg.wParam & 0xFFF0) == SC_MONITORPOWER) {
            gLastMonitorPowerRequest = plat::GetTickCount();
            return (!mAllowMonitorPowerOff || !mLoadingCompleteHandled) ? 0 : 1;
        }
        return 1;
    default:
        break;
    }

    if (IsQueuedMessage(m)) {
        // Activation is noted on arrival, ahead of the queue, so ApplyActivation sees the newest
        // state even if older messages still wait. During playback only the demo's own record sets
        // mActive.
        if (m == plat::WM_ACTIVATEAPP && window == mMainWindow && !mPlayingDemo)
            mActive = msg.wParam != 0;
        // While this flag is set queued types are dropped, closes included; only the activation
        // above has been noted.
        if (mGDISurfaceShown)
            return 0;
        const bool press = m == plat::WM_KEYDOWN || m == plat::WM_SYSKEYDOWN;
        const bool release = m == plat::WM_KEYUP || m == plat::WM_SYSKEYUP;
        if (press || release) {
            // Ctrl and Alt are followed here because OnKeyHook runs on arrival, while the widget
            // manager's key table changes only when the queue is dispatched.
            if (msg.wParam == plat::VK_CONTROL)
                mCtrlDown = press;
            else if (msg.wParam == plat::VK_MENU)
                mAltDown = press;
            // A key the hook takes goes no further: it is not queued, and so not recorded either.
            if (press && OnKeyHook(int(msg.wParam), mCtrlDown, mAltDown))
                return 0;
        }
        if (mPlayingDemo)
            HandlePlaybackInput(msg);
        bool queue = true;
        // Nothing is queued behind a close. Timer messages merge only when adjacent: timer, timer
        // becomes one, but timer, move, timer keeps both, so the order against input holds.
        if (!mMessageQueue.empty()) {
            const uint32_t last = mMessageQueue.back().message;
            if (last == plat::WM_CLOSE)
                queue = false;
            else if (m == plat::WM_TIMER && last == plat::WM_TIMER)
                queue = false;
        }
        // One refresh serves for both kinds of change, so the whole queue is searched, not just
        // its end.
        if (queue && (m == plat::WM_SYSCOLORCHANGE || m == plat::WM_DISPLAYCHANGE)) {
            for (const plat::WindowMessage& q : mMessageQueue)
                if (q.message == plat::WM_SYSCOLORCHANGE || q.message == plat::WM_DISPLAYCHANGE)
                    queue = false;
        }
        if (queue)
            mMessageQueue.push_back(msg);

        // Set on arrival; mMinimized follows only when the message is dispatched.
        if (m == plat::WM_SIZE)
            mMinimizedBySize = msg.wParam == plat::SIZE_MINIMIZED;
        if (m == plat::WM_SYSKEYDOWN) {
            // Alt+F4 asks the window to close, as the desktop's own handling
            // does; no other Alt key does anything by itself.
            if (msg.wParam == plat::VK_F4 && windows)
                windows->Queue().Post({plat::WM_CLOSE, 0, 0});
            return 0;
        }
        if (m == plat::WM_CLOSE) {
            if (msg.wParam == plat::kCloseUnattended)
                mClosedUnattended = true;
            // The hook runs for a close even when the message was not queued again; the shutdown
            // itself waits for the dispatch.
            OnCloseRequest();
            return 0;
        }
        return 0;
    }

    // Zero means no notify message is set, so a message numbered 0 must not match it.
    if (m == mNotifyMessage && mNotifyMessage != 0) {
        OnInstanceNotify(msg.wParam, msg.lParam);
        return 0;
    }
    return 0;
}

// Second stage: handles one message, or with onlyOne false all of them, including those added
// meanwhile. Returns whether messages are left.
bool ZelkAppBase::DispatchQueuedMessage(bool onlyOne)
{
    if (mMessageQueue.empty())
        return false;
    plat::WindowSystem* windows = plat::Get().windows;
    do {
        // Copied and removed before handling, because a handler may add to the queue or dispatch
        // from it again, and a reference to its front would not survive that.
        const plat::WindowMessage msg = mMessageQueue.front();
        mMessageQueue.pop_front();
        // The window's timer, every update period, does nothing but watch
        // for a pending address's answer.
        if (msg.message != plat::WM_TIMER || mUrlPending)
            ++mMessagesHandled;
        // Recorded before it is handled, so that records its handler writes, such as the mouse
        // entering, follow it in the stream.
        if (mRecordingDemo && !mShuttingDown)
            RecordQueuedMessage(msg);
        if (mPlayingDemo) {
            // Only the demo drives the program; closing it still works.
            if (msg.message == plat::WM_CLOSE) {
                // Set before Shutdown: from here on the hooks that replay outside values leave the
                // demo stream alone, so saving settings on the way out takes no records.
                mDemoCloseSeen = true;
                Shutdown();
            }
            // In a do-while this goes to the loop condition, so onlyOne still ends the loop after
            // one message.
            continue;
        }
        const uint32_t m = msg.message;
        switch (m) {
        case plat::WM_MOVE:
            // Only the place of a normal window is remembered; a minimized or full-screen one
            // reports positions that are no use for reopening it.
            if (mWindowedWanted && windows && mMainWindow && !windows->IsMinimized(mMainWindow)) {
                mPreferredX = LowWord(msg.lParam);
                mPreferredY = HighWord(msg.lParam);
            }
            break;
        case plat::WM_SIZE:
            if (!mShuttingDown) {
                const bool minimized = msg.wParam == plat::SIZE_MINIMIZED;
                // Muting and repainting follow a real change only; a plain resize reaches neither.
                if (minimized != mMinimized) {
                    mMinimized = minimized;
                    if (minimized) {
                        if (mMuteOnLostFocus)
                            Mute(true);
                    } else {
                        if (mMuteOnLostFocus)
                            Unmute(true);
                        mWidgetManager->MarkAllDirty();
                    }
                }
                // Must come after mMinimized is updated, since focus is worked out from it.
                UpdateFocusState();
                // Maximizing is taken as a request for full screen.
                if (msg.wParam == plat::SIZE_MAXIMIZED)
                    SetWindowedMode(false);
            }
            break;
        case plat::WM_SYSCOLORCHANGE:
        case plat::WM_DISPLAYCHANGE:
            mWidgetManager->RefreshTree();
            mWidgetManager->MarkAllDirty();
            break;
        case plat::WM_ACTIVATEAPP:
            if (!mCrashed && !mShuttingDown)
                ApplyActivation();
            break;
        case plat::WM_KEYDOWN:
        case plat::WM_SYSKEYDOWN: {
            // The time of the last handled timer message stands in for the clock, so it can lag
            // slightly behind the real moment of the input.
            mLastInputTime = mLastTimerTick;
            const int key = int(msg.wParam);
            // Alt+Enter switches between window and full screen. If either mode is forced, the key
            // carries on as an ordinary one.
            if (key == plat::VK_RETURN && m == plat::WM_SYSKEYDOWN) {
                if (!mFullScreenForced && !mWindowedForced) {
                    SetWindowedMode(!mWindowedWanted);
                    // The key releases may get lost in the switch, which would leave Alt held down
                    // for good.
                    ClearKeyState();
                    break;
                }
            }
            // The manager's table holds the keys as of this message in the queue, whereas
            // mCtrlDown and mAltDown may already be ahead. The D itself still goes on to the
            // handlers below.
            if (key == 'D' && mWidgetManager->mKeyDown[plat::VK_CONTROL] && mWidgetManager->mKeyDown[plat::VK_MENU])
                mDebugKeysEnabled = !mDebugKeysEnabled;
            if (mDebugKeysEnabled && OnDebugKey(key))
                break;
            mWidgetManager->KeyDown(key);
            break;
        }
        case plat::WM_KEYUP:
        case plat::WM_SYSKEYUP:
            mLastInputTime = mLastTimerTick;
            mWidgetManager->KeyUp(int(msg.wParam));
            break;
        case plat::WM_CHAR:
            mLastInputTime = mLastTimerTick;
            mWidgetManager->KeyChar(wchar_t(msg.wParam & 0xFFFF));
            break;
        case plat::WM_TIMER:
            if (!mCrashed && mInMainLoop) {
                const uint32_t t = plat::GetTickCount();
                // A gap of over 500 ms means the program was held up, so the wait for the address
                // starts afresh. With ticks at 1000 and 4000, no verdict falls until after 9000.
                // The unsigned differences stay right when the tick count wraps.
                if (t - mLastTimerTick > 500)
                    mTimerResumeTick = t;
                mLastTimerTick = t;
                if (mUrlPending && t - mTimerResumeTick > 5000) {
                    // Out of focus after 8 seconds counts as opened, as another program has come
                    // to the front; still in front after 12 seconds counts as failed.
                    const uint32_t d = t - mUrlRequestTick;
                    if (d > 8000 && !mActive)
                        OnUrlOpened(mPendingUrl);
                    else if (d > 12000 && mActive)
                        OnUrlOpenFailed(mPendingUrl);
                }
                int x = 0, y = 0;
                const bool inside = windows && mMainWindow && windows->MouseInClient(mMainWindow, x, y);
                // Leaving the window brings no queued message, so the timer polls for it. Entering
                // is noticed here or by the first mouse message, whichever comes first.
                if (inside != mMouseIn) {
                    if (mRecordingDemo && !mShuttingDown)
                        RecordMouseInWindow(inside);
                    if (!inside) {
                        mWidgetManager->RemapMouse(x, y);
                        mWidgetManager->MouseExit();
                    }
                    mMouseIn = inside;
                    UpdateCursor();
                }
            }
            break;
        case plat::WM_MOUSEWHEEL: {
            // The high word holds the signed travel, 120 to a notch: 240 gives 2, -120 gives -1,
            // and less than a full notch gives 0.
            const int delta = int(int8_t(HighWord(intptr_t(msg.wParam)) / 120));
            mWidgetManager->MouseWheel(delta);
            break;
        }
        case plat::WM_CLOSE:
            mDemoCloseSeen = true;
            Shutdown();
            break;
        default:
            if (m >= plat::WM_MOUSEMOVE && m <= plat::WM_MBUTTONUP && !mCrashed) {
                int x = LowWord(msg.lParam), y = HighWord(msg.lParam);
                mWidgetManager->RemapMouse(x, y);
                mLastInputTime = mLastTimerTick;
                // Button messages also pass through here, so the manager knows the pointer's place
                // before the press or release.
                mWidgetManager->MouseMove(x, y);
                if (!mMouseIn) {
                    if (mRecordingDemo)
                        RecordMouseInWindow(true);
                    mMouseIn = true;
                    UpdateCursor();
                }
                // (message, click code, the manager's bit of that button)
                static const struct {
                    uint32_t message;
                    int clicks;
                    int bit;
                    bool down;
                } kButtons[] = {
                    {plat::WM_LBUTTONDOWN, 1, 1, true},    {plat::WM_LBUTTONUP, 1, 1, false},
                    {plat::WM_LBUTTONDBLCLK, 2, 1, true},  {plat::WM_RBUTTONDOWN, -1, 2, true},
                    {plat::WM_RBUTTONUP, -1, 2, false},    {plat::WM_RBUTTONDBLCLK, -2, 2, true},
                    {plat::WM_MBUTTONDOWN, 3, 4, true},    {plat::WM_MBUTTONUP, 3, 4, false},
                };
                for (const auto& b : kButtons) {
                    if (b.message != m)
                        continue;
                    // The capture keeps mouse messages coming when the pointer is dragged outside,
                    // so the release is not missed.
                    if (b.down) {
                        if (windows)
                            windows->SetCapture(mMainWindow);
                        mWidgetManager->MouseDown(x, y, b.clicks);
                    } else {
                        // Runs before MouseUp, so this button's own bit is masked out. With left
                        // and right held the bits are 3: releasing left leaves 2 and keeps the
                        // capture, then releasing right leaves 0 and frees it.
                        if (windows && (mWidgetManager->mDownButtons & ~b.bit) == 0)
                            windows->ReleaseCapture();
                        mWidgetManager->MouseUp(x, y, b.clicks);
                    }
                }
            }
            break;
        }
    } while (!onlyOne && !mMessageQueue.empty());
    return !mMessageQueue.empty();
}

// Carries out a change of mActive, which the caller has already set: WindowProc for live messages,
// RunDemoEvents for replayed ones.
void ZelkAppBase::ApplyActivation()
{
    UpdateFocusState();
    if (mActive && !mWindowedWanted)
        mWidgetManager->MarkAllDirty();
    // Losing the front while an address is pending is taken as the sign that it has opened,
    // without waiting for the timer.
    if (mUrlPending && !mActive)
        OnUrlOpened(mPendingUrl);
}

// Call after any change to mActive or mMinimized. Repeated calls do nothing, so the focus hooks
// run once per change.
void ZelkAppBase::UpdateFocusState()
{
    const bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    // Stored before the hooks run, so a nested call finds no change and returns.
    mHasFocus = focus;
    if (focus) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWidgetManager->AppGotFocus();
        OnGotFocus();
    } else {
        if (mMuteOnLostFocus)
            Mute(true);
        mWidgetManager->AppLostFocus();
        OnLostFocus();
        // Both captures go, the window's and the manager's: the button may now be released over
        // another program, and that release would not arrive here.
        if (plat::WindowSystem* windows = plat::Get().windows)
            windows->ReleaseCapture();
        mWidgetManager->ReleaseCapture();
    }
}

void ZelkAppBase::ReleaseInput()
{
    if (!mWindowed)
        mGDISurfaceShown = false;
    // Restarting the clock and dropping the pending time keeps the updates from catching up on the
    // time the box was open.
    mLastClockTime = plat::TimeGetTime();
    mPendingMs = 0.0;
    ClearKeyState();
    plat::WindowSystem* windows = plat::Get().windows;
    if (mWidgetManager->mDownButtons) {
        mWidgetManager->ReleaseCapture();
        if (windows)
            windows->ReleaseCapture();
    }
    // The box is gone: the player is back at this window, as at an owner
    // window its box hands the focus back to. A desktop that leaves the focus
    // nowhere would keep the program out of focus, and its buttons take no
    // click then.
    if (windows && mMainWindow && !mMinimized && !windows->IsActive(mMainWindow))
        windows->Raise(mMainWindow);
}

// Clears both records of held keys, the manager's table and the pair WindowProc keeps, so that
// they cannot disagree.
void ZelkAppBase::ClearKeyState()
{
    for (bool& k : mWidgetManager->mKeyDown)
        k = false;
    mCtrlDown = false;
    mAltDown = false;
}

void ZelkAppBase::SetCursor(int kind)
{
    mCursorKind = kind;
    UpdateCursor();
}

// Kinds outside 0 to 12 are ignored. A null image brings back the system cursor for that kind.
void ZelkAppBase::SetCursorImage(int kind, Image* image)
{
    if (kind < 0 || kind > 12)
        return;
    mCursorImages[kind] = image;
    UpdateCursor();
}

void ZelkAppBase::SetCustomCursors(bool on)
{
    mCustomCursors = on;
    UpdateCursor();
}

void ZelkAppBase::UpdateCursor()
{
    DDInterface* dd = mDDInterface;
    plat::WindowSystem* windows = plat::Get().windows;
    if (!dd || !windows)
        return;
    bool shown = true;
    const int kind = mCursorKind;
    Image* image = kind >= 0 && kind <= 12 ? mCursorImages[kind] : nullptr;
    // Kind 12 has no system cursor to fall back on, so its image is used even with custom cursors
    // off.
    if (!mCrashed && mMouseIn && image && (mPlayingDemo || mCustomCursors || kind == 12)) {
        if (dd->SetCursorImage(image)) {
            mForcePresent = true;
            WakeCursorThread();
        }
        if (mPlayingDemo)
            windows->SetCursor(windows->LoadSystemCursor(mMouseIn ? plat::SystemCursor::No : plat::SystemCursor::Arrow));
        else
            windows->SetCursor(0);
        shown = false;
    } else {
        plat::CursorHandle cursor = 0;
        // Order of precedence: the arrow after a crash or outside the window, then the override
        // cursor, then the current kind.
        if (mCrashed || !mMouseIn) {
            cursor = windows->LoadSystemCursor(plat::SystemCursor::Arrow);
        } else if (mOverrideCursor) {
            cursor = mOverrideCursor;
        } else {
            switch (kind) {
            case 1: cursor = mHandCursor; break;
            case 2: cursor = mDraggingCursor; break;
            case 3: cursor = windows->LoadSystemCursor(plat::SystemCursor::IBeam); break;
            case 4: cursor = windows->LoadSystemCursor(plat::SystemCursor::No); break;
            case 5: cursor = windows->LoadSystemCursor(plat::SystemCursor::SizeAll); break;
            case 6: cursor = windows->LoadSystemCursor(plat::SystemCursor::SizeNESW); break;
            case 7: cursor = windows->LoadSystemCursor(plat::SystemCursor::SizeNS); break;
            case 8: cursor = windows->LoadSystemCursor(plat::SystemCursor::SizeNWSE); break;
            case 9: cursor = windows->LoadSystemCursor(plat::SystemCursor::SizeWE); break;
            case 10: cursor = windows->LoadSystemCursor(plat::SystemCursor::Wait); break;
            case 11: case 12: cursor = 0; break;
            default: cursor = windows->LoadSystemCursor(plat::SystemCursor::Arrow); break;
            }
        }
        windows->SetCursor(cursor);
        // Takes away an image drawn earlier; a true result asks for a new frame, or the old image
        // would stay on the screen.
        if (dd->SetCursorImage(nullptr))
            mForcePresent = true;
    }
    mSysCursor = shown;
}

// True makes WindowProc answer 0, so Alt+Enter and Alt+R count as handled.
bool ZelkAppBase::OnSysChar(int c)
{
    return c == 13 || CharToLower(c) == 'r';
}

bool ZelkAppBase::IsEnabled() { return !mWindowDisabled; }

void ZelkAppBase::OnCloseRequest() {}

// Does nothing in full screen, where WindowProc refuses the screen saver, or when the program is
// itself the screen saver.
void CheckScreenSaverIdle(uint32_t now)
{
    ZelkAppBase* app = gAppBase;
    plat::WindowSystem* windows = plat::Get().windows;
    if (!app || !windows || !app->mWindowed || app->mScreenSaverMode)
        return;
    const plat::ScreenSaverState state = windows->ScreenSaver();
    if (now - gLastScreenSaverCheck > 10000) {
        gLastScreenSaverCheck = now;
        gScreenSaverActive = state.active;
        // The threshold is two seconds short of the system's timeout, and at least one second: 60
        // gives 58000 ms, 0 gives 1000 ms.
        const int64_t seconds = std::max<int64_t>(int64_t(state.timeoutSec) - 2, 1);
        gScreenSaverThreshold = seconds * 1000;
        if (!gScreenSaverActive)
            gScreenSaverPause = false;
    }
    // The system's figure also covers input to other windows. It can be slightly later than now;
    // with now 1000 and input at 1010 the unsigned idle time would be about 4.29 billion ms, so
    // now is used instead.
    if (state.haveLastInput)
        app->mLastInputTime = int32_t(state.lastInputMs - now) > 0 ? now : state.lastInputMs;
    if (!gScreenSaverActive)
        return;
    const uint32_t idle = now - app->mLastInputTime;
    if (gScreenSaverPause) {
        // The pause ends only once the saver has stopped and there is fresh input; everything is
        // then redrawn, as the window may have been covered.
        if (!state.running && idle < gScreenSaverThreshold) {
            gScreenSaverPause = false;
            app->mWidgetManager->MarkAllDirty();
        }
    } else if (idle > gScreenSaverThreshold) {
        gScreenSaverPause = true;
    }
}

} // namespace Zelk
