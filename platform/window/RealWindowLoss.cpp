#include "platform/window/RealWindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace plat {

namespace {

std::mutex gLock;
std::map<SDL_Window*, unsigned long> gWatched; // the X window of each watched window
std::set<unsigned long> gForgotten;            // X windows the program had and let go of
std::set<unsigned long> gLost;                 // X windows an error named
XErrorHandler gBefore = nullptr;
Display* gDisplay = nullptr; // the display of the watched windows
std::atomic<bool> gAnyLost{false}; // gLost holds a window: asked each pass without the lock
int gOthersTold = 0;               // errors of no window of the program, told on standard error

// ZELK_TEST_X_ERRORS=before puts the handler installed before back in charge
// of the errors that name no watched window (for the tests: Xlib's default
// among them, which ends the process with exit()).
bool BeforeHandlesOthers()
{
    static const bool before = [] {
        const char* v = getenv("ZELK_TEST_X_ERRORS");
        return v && std::strcmp(v, "before") == 0;
    }();
    return before;
}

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
        if (BeforeHandlesOthers())
            return gBefore ? gBefore(display, error) : 0;
        // A window the program let go of (destroyed by someone else first,
        // or made anew by SDL): its own requests on it fail; nothing is lost.
        if (gForgotten.count(error->resourceid))
            return 0;
    }
    // Any other error is told and let go: Xlib's default would end the
    // process with exit() from inside the failing call, on whichever thread
    // made it, and destroy static objects under the running threads.
    if (gOthersTold < 20) {
        ++gOthersTold;
        char text[160] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        fprintf(stderr, "An X request failed and was let go: %s (request %d.%d, resource 0x%lx).\n", text,
                int(error->request_code), int(error->minor_code), error->resourceid);
    }
    return 0;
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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        gDisplay = info.info.x11.display;
    std::lock_guard<std::mutex> g(gLock);
    auto it = gWatched.find(window);
    if (it != gWatched.end() && it->second != xid)
        gForgotten.insert(it->second);
    gWatched[window] = xid;
    gForgotten.erase(xid);
}

void ForgetWindow(SDL_Window* window)
{
    std::lock_guard<std::mutex> g(gLock);
    auto it = gWatched.find(window);
    if (it == gWatched.end())
        return;
    gForgotten.insert(it->second);
    gWatched.erase(it);
}

void SyncWindowRequests()
{
    if (gDisplay)
        XSync(gDisplay, False);
    gDisplay = nullptr;
}

bool AnyWindowLost() { return gAnyLost; }

bool IsWindowLost(SDL_Window* window)
{
    std::lock_guard<std::mutex> g(gLock);
    auto it = gWatched.find(window);
    return it != gWatched.end() && gLost.count(it->second) != 0;
}

bool WindowGoneAt(const char* step)
{
    static const char* const at = getenv("ZELK_TEST_WINDOW_GONE_AT");
    return at && std::strcmp(at, step) == 0;
}

void DestroyFromOutside(SDL_Window* window)
{
    const unsigned long xid = XWindowOf(window);
    Display* other = xid ? XOpenDisplay(nullptr) : nullptr;
    if (!other)
        return;
    fprintf(stderr, "The window is destroyed from outside (ZELK_TEST_WINDOW_GONE_AT).\n");
    XDestroyWindow(other, xid);
    XSync(other, False);
    XCloseDisplay(other);
}

void MakeFailingRequest(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // The highest id of the program's own range is never given out before
    // the rest: no window of anyone's.
    Display* display = info.info.x11.display;
    fprintf(stderr, "A request on a window nobody has is made (ZELK_TEST_WINDOW_GONE_AT).\n");
    XMapWindow(display, (info.info.x11.window | 0x1fffff));
    XSync(display, False);
}

} // namespace plat
