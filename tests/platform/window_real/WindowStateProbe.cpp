// The real window system on the desktop in DISPLAY, asked from another
// thread as the application's thread asks it: a window's client size is its
// size at once after the window is made or resized, and is answered while the
// event thread is busy with other work (each windowed present asks for it);
// and the window shows the last frame handed over, whole frames and bands of
// rows mixed, also when several came while the event thread was busy.
// What the window shows is read back from the X server, whichever way the
// frames reached it (through SDL's window surface, or put by the presenting
// thread itself: the default without a GPU; SDL_FRAMEBUFFER_ACCELERATION set
// keeps SDL's surface). Prints what it found and ends with 0 when all of it
// holds, 1 when some does not, 2 without a desktop. The event thread also rests while nothing
// comes: a quiet while sees a pass every ten seconds (ZELK_FAULT_QUIET_PASS_MS
// sets another wait, the fault of a thread that looks in oftener).
#include "platform/window/RealWindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrameW = 400, kFrameH = 300;

bool Expect(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "holds" : "FAILS", what);
    return holds;
}

// Holds the event thread in a piece of work until Open: what is handed over
// meanwhile waits for one pass that shows it.
class EventThreadHold {
public:
    explicit EventThreadHold(plat::RealWindowSystem& windows)
    {
        std::shared_future<void> open = mGate.get_future().share();
        windows.PostToEventThread([this, open] {
            mHeld = true;
            open.wait();
        });
        while (!mHeld)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Open() { mGate.set_value(); }

private:
    std::promise<void> mGate;
    std::atomic<bool> mHeld{false};
};

// The window's pixels as the X server holds them; empty when the probe's
// window is not there at the frame's size. On the event thread.
std::vector<uint32_t> WindowPixels()
{
    std::vector<uint32_t> pixels;
    // The probe's only window.
    for (uint32_t id = 1; id < 16 && pixels.empty(); ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        int w = 0, h = 0;
        if (window)
            SDL_GetWindowSize(window, &w, &h);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (w != kFrameW || h != kFrameH || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            continue;
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, kFrameW, kFrameH, AllPlanes, ZPixmap);
        if (!image)
            continue;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    return pixels;
}

// What the window shows (its colours), once the event thread has had two
// passes since and the screen holds still (a frame put by the presenting
// thread over a connection of its own may reach the server a moment after
// this probe asks): the frame handed over before is shown by then. An empty
// list when the window is not there.
std::vector<uint32_t> ShownFrame(plat::RealWindowSystem& windows, const std::atomic<uint64_t>& passes)
{
    const uint64_t from = passes.load();
    while (passes.load() < from + 2)
        windows.RunOnEventThread([] {});
    std::vector<uint32_t> pixels, again;
    windows.RunOnEventThread([&] { again = WindowPixels(); });
    for (int tries = 0; tries < 50 && pixels != again; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pixels = std::move(again);
        windows.RunOnEventThread([&] { again = WindowPixels(); });
    }
    return pixels;
}

// The frame's colour of each row, as the window shows it (its first pixel).
std::vector<uint32_t> ShownRows(plat::RealWindowSystem& windows, const std::atomic<uint64_t>& passes)
{
    const std::vector<uint32_t> pixels = ShownFrame(windows, passes);
    std::vector<uint32_t> rows;
    for (size_t at = 0; at < pixels.size(); at += kFrameW)
        rows.push_back(pixels[at]);
    return rows;
}

// A frame of one colour with rows [first, last) of another.
std::vector<uint32_t> Frame(uint32_t colour, int first = 0, int last = 0, uint32_t band = 0)
{
    std::vector<uint32_t> frame(size_t(kFrameW) * kFrameH, 0xFF000000u | colour);
    for (int y = first; y < last; ++y)
        std::fill(frame.begin() + y * kFrameW, frame.begin() + (y + 1) * kFrameW, 0xFF000000u | band);
    return frame;
}

// Whether the window shows the frame's colour in each row.
bool Shows(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& frame)
{
    if (shown.size() != size_t(kFrameH))
        return false;
    for (int y = 0; y < kFrameH; ++y)
        if (shown[size_t(y)] != (frame[size_t(y) * kFrameW] & 0xFFFFFFu)) {
            std::printf("  row %d shows %06x, not %06x\n", y, shown[size_t(y)], frame[size_t(y) * kFrameW] & 0xFFFFFFu);
            return false;
        }
    return true;
}

} // namespace

int main()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    plat::RealWindowSystem windows;
    std::string error;
    if (!windows.Open(error)) {
        std::fprintf(stderr, "no desktop: %s\n", error.c_str());
        return 2;
    }
    bool ok = true;
    std::atomic<uint64_t> passes{0};
    windows.SetEachPass([&passes] { ++passes; });
    if (const char* fault = std::getenv("ZELK_FAULT_QUIET_PASS_MS"))
        windows.SetQuietPass(std::atoi(fault));
    std::thread app([&] {
        plat::WindowDesc desc;
        desc.title = L"WindowStateProbe";
        desc.width = 320;
        desc.height = 240;
        const plat::WindowHandle w = windows.Create(desc);
        windows.Show(w);
        int width = 0, height = 0;
        windows.ClientSize(w, width, height);
        std::printf("made 320 x 240: %d x %d\n", width, height);
        ok = Expect(width == 320 && height == 240, "the size of a window just made") && ok;

        // A resize handed over, then other work that holds the event thread
        // before its pass ends: the size is answered meanwhile, and is the
        // new one.
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        std::atomic<bool> held{false};
        windows.PostToEventThread([&windows, w] { windows.SetClientSize(w, 400, 300); });
        windows.PostToEventThread([&held, open] {
            held = true;
            open.wait();
        });
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::atomic<bool> answered{false};
        std::thread asker([&] {
            windows.ClientSize(w, width, height);
            answered = true;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answered && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ok = Expect(answered, "the size answered while the event thread is busy") && ok;
        gate.set_value();
        asker.join();
        std::printf("resized to 400 x 300: %d x %d\n", width, height);
        ok = Expect(width == 400 && height == 300, "the size of a window just resized") && ok;

        // Whole frames, compared with the one kept, and bands of rows.
        const std::vector<uint32_t> grey = Frame(0x808080u);
        windows.Present(w, grey.data(), kFrameW, kFrameH, kFrameW);
        ok = Expect(Shows(ShownRows(windows, passes), grey), "a whole frame shown") && ok;
        const std::vector<uint32_t> band = Frame(0x808080u, 10, 20, 0x2040C0u);
        windows.Present(w, band.data(), kFrameW, kFrameH, kFrameW);
        ok = Expect(Shows(ShownRows(windows, passes), band), "a whole frame that differs in a band of rows") && ok;
        auto fillRows = [](uint32_t colour) {
            return [colour](uint32_t* frame, int first, int last, int left, int right) {
                for (int y = first; y < last; ++y)
                    std::fill(frame + size_t(y) * kFrameW + size_t(left), frame + size_t(y) * kFrameW + size_t(right),
                              0xFF000000u | colour);
            };
        };
        windows.PresentRows(w, kFrameW, kFrameH, 100, 110, 0, kFrameW, fillRows(0xC02020u));
        std::vector<uint32_t> withRows = band;
        std::fill(withRows.begin() + 100 * kFrameW, withRows.begin() + 110 * kFrameW, 0xFFC02020u);
        ok = Expect(Shows(ShownRows(windows, passes), withRows), "a band of rows handed over") && ok;
        // A part of some rows: its columns change on the window, and only they.
        windows.PresentRows(w, kFrameW, kFrameH, 120, 130, 50, 90, fillRows(0x20C020u));
        {
            const std::vector<uint32_t> shown = ShownFrame(windows, passes);
            int wrong = 0;
            for (int y = 0; y < kFrameH && shown.size() == size_t(kFrameW) * kFrameH; ++y)
                for (int x = 0; x < kFrameW; ++x) {
                    const bool inPart = y >= 120 && y < 130 && x >= 50 && x < 90;
                    const uint32_t want = inPart ? 0x20C020u : withRows[size_t(y) * kFrameW + size_t(x)] & 0xFFFFFFu;
                    wrong += shown[size_t(y) * kFrameW + size_t(x)] != want;
                }
            std::printf("columns 50 to 90 of rows 120 to 130 handed over: %d pixels wrong\n", wrong);
            ok = Expect(!shown.empty() && wrong == 0, "a part of some rows handed over") && ok;
        }
        windows.PresentRows(w, kFrameW, kFrameH, 120, 130, 50, 90, fillRows(0x808080u));
        {
            // Handed over while the event thread is busy: only the last
            // of them shows, though the rows changed came and went.
            EventThreadHold hold(windows);
            windows.Present(w, band.data(), kFrameW, kFrameH, kFrameW);
            windows.Present(w, grey.data(), kFrameW, kFrameH, kFrameW);
            windows.PresentRows(w, kFrameW, kFrameH, 200, 210, 0, kFrameW, fillRows(0x20C020u));
            windows.PresentRows(w, kFrameW, kFrameH, 200, 210, 0, kFrameW, fillRows(0x808080u));
            hold.Open();
        }
        ok = Expect(Shows(ShownRows(windows, passes), grey), "the last of frames handed over while busy") && ok;
        {
            EventThreadHold hold(windows);
            windows.PresentRows(w, kFrameW, kFrameH, 290, 300, 0, kFrameW, fillRows(0x2040C0u));
            windows.Present(w, band.data(), kFrameW, kFrameH, kFrameW);
            hold.Open();
        }
        ok = Expect(Shows(ShownRows(windows, passes), band), "a whole frame after rows handed over while busy") && ok;

        // A frame with no pixels is not taken: the frame kept stays, and rows
        // handed over after it are written into it.
        windows.Present(w, band.data(), 0, kFrameH, kFrameW);
        windows.Present(w, band.data(), -5, kFrameH, kFrameW);
        windows.Present(w, band.data(), kFrameW, 0, kFrameW);
        windows.PresentRows(w, kFrameW, kFrameH, 250, 260, 0, kFrameW, fillRows(0xC02020u));
        std::vector<uint32_t> bandAndRows = band;
        std::fill(bandAndRows.begin() + 250 * kFrameW, bandAndRows.begin() + 260 * kFrameW, 0xFFC02020u);
        ok = Expect(Shows(ShownRows(windows, passes), bandAndRows), "rows handed over after frames with no pixels") &&
             ok;

        // With nothing coming from the desktop or the program, the event
        // thread looks in every ten seconds: three quiet seconds see a pass
        // at most, not the three of a pass a second or the thirty of a pass
        // every tenth of a second. Frames handed over after the quiet still
        // wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const uint64_t quietFrom = passes.load();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const uint64_t quietPasses = passes.load() - quietFrom;
        std::printf("passes over three quiet seconds: %llu\n", static_cast<unsigned long long>(quietPasses));
        ok = Expect(quietPasses <= 1, "the event thread rests while nothing comes") && ok;
        windows.PresentRows(w, kFrameW, kFrameH, 250, 260, 0, kFrameW, fillRows(0x20C020u));
        std::fill(bandAndRows.begin() + 250 * kFrameW, bandAndRows.begin() + 260 * kFrameW, 0xFF20C020u);
        ok = Expect(Shows(ShownRows(windows, passes), bandAndRows), "rows handed over after a quiet while") && ok;

        windows.Destroy(w);
        windows.Stop();
    });
    windows.RunEventLoop();
    app.join();
    windows.Close();
    return ok ? 0 : 1;
}
