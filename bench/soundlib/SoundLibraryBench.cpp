// The sound library's costs: mixing its channels on the audio thread, a
// buffer of its streamed music beside decoding it alone, and loading an Ogg
// file, which the caller waits for only as far as the file's bytes and
// headers.
//   Mix32Channels: one second of 32 channels (half of them at 22050 Hz);
//     "vs_one_channel" is its time over one channel's in this process,
//     "of_real_time" the share of the second of sound it took.
//   MusicBuffer/cold:N: one device buffer (2048 frames) of a streamed track
//     through the library's channel and the mixer, interleaved with the same
//     buffer decoded straight into the device's memory (what the play-cost
//     run's floor program does); "vs_decoding_only" is the first's time over
//     the second's, "game_us" and "floor_us" their times a buffer. With
//     cold:1 other work takes the caches before each buffer, as the 46 ms
//     between two buffers of a still screen do.
//   LoadOgg/seconds:N: a stereo Ogg Vorbis file of N seconds, made at the
//     quality of the game's music, loaded by a library with its own thread;
//     the measured time is the load call, which is what the main loop waits
//     for. Twenty seconds decode whole on the library's thread; three
//     minutes (like the game's music, longer than the library decodes whole)
//     are decoded by each channel as it plays, so of them only the load call
//     is timed.
//     "load_vs_whole_decode" is the load call's time over decoding the file
//     whole in this thread (what a load without the background would cost),
//     "load_vs_reading_bytes" over reading the file's bytes only,
//     "decoded_vs_whole_decode" the time until the background has decoded
//     all of it, "first_block_vs_whole_decode" until the first block is
//     ready to play (both of a file decoded whole only), "stalls_main_loop"
//     is 1 when one load call takes longer than 200 ms.
#include "bench/common/RatioReporter.h"
#include "bench/common/TakeCaches.h"
#include "platform/NullPlatform.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/OggDecoder.h"
#include "tests/framework/sound/SoundTestUtil.h"
#include "tests/platform/soundlib/MemorySoundFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

using namespace soundtest;

namespace {

using Seconds = std::chrono::duration<double>;

std::string Tone(uint32_t rate)
{
    std::vector<int16_t> s;
    for (uint32_t i = 0; i < rate; ++i)
        s.push_back(int16_t(3000 * std::sin(2 * M_PI * 440 * i / rate)));
    return WaveFile(1, rate, 16, Pcm16(s));
}

struct Library {
    Library()
    {
        platform.sound.Init(GameParams());
        MemorySoundFiles::Get().Install(platform.sound);
    }
    int Load(const std::string& name, const std::string& bytes)
    {
        MemorySoundFiles::Get().Put(name, bytes);
        return platform.sound.LoadSample(name.c_str(), 0, nullptr);
    }
    plat::NullPlatform platform;
};

// Seconds to mix one second of the channels playing now.
double MixOneSecond(plat::Mixer& mixer)
{
    static std::vector<int16_t> out(plat::Mixer::kOutputRate * 2);
    auto t0 = std::chrono::steady_clock::now();
    for (size_t done = 0; done < plat::Mixer::kOutputRate; done += 1024)
        mixer.Mix(out.data(), std::min<size_t>(1024, plat::Mixer::kOutputRate - done));
    benchmark::DoNotOptimize(out.data());
    return Seconds(std::chrono::steady_clock::now() - t0).count();
}

void Mix32Channels(benchmark::State& state)
{
    Library lib;
    int full = lib.Load("full.wav", Tone(44100));
    int half = lib.Load("half.wav", Tone(22050));
    plat::Mixer& mixer = lib.platform.audio.GetMixer();
    int one = lib.platform.sound.PlaySample(full, true, 1, 1, 0, 100, 44100, 50);
    double reference = 0;
    for (int i = 0; i < 5; ++i)
        reference += MixOneSecond(mixer);
    reference /= 5;
    lib.platform.sound.StopChannel(one);
    for (int i = 0; i < 32; ++i)
        lib.platform.sound.PlaySample(i % 2 ? half : full, true, 1, 1, 0, 50, 44100, 30 + i);
    double total = 0;
    for (auto _ : state) {
        double s = MixOneSecond(mixer);
        total += s;
        state.SetIterationTime(s);
    }
    double per = total / double(state.iterations());
    state.counters["vs_one_channel"] = per / reference;
    state.counters["of_real_time"] = per;
}
BENCHMARK(Mix32Channels)->UseManualTime()->Unit(benchmark::kMillisecond);

// The encoder (libvorbis) and the decoder (Tremor) share symbol names, so
// the file is made by the fixture tool in a process of its own, at the
// game's music quality (0.1); once for each length in a run, however many
// repetitions take it (three minutes take seconds to encode). Empty when it
// could not be made.
const std::string& OggTone(long seconds)
{
    static std::map<long, std::string> made;
    if (auto found = made.find(seconds); found != made.end())
        return found->second;
    std::string& bytes = made[seconds];
    std::string path = std::string(ZELK_BENCH_TMP) + "/tone_" + std::to_string(seconds) + "s.ogg";
    std::string command =
        std::string(ZELK_OGG_TOOL) + " " + path + " 2 44100 " + std::to_string(44100L * seconds) + " 0.1";
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// Seconds to decode the whole file in this thread, 0 when it does not
// decode; its decoded bytes in `bytes`.
double DecodeWhole(const std::string& ogg, uint64_t& bytes)
{
    auto t0 = std::chrono::steady_clock::now();
    plat::MemoryByteSource src(ogg.data(), ogg.size());
    plat::OggDecoder dec;
    if (!dec.Open(src))
        return 0;
    bytes = dec.Bytes();
    std::vector<uint8_t> pcm(bytes);
    if (!dec.Read(pcm.data(), pcm.size()))
        return 0;
    benchmark::DoNotOptimize(pcm.data());
    return Seconds(std::chrono::steady_clock::now() - t0).count();
}

void LoadOgg(benchmark::State& state)
{
    const std::string& ogg = OggTone(long(state.range(0)));
    if (ogg.empty())
        bench::CannotRun(state, "LoadOgg", "the Ogg file could not be made");
    plat::NullPlatform platform; // the services: audio output and clock
    plat::SoundLibrary lib(true);
    lib.Init(GameParams());
    MemorySoundFiles::Get().Install(lib);
    MemorySoundFiles::Get().Put("music.ogg", ogg);
    plat::SoundLibrary::OpenFn open;
    plat::SoundLibrary::SeekFn seek;
    plat::SoundLibrary::ReadFn read;
    plat::SoundLibrary::CloseFn close;
    lib.GetFileCallbacks(open, seek, read, close);
    double reading = 0;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        intptr_t f = open("music.ogg");
        std::vector<char> bytes(ogg.size());
        read(f, bytes.data(), int(bytes.size()));
        close(f);
        benchmark::DoNotOptimize(bytes.data());
        reading += Seconds(std::chrono::steady_clock::now() - t0).count();
    }
    reading /= 5;
    uint64_t decodedBytes = 0;
    const double whole = DecodeWhole(ogg, decodedBytes);
    if (whole <= 0)
        bench::CannotRun(state, "LoadOgg", "the file did not decode");
    // A longer file is decoded by its channels as they play, never whole.
    const bool streamed = decodedBytes > plat::SoundLibrary::kStreamAboveBytes;
    double total = 0, worst = 0, first = 0, decoded = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int id = lib.LoadSample("music.ogg", 0, nullptr);
        double s = Seconds(std::chrono::steady_clock::now() - t0).count();
        if (!id) {
            state.SkipWithError("the file did not load");
            break;
        }
        if (!streamed) {
            while (lib.SampleFramesDecoded(id) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            first += Seconds(std::chrono::steady_clock::now() - t0).count();
            while (lib.SampleFramesDecoded(id) < lib.SampleFrames(id))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            decoded += Seconds(std::chrono::steady_clock::now() - t0).count();
        }
        lib.UnloadSample(id);
        total += s;
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["load_vs_whole_decode"] = total / n / whole;
    state.counters["load_vs_reading_bytes"] = total / n / reading;
    if (!streamed) {
        state.counters["first_block_vs_whole_decode"] = first / n / whole;
        state.counters["decoded_vs_whole_decode"] = decoded / n / whole;
    }
    state.counters["stalls_main_loop"] = worst > 0.2 ? 1 : 0;
    state.counters["file_mb"] = double(ogg.size()) / 1e6;
}
BENCHMARK(LoadOgg)
    ->ArgName("seconds")
    ->Arg(20)
    ->Arg(180)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The game's buffer of music beside the floor's (see the top): the sound
// library's channel of a streamed track, its window decoded and mixed by the
// mixer, against the decoder writing the same frames straight into the
// buffer.
void MusicBuffer(benchmark::State& state)
{
    const std::string& ogg = OggTone(30);
    if (ogg.empty())
        bench::CannotRun(state, "MusicBuffer", "the Ogg file could not be made");
    const bool cold = state.range(0) != 0;
    auto takeCaches = [cold] {
        if (cold)
            bench::TakeCaches();
    };
    Library lib;
    const int music = lib.Load("music.ogg", ogg);
    const int channel = lib.platform.sound.PlaySample(music, true, 1, 1, 0, 80, 44100, 50);
    plat::MemoryByteSource bytes(ogg.data(), ogg.size());
    plat::OggDecoder floor;
    if (!channel || !floor.Open(bytes) || floor.Channels() != 2)
        bench::CannotRun(state, "MusicBuffer", "the music did not play");
    plat::Mixer& mixer = lib.platform.audio.GetMixer();
    constexpr size_t kFrames = 2048;
    std::vector<int16_t> out(kFrames * 2);
    uint64_t floorLeft = floor.Frames();
    auto floorBuffer = [&] {
        for (size_t done = 0; done < kFrames;) {
            if (floorLeft == 0) {
                floor.Rewind();
                floorLeft = floor.Frames();
            }
            const size_t n = size_t(std::min<uint64_t>(kFrames - done, floorLeft));
            floor.Read(reinterpret_cast<uint8_t*>(out.data() + done * 2), n * 4);
            done += n;
            floorLeft -= n;
        }
        benchmark::DoNotOptimize(out.data());
    };
    // Both well under way first, as music that has played a while is: the
    // window's memory all written once.
    for (uint32_t done = 0; done < 2 * plat::SoundLibrary::kStreamWindowFrames; done += kFrames) {
        mixer.Mix(out.data(), kFrames);
        floorBuffer();
    }
    double game = 0, decoding = 0;
    for (auto _ : state) {
        takeCaches();
        auto t0 = std::chrono::steady_clock::now();
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        const double s = Seconds(std::chrono::steady_clock::now() - t0).count();
        takeCaches();
        t0 = std::chrono::steady_clock::now();
        floorBuffer();
        decoding += Seconds(std::chrono::steady_clock::now() - t0).count();
        game += s;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["vs_decoding_only"] = game / decoding;
    state.counters["game_us"] = game / n * 1e6;
    state.counters["floor_us"] = decoding / n * 1e6;
}
BENCHMARK(MusicBuffer)->ArgName("cold")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
