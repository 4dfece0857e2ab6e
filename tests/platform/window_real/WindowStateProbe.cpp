// The real window system on the desktop in DISPLAY, asked from another
// thread as the application's thread asks it: a window's client size is its
// size at once after the window is made or resized, and is answered while the
// event thread is busy with other work (each windowed present asks for it).
// Prints what it found and ends with 0 when all of it holds, 1 when some
// does not, 2 without a desktop.
#include "platform/window/RealWindowSystem.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace {

bool Expect(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "holds" : "FAILS", what);
    return holds;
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

        windows.Destroy(w);
        windows.Stop();
    });
    windows.RunEventLoop();
    app.join();
    windows.Close();
    return ok ? 0 : 1;
}
