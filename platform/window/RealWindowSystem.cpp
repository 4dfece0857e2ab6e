#include "platform/window/RealWindowSystem.h"
#include "platform/text/Utf8.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/RealDirectPresenter.h"
#include "platform/window/Letterbox.h"
#include "platform/window/RealRendererChoice.h"
#include "platform/window/RealScaledPresent.h"
#include "platform/window/RealWindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <vector>

namespace plat {

RealWindowSystem::RealWindowSystem() : mEventThread(std::this_thread::get_id())
{
    mQueue.SetTimerClock([] { return uint32_t(SDL_GetTicks()); });
}

RealWindowSystem::~RealWindowSystem()
{
    // The program closes its windows on the first thread before it ends. A
    // static object destroyed by an exit() elsewhere (another thread, or a
    // library's handler inside one of its calls) leaves SDL alone: the
    // windows may be the ones that call is working on.
    if (IsEventThread() && !mClosed)
        Close();
}

void RealWindowSystem::Close()
{
    mClosed = true;
    for (auto& w : mWindows)
        if (w.second && WindowGoneAt("close"))
            DestroyFromOutside(w.second);
    {
        std::lock_guard<std::mutex> g(mFrameLock);
        mDirect.clear();
    }
    for (auto& p : mPresenters) {
        if (p.second.texture)
            SDL_DestroyTexture(p.second.texture);
        if (p.second.renderer)
            SDL_DestroyRenderer(p.second.renderer);
    }
    mPresenters.clear();
    for (auto& w : mWindows)
        if (w.second) {
            ForgetWindow(w.second);
            SDL_DestroyWindow(w.second);
        }
    mWindows.clear();
    if (mOpen) {
        SyncWindowRequests();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    mOpen = false;
}

bool RealWindowSystem::Open(std::string& error)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a desktop will do: left to itself SDL falls back to drivers that
    // show nothing, and a program nobody can see would run on as if all
    // were well. A driver named in SDL_VIDEODRIVER still wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = std::string(SDL_GetError()) + " (DISPLAY=" + (display ? display : "") + ")";
        return false;
    }
    mOpen = true;
    mClosed = false;
    InstallWindowLossHandler();
    return true;
}

void RealWindowSystem::RunOnEventThread(const std::function<void()>& work)
{
    if (std::this_thread::get_id() == mEventThread) {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> f = done.get_future();
    {
        std::lock_guard<std::mutex> g(mWorkLock);
        if (mStop || mLost) // the event thread is gone, or has no desktop: nobody would run it
            return;
        mWork.emplace_back(work, &done);
    }
    mWait.Wake();
    f.wait();
}

void RealWindowSystem::PostToEventThread(std::function<void()> work)
{
    if (std::this_thread::get_id() == mEventThread) {
        work();
        return;
    }
    {
        std::lock_guard<std::mutex> g(mWorkLock);
        if (mStop || mLost)
            return;
        mWork.emplace_back(std::move(work), nullptr);
    }
    mWait.Wake();
}

void RealWindowSystem::Stop()
{
    mStop = true;
    mWait.Wake();
}

void RealWindowSystem::RunEventLoop()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point heard = Clock::now();
    while (!mStop) {
        // Nothing here is periodic: events, handed-over work, frames and
        // termination signals all wake the wait. The limit only lets SDL's
        // own pending work (a delayed focus change) run while nothing comes;
        // such work follows the desktop's events (read here, or by SDL
        // inside handed-over work), so a second after the last of them the
        // thread looks in only every mQuietPassMs.
        const bool lately = Clock::now() - heard < std::chrono::milliseconds(kHeardLatelyMs);
        bool desktop = mWait.Wait(lately ? kIdlePassMs : mQuietPassMs);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            Translate(e);
            desktop = true;
        }
        CloseLostWindows();
        for (;;) {
            std::pair<std::function<void()>, std::promise<void>*> item;
            {
                std::lock_guard<std::mutex> g(mWorkLock);
                if (mWork.empty())
                    break;
                item = std::move(mWork.front());
                mWork.pop_front();
                mRunning = item.second;
            }
            item.first();
            desktop = true;
            KeepWindowStates();
            std::lock_guard<std::mutex> g(mWorkLock);
            // Released already when the desktop went away meanwhile.
            if (item.second && mRunning == item.second)
                item.second->set_value();
            mRunning = nullptr;
        }
        if (desktop)
            heard = Clock::now();
        ShowPendingFrame();
        KeepWindowStates();
        if (mEachPass)
            mEachPass();
    }
    // Release anyone still waiting for work that will never run.
    std::lock_guard<std::mutex> g(mWorkLock);
    for (auto& item : mWork)
        if (item.second)
            item.second->set_value();
    mWork.clear();
}

void RealWindowSystem::CloseLostWindows()
{
    if (!AnyWindowLost())
        return;
    for (const auto& w : mWindows) {
        if (w.second && IsWindowLost(w.second) && mLostWindows.insert(w.first).second) {
            fprintf(stderr, "The window was destroyed from outside; the program closes.\n");
            mQueue.Post({WM_CLOSE, kCloseUnattended, 0});
        }
    }
}

void RealWindowSystem::LoseDisplay()
{
    std::lock_guard<std::mutex> g(mWorkLock);
    mLost = true;
    // The work being run stops here only when this thread runs it (from
    // inside it, the call that failed); elsewhere it still ends as usual.
    if (mRunning && IsEventThread()) {
        mRunning->set_value();
        mRunning = nullptr;
    }
    for (auto& item : mWork)
        if (item.second)
            item.second->set_value();
    mWork.clear();
}

void RealWindowSystem::Translate(const SDL_Event& e)
{
    InputEvent in;
    // A key carries the modifiers held when it was pressed; the live state
    // may already include later releases pumped in the same batch (a quick
    // Alt+Enter would lose its Alt).
    const bool isKey = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    const uint16_t mods = isKey ? uint16_t(e.key.keysym.mod) : uint16_t(SDL_GetModState());
    in.ctrl = (mods & KMOD_CTRL) != 0;
    in.alt = (mods & KMOD_ALT) != 0;
    in.shift = (mods & KMOD_SHIFT) != 0;
    switch (e.type) {
    case SDL_QUIT:
        in.kind = InputEvent::Close;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        mRepaint = true;
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
            e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE &&
            e.window.event != SDL_WINDOWEVENT_MOVED)
            mRepaint = true;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: in.kind = InputEvent::Close; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: in.kind = InputEvent::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: in.kind = InputEvent::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: in.kind = InputEvent::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: in.kind = InputEvent::Restored; break;
        case SDL_WINDOWEVENT_MAXIMIZED: in.kind = InputEvent::Maximized; break;
        case SDL_WINDOWEVENT_EXPOSED: in.kind = InputEvent::Exposed; break;
        case SDL_WINDOWEVENT_MOVED:
            in.kind = InputEvent::Moved;
            in.x = e.window.data1;
            in.y = e.window.data2;
            break;
        default:
            return;
        }
        break;
    case SDL_DISPLAYEVENT:
        in.kind = InputEvent::DisplayChanged;
        break;
    case SDL_MOUSEMOTION:
        in.kind = InputEvent::MouseMove;
        in.x = e.motion.x;
        in.y = e.motion.y;
        SceneBoxOfId(e.motion.windowID).ToScene(in.x, in.y);
        SetMousePosition(in.x, in.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
        in.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2
                  : e.button.button == SDL_BUTTON_RIGHT ? 3 : 0;
        in.clicks = e.button.clicks;
        in.x = e.button.x;
        in.y = e.button.y;
        SceneBoxOfId(e.button.windowID).ToScene(in.x, in.y);
        break;
    case SDL_MOUSEWHEEL: {
        in.kind = InputEvent::Wheel;
        in.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        MousePosition(in.x, in.y); // already in the scene
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        in.usage = int(e.key.keysym.scancode);
        in.repeat = e.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        in.kind = InputEvent::Text;
        in.text = e.text.text;
        break;
    default:
        return;
    }
    mTranslator.Translate(in, mQueue);
}

SDL_Window* RealWindowSystem::Find(WindowHandle w)
{
    auto it = mWindows.find(w);
    return it == mWindows.end() ? nullptr : it->second;
}

Letterbox RealWindowSystem::SceneBox(WindowHandle w)
{
    int width = 0, height = 0, sceneWidth = 0, sceneHeight = 0;
    if (SDL_Window* win = Find(w))
        SDL_GetWindowSize(win, &width, &height);
    auto p = mPresenters.find(w);
    if (p != mPresenters.end() && p->second.Ready()) {
        sceneWidth = p->second.width;
        sceneHeight = p->second.height;
    }
    return Letterbox(width, height, sceneWidth, sceneHeight);
}

Letterbox RealWindowSystem::SceneBoxOfId(uint32_t windowId)
{
    SDL_Window* win = SDL_GetWindowFromID(windowId);
    for (const auto& w : mWindows)
        if (win && w.second == win)
            return SceneBox(w.first);
    return Letterbox(0, 0, 0, 0); // no window of ours: positions pass unchanged
}

WindowHandle RealWindowSystem::Create(const WindowDesc& desc)
{
    WindowHandle handle = 0;
    RunOnEventThread([&] {
        handle = mNext++;
        if (desc.invisible) {
            mWindows[handle] = nullptr; // a handle without a desktop window
            return;
        }
        // The position given is the outer corner; SDL places the client area.
        int x = desc.x >= 0 ? desc.x + mMargins[0] : int(SDL_WINDOWPOS_CENTERED);
        int y = desc.y >= 0 ? desc.y + mMargins[1] : int(SDL_WINDOWPOS_CENTERED);
        uint32_t flags = SDL_WINDOW_HIDDEN | (desc.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        int width = desc.width, height = desc.height;
        if (desc.fullScreen) {
            // Made at the desktop's size and place: without a window manager
            // nobody else would make it cover the screen.
            SDL_Rect r{0, 0, width, height};
            if (SDL_GetDisplayBounds(0, &r) == 0) {
                x = r.x;
                y = r.y;
                width = r.w;
                height = r.h;
            }
        }
        SDL_Window* win = SDL_CreateWindow(WideToUtf8(desc.title).c_str(), x, y, width, height, flags);
        if (!win)
            fprintf(stderr, "Cannot make a window: %s\n", SDL_GetError());
        mWait.Watch(win);
        WatchWindow(win);
        mWindows[handle] = win;
    });
    return handle;
}

void RealWindowSystem::Destroy(WindowHandle w)
{
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w)) {
            if (WindowGoneAt("destroy"))
                DestroyFromOutside(win);
            else if (WindowGoneAt("unknown"))
                MakeFailingRequest(win);
        }
        auto p = mPresenters.find(w);
        if (p != mPresenters.end()) {
            if (p->second.texture)
                SDL_DestroyTexture(p->second.texture);
            if (p->second.renderer)
                SDL_DestroyRenderer(p->second.renderer);
            mPresenters.erase(p);
        }
        {
            std::lock_guard<std::mutex> g(mFrameLock);
            mDirect.erase(w);
        }
        if (SDL_Window* win = Find(w)) {
            ForgetWindow(win);
            SDL_DestroyWindow(win);
        }
        mWindows.erase(w);
        mLostWindows.erase(w);
    });
}

void RealWindowSystem::Show(WindowHandle w)
{
    // Not waited for: SDL waits up to a tenth of a second for the desktop to
    // confirm a full-screen window (all of it without a window manager),
    // and the program has its start to go on with meanwhile.
    PostToEventThread([this, w] {
        if (SDL_Window* win = Find(w)) {
            SDL_ShowWindow(win);
            SDL_StartTextInput();
        }
    });
}

void RealWindowSystem::Hide(WindowHandle w)
{
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w)) {
            if (WindowGoneAt("hide"))
                DestroyFromOutside(win);
            SDL_HideWindow(win);
        }
    });
}

namespace {

// The raise asks a window manager for the focus; without one nobody answers,
// and the desktop may have left the focus nowhere (a closed message box's).
// The window takes it itself, as of now: SDL's own request carries the time
// of the window's last input, which the X server refuses once another window
// (the box) took the focus after it.
void TakeInputFocus(SDL_Window* win)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return; // a window not shown cannot take the focus
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

} // namespace

void RealWindowSystem::Raise(WindowHandle w)
{
    // After the show it follows, and as little waited for.
    PostToEventThread([this, w] {
        if (SDL_Window* win = Find(w)) {
            SDL_RaiseWindow(win);
            TakeInputFocus(win);
        }
    });
}

void RealWindowSystem::Restore(WindowHandle w)
{
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w))
            SDL_RestoreWindow(win);
    });
}

bool RealWindowSystem::IsMinimized(WindowHandle w)
{
    bool minimized = false;
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w))
            minimized = (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED) != 0;
    });
    return minimized;
}

bool RealWindowSystem::IsVisible(WindowHandle w)
{
    bool visible = false;
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w))
            visible = (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) != 0;
    });
    return visible;
}

void RealWindowSystem::SetTitle(WindowHandle w, const std::wstring& title)
{
    // Not waited for, as the show before it: the title of a full-screen
    // window shown a moment ago would wait until the desktop confirmed it.
    PostToEventThread([this, w, text = WideToUtf8(title)] {
        if (SDL_Window* win = Find(w))
            SDL_SetWindowTitle(win, text.c_str());
    });
}

void RealWindowSystem::SetClientSize(WindowHandle w, int width, int height)
{
    RunOnEventThread([&] {
        SDL_Window* win = Find(w);
        if (!win)
            return;
        int oldWidth = 0, oldHeight = 0;
        SDL_GetWindowSize(win, &oldWidth, &oldHeight);
        if (oldWidth != width || oldHeight != height)
            SDL_SetWindowSize(win, width, height);
    });
}

void RealWindowSystem::SetIcon(WindowHandle w, const uint32_t* argb, int width, int height)
{
    RunOnEventThread([&] {
        SDL_Window* win = Find(w);
        if (!win || width <= 0 || height <= 0)
            return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                     0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        if (icon) {
            SDL_SetWindowIcon(win, icon);
            SDL_FreeSurface(icon);
        }
    });
}

void RealWindowSystem::DesktopSize(int& width, int& height)
{
    RunOnEventThread([&] {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = 1024;
            height = 768;
        }
    });
}

} // namespace plat

namespace plat {

void RealWindowSystem::SetTimer(WindowHandle w, uintptr_t id, uint32_t periodMs) { mQueue.SetTimer(id, periodMs); }

void RealWindowSystem::KillTimer(WindowHandle w, uintptr_t id) { mQueue.KillTimer(id); }

CursorHandle RealWindowSystem::LoadSystemCursor(SystemCursor which)
{
    static const SDL_SystemCursor kinds[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
        SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_WAIT,
    };
    CursorHandle handle = 0;
    RunOnEventThread([&] {
        // The desktop's cursors are made once and kept.
        static SDL_Cursor* made[9] = {};
        int i = int(which);
        if (!made[i])
            made[i] = SDL_CreateSystemCursor(kinds[i]);
        handle = CursorHandle(made[i]);
    });
    return handle;
}

CursorHandle RealWindowSystem::CreateCursor(int hotX, int hotY, int width, int height, const uint8_t* andMask,
                                            const uint8_t* xorMask)
{
    // The desktop's masks (AND, XOR): (0,0) black, (0,1) white, (1,0) clear,
    // (1,1) inverted. SDL's (data, mask): (1,1) black, (0,1) white, (0,0)
    // clear, (1,0) inverted.
    const size_t bytes = size_t(width / 8 * height);
    std::vector<uint8_t> data(bytes), mask(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        const uint8_t a = andMask[i], x = xorMask[i];
        mask[i] = uint8_t(~a);
        data[i] = uint8_t((~a & ~x) | (a & x));
    }
    CursorHandle handle = 0;
    RunOnEventThread([&] {
        handle = CursorHandle(SDL_CreateCursor(data.data(), mask.data(), width, height, hotX, hotY));
    });
    return handle;
}

void RealWindowSystem::DestroyCursor(CursorHandle cursor)
{
    RunOnEventThread([&] {
        if (cursor)
            SDL_FreeCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    });
}

void RealWindowSystem::SetCursor(CursorHandle cursor)
{
    RunOnEventThread([&] {
        if (cursor) {
            SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
            SDL_ShowCursor(SDL_ENABLE);
        } else {
            SDL_ShowCursor(SDL_DISABLE);
        }
    });
}

void RealWindowSystem::SetCapture(WindowHandle w)
{
    RunOnEventThread([&] { SDL_CaptureMouse(SDL_TRUE); });
}

void RealWindowSystem::ReleaseCapture()
{
    RunOnEventThread([&] { SDL_CaptureMouse(SDL_FALSE); });
}

RealWindowSystem::PointerState RealWindowSystem::ReadPointer(WindowHandle w)
{
    PointerState state;
    SDL_Window* win = Find(w);
    if (!win || SDL_GetMouseFocus() != win)
        return state;
    int width = 0, height = 0;
    SDL_GetMouseState(&state.x, &state.y);
    SDL_GetWindowSize(win, &width, &height);
    state.inside = state.x >= 0 && state.y >= 0 && state.x < width && state.y < height;
    SceneBox(w).ToScene(state.x, state.y);
    return state;
}

void RealWindowSystem::KeepWindowStates()
{
    // SDL's pointer, focus and window sizes change only while this thread
    // pumps events or runs handed-over work, and the scene's box only while
    // it shows frames: read after each, the states stay what a call here
    // would answer.
    std::map<WindowHandle, KeptState> states;
    for (const auto& w : mWindows) {
        KeptState& state = states[w.first];
        state.pointer = ReadPointer(w.first);
        if (w.second)
            SDL_GetWindowSize(w.second, &state.width, &state.height);
    }
    bool crossed = false;
    {
        std::lock_guard<std::mutex> g(mKeptLock);
        for (const auto& kept : states) {
            auto before = mKept.find(kept.first);
            crossed = crossed || (before != mKept.end() && before->second.pointer.inside != kept.second.pointer.inside);
        }
        mKept.swap(states);
    }
    // The program learns that the mouse came in or left at a window timer
    // tick (MouseInClient); one that waits for a message is woken for it.
    if (crossed)
        mQueue.Wake();
}

bool RealWindowSystem::KeptStateOf(WindowHandle w, KeptState& state)
{
    std::lock_guard<std::mutex> g(mKeptLock);
    auto it = mKept.find(w);
    if (it == mKept.end())
        return false;
    state = it->second;
    return true;
}

bool RealWindowSystem::MouseInClient(WindowHandle w, int& x, int& y)
{
    // Asked every timer tick: answered from the last pass instead of a round
    // trip to the event thread.
    PointerState state;
    KeptState kept;
    if (KeptStateOf(w, kept))
        state = kept.pointer;
    else
        RunOnEventThread([&] { state = ReadPointer(w); });
    x = state.x;
    y = state.y;
    return state.inside;
}

void RealWindowSystem::WarpMouse(WindowHandle w, int x, int y)
{
    RunOnEventThread([&] {
        SDL_Window* win = Find(w);
        if (!win)
            return;
        SceneBox(w).ToWindow(x, y);
        SDL_WarpMouseInWindow(win, x, y);
    });
}

} // namespace plat

namespace plat {

void RealWindowSystem::ClientSize(WindowHandle w, int& width, int& height)
{
    // Asked by every windowed present: answered from the last pass (or the
    // last handed-over work) instead of a round trip to the event thread.
    KeptState kept;
    if (!IsEventThread() && KeptStateOf(w, kept)) {
        width = kept.width;
        height = kept.height;
        return;
    }
    width = height = 0;
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w))
            SDL_GetWindowSize(win, &width, &height);
    });
}

void RealWindowSystem::Present(WindowHandle w, const uint32_t* argb, int width, int height, int stride)
{
    // A whole frame, often much the same as the last (an idle program
    // presents the same frame over and over): only the rows that differ from
    // the frame kept are written and shown.
    if (width <= 0 || height <= 0)
        return;
    bool pending = false;
    {
        std::lock_guard<std::mutex> g(mFrameLock);
        const size_t rowBytes = size_t(width) * sizeof(uint32_t);
        auto row = [&](int y) { return argb + size_t(y) * size_t(stride); };
        auto copyRow = [&](uint32_t* frame, int y) { std::memcpy(frame + size_t(y) * size_t(width), row(y), rowBytes); };
        if (!mFrame.Holds(w, width, height)) {
            int first = 0, last = height, left = 0, right = width;
            mFrame.Write(w, width, height, first, last, left, right, [&](uint32_t* frame, int from, int to, int, int) {
                for (int y = from; y < to; ++y)
                    copyRow(frame, y);
            });
            MarkPending(0, mFrame.height, 0, mFrame.width, true);
            pending = true;
        } else {
            // Each run of rows that differ is copied and marked as one.
            uint32_t* kept = mFrame.pixels.data();
            auto differs = [&](int y) { return std::memcmp(kept + size_t(y) * size_t(width), row(y), rowBytes) != 0; };
            for (int y = 0; y < height; ++y) {
                if (!differs(y))
                    continue;
                const int first = y;
                do
                    copyRow(kept, y);
                while (++y < height && differs(y));
                MarkPending(first, y, 0, width, false);
                pending = true;
            }
        }
        pending = pending && mFrameDepth == 0 && !ShowDirect();
    }
    if (pending)
        mWait.Wake();
}

void RealWindowSystem::PresentRows(WindowHandle w, int width, int height, int first, int last, int left, int right,
                                   const RowFill& fill)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(mFrameLock);
        const bool anew = mFrame.Write(w, width, height, first, last, left, right, fill);
        MarkPending(first, last, left, right, anew);
        wake = mFrameDepth == 0 && !ShowDirect();
    }
    if (wake)
        mWait.Wake();
}

void RealWindowSystem::BeginFrame()
{
    std::lock_guard<std::mutex> g(mFrameLock);
    ++mFrameDepth;
}

void RealWindowSystem::EndFrame()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(mFrameLock);
        if (mFrameDepth > 0)
            --mFrameDepth;
        wake = mFrameDepth == 0 && (mFramePending || mPendingWhole) && !ShowDirect();
    }
    if (wake)
        mWait.Wake();
}

void RealWindowSystem::MarkPending(int first, int last, int left, int right, bool anew)
{
    mPendingWhole = mPendingWhole || anew;
    mPendingRows.resize(size_t(mFrame.height), 0);
    if (first >= last || left >= right)
        return;
    std::fill(mPendingRows.begin() + first, mPendingRows.begin() + last, uint8_t(1));
    mPendingLeft = std::min(mPendingLeft, left);
    mPendingRight = std::max(mPendingRight, right);
    mFramePending = true;
}

void RealWindowSystem::TakePending(std::vector<RowRun>& runs, bool& whole, int& left, int& right)
{
    mFramePending = false;
    whole = whole || mPendingWhole || mPendingRows.size() != size_t(mFrame.height);
    mPendingWhole = false;
    runs.clear();
    if (!whole) {
        // Only the pending rows, the rest of the window as it was.
        for (int y = 0; y < mFrame.height;) {
            if (!mPendingRows[size_t(y)]) {
                ++y;
                continue;
            }
            RowRun run{y, y};
            while (run.last < mFrame.height && mPendingRows[size_t(run.last)])
                ++run.last;
            runs.push_back(run);
            y = run.last;
        }
    }
    std::fill(mPendingRows.begin(), mPendingRows.end(), uint8_t(0));
    left = mPendingLeft;
    right = mPendingRight;
    mPendingLeft = INT_MAX;
    mPendingRight = INT_MIN;
}

bool RealWindowSystem::ShowDirect()
{
    auto d = mDirect.find(mFrame.window);
    // A frame of another window or size, or one to be shown whole, goes
    // through the event thread, which knows the window's size.
    if (d == mDirect.end() || mPendingWhole || mFrame.window != mShownWindow)
        return false;
    if (!mFramePending)
        return true;
    std::vector<RowRun> runs;
    bool whole = false;
    int left = 0, right = 0;
    TakePending(runs, whole, left, right);
    if (!whole && runs.empty())
        return true;
    if (d->second->Show(mFrame.pixels.data(), mFrame.width, mFrame.height, runs, whole, left, right))
        return true;
    // Its connection broke: the event thread shows the frame another way.
    mPendingWhole = true;
    mFramePending = true;
    return false;
}

void RealWindowSystem::ShowPendingFrame()
{
    // The rows go from the frame handed over straight into the window's
    // surface (or the renderer's texture), under the frame's lock; putting
    // them on the screen comes after it, so a present never waits on the
    // display.
    std::unique_lock<std::mutex> lock(mFrameLock);
    // A window exposed or resized is shown its frame again, whole, even when
    // no new one came.
    if (!mFramePending && !(mRepaint && !mFrame.pixels.empty()))
        return;
    const WindowHandle window = mFrame.window;
    const int width = mFrame.width, height = mFrame.height;
    auto shown = mPresenters.find(window);
    bool whole = mRepaint || window != mShownWindow || shown == mPresenters.end() || !shown->second.Ready() ||
                 shown->second.width != width || shown->second.height != height;
    std::vector<RowRun> runs;
    int left = 0, right = 0;
    TakePending(runs, whole, left, right);
    if (!whole && runs.empty())
        return;
    mRepaint = false;
    mShownWindow = window;
    SDL_Window* win = Find(window);
    if (!win || width <= 0 || height <= 0)
        return;
    Presenter& p = mPresenters[window];
    if (!p.renderer && !p.onSurface) {
        p.onSurface = DrawsOnWindowSurface();
        // Where SDL's framebuffer is not asked for by name, the frames are
        // scaled onto a surface of a direct presenter's own instead of SDL's.
        if (p.onSurface && !SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
            if (std::unique_ptr<RealDirectPresenter> d = RealDirectPresenter::Open(win))
                mDirect[window] = std::move(d);
    }
    auto direct = mDirect.find(window);
    if (direct != mDirect.end()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        p.width = width;
        p.height = height;
        direct->second->SetOutputSize(ww, wh);
        if (direct->second->Show(mFrame.pixels.data(), width, height, runs, whole, left, right))
            return;
        // The connection broke: SDL's own surface from now on.
        mDirect.erase(direct);
        whole = true;
    }
    if (p.onSurface) {
        const std::vector<SDL_Rect> rects = WriteOnSurface(win, p, width, height, runs, whole, left, right);
        lock.unlock();
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(win, rects.data(), int(rects.size()));
        return;
    }
    if (!p.renderer) {
        p.renderer = CreateCheapestRenderer(win);
        WatchWindow(win); // an OpenGL renderer comes with a new X window
        if (!p.renderer)
            return;
        SDL_RendererInfo info;
        p.keepsPixels = SDL_GetRendererInfo(p.renderer, &info) == 0 && info.name &&
                        std::strcmp(info.name, "software") == 0;
    }
    if (!p.texture || p.width != width || p.height != height) {
        if (p.texture)
            SDL_DestroyTexture(p.texture);
        p.texture = CreateFrameTexture(p.renderer, width, height);
        p.width = width;
        p.height = height;
        whole = true;
        if (!p.texture)
            return;
    }
    // The scene keeps its aspect, scaled to the window, with black bars:
    // the same letterbox the mouse positions cross.
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(p.renderer, &ww, &wh);
    if (!p.keepsPixels || ww != p.outputWidth || wh != p.outputHeight)
        whole = true;
    p.outputWidth = ww;
    p.outputHeight = wh;
    const Letterbox box(ww, wh, width, height);
    const std::vector<RowRun> uploaded =
        plat::UploadRows(p.texture, mFrame.pixels.data(), width, height, box, std::move(runs), whole);
    lock.unlock();
    plat::ShowRows(p.renderer, p.texture, width, height, box, uploaded, whole);
}

std::vector<SDL_Rect> RealWindowSystem::WriteOnSurface(SDL_Window* win, Presenter& p, int width, int height,
                                                       const std::vector<RowRun>& runs, bool whole, int left,
                                                       int right)
{
    // The window's surface is made anew when the window changes size; a new
    // one holds nothing of the frames before.
    std::vector<SDL_Rect> rects;
    SDL_Surface* surface = SDL_GetWindowSurface(win);
    if (!surface)
        return rects;
    if (surface != p.surface) {
        whole = true;
        WatchWindow(win); // a surface drawn through OpenGL comes with a new X window
    }
    if (surface->w != p.outputWidth || surface->h != p.outputHeight || p.width != width || p.height != height)
        whole = true;
    p.surface = surface;
    p.outputWidth = surface->w;
    p.outputHeight = surface->h;
    p.width = width;
    p.height = height;
    const Letterbox box(surface->w, surface->h, width, height);
    int x0 = 0, x1 = 0;
    OutputColumns(box, surface->w, width, left, right, x0, x1);
    for (const RowRun& rows : StretchRows(surface, mFrame.pixels.data(), width, height, box, runs, whole, left, right))
        rects.push_back(whole ? SDL_Rect{0, rows.first, surface->w, rows.last - rows.first}
                              : SDL_Rect{box.X() + x0, rows.first, x1 - x0, rows.last - rows.first});
    return rects;
}

} // namespace plat

namespace plat {

void RealWindowSystem::WorkArea(int& x, int& y, int& width, int& height)
{
    RunOnEventThread([&] {
        SDL_Rect r{0, 0, 1024, 768};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0)
            SDL_GetDisplayBounds(0, &r);
        x = r.x;
        y = r.y;
        width = r.w;
        height = r.h;
    });
}

void RealWindowSystem::FrameMargins(int& left, int& top, int& right, int& bottom)
{
    RunOnEventThread([&] {
        for (auto& w : mWindows) {
            int t = 0, l = 0, b = 0, r = 0;
            if (w.second && SDL_GetWindowBordersSize(w.second, &t, &l, &b, &r) == 0) {
                mMargins[0] = l;
                mMargins[1] = t;
                mMargins[2] = r;
                mMargins[3] = b;
                break;
            }
        }
        left = mMargins[0];
        top = mMargins[1];
        right = mMargins[2];
        bottom = mMargins[3];
    });
}

void RealWindowSystem::Move(WindowHandle w, int x, int y)
{
    RunOnEventThread([&] {
        if (SDL_Window* win = Find(w))
            SDL_SetWindowPosition(win, x + mMargins[0], y + mMargins[1]);
    });
}

bool RealWindowSystem::IsActive(WindowHandle w)
{
    bool active = false;
    RunOnEventThread([&] {
        SDL_Window* win = Find(w);
        active = win && SDL_GetKeyboardFocus() == win;
    });
    return active;
}

} // namespace plat
