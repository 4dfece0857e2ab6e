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
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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

// The screen's pixels under a window, read through shared memory into one
// image kept between looks when the server offers it (a look then costs a
// copy in the server, not a transfer over the socket into fresh memory, and
// the time to the first frame is not stretched by the watcher's own looks),
// through the socket otherwise.
class ScreenArea {
public:
    explicit ScreenArea(Display* d) : mDisplay(d) {}
    ~ScreenArea() { Drop(); }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    // Whether the window's area of the screen shows a pixel other than black.
    bool ShowsSomething(Window w, int width, int height)
    {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(mDisplay, w, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child))
            return false;
        if (Shared(width, height)) {
            if (XShmGetImage(mDisplay, DefaultRootWindow(mDisplay), mImage, x, y, AllPlanes))
                return AnythingIn(mImage, width, height);
            Drop();
            mShareable = false; // refused once: through the socket from now on
        }
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x, y, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        const bool seen = AnythingIn(image, width, height);
        XDestroyImage(image);
        return seen;
    }

private:
    static bool AnythingIn(XImage* image, int width, int height)
    {
        for (int row = 0; row < height; ++row) {
            if (image->bits_per_pixel == 32) {
                const auto* line =
                    reinterpret_cast<const uint32_t*>(image->data + size_t(row) * size_t(image->bytes_per_line));
                uint32_t any = 0;
                for (int col = 0; col < width; ++col)
                    any |= line[col];
                if (any & 0xFFFFFF)
                    return true;
            } else {
                for (int col = 0; col < width; ++col) {
                    if (XGetPixel(image, col, row) & 0xFFFFFF)
                        return true;
                }
            }
        }
        return false;
    }

    // The shared image of this size, made on first use; false when the
    // server or this machine does not share memory.
    bool Shared(int width, int height)
    {
        if (mImage && mImage->width == width && mImage->height == height)
            return true;
        Drop();
        if (!mShareable || !XShmQueryExtension(mDisplay)) {
            mShareable = false;
            return false;
        }
        const int screen = DefaultScreen(mDisplay);
        mImage = XShmCreateImage(mDisplay, DefaultVisual(mDisplay, screen), unsigned(DefaultDepth(mDisplay, screen)),
                                 ZPixmap, nullptr, &mSegment, unsigned(width), unsigned(height));
        if (!mImage) {
            mShareable = false;
            return false;
        }
        mSegment.shmid = shmget(IPC_PRIVATE, size_t(mImage->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
        mSegment.shmaddr = mSegment.shmid < 0 ? nullptr : static_cast<char*>(shmat(mSegment.shmid, nullptr, 0));
        if (mSegment.shmid >= 0)
            shmctl(mSegment.shmid, IPC_RMID, nullptr); // goes with the last detach
        if (!mSegment.shmaddr || mSegment.shmaddr == reinterpret_cast<char*>(-1)) {
            mSegment.shmaddr = nullptr;
            Drop();
            mShareable = false;
            return false;
        }
        mImage->data = mSegment.shmaddr;
        mSegment.readOnly = False;
        if (!XShmAttach(mDisplay, &mSegment)) {
            Drop();
            mShareable = false;
            return false;
        }
        XSync(mDisplay, False);
        mAttached = true;
        return true;
    }

    void Drop()
    {
        if (mAttached) {
            XShmDetach(mDisplay, &mSegment);
            XSync(mDisplay, False);
            mAttached = false;
        }
        if (mImage) {
            mImage->data = nullptr;
            XDestroyImage(mImage);
            mImage = nullptr;
        }
        if (mSegment.shmaddr)
            shmdt(mSegment.shmaddr);
        mSegment = {};
    }

    Display* mDisplay;
    XImage* mImage = nullptr;
    XShmSegmentInfo mSegment{};
    bool mAttached = false;
    bool mShareable = true;
};

int IgnoreErrors(Display*, XErrorEvent*) { return 0; } // a window that went away meanwhile

// Looks until the window is seen and shows something, or the limit passes.
int Watch(Display* d, const std::string& title, int width, int height, int64_t limit)
{
    const int64_t begin = NowMs();
    int64_t shown = 0;
    ScreenArea area(d);
    while (NowMs() - begin <= limit) {
        const Window w = Find(d, DefaultRootWindow(d), title, width, height);
        if (w && !shown)
            shown = NowMs();
        if (w && area.ShowsSomething(w, width, height)) {
            printf("%lld %lld\n", static_cast<long long>(shown), static_cast<long long>(NowMs()));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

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
    const int result = Watch(d, title, width, height, limit);
    XCloseDisplay(d);
    return result;
}
