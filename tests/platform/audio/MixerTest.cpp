#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

using namespace plat;

namespace {

std::shared_ptr<SampleData> Mono16(const std::vector<int16_t>& samples)
{
    auto d = std::make_shared<SampleData>(uint32_t(samples.size() * 2), 1, 16);
    std::memcpy(d->bytes.data(), samples.data(), d->bytes.size());
    return d;
}

// Samples of a fixed pseudo-random sequence: any value, neighbours far apart.
std::vector<int16_t> NoiseSamples(size_t count, uint32_t seed)
{
    std::vector<int16_t> samples(count);
    for (int16_t& sample : samples) {
        seed = seed * 1103515245u + 12345u;
        sample = int16_t(seed >> 16);
    }
    return samples;
}

std::vector<int16_t> Mix(Mixer& m, size_t frames)
{
    std::vector<int16_t> out(frames * 2, 12345);
    m.Mix(out.data(), frames);
    return out;
}

std::vector<int16_t> Left(const std::vector<int16_t>& st)
{
    std::vector<int16_t> l;
    for (size_t i = 0; i < st.size(); i += 2)
        l.push_back(st[i]);
    return l;
}

} // namespace

TEST(Mixer, PlaysAtOutputRateUnchangedThenStopsAndRewinds)
{
    Mixer m;
    auto v = m.CreateVoice(Mono16({100, -200, 300, -400}), Mixer::kOutputRate);
    m.Start(v, false);
    auto out = Mix(m, 6);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 100, -200, -200, 300, 300, -400, -400, 0, 0, 0, 0}));
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_EQ(m.GetPosition(v), 0u);
    EXPECT_EQ(m.FramesMixed(), 6u);
}

TEST(Mixer, ResamplesLinearlyAndLoopsAcrossTheEnd)
{
    Mixer m;
    auto v = m.CreateVoice(Mono16({0, 1000, 2000, 3000}), Mixer::kOutputRate / 2);
    m.Start(v, true);
    // Half rate: every second output frame lies between two input frames; the
    // last one interpolates towards the first again because the voice loops.
    EXPECT_EQ(Left(Mix(m, 10)), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500}));
    EXPECT_TRUE(m.IsPlaying(v));
    EXPECT_TRUE(m.IsLooping(v));
}

// Neighbours at opposite full scale differ by 65535: the interpolation must not
// wrap. A quarter of the way between them lies 16383.25 from the centre.
TEST(Mixer, ResamplingBetweenOppositeFullScaleSamplesDoesNotWrap)
{
    Mixer m;
    auto v = m.CreateVoice(Mono16({-32768, 32767, -32768, 32767}), Mixer::kOutputRate / 4);
    m.Start(v, false);
    std::vector<int16_t> left = Left(Mix(m, 12));
    struct Case {
        size_t frame;
        int expect;
    } cases[] = {{0, -32768}, {1, -16384}, {2, 0}, {3, 16383}, {4, 32767}, {5, 16383}, {7, -16384}, {11, 16383}};
    for (const Case& c : cases)
        EXPECT_NEAR(left[c.frame], c.expect, 1) << "frame " << c.frame;
}

TEST(Mixer, EightBitStereoGainsAndClipping)
{
    Mixer m;
    // Two stereo frames of unsigned 8-bit samples.
    auto d = std::make_shared<SampleData>(4, 2, 8);
    d->bytes = {255, 0, 128, 192};
    auto a = m.CreateVoice(d, Mixer::kOutputRate);
    m.SetGains(a, 1.0f, 0.5f);
    m.Start(a, false);
    auto out = Mix(m, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{127 * 256, -128 * 128, 0, 64 * 128}));

    // Two loud voices sum beyond the 16-bit range and are clipped.
    auto b = m.CreateVoice(Mono16({30000, -30000}), Mixer::kOutputRate);
    auto c = m.CreateVoice(Mono16({30000, -30000}), Mixer::kOutputRate);
    m.Start(b, false);
    m.Start(c, false);
    EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

TEST(Mixer, StoppedAndDestroyedVoicesAreSilentAndOperationsOnThemAreIgnored)
{
    Mixer m;
    auto v = m.CreateVoice(Mono16({500, 500, 500, 500}), Mixer::kOutputRate);
    m.Start(v, false);
    Mix(m, 1);
    m.Stop(v);
    EXPECT_EQ(m.GetPosition(v), 1u);
    EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{0, 0, 0, 0}));
    m.Start(v, false); // resumes where it stopped
    EXPECT_EQ(Left(Mix(m, 4)), (std::vector<int16_t>{500, 500, 500, 0}));
    m.DestroyVoice(v);
    m.Start(v, true);
    m.SetGains(v, 1, 1);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_EQ(m.VoiceCount(), 0u);
    EXPECT_EQ(Mix(m, 1), (std::vector<int16_t>{0, 0}));
}

// A playing voice moves to new gains in a straight line over the ramp's
// frames, from the gains it has at that moment (also in the middle of a
// ramp); a voice that is not playing takes them at once.
TEST(Mixer, GainChangesOfAPlayingVoiceRampLinearly)
{
    const uint32_t n = Mixer::kGainRampFrames;
    Mixer m;
    auto v = m.CreateVoice(Mono16(std::vector<int16_t>(4 * n, 16384)), Mixer::kOutputRate);
    m.SetGains(v, 0.5f, 0.0f); // not playing yet: at once
    m.Start(v, false);
    std::vector<int16_t> out = Mix(m, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{8192, 0, 8192, 0}));

    m.SetGains(v, 1.0f, 1.0f);
    out = Mix(m, n + 2);
    struct Case {
        uint32_t frame;
        int left, right;
    } up[] = {{0, 8192 + 8192 / int(n), 16384 / int(n)}, {n / 2 - 1, 12288, 8192}, {n - 1, 16384, 16384},
              {n, 16384, 16384}, {n + 1, 16384, 16384}};
    for (const Case& c : up) {
        EXPECT_NEAR(out[2 * c.frame], c.left, 1) << "frame " << c.frame;
        EXPECT_NEAR(out[2 * c.frame + 1], c.right, 1) << "frame " << c.frame;
    }
    for (uint32_t f = 1; f < n; ++f)
        ASSERT_GE(out[2 * f], out[2 * f - 2]) << "frame " << f;

    // Down to 0, turned back up to 1 half-way: it goes on from the middle.
    m.SetGains(v, 0.0f, 0.0f);
    Mix(m, n / 2);
    m.SetGains(v, 1.0f, 1.0f);
    out = Mix(m, n);
    EXPECT_NEAR(out[0], 8192 + 8192 / int(n), 1);
    EXPECT_NEAR(out[2 * (n - 1)], 16384, 1);

    // Stopped, then set and started: the new gain from its first frame.
    m.Stop(v);
    m.SetGains(v, 0.25f, 0.25f);
    m.Start(v, false);
    EXPECT_EQ(Mix(m, 1), (std::vector<int16_t>{4096, 4096}));
}

// Long buffers mix as the frame-by-frame rule gives them, cut into calls of
// every size (runs that end at a call's end, at the memory's end, at the last
// ready frame): frame i and i + 1 blended by the position's fraction (the
// next of the last frame is the first of a looping voice, else itself),
// times the gain in 16.16, summed and clipped; a voice waits at the last
// ready frame of memory still being filled.
TEST(Mixer, LongBuffersMixAsFrameByFrame)
{
    struct Case {
        const char* what;
        uint16_t channels;
        uint32_t rate;
        bool loop;
        float left, right;
        uint32_t ready; // frames ready of 1000 (1000: all)
    } cases[] = {
        {"mono at the output rate, looping", 1, Mixer::kOutputRate, true, 1.0f, 0.5f, 1000},
        {"stereo at the output rate, to the end", 2, Mixer::kOutputRate, false, 0.75f, 3.0f, 1000},
        {"mono resampled, looping", 1, Mixer::kOutputRate * 3 / 4, true, 1.0f, 1.0f, 1000},
        {"stereo resampled up, to the end", 2, Mixer::kOutputRate + 1234, false, 2.0f, 0.25f, 1000},
        {"stereo still being filled", 2, Mixer::kOutputRate, false, 1.0f, 1.0f, 640},
        {"mono resampled, still being filled", 1, 30000, true, 1.0f, 1.0f, 333},
    };
    const size_t calls[] = {1, 7, 300, 1000, 64, 2, 511, 33, 1200, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t frames = 1000;
        const std::vector<int16_t> samples = NoiseSamples(frames * c.channels, 12345);
        auto data = std::make_shared<SampleData>(uint32_t(samples.size() * 2), c.channels, 16);
        std::memcpy(data->bytes.data(), samples.data(), data->bytes.size());
        data->SetReadyFrames(c.ready);
        Mixer m;
        auto v = m.CreateVoice(data, c.rate);
        m.SetGains(v, c.left, c.right);
        m.Start(v, c.loop);

        const uint64_t step = (uint64_t(c.rate) << 32) / Mixer::kOutputRate;
        const uint64_t end = uint64_t(frames) << 32;
        const int64_t gains[2] = {std::lround(c.left * 65536.0f), std::lround(c.right * 65536.0f)};
        uint64_t position = 0;
        bool playing = true;
        for (size_t n : calls) {
            std::vector<int16_t> expected(n * 2, 0);
            for (size_t f = 0; f < n && playing; ++f) {
                if (position >= end) {
                    if (!c.loop) {
                        playing = false;
                        break;
                    }
                    position %= end;
                }
                const uint32_t i = uint32_t(position >> 32);
                if (c.ready < frames && i + 1 >= c.ready)
                    break;
                const int64_t frac = int64_t((position >> 16) & 0xFFFF);
                const uint32_t next = i + 1 < frames ? i + 1 : (c.loop ? 0 : i);
                for (int side = 0; side < 2; ++side) {
                    const int channel = c.channels == 2 ? side : 0;
                    const int64_t a = samples[i * c.channels + channel], b = samples[next * c.channels + channel];
                    const int64_t value = a + ((b - a) * frac >> 16);
                    expected[2 * f + side] = int16_t(std::clamp<int64_t>(value * gains[side] >> 16, -32768, 32767));
                }
                position += step;
            }
            ASSERT_EQ(Mix(m, n), expected) << "a call of " << n << " frames";
        }
    }
}

namespace {

// Sample memory whose release blocks until the test lets it go: a voice
// destroyed with it keeps the mixer's voices held meanwhile.
std::promise<void>* gReleaseEntered = nullptr;
std::shared_future<void> gReleaseMayEnd;

void* AllocateSamples(size_t bytes) { return ::operator new(bytes); }

void ReleaseSamplesSlowly(void* memory)
{
    gReleaseEntered->set_value();
    gReleaseMayEnd.wait();
    ::operator delete(memory);
}

} // namespace

// A crash silences the mixer: from then on every mix is silence, even while
// another thread holds the voices and never gives them back; a mix already
// waiting for them then ends too.
TEST(Mixer, SilencedMixesAreSilentAndWaitForNoOne)
{
    Mixer m;
    auto loud = m.CreateVoice(Mono16({8000, -8000}), Mixer::kOutputRate);
    m.Start(loud, true);
    EXPECT_EQ(Left(Mix(m, 2)), (std::vector<int16_t>{8000, -8000}));

    std::promise<void> entered, mayEnd;
    gReleaseEntered = &entered;
    gReleaseMayEnd = mayEnd.get_future().share();
    auto held = m.CreateVoice(std::make_shared<SampleData>(4, 1, 16, SampleMemory{AllocateSamples, ReleaseSamplesSlowly}),
                              Mixer::kOutputRate);
    std::thread holder([&] { m.DestroyVoice(held); });
    entered.get_future().wait(); // the holder is inside the mixer now

    // The device's thread is waiting for the voices when the crash comes (or,
    // on a slow machine, it starts just after it: silent all the same).
    auto waiting = std::async(std::launch::async, [&] { return Mix(m, 64); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m.Silence();
    auto mixed = std::async(std::launch::async, [&] { return Mix(m, 64); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const bool finished = waiting.wait_until(deadline) == std::future_status::ready &&
                          mixed.wait_until(deadline) == std::future_status::ready;
    mayEnd.set_value();
    holder.join();
    ASSERT_TRUE(finished) << "a silenced mix waited for the thread holding the voices";
    EXPECT_EQ(waiting.get(), std::vector<int16_t>(128, 0));
    EXPECT_EQ(mixed.get(), std::vector<int16_t>(128, 0));
    // Silent for good, the voices free again.
    EXPECT_EQ(Mix(m, 4), std::vector<int16_t>(8, 0));
    EXPECT_TRUE(m.IsPlaying(loud));
}

// A streamed voice plays a window of its stream, which its owner fills as it
// plays: long calls mix what frame-by-frame blending of the stream gives,
// across the window's wrap, the stream's laps, and a stop where the owner
// has not written yet.
TEST(Mixer, WindowVoicesMixTheirStreamAsFrameByFrame)
{
    struct Case {
        const char* what;
        uint16_t channels;
        uint32_t rate;
        bool loop;
        uint32_t window;     // frames
        uint32_t writeAhead; // frames the owner keeps written past the voice (at most the window)
    } cases[] = {
        {"stereo at the output rate, looping", 2, Mixer::kOutputRate, true, 256, 256},
        {"stereo at the output rate, window not a power of two", 2, Mixer::kOutputRate, true, 300, 300},
        {"mono resampled up, to the end", 1, Mixer::kOutputRate + 1234, false, 300, 300},
        {"stereo resampled down, looping", 2, 30000, true, 128, 128},
        {"stereo with an owner behind", 2, Mixer::kOutputRate, true, 300, 90},
    };
    const size_t calls[] = {1, 7, 300, 1000, 64, 2, 511, 33, 1200, 5, 777, 1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t frames = 1000;
        const std::vector<int16_t> samples = NoiseSamples(frames * c.channels, 777);
        auto data = std::make_shared<SampleData>(frames, c.window, c.channels, 16, SampleMemory{}, SampleData::Window());
        const uint32_t block = data->BlockAlign();
        auto writeUpTo = [&](uint64_t upTo) {
            for (uint64_t n = data->written.load(); n < upTo; ++n)
                std::memcpy(&data->bytes[(n % c.window) * block], &samples[(n % frames) * c.channels], block);
            data->written.store(std::max(data->written.load(), upTo));
        };
        Mixer m;
        auto v = m.CreateVoice(data, c.rate);
        m.SetGains(v, 0.8f, 1.5f);
        m.Start(v, c.loop);
        const int64_t gains[2] = {std::lround(0.8f * 65536.0f), std::lround(1.5f * 65536.0f)};
        const uint64_t step = (uint64_t(c.rate) << 32) / Mixer::kOutputRate;
        const uint64_t end = uint64_t(frames) << 32;
        uint64_t position = 0, lap = 0;
        bool playing = true;
        for (size_t n : calls) {
            const uint64_t limit = c.loop ? UINT64_MAX : frames;
            writeUpTo(std::min<uint64_t>(data->played.load() + c.writeAhead, limit));
            const uint64_t written = data->written.load();
            std::vector<int16_t> expected(n * 2, 0);
            for (size_t f = 0; f < n && playing; ++f) {
                if (position >= end) {
                    lap += position / end;
                    if (!c.loop) {
                        playing = false;
                        break;
                    }
                    position %= end;
                }
                const uint32_t i = uint32_t(position >> 32);
                const uint64_t at = lap * frames + i;
                const uint64_t next = i + 1 < frames || c.loop ? at + 1 : at;
                if (next >= written)
                    break;
                const int64_t frac = int64_t((position >> 16) & 0xFFFF);
                for (int side = 0; side < 2; ++side) {
                    const int channel = c.channels == 2 ? side : 0;
                    const int64_t a = samples[(at % frames) * c.channels + channel];
                    const int64_t b = samples[(next % frames) * c.channels + channel];
                    const int64_t value = a + ((b - a) * frac >> 16);
                    expected[2 * f + side] = int16_t(std::clamp<int64_t>(value * gains[side] >> 16, -32768, 32767));
                }
                position += step;
            }
            ASSERT_EQ(Mix(m, n), expected) << "a call of " << n << " frames";
        }
    }
}

// A window with a source (the decoder of a long track) is filled by the mix
// itself, with the frames it is about to read and the next one to blend
// with: never further, however much room the window has, and never past the
// end of a stream that does not loop. It sounds as the same frames in whole
// memory do, across the window's wraps and the stream's laps.
TEST(Mixer, AWindowWithASourceIsFilledByTheMixJustAheadOfIt)
{
    // Writes the stream's frames as far as it is asked and the window has room.
    struct Source : StreamSource {
        const std::vector<int16_t>* samples = nullptr;
        void Fill(SampleData& w, uint64_t upTo) override
        {
            const uint32_t block = w.BlockAlign(), count = w.Frames();
            uint64_t n = w.written.load();
            for (; n < upTo && n < w.played.load() + w.window; ++n)
                std::memcpy(&w.bytes[(n % w.window) * block], &(*samples)[(n % count) * w.channels], block);
            w.written.store(n);
        }
    };
    struct Case {
        const char* what;
        uint16_t channels;
        uint32_t rate;
        bool loop;
    } cases[] = {
        {"stereo at the output rate, looping", 2, Mixer::kOutputRate, true},
        {"mono resampled up, to the end", 1, Mixer::kOutputRate + 1234, false},
        {"stereo resampled down, looping", 2, 30000, true},
    };
    const size_t calls[] = {1, 7, 250, 64, 2, 211, 33, 5, 249, 250, 180, 250, 250, 250, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t frames = 1000, window = 300;
        const std::vector<int16_t> samples = NoiseSamples(frames * c.channels, 99);
        auto whole = std::make_shared<SampleData>(frames * c.channels * 2, c.channels, 16);
        std::memcpy(whole->bytes.data(), samples.data(), whole->bytes.size());
        auto data = std::make_shared<SampleData>(frames, window, c.channels, 16, SampleMemory{}, SampleData::Window());
        auto source = std::make_unique<Source>();
        source->samples = &samples;
        data->source = std::move(source);
        Mixer m, reference;
        auto v = m.CreateVoice(data, c.rate);
        auto r = reference.CreateVoice(whole, c.rate);
        m.Start(v, c.loop);
        reference.Start(r, c.loop);
        const uint64_t step = (uint64_t(c.rate) << 32) / Mixer::kOutputRate;
        for (size_t n : calls) {
            const uint64_t played = data->played.load();
            ASSERT_EQ(Mix(m, n), Mix(reference, n)) << "a call of " << n << " frames from stream frame " << played;
            EXPECT_LE(data->written.load(), played + ((step * n) >> 32) + 3) << "filled further than the mix reads";
        }
        if (!c.loop) {
            EXPECT_FALSE(m.IsPlaying(v));
            EXPECT_EQ(data->written.load(), frames);
        }
    }
}

// The output may stand while nothing can be heard. The listener hears when a
// change makes the mix audible and when a mix leaves nothing audible (a ramp
// down to zero sounds to its end). While the output stands, the silent voices
// move on as a mix would (ending or wrapping) and the ones that can be heard
// stay where they are, so a sound started then is heard from its first frame.
TEST(Mixer, TheOutputStandsWhileNothingIsAudibleAndASoundStartedThenPlaysWhole)
{
    Mixer m;
    std::vector<bool> told;
    m.SetAudibleListener([&](bool audible) { told.push_back(audible); });
    EXPECT_FALSE(m.Audible());

    auto loop = m.CreateVoice(Mono16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Mixer::kOutputRate);
    auto once = m.CreateVoice(Mono16(std::vector<int16_t>(100, 7)), Mixer::kOutputRate);
    // A stream (the music) written ahead as far as its window holds.
    auto stream = std::make_shared<SampleData>(1000, 50, 1, 16, SampleMemory{}, SampleData::Window());
    stream->written.store(50);
    auto music = m.CreateVoice(stream, Mixer::kOutputRate);
    for (auto voice : {loop, once, music})
        m.SetGains(voice, 0, 0);
    m.Start(loop, true);
    m.Start(once, false);
    m.Start(music, true);
    EXPECT_FALSE(m.Audible());
    EXPECT_TRUE(told.empty());
    m.AdvanceQuiet(123);
    EXPECT_EQ(m.GetPosition(loop), 3u);
    EXPECT_FALSE(m.IsPlaying(once)); // ran out while the output stood
    // The stream holds where it stands: its owner writes no more than a
    // window past the frame it still reads.
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_EQ(m.GetPosition(music), 0u);
    EXPECT_EQ(stream->played.load(), 0u);
    EXPECT_EQ(m.FramesMixed(), 123u);

    auto sound = m.CreateVoice(Mono16({100, 200, 300}), Mixer::kOutputRate);
    m.Start(sound, false);
    EXPECT_TRUE(m.Audible());
    EXPECT_EQ(told, (std::vector<bool>{true}));
    m.AdvanceQuiet(2); // the output not yet pulling again: only the loop moves
    EXPECT_EQ(m.GetPosition(loop), 5u);
    EXPECT_EQ(m.GetPosition(sound), 0u);
    EXPECT_EQ(Left(Mix(m, 4)), (std::vector<int16_t>{100, 200, 300, 0}));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // Turned down while playing: audible until the ramp reaches zero.
    m.SetGains(loop, 1, 1);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    Mix(m, Mixer::kGainRampFrames);
    m.SetGains(loop, 0, 0);
    Mix(m, Mixer::kGainRampFrames - 1);
    EXPECT_TRUE(m.Audible());
    Mix(m, 1);
    EXPECT_FALSE(m.Audible());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));

    // A listener set while the mix can be heard is told so at once.
    m.SetGains(loop, 1, 1);
    std::vector<bool> later;
    m.SetAudibleListener([&](bool audible) { later.push_back(audible); });
    EXPECT_EQ(later, (std::vector<bool>{true}));
}
