#pragma once
#include "platform/window/InputTranslator.h"
#include "platform/window/KeptFrame.h"
#include "platform/window/Letterbox.h"
#include "platform/window/RealDesktopWait.h"
#include "platform/window/RealScaledPresent.h"
#include "platform/window/WindowSystem.h"

#include <climits>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct SDL_Rect;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace plat {

class RealDirectPresenter;

// Windows on the desktop through SDL. SDL's video calls belong to the
// process's first thread, which runs RunEventLoop; calls from other threads
// are handed to it and waited for.
class RealWindowSystem : public WindowSystem {
public:
    RealWindowSystem();
    ~RealWindowSystem() override;
    bool Open(std::string& error); // SDL video; false with the reason when there is no desktop

    WindowHandle Create(const WindowDesc& desc) override;
    void Destroy(WindowHandle w) override;
    void Show(WindowHandle w) override;
    void Hide(WindowHandle w) override;
    void Raise(WindowHandle w) override;
    void Restore(WindowHandle w) override;
    bool IsMinimized(WindowHandle w) override;
    bool IsVisible(WindowHandle w) override;
    void SetTitle(WindowHandle w, const std::wstring& title) override;
    void SetClientSize(WindowHandle w, int width, int height) override;
    void SetIcon(WindowHandle w, const uint32_t* argb, int width, int height) override;
    void DesktopSize(int& width, int& height) override;
    void WorkArea(int& x, int& y, int& width, int& height) override;
    void FrameMargins(int& left, int& top, int& right, int& bottom) override;
    void Move(WindowHandle w, int x, int y) override;
    bool IsActive(WindowHandle w) override;
    bool IsTabletPC() override { return false; }
    CursorHandle LoadSystemCursor(SystemCursor which) override;
    CursorHandle CreateCursor(int hotX, int hotY, int width, int height, const uint8_t* andMask,
                              const uint8_t* xorMask) override;
    void DestroyCursor(CursorHandle cursor) override;
    void SetCursor(CursorHandle cursor) override;
    void SetCapture(WindowHandle w) override;
    void ReleaseCapture() override;
    bool MouseInClient(WindowHandle w, int& x, int& y) override;
    void WarpMouse(WindowHandle w, int x, int y) override;
    void SetTimer(WindowHandle w, uintptr_t id, uint32_t periodMs) override;
    void KillTimer(WindowHandle w, uintptr_t id) override;
    void WaitForMessage(uint32_t ms) override { mQueue.WaitForPost(ms); }
    ScreenSaverState ScreenSaver() override { return ScreenSaverState(); }
    void ClientOrigin(WindowHandle w, int& x, int& y) override { x = 0; y = 0; }
    void ClientSize(WindowHandle w, int& width, int& height) override;
    void Present(WindowHandle w, const uint32_t* argb, int width, int height, int stride) override;
    void PresentRows(WindowHandle w, int width, int height, int first, int last, int left, int right,
                     const RowFill& fill) override;
    void BeginFrame() override;
    void EndFrame() override;

    // Runs on the first thread until Stop; pumps events and runs handed-over work.
    void RunEventLoop();
    void Stop();
    // Ends the event thread's wait, so its next pass comes at once; any
    // thread, async-signal-safe.
    void Wake() { mWait.Wake(); }
    bool IsEventThread() const { return std::this_thread::get_id() == mEventThread; }
    // Destroys the windows and their presenters and leaves SDL's video; on the
    // first thread, after RunEventLoop. The destructor does it when nobody did.
    void Close();
    // Runs work on the first thread and waits for it (at once when called there).
    void RunOnEventThread(const std::function<void()>& work);
    // Hands work to the first thread without waiting for it (runs it at once
    // when called there). It runs in order with the work handed over before
    // and after, so a later call sees it done.
    void PostToEventThread(std::function<void()> work);
    // Work the first thread does at every pass of its loop, besides the
    // events (the platform's own checks); set before RunEventLoop.
    void SetEachPass(std::function<void()> work) { mEachPass = std::move(work); }
    // The longest sleep between passes once the desktop has been quiet for
    // a while (kQuietPassMs unless set; set before RunEventLoop).
    void SetQuietPass(int ms) { mQuietPassMs = ms; }
    // The connection to the desktop is gone: window work no longer runs.
    // Whoever waits for some is released, and later calls return at once
    // without it. Any thread may call it.
    void LoseDisplay();

private:
    void Translate(const SDL_Event& e);
    // A window destroyed from outside asks the program to close, once, as
    // the session would: nobody is left at that window to answer a question.
    void CloseLostWindows();
    std::set<WindowHandle> mLostWindows;
    SDL_Window* Find(WindowHandle w);
    // Where the scene last presented in a window is shown (event thread).
    Letterbox SceneBox(WindowHandle w);
    Letterbox SceneBoxOfId(uint32_t windowId); // by SDL's id of the window
    const std::thread::id mEventThread; // the thread that made this object: the first thread
    RealDesktopWait mWait;
    std::mutex mWorkLock;
    std::deque<std::pair<std::function<void()>, std::promise<void>*>> mWork;
    std::atomic<bool> mStop{false};
    bool mLost = false;                       // under mWorkLock
    std::promise<void>* mRunning = nullptr;   // the handed-over work being run; under mWorkLock
    std::function<void()> mEachPass;
    std::map<WindowHandle, SDL_Window*> mWindows;
    std::map<WindowHandle, bool> mInvisible;
    WindowHandle mNext = 1;
    bool mOpen = false;
    bool mClosed = false; // Close ran
    int mMargins[4] = {0, 0, 0, 0}; // left, top, right, bottom, as the last window showed them
    InputTranslator mTranslator;
    // The longest sleep of the event thread between passes while the desktop
    // was heard from in the last kHeardLatelyMs (SDL finishes some of its
    // work a while after the events that began it: a focus change it holds
    // back), and after that. SDL's pass also keeps the desktop's screen saver
    // away, by a nudge at most every 30 seconds: a quiet pass comes well
    // within that.
    static constexpr int kIdlePassMs = 100;
    static constexpr int kHeardLatelyMs = 1000;
    static constexpr int kQuietPassMs = 10000;
    int mQuietPassMs = kQuietPassMs;
    void ShowPendingFrame();
    // Takes the pending rows of the frame, in runs, and their columns, and
    // clears them; whole: the frame is to be shown whole (and no runs are
    // taken). Under mFrameLock.
    void TakePending(std::vector<RowRun>& runs, bool& whole, int& left, int& right);
    // Shows the pending rows of the frame through its window's direct
    // presenter, on the thread that presents; false where the event thread
    // is to show them (no such presenter, a frame shown whole the first
    // time). Under mFrameLock.
    bool ShowDirect();
    // Marks rows first to last (exclusive), in columns left to right, of the
    // frame kept pending; anew: the frame started anew (of another window or
    // size), to be shown whole. Under mFrameLock.
    void MarkPending(int first, int last, int left, int right, bool anew);
    // Where the mouse is for a window: over its client area or not, and at
    // which scene point (mouse messages' positions). Read on the event thread.
    struct PointerState {
        bool inside = false;
        int x = 0, y = 0;
    };
    PointerState ReadPointer(WindowHandle w);
    // What a pass leaves for other threads to read without a round trip to
    // this one: the pointer state and the client area's size of each window.
    struct KeptState {
        PointerState pointer;
        int width = 0, height = 0;
    };
    // Records every window's kept state: at the end of each pass, and after
    // each handed-over work before its caller goes on (the work may have
    // made, resized or destroyed a window).
    void KeepWindowStates();
    // The kept state of a window; false when none is kept for it.
    bool KeptStateOf(WindowHandle w, KeptState& state);
    std::mutex mKeptLock;
    std::map<WindowHandle, KeptState> mKept; // under mKeptLock
    // The newest frame handed over by Present and PresentRows, shown by the
    // event thread straight from here, and the rows of it not shown yet
    // (all of it: a frame of another window or size).
    std::mutex mFrameLock;
    KeptFrame mFrame;
    bool mFramePending = false;
    std::vector<uint8_t> mPendingRows; // 1 for a row not shown yet, one per row of the frame
    int mPendingLeft = INT_MAX, mPendingRight = INT_MIN; // the columns of those rows not shown yet
    bool mPendingWhole = false;
    // Open BeginFrame/EndFrame pairs: while any is open, a present leaves the
    // event thread asleep; the last EndFrame wakes it for all of them.
    int mFrameDepth = 0;
    WindowHandle mShownWindow = 0;      // where the frame was shown last; the event thread's own
    // Something may have changed what the windows show (exposed, resized, the
    // renderer's textures lost): the next frame is shown even when it is the
    // same as the last. The event thread's own.
    bool mRepaint = true;
    struct Presenter {
        // Frames are scaled straight onto a surface (no renderer): the
        // window's direct presenter's when it has one (in mDirect), else
        // SDL's window surface.
        bool onSurface = false;
        SDL_Surface* surface = nullptr; // the surface shown on last, to know it was made anew
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // of the frames, once the presenter is ready for them
        bool Ready() const { return onSurface ? width > 0 : texture != nullptr; }
        // The renderer's output keeps its pixels between presents (the
        // software renderer over the window's surface): a frame needs only
        // its changed rows copied, while the output keeps its size.
        bool keepsPixels = false;
        int outputWidth = 0, outputHeight = 0;
    };
    std::map<WindowHandle, Presenter> mPresenters;
    // The direct presenters of the windows that have one; under mFrameLock
    // (the thread that presents and the event thread both show through them).
    std::map<WindowHandle, std::unique_ptr<RealDirectPresenter>> mDirect;
    // Writes the frame's rows of the runs (or all of it) into the window's own
    // surface, under mFrameLock; returns the surface's rectangles to put on
    // the screen.
    std::vector<SDL_Rect> WriteOnSurface(SDL_Window* win, Presenter& p, int width, int height,
                                         const std::vector<RowRun>& runs, bool whole, int left, int right);
};

} // namespace plat
