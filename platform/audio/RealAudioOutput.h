#pragma once
#include "platform/audio/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat {

// The audio device through SDL2 audio: 44100 Hz, signed 16-bit stereo. SDL's
// audio thread pulls every frame from the mixer while something can be heard.
// A second after the mix last went silent the device is closed, so no thread
// wakes to play silence (a paused SDL device still wakes for every buffer);
// the first sound that can be heard opens it again, and the sound is played
// from its first frame. While the device is closed the silent voices move on
// with the clock as the sound code looks at them (Sync); while it will not
// open again (it went away) all of them do, as SDL plays into nothing for a
// device lost while open, and it is tried again every second.
class RealAudioOutput : public AudioOutput {
public:
    ~RealAudioOutput() override;
    void Sync() override;
    // Whether SDL's device is open and pulling frames (for the tests).
    bool DevicePlaying();
    // At a fatal end, on the first thread, before SDL is left: the keeper
    // stops and the device is closed, so that SDL's own shutdown finds no
    // device that the keeper could be closing at the same time.
    void StopForEnd() { StopDevice(); }

protected:
    bool StartDevice() override;
    void StopDevice() override;

private:
    static void Callback(void* self, uint8_t* stream, int len);
    bool OpenDevice();
    // Runs on the keeper's thread: closes the device while the mix is silent.
    void CloseIfQuiet();
    void KeeperThread();
    // Moves the silent voices on to now while the device is closed.
    void AdvanceQuietLocked();

    bool mStarted = false; // SDL's audio started (StartDevice to StopDevice)
    uint32_t mDevice = 0;  // opened and closed by the keeper (or by Start/StopDevice when it is not running)

    // The keeper: sleeps until the mix turns audible or silent.
    std::thread mKeeper;
    std::mutex mKeepLock;
    std::condition_variable mKeepCv;
    bool mWanted = false;  // the mix can be heard
    bool mStaysOpen = false; // the device is kept open while nothing can be heard
    bool mPlaying = false; // the device is open and pulling
    bool mQuit = false;

    // While the device is closed: since when, and how far the voices moved.
    std::mutex mQuietLock;
    bool mQuiet = false;
    // The device would not open again: every voice moves on, until a sound
    // wants to be heard after nothing could be.
    std::atomic<bool> mLost{false};
    std::chrono::steady_clock::time_point mQuietSince;
    uint64_t mQuietFrames = 0;
};

} // namespace plat
