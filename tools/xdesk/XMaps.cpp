// Lists the windows that come onto the X display, as a desktop sees a
// program make them:
//   xmaps LIMIT_MS
// Prints "watching" once it listens, then a line "WINDOW WIDTH HEIGHT" (the
// window's id and its size when it was mapped) for every top-level window
// mapped until LIMIT_MS have passed, each line as it comes. Exits 0 at the
// limit, 2 on bad use or without a display.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace {

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; } // a window that went away meanwhile

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int64_t limit = atoll(argv[1]);
    Display* d = XOpenDisplay(nullptr);
    if (!d || limit <= 0)
        return 2;
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    printf("watching\n");
    fflush(stdout);
    const int64_t end = NowMs() + limit;
    for (int64_t now = NowMs(); now < end; now = NowMs()) {
        if (!XPending(d)) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, int(end - now));
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != MapNotify || e.xmap.event != root)
            continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, e.xmap.window, &a))
            continue;
        printf("%lu %d %d\n", static_cast<unsigned long>(e.xmap.window), a.width, a.height);
        fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
