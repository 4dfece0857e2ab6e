// The floor a game's showing of its scene and playing of its music is held
// against: an 800 x 600 frame in a window on SDL's window surface (X's shared
// memory, no OpenGL), and, with --music, a track of the game's played in a
// loop as the game's screens play it (music\TRACK.ogg read through the game
// folder's archives), decoded by the game's own decoder (Tremor) inside SDL's
// audio callback, a buffer of 2048 frames at a time.
//   running (default): a little of the frame changed and the whole of it shown
//     60 times a second (full screen: stretched to the screen);
//   --box: only a box of 365 x 104 at the top middle changed and shown 60
//     times a second, as a menu whose logo alone moves;
//   --still: one frame shown, then only waiting for events (the frame shown
//     again when the window system asks for it).
// After a second to settle it prints the share of one core it used over
// SECONDS, as the play-cost run prints the game's, and how often each of its
// threads woke a second (their context switches), by the thread's name, then
// the share of the 60 Hz refreshes it showed no frame in, the 99th percentile
// of the gaps between its frames and the X server's share of a core
// (ZELK_XSERVER_PID; -0.01 when unknown):
//   12.34 % of a core over 10.0 s, 83 thread wakes a second: present_floor=60.1 SDLAudioP2=22.0; 0.50 % refreshes
//   lost, 17.1 ms gap p99, 9.87 % X server
//   present_floor [--windowed] [--box | --still] [--music GAME_FOLDER TRACK] [SECONDS]
#include "game/core/PakInterface.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/OggDecoder.h"
#include "tools/procstatus/FrameTimes.h"
#include "tools/procstatus/ProcessThreads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

double Clock(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The music: the file's bytes and a decoder over them, begun again at the
// end. Everything here runs in the audio callback but Open.
class LoopedMusic {
public:
    // The track's file, looked for in the folder's archives as the game
    // looks (a later archive's entry first), else on disk.
    bool Open(const std::string& folder, const std::string& track)
    {
        PakInterface archives;
        for (const char* archive : {"loc.pak", "data.pak", "mod.pak"})
            archives.AddPakFile(folder + "/" + archive);
        const std::string name = "music\\" + track + ".ogg";
        PakFile* file = archives.FOpen(name.c_str(), "rb");
        if (!file) {
            std::fprintf(stderr, "present_floor: no %s in %s\n", name.c_str(), folder.c_str());
            return false;
        }
        char buffer[65536];
        for (size_t n; (n = archives.FRead(buffer, 1, sizeof buffer, file)) > 0;)
            mBytes.insert(mBytes.end(), buffer, buffer + n);
        archives.FClose(file);
        return Restart();
    }
    // Fills frames of 16-bit stereo at the file's rate (mono doubled).
    void Fill(int16_t* out, size_t frames)
    {
        while (frames > 0) {
            if (mLeft == 0 && !Restart()) {
                std::fill(out, out + frames * 2, int16_t(0));
                return;
            }
            const size_t n = size_t(std::min<uint64_t>(frames, mLeft));
            const uint16_t channels = mDecoder->Channels();
            if (!mDecoder->Read(reinterpret_cast<uint8_t*>(out), uint64_t(n) * channels * 2)) {
                mLeft = 0;
                continue;
            }
            if (channels == 1)
                for (size_t i = n; i-- > 0;)
                    out[2 * i] = out[2 * i + 1] = out[i];
            out += n * 2;
            frames -= n;
            mLeft -= n;
        }
    }
    uint32_t Rate() const { return mDecoder ? mDecoder->Rate() : 0; }

private:
    bool Restart()
    {
        mDecoder = std::make_unique<plat::OggDecoder>();
        mSource = std::make_unique<plat::MemoryByteSource>(mBytes.data(), mBytes.size());
        if (!mDecoder->Open(*mSource)) {
            std::fprintf(stderr, "present_floor: the music cannot be decoded: %s\n", mDecoder->Error().c_str());
            mDecoder.reset();
            return false;
        }
        mLeft = mDecoder->Frames();
        return mLeft > 0;
    }

    std::vector<char> mBytes;
    std::unique_ptr<plat::MemoryByteSource> mSource;
    std::unique_ptr<plat::OggDecoder> mDecoder;
    uint64_t mLeft = 0;
};

void PlayMusic(void* music, Uint8* stream, int len)
{
    static_cast<LoopedMusic*>(music)->Fill(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
}

} // namespace

int main(int argc, char** argv)
{
    bool windowed = false, box = false, still = false;
    const char* musicFolder = nullptr;
    const char* musicTrack = nullptr;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--windowed"))
            windowed = true;
        else if (!std::strcmp(argv[i], "--box"))
            box = true;
        else if (!std::strcmp(argv[i], "--still"))
            still = true;
        else if (!std::strcmp(argv[i], "--music") && i + 2 < argc) {
            musicFolder = argv[++i];
            musicTrack = argv[++i];
        }
        else
            seconds = std::atof(argv[i]);
    }
    // The window's own shared-memory surface, as the game takes it on a
    // machine without a render node, not one drawn through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | (musicTrack ? SDL_INIT_AUDIO : 0)) != 0) {
        std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
        return 1;
    }
    LoopedMusic music;
    SDL_AudioDeviceID device = 0;
    if (musicTrack) {
        if (!music.Open(musicFolder, musicTrack))
            return 1;
        SDL_AudioSpec want{}, have{};
        want.freq = int(music.Rate());
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 2048;
        want.callback = &PlayMusic;
        want.userdata = &music;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device) {
            std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
            return 1;
        }
        SDL_PauseAudioDevice(device, 0);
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
    // The whole frame, stretched to the window's surface.
    auto showAll = [&] {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen)
            return false;
        SDL_Rect shown{0, 0, screen->w, screen->h};
        SDL_BlitScaled(frame, nullptr, screen, &shown);
        return SDL_UpdateWindowSurface(window) == 0;
    };
    const double start = Clock(CLOCK_MONOTONIC);
    double measuredFrom = 0, cpuFrom = 0, xFrom = -1;
    std::map<std::string, long long> wakesFrom;
    std::vector<double> frames; // when each frame was shown, from start
    const long xServer = procstatus::XServerPid();
    auto measure = [&](double now) {
        if (measuredFrom == 0 && now >= 1.0) {
            measuredFrom = now;
            cpuFrom = Clock(CLOCK_PROCESS_CPUTIME_ID);
            wakesFrom = procstatus::SwitchesByName();
            xFrom = xServer ? procstatus::ProcessSeconds(xServer) : -1;
        }
        if (measuredFrom == 0 || now - measuredFrom < seconds)
            return false;
        const double span = now - measuredFrom;
        const double cpu = Clock(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom;
        double all = 0;
        const std::string each = procstatus::SwitchesPerSecondSince(wakesFrom, span, &all);
        const double xTo = xFrom >= 0 ? procstatus::ProcessSeconds(xServer) : -1;
        std::printf("%.2f %% of a core over %.1f s, %.0f thread wakes a second:%s; %.2f %% refreshes lost, %.1f ms gap "
                    "p99, %.2f %% X server\n",
                    100.0 * cpu / span, span, all, each.c_str(),
                    still ? 0.0 : procstatus::FrameTimes::RefreshesLost(frames, measuredFrom, now),
                    procstatus::FrameTimes::GapPercentile99(frames, measuredFrom, now),
                    xFrom >= 0 && xTo >= 0 ? 100.0 * (xTo - xFrom) / span : -0.01);
        return true;
    };
    if (still) {
        // One frame, then nothing but the window system's events (and the
        // end of the measure, as a wait's time-out).
        SDL_FillRect(frame, &changed, SDL_MapRGB(frame->format, 40, 80, 120));
        showAll();
        for (;;) {
            const double now = Clock(CLOCK_MONOTONIC) - start;
            if (measure(now))
                break;
            const double until = measuredFrom == 0 ? 1.0 : measuredFrom + seconds;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, std::max(1, int((until - now) * 1000.0) + 1)) && e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                showAll();
        }
    } else {
        for (long n = 0;; ++n) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            if (measure(Clock(CLOCK_MONOTONIC) - start))
                break;
            // A little of the frame changes: a square that walks along the
            // top, or the box's whole picture.
            SDL_Rect moved = changed;
            if (!box)
                moved.x = int(n * 4 % (w - moved.w));
            SDL_FillRect(frame, &moved, SDL_MapRGB(frame->format, Uint8(n * 3), Uint8(n * 5), Uint8(n * 7)));
            if (box) {
                SDL_Surface* screen = SDL_GetWindowSurface(window);
                if (!screen)
                    break;
                SDL_Rect shown{changed.x * screen->w / w, changed.y * screen->h / h, changed.w * screen->w / w,
                               changed.h * screen->h / h};
                SDL_Rect from = changed;
                SDL_BlitScaled(frame, &from, screen, &shown);
                SDL_UpdateWindowSurfaceRects(window, &shown, 1);
            } else if (!showAll()) {
                break;
            }
            frames.push_back(Clock(CLOCK_MONOTONIC) - start);
            // The next sixtieth of a second.
            const double next = double(n + 1) / 60.0;
            const double wait = next - (Clock(CLOCK_MONOTONIC) - start);
            if (wait > 0) {
                timespec t{time_t(wait), long((wait - double(time_t(wait))) * 1e9)};
                nanosleep(&t, nullptr);
            }
        }
    }
    if (device)
        SDL_CloseAudioDevice(device);
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
