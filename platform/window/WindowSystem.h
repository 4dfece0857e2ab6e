#pragma once
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

using WindowHandle = uintptr_t; // 0 is no window
using CursorHandle = uintptr_t; // 0 is no cursor (hidden)

// The desktop's own cursors.
enum class SystemCursor { Arrow, IBeam, No, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait };

// The desktop's screen-saver settings and the time of the last input.
struct ScreenSaverState {
    bool active = false;       // a screen saver is configured
    uint32_t timeoutSec = 0;   // its timeout
    bool running = false;      // it is running now
    bool haveLastInput = false;
    uint32_t lastInputMs = 0;  // in the clock's milliseconds
};

// Thread-safe queue of window messages: the platform's event pump (or a test)
// posts, the application's thread takes them one at a time.
class MessageQueue {
public:
    void Post(const WindowMessage& msg);
    // A mouse move replaces a mouse move that is still the newest message.
    void PostCoalescingMoves(const WindowMessage& msg);
    // Takes the oldest message; when none is queued, the WM_TIMER of a due
    // timer (the lowest id first). False when there is neither.
    bool Peek(WindowMessage& out);
    bool Empty(); // no message queued (timers not counted)
    void Clear();
    // Called (on the posting thread, outside the lock) after every post, so
    // an event loop sleeping elsewhere wakes up.
    void SetNotify(std::function<void()> notify);
    // Sleeps in real time until a message is posted or Wake is called, at
    // most ms; returns at once when a message is queued or a wake came since
    // the last wait. A timer coming due does not end it. True when it ended
    // before the time was up.
    bool WaitForPost(uint32_t ms);
    // Ends the wait in progress, or else the next one; any thread.
    void Wake();

    // Timers are never posted: Peek makes a timer's WM_TIMER (wParam the id)
    // once its period has passed and nothing else waits, as a desktop makes
    // them, so no thread wakes up only to post one. The periods run on the
    // clock given (milliseconds, wrapping); without one no timer is due.
    void SetTimerClock(std::function<uint32_t()> now);
    // Starts or restarts a timer: first due periodMs (at least 1) from now.
    void SetTimer(uintptr_t id, uint32_t periodMs);
    void KillTimer(uintptr_t id);

private:
    struct Timer {
        uintptr_t id;
        uint32_t period;
        uint32_t due;
    };
    std::mutex mLock;
    std::condition_variable mPosted;
    bool mWoken = false; // a wake not yet taken by a wait
    std::deque<WindowMessage> mQueue;
    std::function<void()> mNotify;
    std::function<uint32_t()> mNow;
    std::vector<Timer> mTimers; // by id
};

struct WindowDesc {
    std::wstring title;
    int width = 800;
    int height = 600;
    int x = -1; // -1: let the system place it
    int y = -1;
    bool fullScreen = false;
    bool invisible = false; // a window that is never shown (handed to the music interface)
    bool maximizeBox = false; // a captioned window that can be maximised
};

// Windows of the program and the screen they live on. Operations may be called
// from the application's thread; the real implementation forwards them to the
// platform's own thread.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual WindowHandle Create(const WindowDesc& desc) = 0;
    virtual void Destroy(WindowHandle w) = 0;
    virtual void Show(WindowHandle w) = 0;
    virtual void Hide(WindowHandle w) = 0;
    virtual void Raise(WindowHandle w) = 0;   // to the foreground, with focus
    virtual void Restore(WindowHandle w) = 0; // un-minimise
    virtual bool IsMinimized(WindowHandle w) = 0;
    virtual bool IsVisible(WindowHandle w) = 0;
    virtual void SetTitle(WindowHandle w, const std::wstring& title) = 0;
    // Resizes the client area, only when it differs from the size it has.
    virtual void SetClientSize(WindowHandle w, int width, int height) {}
    // The window's icon from 0xAARRGGBB rows (width x height, no padding).
    virtual void SetIcon(WindowHandle w, const uint32_t* argb, int width, int height) {}
    virtual void DesktopSize(int& width, int& height) = 0;
    // The part of the desktop windows may use (without task bars).
    virtual void WorkArea(int& x, int& y, int& width, int& height) = 0;
    // How far a captioned window's outer edges lie from its client area.
    virtual void FrameMargins(int& left, int& top, int& right, int& bottom) = 0;
    // Moves the window's outer top-left corner.
    virtual void Move(WindowHandle w, int x, int y) = 0;
    // The window has the keyboard focus of the desktop.
    virtual bool IsActive(WindowHandle w) = 0;
    virtual bool IsTabletPC() = 0;
    // The desktop's text caret of the window (where an on-screen keyboard
    // types): created hidden with no picture, shown, placed in client
    // coordinates, destroyed. Desktops without one do nothing.
    virtual void CreateSystemCaret(WindowHandle w) {}
    virtual void ShowSystemCaret(WindowHandle w, bool shown) {}
    virtual void SetSystemCaretPos(WindowHandle w, int x, int y) {}
    virtual void DestroySystemCaret(WindowHandle w) {}

    // Cursors: the desktop's own, or made from 1-bit AND and XOR masks
    // (rows of width/8 bytes, most significant bit first).
    virtual CursorHandle LoadSystemCursor(SystemCursor which) = 0;
    virtual CursorHandle CreateCursor(int hotX, int hotY, int width, int height, const uint8_t* andMask,
                                      const uint8_t* xorMask) = 0;
    virtual void DestroyCursor(CursorHandle cursor) = 0;
    virtual void SetCursor(CursorHandle cursor) = 0; // 0 hides the cursor
    // The mouse keeps reporting to the window while a button is held.
    virtual void SetCapture(WindowHandle w) = 0;
    virtual void ReleaseCapture() = 0;
    // Whether the mouse is over the window's client area (and the window is
    // on top there); the position is given as mouse messages give it.
    virtual bool MouseInClient(WindowHandle w, int& x, int& y) = 0;
    // Moves the mouse to a point given as mouse messages give positions.
    virtual void WarpMouse(WindowHandle w, int x, int y) {}
    // A WM_TIMER with the id arrives every periodMs milliseconds.
    virtual void SetTimer(WindowHandle w, uintptr_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(WindowHandle w, uintptr_t id) = 0;
    virtual ScreenSaverState ScreenSaver() = 0;

    // Where the client area's top-left corner is on the display's primary
    // surface, and how large the client area is.
    virtual void ClientOrigin(WindowHandle w, int& x, int& y) = 0;
    virtual void ClientSize(WindowHandle w, int& width, int& height) = 0;
    // Shows a finished frame (0xAARRGGBB rows, stride in pixels) in the window,
    // scaled to it with its aspect kept. Any thread may present. From then on
    // every mouse position of the window (messages, MousePosition,
    // MouseInClient, WarpMouse) is in the frame's pixels, as the frame shows
    // them (plat::Letterbox).
    virtual void Present(WindowHandle w, const uint32_t* argb, int width, int height, int stride) = 0;
    // Shows the window's next frame, width x height pixels in packed rows,
    // which differs from the last frame presented to the window only in rows
    // [first, last), and there only in columns [left, right): fill is handed
    // the window system's frame, which holds that last frame, and the part it
    // must write there (the whole of a frame of a new size, or the first),
    // and writes it. The window shows what Present of the whole frame shows.
    using RowFill = std::function<void(uint32_t* frame, int first, int last, int left, int right)>;
    virtual void PresentRows(WindowHandle w, int width, int height, int first, int last, int left, int right,
                             const RowFill& fill)
    {
        std::vector<uint32_t> frame(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
        fill(frame.data(), 0, height, 0, width);
        Present(w, frame.data(), width, height, width);
    }
    // The presents between BeginFrame and EndFrame (any thread's) make one
    // frame: the window is handed it once, at the EndFrame, not once a
    // present. A frame's changed rows often lie in several runs, each its
    // own present; handed over one by one, each would wake whoever shows
    // them. Pairs nest.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // The messages for the program's windows, in arrival order.
    MessageQueue& Queue() { return mQueue; }
    // Sleeps until a message for the program's windows is queued or the
    // queue is woken, at most ms (MessageQueue::WaitForPost); the window
    // timers' messages do not end it. The null window system sleeps on the
    // installed clock, the whole time, when nothing is queued.
    virtual void WaitForMessage(uint32_t ms) = 0;
    // The mouse position in the main window, as last seen by the event pump
    // and as mouse messages give it. Any thread may read it.
    void MousePosition(int& x, int& y) const { x = mMouseX.load(); y = mMouseY.load(); }
    void SetMousePosition(int x, int y) { mMouseX = x; mMouseY = y; }

protected:
    MessageQueue mQueue;
    std::atomic<int> mMouseX{0}, mMouseY{0};
};

} // namespace plat
