#include "platform/window/RealWindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace plat {

namespace {

std::mutex gLock;
std::map<SDL_Window*, unsigned long> gWatched; // the X window of each watched window
std::set<unsigned long> gLost;                 // X windows an error named
XErrorHandler gBefore = nullptr;
std::atomic<bool> gAnyLost{false}; // gLost holds a window: asked each pass without the lock

int OnXError(Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> g(gLock);
        // Once a window is gone, the requests on what the program made for
        // it (its graphics contexts, its pictures) fail too, under other
        // ids: the program closes, and they are let go as well.
        bool ours = !gLost.empty();
        for (const auto& w : gWatched)
            ours = ours || w.second == error->resourceid;
        if (ours) {
            gLost.insert(error->resourceid);
            gAnyLost = true;
            return 0;
        }
    }
    return gBefore ? gBefore(display, error) : 0;
}

unsigned long XWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

} // namespace

void InstallWindowLossHandler()
{
    std::lock_guard<std::mutex> g(gLock);
    XErrorHandler before = XSetErrorHandler(OnXError);
    if (before != OnXError)
        gBefore = before;
}

void WatchWindow(SDL_Window* window)
{
    const unsigned long xid = XWindowOf(window);
    if (!xid)
        return;
    std::lock_guard<std::mutex> g(gLock);
    gWatched[window] = xid;
}

void ForgetWindow(SDL_Window* window)
{
    std::lock_guard<std::mutex> g(gLock);
    gWatched.erase(window);
}

bool AnyWindowLost() { return gAnyLost; }

bool IsWindowLost(SDL_Window* window)
{
    std::lock_guard<std::mutex> g(gLock);
    auto it = gWatched.find(window);
    return it != gWatched.end() && gLost.count(it->second) != 0;
}

} // namespace plat
