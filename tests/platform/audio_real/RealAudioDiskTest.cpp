#include "framework/app/ZelkAppBase.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/SoundInstance.h"
#include "platform/NullPlatform.h"
#include "platform/audio/RealAudioOutput.h"
#include "tests/framework/sound/SoundTestUtil.h"
#include "tests/framework/app/CrashChild.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace soundtest;

// A generated wave goes through the sound manager, the mixer and SDL's audio
// thread into the file SDL's "disk" driver writes instead of a device.
TEST(RealAudio, APlayedWaveReachesTheDevice)
{
    testsupport::TempDir tmp;
    std::string raw = tmp / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    plat::NullPlatform platform;
    plat::RealAudioOutput device;
    plat::Services services = plat::Get();
    services.audio = &device;
    plat::Install(services);

    std::vector<int16_t> square;
    for (int i = 0; i < 2205; ++i) // 0.1 s at 22050 Hz
        square.push_back((i / 25) % 2 ? 10000 : -10000);
    tmp.Write("square.wav", WaveFile(1, 22050, 16, Pcm16(square)));
    {
        Zelk::DSoundManager mgr(1, false);
        ASSERT_TRUE(mgr.Initialized());
        ASSERT_TRUE(mgr.LoadSound(0, tmp / "square"));
        Zelk::SoundInstance* inst = mgr.GetSoundInstance(0);
        ASSERT_NE(inst, nullptr);
        ASSERT_TRUE(inst->Play(false, false));
        // SDL's thread plays it in real time; wait (bounded) until it is through.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (inst->IsPlaying() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(inst->IsPlaying());
    } // the device closes and SDL finishes the file

    std::string bytes = tmp.Read("out.raw");
    size_t loud = 0;
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int s = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (s != 0)
            ++loud;
        peak = std::max(peak, std::abs(s));
    }
    // 4410 stereo frames of the tone at the output rate, nearly all of them non-zero.
    EXPECT_GT(loud, 8000u);
    EXPECT_GE(peak, 9900);
    EXPECT_LE(peak, 10000);
}

namespace {

// The crashing application: its crash window stays up a while, as a player
// reads it, before the process ends by its signal.
class SoundingApp : public Zelk::ZelkAppBase {
public:
    SoundingApp() { mLoadingThreadWanted = false; }
};

class ReadingPlayer : public plat::StandInCrashUi {
public:
    int Open(const plat::CrashWindowDesc& desc) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return plat::StandInCrashUi::Open(desc);
    }
};

__attribute__((noinline, no_sanitize("undefined"))) void FaultHere()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

void* TakeSampleMemory(size_t bytes) { return ::operator new(bytes); }
// Sample memory that faults when it is given back: the mixer gives it back
// while it holds its voices, so the fault happens with that lock held.
void FaultOnRelease(void*) { FaultHere(); }

} // namespace

// Under the crash window the device plays silence, however the program
// crashed: its mixing thread needs nothing the crashed thread may hold.
using crashtest::CrashChild;

TEST_F(CrashChild, TheSoundGoesSilentUnderTheCrashWindow)
{
    struct {
        const char* name;
        void (*crash)(plat::Mixer& mixer);
    } cases[] = {
        {"a fault elsewhere", [](plat::Mixer&) { FaultHere(); }},
        {"a fault inside the mixer",
         [](plat::Mixer& mixer) {
             mixer.DestroyVoice(mixer.CreateVoice(
                 std::make_shared<plat::SampleData>(4, 1, 16, plat::SampleMemory{TakeSampleMemory, FaultOnRelease}),
                 plat::Mixer::kOutputRate));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = dir / "out.raw";
        const crashtest::Child child = Run([&] {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
            plat::RealAudioOutput device;
            plat::Services services = plat::Get();
            services.audio = &device;
            plat::Install(services);
            ReadingPlayer player;
            player.SetUseMessageBox(false);
            plat::SetCrashUi(&player);
            SoundingApp app;
            if (!device.Open())
                _exit(97);
            // Music on a loop, heard for a while before the crash.
            std::vector<int16_t> square;
            for (int i = 0; i < 441; ++i)
                square.push_back((i / 50) % 2 ? 10000 : -10000);
            auto samples = std::make_shared<plat::SampleData>(uint32_t(square.size() * 2), 1, 16);
            std::memcpy(samples->bytes.data(), square.data(), samples->bytes.size());
            plat::Mixer& mixer = device.GetMixer();
            mixer.Start(mixer.CreateVoice(samples, plat::Mixer::kOutputRate), true);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            c.crash(mixer);
        });
        ASSERT_TRUE(child.finished) << "the crashing child hung\n" << child.output;
        ASSERT_NE(child.exitCode, 97) << "no audio device";
        EXPECT_EQ(child.signal, SIGSEGV) << child.output;
        EXPECT_TRUE(Has(child.output, "Exception: Access Violation")) << child.output;

        const std::string bytes = dir.Read("out.raw");
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        const size_t tail = 2 * 2048; // the last 2048 frames
        ASSERT_GT(out.size(), 2 * tail);
        const size_t heard = size_t(std::count_if(out.begin(), out.end() - tail, [](int16_t s) { return s != 0; }));
        EXPECT_GT(heard, 2 * 1024u) << "the music was not heard before the crash";
        EXPECT_TRUE(std::all_of(out.end() - tail, out.end(), [](int16_t s) { return s == 0; }))
            << "the music plays on under the crash window";
    }
}
