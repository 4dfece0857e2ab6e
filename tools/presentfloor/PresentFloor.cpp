// The floor a game's showing of its scene is held against: an 800 x 600
// frame in a window on SDL's window surface (X's shared memory, no OpenGL), a little of it changed and the
// whole of it shown 60 times a second (full screen: stretched to the
// screen). With --box it changes and shows only a box of 365 x 104 at the
// top middle, as a menu whose logo alone moves. After a second to settle it
// prints the share of one core it used over SECONDS, as the play-cost run
// prints the game's.
//   present_floor [--windowed] [--box] [SECONDS]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

static double Clock(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int main(int argc, char** argv)
{
    bool windowed = false, box = false;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--windowed"))
            windowed = true;
        else if (!std::strcmp(argv[i], "--box"))
            box = true;
        else
            seconds = std::atof(argv[i]);
    }
    // The window's own shared-memory surface, as the game takes it on a
    // machine without a render node, not one drawn through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
        return 1;
    }
    const int w = 800, h = 600;
    SDL_Window* window = SDL_CreateWindow("present floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!window || !frame) {
        std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
        return 1;
    }
    const SDL_Rect logo{(w - 365) / 2, 40, 365, 104};
    const SDL_Rect changed = box ? logo : SDL_Rect{0, 0, 64, 64};
    const double start = Clock(CLOCK_MONOTONIC);
    double measuredFrom = 0, cpuFrom = 0;
    for (long n = 0;; ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const double now = Clock(CLOCK_MONOTONIC) - start;
        if (measuredFrom == 0 && now >= 1.0) {
            measuredFrom = now;
            cpuFrom = Clock(CLOCK_PROCESS_CPUTIME_ID);
        }
        if (measuredFrom > 0 && now - measuredFrom >= seconds) {
            std::printf("%.2f %% of a core over %.1f s\n", 100.0 * (Clock(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom) / (now - measuredFrom),
                        now - measuredFrom);
            break;
        }
        // A little of the frame changes: a square that walks along the top,
        // or the box's whole picture.
        SDL_Rect moved = changed;
        if (!box)
            moved.x = int(n * 4 % (w - moved.w));
        SDL_FillRect(frame, &moved, SDL_MapRGB(frame->format, Uint8(n * 3), Uint8(n * 5), Uint8(n * 7)));
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen)
            break;
        SDL_Rect shown{0, 0, screen->w, screen->h};
        if (box) {
            shown = {changed.x * screen->w / w, changed.y * screen->h / h, changed.w * screen->w / w,
                     changed.h * screen->h / h};
            SDL_Rect from = changed;
            SDL_BlitScaled(frame, &from, screen, &shown);
            SDL_UpdateWindowSurfaceRects(window, &shown, 1);
        } else {
            SDL_BlitScaled(frame, nullptr, screen, &shown);
            SDL_UpdateWindowSurface(window);
        }
        // The next sixtieth of a second.
        const double next = double(n + 1) / 60.0;
        const double wait = next - (Clock(CLOCK_MONOTONIC) - start);
        if (wait > 0) {
            timespec t{time_t(wait), long((wait - double(time_t(wait))) * 1e9)};
            nanosleep(&t, nullptr);
        }
    }
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
