#include "framework/app/ZelkAppBase.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/SoundInstance.h"
#include "platform/NullPlatform.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/RealAudioOutput.h"
#include "platform/soundlib/SoundLibrary.h"
#include "tests/framework/sound/SoundTestUtil.h"
#include "tests/platform/soundlib/MemorySoundFiles.h"
#include "tests/framework/app/CrashChild.h"
#include "tests/support/TempDir.h"
#include "tools/hostilefiles/OggPages.h"
#include "tools/procstatus/ProcessThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace soundtest;

namespace {

// The 16-bit samples of the disk driver's file.
std::vector<int16_t> Samples16(const std::string& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// SDL's audio thread writing into the file of its "disk" driver instead of a
// device, installed as the platform's audio output.
class RealAudio : public ::testing::Test {
protected:
    RealAudio()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        plat::Services services = plat::Get();
        services.audio = &device;
        plat::Install(services);
    }
    // The 16-bit samples the device was given, once it closed.
    std::vector<int16_t> Written() const { return Samples16(tmp.Read("out.raw")); }
    // Waits (bounded) until the device has closed and SDL's thread is gone.
    bool WaitClosed();
    // A sound of 4410 frames, each its own number from 1 on.
    static std::shared_ptr<plat::SampleData> Ramp(std::vector<int16_t>& samples)
    {
        samples.resize(4410);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(i + 1);
        auto data = std::make_shared<plat::SampleData>(uint32_t(samples.size() * 2), 1, 16);
        std::memcpy(data->bytes.data(), samples.data(), data->bytes.size());
        return data;
    }
    // The frames of the file that are not silent.
    std::vector<int16_t> Heard() const
    {
        std::vector<int16_t> heard;
        for (const int16_t s : Left(Written()))
            if (s != 0)
                heard.push_back(s);
        return heard;
    }

    testsupport::TempDir tmp;
    const std::string raw = tmp / "out.raw";
    plat::NullPlatform platform;
    plat::RealAudioOutput device;
};

} // namespace

// A generated wave goes through the sound manager, the mixer and SDL's audio
// thread into the file SDL's "disk" driver writes instead of a device.
TEST_F(RealAudio, APlayedWaveReachesTheDevice)
{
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

    size_t loud = 0;
    int peak = 0;
    for (const int16_t s : Written()) {
        if (s != 0)
            ++loud;
        peak = std::max(peak, std::abs(int(s)));
    }
    // 4410 stereo frames of the tone at the output rate, nearly all of them non-zero.
    EXPECT_GT(loud, 8000u);
    EXPECT_GE(peak, 9900);
    EXPECT_LE(peak, 10000);
}

// The music is a streamed voice: its owner keeps a window of the stream
// written ahead of it while SDL's thread mixes it. Every frame of the stream
// reaches the device once, in order, across the window's wraps; where the
// owner fell behind the device gets silence, never another frame.
TEST_F(RealAudio, AStreamedVoiceReachesTheDeviceFrameForFrame)
{
    // Half a second of mono at the output rate, never zero, through a window
    // of a tenth of it, which the owner keeps written less far ahead than
    // SDL's thread asks for at a time: the voice waits for it in most mixes.
    const uint32_t frames = plat::Mixer::kOutputRate / 2, window = frames / 10, ahead = window / 3;
    std::vector<int16_t> stream(frames);
    for (uint32_t i = 0; i < frames; ++i)
        stream[i] = int16_t(i % 20000 + 1);
    auto data = std::make_shared<plat::SampleData>(frames, window, 1, 16, plat::SampleMemory{},
                                                   plat::SampleData::Window());
    auto writeAhead = [&] {
        const uint64_t upTo = std::min<uint64_t>(data->played.load() + ahead, frames);
        for (uint64_t n = data->written.load(); n < upTo; ++n)
            std::memcpy(&data->bytes[(n % window) * 2], &stream[n], 2);
        data->written.store(std::max(data->written.load(), upTo));
    };
    ASSERT_TRUE(device.Open());
    plat::Mixer& mixer = device.GetMixer();
    writeAhead();
    const auto voice = mixer.CreateVoice(data, plat::Mixer::kOutputRate);
    mixer.SetGains(voice, 1.0f, 1.0f);
    mixer.Start(voice, false);
    // SDL's thread plays it in real time; the owner's part meanwhile (bounded).
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < give_up) {
        writeAhead();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.DestroyVoice(voice);
    device.Close(); // SDL finishes the file

    const std::vector<int16_t> written = Written();
    std::vector<int16_t> heard;
    for (size_t i = 0; i + 1 < written.size(); i += 2) {
        ASSERT_EQ(written[i], written[i + 1]) << "frame " << i / 2;
        if (written[i] != 0)
            heard.push_back(written[i]);
    }
    EXPECT_EQ(heard, stream);
}

namespace {

// The voluntary context switches so far of the thread whose name starts
// so, or -1 when no such thread runs.
long ThreadWakes(const std::string& name)
{
    long long wakes = 0;
    for (const auto& [tid, listed] : procstatus::ListThreads())
        if (listed.rfind(name, 0) == 0)
            return procstatus::StatusFields(procstatus::ThreadStatusPath(tid), {"voluntary_ctxt_switches:"}, wakes)
                       ? long(wakes)
                       : -1;
    return -1;
}

// SDL's playback thread.
long DeviceThreadWakes() { return ThreadWakes("SDLAudioP"); }

} // namespace

bool RealAudio::WaitClosed()
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((device.DevicePlaying() || DeviceThreadWakes() >= 0) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !device.DevicePlaying() && DeviceThreadWakes() < 0;
}

// The device's thread wakes once a buffer: 2048 frames, about 21 times a
// second of sound (1024 frames a buffer woke it 43 times). A loaded machine
// can only make the count lower.
TEST_F(RealAudio, TheDeviceThreadWakesOnceABufferOfSound)
{
    ASSERT_TRUE(device.Open());
    // A voice that can be heard keeps the device playing.
    plat::Mixer& mixer = device.GetMixer();
    mixer.Start(mixer.CreateVoice(std::make_shared<plat::SampleData>(800, 1, 16), plat::Mixer::kOutputRate), true);
    // The thread names itself as it starts.
    long before = DeviceThreadWakes();
    for (int i = 0; i < 200 && before < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        before = DeviceThreadWakes();
    }
    ASSERT_GE(before, 0) << "no SDL playback thread";
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long wakes = DeviceThreadWakes() - before;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    device.Close();
    EXPECT_LE(double(wakes) / seconds, 30.0) << wakes << " wakes over " << seconds << " s";
}

// Nothing to be heard, the device is closed and its thread ends (a paused
// SDL device still wakes for every buffer); the next sound opens it again
// and reaches it whole, from its first frame, though it was started while
// the device was closed. Silent voices (a muted loop) do not keep it open.
TEST_F(RealAudio, TheDeviceClosesWhileNothingSoundsAndTheNextSoundReachesItWhole)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ASSERT_TRUE(device.Open());
    plat::Mixer& mixer = device.GetMixer();
    const auto muted = mixer.CreateVoice(std::make_shared<plat::SampleData>(800, 1, 16), plat::Mixer::kOutputRate);
    mixer.SetGains(muted, 0, 0);
    mixer.Start(muted, true);
    EXPECT_TRUE(WaitClosed()) << "the device stayed open with nothing to be heard";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<int16_t> sound;
    const auto voice = mixer.CreateVoice(Ramp(sound), plat::Mixer::kOutputRate);
    mixer.Start(voice, false);
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(WaitClosed()) << "the device stayed open after the sound";
    EXPECT_TRUE(mixer.IsPlaying(muted));
    device.Close();

    // The file of the device's second opening.
    EXPECT_EQ(Heard(), sound);
}

// The device went away while it stood closed and will not open again: the
// clock runs on for every voice as the sound code looks at them, so a sound
// started then still ends (SDL plays into nothing for a device lost while
// open); once the device is back, the next sound opens it and reaches it.
TEST_F(RealAudio, WhileTheDeviceWillNotOpenASoundStillEnds)
{
    ASSERT_TRUE(device.Open());
    ASSERT_TRUE(WaitClosed());
    // The disk driver cannot make its file in a folder that is not there.
    setenv("SDL_DISKAUDIOFILE", (tmp / "gone/out.raw").c_str(), 1);
    plat::Mixer& mixer = device.GetMixer();
    std::vector<int16_t> sound;
    const auto voice = mixer.CreateVoice(Ramp(sound), plat::Mixer::kOutputRate);
    mixer.Start(voice, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < until) {
        device.Sync(); // as every sound call does
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(mixer.IsPlaying(voice)) << "the sound never ended while the device would not open";
    EXPECT_FALSE(device.DevicePlaying());

    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    mixer.Start(voice, false);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    device.Close();
    EXPECT_EQ(Heard(), sound);
}

// The music through the sound library, as the game plays it, on SDL's
// thread: the mix decodes the long track as it goes, so the library's own
// thread does not wake while it plays, and the device gets every frame as
// the decoder gives it.
TEST_F(RealAudio, AStreamedTrackIsDecodedByTheMixAndReachesTheDeviceWhole)
{
    // 26 links of one second of stereo: a track the library never decodes whole.
    std::ifstream in(std::string(ZELK_FIXTURES) + "/sound/second.ogg", std::ios::binary);
    const std::string link((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string ogg = link;
    for (int i = 1; i < 26; ++i)
        ogg = hostile::OggChain(ogg, link);
    plat::MemoryByteSource source(ogg.data(), ogg.size());
    plat::OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(source));
    std::vector<int16_t> decoded(decoder.Bytes() / 2);
    ASSERT_TRUE(decoder.Read(reinterpret_cast<uint8_t*>(decoded.data()), decoder.Bytes()));
    const std::vector<int16_t> want = Left(decoded);
    ASSERT_GT(want.size() * 4, plat::SoundLibrary::kStreamAboveBytes);

    MemorySoundFiles::Get().Clear();
    MemorySoundFiles::Get().Put("music.ogg", ogg);
    long libraryWakes = -1;
    {
        plat::SoundLibrary lib(true);
        ASSERT_EQ(lib.Init(GameParams()), 0);
        MemorySoundFiles::Get().Install(lib);
        const int sample = lib.LoadSample("music.ogg", 0, nullptr);
        ASSERT_GT(sample, 0);
        ASSERT_GT(lib.PlaySample(sample, false, 1, 1, 0, 100, 44100, 50), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long before = ThreadWakes("zelk-soundlib");
        ASSERT_GE(before, 0) << "no thread of the library";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        libraryWakes = ThreadWakes("zelk-soundlib") - before;
        lib.Free(); // the device closes and SDL finishes the file
    }
    EXPECT_LE(libraryWakes, 1) << "the library's thread woke while the track played";

    // From the track's first sound to its last (the silence after the
    // library's end left out), what SDL's thread wrote is the track.
    std::vector<int16_t> written = Left(Written());
    written.erase(std::find_if(written.rbegin(), written.rend(), [](int16_t v) { return v != 0; }).base(),
                  written.end());
    const auto heard = std::find_if(written.begin(), written.end(), [](int16_t v) { return v != 0; });
    const auto first = std::find_if(want.begin(), want.end(), [](int16_t v) { return v != 0; });
    const size_t frames = size_t(written.end() - heard);
    ASSERT_GT(frames, size_t(plat::Mixer::kOutputRate)) << "less than a second heard";
    ASSERT_LE(frames, size_t(want.end() - first));
    const auto differs = std::mismatch(heard, written.end(), first).first;
    EXPECT_EQ(differs, written.end()) << "the device got other frames than the track's from frame "
                                      << (differs - heard) << " of " << frames;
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

        const std::vector<int16_t> out = Samples16(dir.Read("out.raw"));
        const size_t tail = 2 * 2048; // the last 2048 frames
        ASSERT_GT(out.size(), 2 * tail);
        const size_t heard = size_t(std::count_if(out.begin(), out.end() - tail, [](int16_t s) { return s != 0; }));
        EXPECT_GT(heard, 2 * 1024u) << "the music was not heard before the crash";
        EXPECT_TRUE(std::all_of(out.end() - tail, out.end(), [](int16_t s) { return s == 0; }))
            << "the music plays on under the crash window";
    }
}
