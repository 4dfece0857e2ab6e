// Starts SDL's video on the desktop in DISPLAY as the real platform starts it
// and prints how often the process forked meanwhile ("forks N"). With the
// argument "prepared", the platform's session bus check runs first, as the
// real platform's entry runs it.
#include "platform/window/SessionBus.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace {

std::atomic<int> gForks{0};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "prepared") == 0)
        plat::DisableUnreachableSessionBus();
    pthread_atfork([] { ++gForks; }, nullptr, nullptr);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 2;
    }
    std::printf("forks %d\n", gForks.load());
    SDL_Quit();
    return 0;
}
