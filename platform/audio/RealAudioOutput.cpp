#include "platform/audio/RealAudioOutput.h"
#include "platform/crash/CrashSignals.h"
#include "platform/crash/ThreadStart.h"
#include "platform/debug/DebugSink.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
// How long the mix stays silent before the device is closed: a player's next
// click sound usually comes sooner, and opening the device costs more than a
// second of buffers.
constexpr auto kQuietBeforeClose = std::chrono::seconds(1);
} // namespace

RealAudioOutput::~RealAudioOutput()
{
    if (mStarted)
        StopDevice();
}

void RealAudioOutput::Callback(void* self, uint8_t* stream, int len)
{
    // The desktop library's thread runs the mix: it is made ready for a
    // crash like the program's own threads (once; later calls return at once).
    PrepareThreadForCrashes();
    auto* out = static_cast<RealAudioOutput*>(self);
    out->mMixer.Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
}

bool RealAudioOutput::OpenDevice()
{
    SDL_AudioSpec want{};
    want.freq = int(Mixer::kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 2048 frames (46 ms) a buffer: the device's thread wakes 21.5 times a
    // second, not 43, and on a quiet screen those wakes were a third of the
    // program's time; a sound starts at most a buffer later than before.
    want.samples = 2048;
    want.callback = &RealAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!mDevice) {
        OutputNotice(std::string("Audio: ") + SDL_GetError() + "\n");
        return false;
    }
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

bool RealAudioOutput::StartDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OutputNotice(std::string("Audio: ") + SDL_GetError() + "\n");
        return false;
    }
    // Opened once here, so that a missing device is known at once.
    if (!OpenDevice()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mStarted = true;
    // For the tests of the device's own thread: ZELK_AUDIO_STAYS_OPEN=1
    // keeps the device open while nothing can be heard.
    const char* staysOpen = getenv("ZELK_AUDIO_STAYS_OPEN");
    mStaysOpen = staysOpen && std::strcmp(staysOpen, "1") == 0;
    {
        std::lock_guard<std::mutex> g(mKeepLock);
        mQuit = false;
        mPlaying = true;
        mWanted = mStaysOpen;
    }
    // Told under the mixer's lock, the keeper's taken after it: never the
    // other way round. It tells at once what the voices already there want.
    mMixer.SetAudibleListener([this](bool audible) {
        if (audible)
            mLost = false; // tried again at once, the sound from its first frame
        {
            std::lock_guard<std::mutex> g(mKeepLock);
            mWanted = audible || mStaysOpen;
        }
        mKeepCv.notify_one();
    });
    mKeeper = StartThread("zelk-audio", [this] { KeeperThread(); });
    return true;
}

void RealAudioOutput::StopDevice()
{
    {
        std::lock_guard<std::mutex> g(mKeepLock);
        mQuit = true;
    }
    mKeepCv.notify_one();
    if (mKeeper.joinable())
        mKeeper.join();
    mMixer.SetAudibleListener(nullptr);
    if (mDevice)
        SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    {
        std::lock_guard<std::mutex> q(mQuietLock);
        mQuiet = false;
        mLost = false;
    }
    if (mStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mStarted = false;
}

void RealAudioOutput::KeeperThread()
{
    std::unique_lock<std::mutex> lock(mKeepLock);
    while (!mQuit) {
        if (mWanted && !mPlaying) {
            lock.unlock();
            {
                // The silent voices move on to now; the ones that sound
                // start from where they stand.
                std::lock_guard<std::mutex> q(mQuietLock);
                AdvanceQuietLocked();
                mQuiet = false;
                mLost = false;
            }
            const bool opened = OpenDevice();
            if (!opened) {
                // No device: the clock runs on for every voice, so sounds
                // still end, until a later try opens it.
                std::lock_guard<std::mutex> q(mQuietLock);
                mQuiet = true;
                mLost = true;
                mQuietSince = std::chrono::steady_clock::now();
                mQuietFrames = 0;
            }
            lock.lock();
            mPlaying = opened;
            if (!opened) // the device went away: tried again a while later
                mKeepCv.wait_for(lock, kQuietBeforeClose, [this] { return mQuit || !mWanted; });
            continue;
        }
        if (!mWanted && mPlaying) {
            if (mKeepCv.wait_for(lock, kQuietBeforeClose, [this] { return mQuit || mWanted; }))
                continue;
            lock.unlock();
            CloseIfQuiet();
            lock.lock();
            continue;
        }
        mKeepCv.wait(lock, [this] { return mQuit || mWanted != mPlaying; });
    }
}

void RealAudioOutput::CloseIfQuiet()
{
    // Held first: once this returns no mix runs, so nothing started from
    // now on is pulled before the device goes.
    SDL_PauseAudioDevice(mDevice, 1);
    if (mMixer.Audible()) {
        // A sound started meanwhile (and told the keeper so).
        SDL_PauseAudioDevice(mDevice, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> q(mQuietLock);
        mQuiet = true;
        mLost = false;
        mQuietSince = std::chrono::steady_clock::now();
        mQuietFrames = 0;
    }
    SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    std::lock_guard<std::mutex> g(mKeepLock);
    mPlaying = false;
}

void RealAudioOutput::AdvanceQuietLocked()
{
    if (!mQuiet)
        return;
    const auto elapsed = std::chrono::steady_clock::now() - mQuietSince;
    const uint64_t due =
        uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) * Mixer::kOutputRate / 1000;
    if (due > mQuietFrames) {
        mMixer.AdvanceQuiet(size_t(due - mQuietFrames), mLost);
        mQuietFrames = due;
    }
}

void RealAudioOutput::Sync()
{
    std::lock_guard<std::mutex> q(mQuietLock);
    AdvanceQuietLocked();
}

bool RealAudioOutput::DevicePlaying()
{
    std::lock_guard<std::mutex> g(mKeepLock);
    return mPlaying;
}

} // namespace plat
