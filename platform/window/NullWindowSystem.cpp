/*
 * A window system held wholly in memory, which shows nothing on a desktop. Window calls change a
 * record looked up by handle and often count themselves, while desktop size, margins and mouse
 * position are answered from plain members. Presented pixels go into one kept frame that LastFrame
 * copies out. One lock guards the records, the frame and the timer list, and waiting is done on
 * the platform clock.
 */
#include "platform/window/NullWindowSystem.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <utility>

namespace plat {

// Handles come from a rising counter, so a destroyed window's handle is not handed out to the next
// one.
WindowHandle NullWindowSystem::Create(const WindowDesc& desc)
{
    std::lock_guard<std::mutex> g(mLock);
    WindowHandle h = mNext++;
    mWindows[h].desc = desc;
    return h;
}

void NullWindowSystem::Destroy(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    mWindows.erase(w);
}

// Takes no lock itself: the caller must hold mLock, which is not recursive, and use the pointer
// only while holding it, since Destroy can erase the record.
NullWindowSystem::Record* NullWindowSystem::Find(WindowHandle w)
{
    auto it = mWindows.find(w);
    return it == mWindows.end() ? nullptr : &it->second;
}

void NullWindowSystem::Show(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w))
        r->visible = true;
}

void NullWindowSystem::Hide(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w))
        r->visible = false;
}

void NullWindowSystem::Raise(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w)) {
        r->raised = true;
        ++r->raiseCount;
        // Raising hands the window the focus the desktop had put elsewhere.
        if (activeWindow != 0 && activeWindow != w) {
            activeWindow = w;
            mQueue.Post({WM_ACTIVATEAPP, 1, 0});
        }
    }
}

// Counts every call on a known window, even one that was not minimized, and posts no message.
void NullWindowSystem::Restore(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w)) {
        r->minimized = false;
        ++r->restoreCount;
    }
}

bool NullWindowSystem::IsMinimized(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    Record* r = Find(w);
    return r && r->minimized;
}

bool NullWindowSystem::IsVisible(WindowHandle w)
{
    std::lock_guard<std::mutex> g(mLock);
    Record* r = Find(w);
    return r && r->visible;
}

void NullWindowSystem::SetTitle(WindowHandle w, const std::wstring& title)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w))
        r->desc.title = title;
}

void NullWindowSystem::SetClientSize(WindowHandle w, int width, int height)
{
    std::lock_guard<std::mutex> g(mLock);
    Record* r = Find(w);
    // Asking for the size it already has is not counted as a resize.
    if (!r || (r->desc.width == width && r->desc.height == height))
        return;
    r->desc.width = width;
    r->desc.height = height;
    ++r->resizeCount;
}

// Only the icon's size is recorded; the pixels are not read.
void NullWindowSystem::SetIcon(WindowHandle w, const uint32_t* argb, int width, int height)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w)) {
        r->iconWidth = width;
        r->iconHeight = height;
    }
}

void NullWindowSystem::WorkArea(int& x, int& y, int& width, int& height)
{
    x = workX;
    y = workY;
    // A negative work size stands for the whole desktop; 0 is taken as a real size.
    width = workWidth >= 0 ? workWidth : desktopWidth;
    height = workHeight >= 0 ? workHeight : desktopHeight;
}

void NullWindowSystem::FrameMargins(int& left, int& top, int& right, int& bottom)
{
    left = marginLeft;
    top = marginTop;
    right = marginRight;
    bottom = marginBottom;
}

void NullWindowSystem::Move(WindowHandle w, int x, int y)
{
    std::lock_guard<std::mutex> g(mLock);
    if (Record* r = Find(w)) {
        r->desc.x = x;
        r->desc.y = y;
        ++r->moveCount;
    }
}

void NullWindowSystem::DesktopSize(int& width, int& height)
{
    width = desktopWidth;
    height = desktopHeight;
}

// The image is ignored, but every call returns a new handle, the first being 1001 if the count
// starts at 0.
CursorHandle NullWindowSystem::CreateCursor(int hotX, int hotY, int width, int height, const uint8_t* andMask,
                                           const uint8_t* xorMask)
{
    ++cursorsCreated;
    return CursorHandle(1000 + cursorsCreated);
}

// The position is filled in even when the result is false, and is the same for whichever window is
// asked about.
bool NullWindowSystem::MouseInClient(WindowHandle w, int& x, int& y)
{
    x = mouseClientX;
    y = mouseClientY;
    return mouseInside;
}

// Only notes the period under the id, whichever window is given; no timer message is posted from
// here.
void NullWindowSystem::SetTimer(WindowHandle w, uintptr_t id, uint32_t periodMs)
{
    std::lock_guard<std::mutex> g(mLock);
    timers[id] = periodMs;
}

void NullWindowSystem::KillTimer(WindowHandle w, uintptr_t id)
{
    std::lock_guard<std::mutex> g(mLock);
    timers.erase(id);
}

void NullWindowSystem::WaitForMessage(uint32_t ms)
{
    // Nothing posts while the driving thread sleeps on the simulated clock:
    // a message already queued ends the wait, else it lasts its whole time.
    if (!mQueue.Empty())
        return;
    // Counts only the waits that really sleep, not those ended by a queued message.
    ++messageWaits;
    plat::Sleep(ms);
}

// An unknown or destroyed window gives 0 by 0.
void NullWindowSystem::ClientSize(WindowHandle w, int& width, int& height)
{
    std::lock_guard<std::mutex> g(mLock);
    Record* r = Find(w);
    width = r ? r->desc.width : 0;
    height = r ? r->desc.height : 0;
}

// Offers the whole frame through PresentRows, which does the locking, so no lock may be taken
// here.
void NullWindowSystem::Present(WindowHandle w, const uint32_t* argb, int width, int height, int stride)
{
    PresentRows(w, width, height, 0, height, 0, width, [&](uint32_t* frame, int first, int last, int left, int right) {
        // The stride is counted in pixels and may exceed the width: with width 4 and stride 6, row
        // 1 is read from index 6 and written at index 4.
        for (int y = first; y < last; ++y)
            std::copy(argb + size_t(y) * size_t(stride) + size_t(left), argb + size_t(y) * size_t(stride) + size_t(right),
                      frame + size_t(y) * size_t(width) + size_t(left));
    });
}

// The fill runs with mLock held, so it must not call a method here that locks. It may be given a
// larger part than asked for, as a frame of a new window or size is written whole.
void NullWindowSystem::PresentRows(WindowHandle w, int width, int height, int first, int last, int left, int right,
                                   const RowFill& fill)
{
    std::lock_guard<std::mutex> g(mLock);
    mFrame.Write(w, width, height, first, last, left, right, fill);
    ++presentCount;
    // Inside BeginFrame and EndFrame a present is only noted; outside, it is handed over at once.
    if (mFrameDepth > 0)
        mFramePresented = true;
    else
        ++handOvers;
}

// Pairs may nest; only the outermost EndFrame hands over.
void NullWindowSystem::BeginFrame()
{
    std::lock_guard<std::mutex> g(mLock);
    ++mFrameDepth;
}

void NullWindowSystem::EndFrame()
{
    std::lock_guard<std::mutex> g(mLock);
    // The order of the tests matters: the depth never drops below 0 on an unmatched call, and the
    // flag is read and cleared only at the outermost end. Two presents inside nested pairs add 2
    // to presentCount but 1 to handOvers, and a pair without a present adds none.
    if (mFrameDepth > 0 && --mFrameDepth == 0 && std::exchange(mFramePresented, false))
        ++handOvers;
}

// Returns a copy made under the lock, so later presents do not change it; the pixels are width *
// height without padding.
std::vector<uint32_t> NullWindowSystem::LastFrame(int& width, int& height)
{
    std::lock_guard<std::mutex> g(mLock);
    width = mFrame.width;
    height = mFrame.height;
    return mFrame.pixels;
}

size_t NullWindowSystem::LiveWindows()
{
    std::lock_guard<std::mutex> g(mLock);
    return mWindows.size();
}

} // namespace plat
