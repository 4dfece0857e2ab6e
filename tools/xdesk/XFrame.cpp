// Waits for a program's first frame on the X display, as a person sees it:
//   xframe TITLE WIDTH HEIGHT LIMIT_MS
// Looks every millisecond or two for a viewable window called TITLE of
// WIDTH x HEIGHT pixels, and prints two wall-clock times (milliseconds since
// the epoch): when such a window was first seen, and when it first showed a
// pixel other than black. A window of another size (one the program makes
// before the one it keeps) does not count. Exits 0 when both were seen, 1
// when LIMIT_MS passed first, 2 on bad use or without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "WindowTitle.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A viewable window of the title and size, or 0.
Window Find(Display* d, Window w, const std::string& title, int width, int height)
{
    XWindowAttributes a;
    if (HasTitle(d, w, title) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
        a.width == width && a.height == height)
        return w;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = Find(d, children[i], title, width, height);
        if (children)
            XFree(children);
    }
    return found;
}

// Whether the window's area of the screen shows a pixel other than black.
bool ShowsSomething(Display* d, Window w, int width, int height)
{
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool seen = false;
    for (int row = 0; row < height && !seen; ++row) {
        if (image->bits_per_pixel == 32) {
            const auto* line = reinterpret_cast<const uint32_t*>(image->data + size_t(row) * size_t(image->bytes_per_line));
            for (int col = 0; col < width && !seen; ++col)
                seen = (line[col] & 0xFFFFFF) != 0;
        } else {
            for (int col = 0; col < width && !seen; ++col)
                seen = (XGetPixel(image, col, row) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return seen;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; } // a window that went away meanwhile

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const std::string title = argv[1];
    const int width = atoi(argv[2]), height = atoi(argv[3]);
    const int64_t limit = atoll(argv[4]);
    Display* d = XOpenDisplay(nullptr);
    if (!d || width <= 0 || height <= 0)
        return 2;
    XSetErrorHandler(IgnoreErrors);
    const int64_t begin = NowMs();
    int64_t shown = 0;
    while (NowMs() - begin <= limit) {
        const Window w = Find(d, DefaultRootWindow(d), title, width, height);
        if (w && !shown)
            shown = NowMs();
        if (w && ShowsSomething(d, w, width, height)) {
            printf("%lld %lld\n", static_cast<long long>(shown), static_cast<long long>(NowMs()));
            XCloseDisplay(d);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(d);
    return 1;
}
