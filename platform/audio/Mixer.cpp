#include "platform/audio/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// The sums clipped to 16 bits: the signed saturating pack clips as the
// clamp does, eight at a time. The sums are set back to zero as they are
// read, ready for the next mix, while their memory is at hand.
void ClipTo16(int32_t* sums, int16_t* out, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(sums + i);
        const __m128i low = _mm_loadu_si128(at);
        const __m128i high = _mm_loadu_si128(at + 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
        _mm_storeu_si128(at, zero);
        _mm_storeu_si128(at + 1, zero);
    }
#endif
    for (; i < count; ++i) {
        out[i] = int16_t(std::clamp(sums[i], -32768, 32767));
        sums[i] = 0;
    }
}

uint64_t StepFor(uint32_t rate) { return (uint64_t(rate) << 32) / Mixer::kOutputRate; }

int32_t GainQ16(float gain)
{
    if (!(gain > 0.0f))
        return 0;
    if (gain > 8.0f)
        gain = 8.0f;
    return int32_t(std::lround(gain * 65536.0f));
}

// One channel of one frame as a signed 16-bit value.
// a + (b - a) x frac / 65536 in 64 bits: neighbours of opposite full scale
// differ by up to 65535, which times a 16-bit fraction does not fit 32 bits.
inline int32_t Lerp(int32_t a, int32_t b, int32_t frac)
{
    return a + int32_t((int64_t(b - a) * frac) >> 16);
}

// The gain a ramp from `from` to `to` has with `left` of its frames to go.
inline int32_t RampGain(int32_t from, int32_t to, uint32_t left)
{
    return to + int32_t(int64_t(from - to) * left / Mixer::kGainRampFrames);
}

inline int32_t Sample16(const uint8_t* at)
{
    int16_t s;
    std::memcpy(&s, at, 2);
    return s;
}

inline int32_t SampleAt(const uint8_t* bytes, uint32_t frame, uint32_t block, uint32_t channel, uint16_t bits)
{
    if (bits == 8)
        return (int32_t(bytes[frame * block + channel]) - 128) * 256;
    return Sample16(bytes + frame * block + channel * 2);
}

// How many of most frames, from position on by step, stay below stop (a
// position past the frames to be read straight).
inline size_t FramesBelow(uint64_t stop, uint64_t position, uint64_t step, size_t most)
{
    return step == 0 ? most : size_t(std::min<uint64_t>(most, (stop - position - 1) / step + 1));
}

// Mixes run frames of 16-bit memory at steady gains into out, from position
// on by step, and gives the position after them. Frame i (from i0 on) lies at
// first + (i - i0) x block, with the frame it blends with right after it.
inline uint64_t MixRun16(const uint8_t* first, uint32_t i0, uint32_t block, bool stereo, uint64_t position,
                         uint64_t step, size_t run, int32_t gainLeft, int32_t gainRight, int32_t* out)
{
    if (step == uint64_t(1) << 32 && uint32_t(position) == 0) {
        // At the device's rate on whole frames: no blend.
        const uint8_t* here = first + size_t(uint32_t(position >> 32) - i0) * block;
        const size_t right = stereo ? 2 : 0;
        for (size_t k = 0; k < run; ++k, out += 2, here += block) {
            out[0] += int32_t((int64_t(Sample16(here)) * gainLeft) >> 16);
            out[1] += int32_t((int64_t(Sample16(here + right)) * gainRight) >> 16);
        }
        return position + (uint64_t(run) << 32);
    }
    for (size_t k = 0; k < run; ++k, out += 2, position += step) {
        const uint8_t* here = first + size_t(uint32_t(position >> 32) - i0) * block;
        const int32_t frac = int32_t((position >> 16) & 0xFFFF);
        const int32_t left = Lerp(Sample16(here), Sample16(here + block), frac);
        const int32_t right = stereo ? Lerp(Sample16(here + 2), Sample16(here + block + 2), frac) : left;
        out[0] += int32_t((int64_t(left) * gainLeft) >> 16);
        out[1] += int32_t((int64_t(right) * gainRight) >> 16);
    }
    return position;
}

} // namespace

Mixer::Voice* Mixer::Find(VoiceId voice)
{
    auto it = mVoices.find(voice);
    return it == mVoices.end() ? nullptr : &it->second;
}

Mixer::VoiceId Mixer::CreateVoice(std::shared_ptr<SampleData> data, uint32_t rate)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    VoiceId id = mNextId++;
    if (mNextId == 0)
        mNextId = 1;
    Voice& v = mVoices[id];
    v.data = std::move(data);
    v.step = StepFor(rate);
    return id;
}

void Mixer::DestroyVoice(VoiceId voice)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    mVoices.erase(voice);
}

bool Mixer::VoiceAudible(const Voice& v)
{
    if (!v.playing || !v.data)
        return false;
    return v.gainLeft != 0 || v.gainRight != 0 || (v.rampLeft > 0 && (v.fromLeft != 0 || v.fromRight != 0));
}

bool Mixer::AnyAudible() const
{
    for (const auto& entry : mVoices)
        if (VoiceAudible(entry.second))
            return true;
    return false;
}

void Mixer::NoteAudible(const Voice& v)
{
    if (mAudible || !VoiceAudible(v))
        return;
    mAudible = true;
    if (mAudibleListener)
        mAudibleListener(true);
}

bool Mixer::Audible()
{
    std::lock_guard<std::timed_mutex> g(mLock);
    return AnyAudible();
}

void Mixer::SetAudibleListener(std::function<void(bool)> listener)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    mAudibleListener = std::move(listener);
    mAudible = AnyAudible();
    if (mAudible && mAudibleListener)
        mAudibleListener(true);
}

void Mixer::AdvanceQuiet(size_t frames, bool heardToo)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    mFramesMixed += frames;
    for (auto& entry : mVoices) {
        Voice& v = entry.second;
        if (!v.playing || !v.data || v.data->window || (VoiceAudible(v) && !heardToo))
            continue;
        v.rampLeft = 0;
        // Far enough to pass the end of any memory many times over, in 128 bits.
        MoveTo(v, v.position + (unsigned __int128)v.step * frames, uint64_t(v.data->Frames()) << 32);
    }
    if (heardToo && mAudible && !AnyAudible()) {
        mAudible = false;
        if (mAudibleListener)
            mAudibleListener(false);
    }
}

bool Mixer::MoveTo(Voice& v, unsigned __int128 at, uint64_t end)
{
    if (at < end) {
        v.position = uint64_t(at);
    } else if (v.loop && end > 0) {
        v.position = uint64_t(at % end);
    } else {
        v.playing = false;
        v.position = 0;
        return false;
    }
    return true;
}

void Mixer::SetRate(VoiceId voice, uint32_t rate)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    if (Voice* v = Find(voice))
        v->step = StepFor(rate);
}

void Mixer::SetGains(VoiceId voice, float left, float right)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    if (Voice* v = Find(voice)) {
        const int32_t l = GainQ16(left), r = GainQ16(right);
        if (v->playing) {
            // From where the wave is now, even in the middle of a ramp.
            v->fromLeft = RampGain(v->fromLeft, v->gainLeft, v->rampLeft);
            v->fromRight = RampGain(v->fromRight, v->gainRight, v->rampLeft);
        } else {
            v->fromLeft = l;
            v->fromRight = r;
        }
        v->gainLeft = l;
        v->gainRight = r;
        v->rampLeft = v->fromLeft == l && v->fromRight == r ? 0 : kGainRampFrames;
        NoteAudible(*v);
    }
}

void Mixer::Start(VoiceId voice, bool loop)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    if (Voice* v = Find(voice)) {
        v->loop = loop;
        v->playing = v->data && v->data->Frames() > 0;
        NoteAudible(*v);
    }
}

bool Mixer::Stop(VoiceId voice)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    Voice* v = Find(voice);
    if (!v)
        return false;
    bool was = v->playing;
    v->playing = false;
    return was;
}

bool Mixer::IsPlaying(VoiceId voice)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    Voice* v = Find(voice);
    return v && v->playing;
}

bool Mixer::IsLooping(VoiceId voice)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    Voice* v = Find(voice);
    return v && v->playing && v->loop;
}

void Mixer::SetPosition(VoiceId voice, uint32_t frame)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    if (Voice* v = Find(voice); v && !(v->data && v->data->window)) {
        uint32_t frames = v->data ? v->data->Frames() : 0;
        v->position = uint64_t(std::min(frame, frames)) << 32;
    }
}

uint32_t Mixer::GetPosition(VoiceId voice)
{
    std::lock_guard<std::timed_mutex> g(mLock);
    Voice* v = Find(voice);
    return v ? uint32_t(v->position >> 32) : 0;
}

uint64_t Mixer::FramesMixed()
{
    std::lock_guard<std::timed_mutex> g(mLock);
    return mFramesMixed;
}

size_t Mixer::VoiceCount()
{
    std::lock_guard<std::timed_mutex> g(mLock);
    return mVoices.size();
}

inline void Mixer::AddFrame(Voice& v, int32_t* acc, int32_t left, int32_t right)
{
    int32_t gainLeft = v.gainLeft, gainRight = v.gainRight;
    if (v.rampLeft > 0) {
        --v.rampLeft;
        gainLeft = RampGain(v.fromLeft, v.gainLeft, v.rampLeft);
        gainRight = RampGain(v.fromRight, v.gainRight, v.rampLeft);
    }
    acc[0] += int32_t((int64_t(left) * gainLeft) >> 16);
    acc[1] += int32_t((int64_t(right) * gainRight) >> 16);
}

void Mixer::MixWindowVoice(Voice& v, int32_t* acc, size_t frames)
{
    SampleData& d = *v.data;
    const uint8_t* bytes = d.bytes.data();
    const uint32_t block = d.BlockAlign();
    const uint32_t count = d.Frames();
    const uint64_t end = uint64_t(count) << 32;
    const bool stereo = d.channels == 2;
    if (d.source && count > 0) {
        // The frames this mix reads (with the next one to blend with), and
        // no further: a lap's end for a voice that does not loop.
        const uint64_t at = v.lap * count + (v.position >> 32);
        const unsigned __int128 reads = ((v.position & 0xFFFFFFFFu) + (unsigned __int128)v.step * frames) >> 32;
        uint64_t upTo = at + uint64_t(std::min<unsigned __int128>(reads, d.window)) + 2;
        if (!v.loop)
            upTo = std::min<uint64_t>(upTo, (v.lap + (v.position >> 32) / count + 1) * count);
        d.source->Fill(d, upTo);
    }
    const uint64_t written = d.written.load(std::memory_order_acquire);
    for (size_t f = 0; f < frames && count > 0; ++f) {
        if (v.position >= end) {
            v.lap += v.position / end;
            if (!v.loop) {
                v.playing = false;
                v.position = 0;
                break;
            }
            v.position %= end;
        }
        if (v.rampLeft == 0 && d.bits == 16) {
            // A run of frames at steady gains whose next frame is the next
            // of the same lap, already written, in the next slot (the window
            // does not wrap between them), as the steps below would mix them.
            const uint32_t i0 = uint32_t(v.position >> 32);
            const uint64_t at0 = v.lap * count + i0;
            const uint32_t slot0 = uint32_t(at0 % d.window);
            uint64_t limit = count - 1;
            limit = std::min<uint64_t>(limit, written > at0 + 1 ? i0 + (written - at0 - 1) : i0);
            limit = std::min<uint64_t>(limit, uint64_t(i0) + (d.window - 1 - slot0));
            if (i0 < limit) {
                const size_t run = FramesBelow(limit << 32, v.position, v.step, frames - f);
                v.position = MixRun16(bytes + size_t(slot0) * block, i0, block, stereo, v.position, v.step, run,
                                      v.gainLeft, v.gainRight, acc + 2 * f);
                f += run - 1;
                continue;
            }
        }
        const uint32_t i = uint32_t(v.position >> 32);
        const uint64_t at = v.lap * count + i;
        // The next frame to blend with is the next one of the stream, the
        // first of the next lap after the last; a voice that does not loop
        // holds its last frame.
        const uint64_t next = i + 1 < count || v.loop ? at + 1 : at;
        if (next >= written)
            break;
        const uint32_t slot = uint32_t(at % d.window), nextSlot = uint32_t(next % d.window);
        int32_t frac = int32_t((v.position >> 16) & 0xFFFF);
        int32_t left = Lerp(SampleAt(bytes, slot, block, 0, d.bits), SampleAt(bytes, nextSlot, block, 0, d.bits), frac);
        int32_t right = left;
        if (stereo)
            right = Lerp(SampleAt(bytes, slot, block, 1, d.bits), SampleAt(bytes, nextSlot, block, 1, d.bits), frac);
        AddFrame(v, acc + 2 * f, left, right);
        v.position += v.step;
    }
    if (v.playing && v.position >= end && !v.loop) {
        v.lap += v.position / end;
        v.playing = false;
        v.position = 0;
    }
    // What the voice reads from now on: the owner may write up to a window
    // past it.
    d.played.store(v.lap * count + (v.position >> 32), std::memory_order_release);
}

void Mixer::MixVoice(Voice& v, int32_t* acc, size_t frames)
{
    if (v.data->window) {
        MixWindowVoice(v, acc, frames);
        return;
    }
    const SampleData& d = *v.data;
    const uint8_t* bytes = d.bytes.data();
    const uint32_t block = d.BlockAlign();
    const uint32_t count = d.Frames();
    const uint64_t end = uint64_t(count) << 32;
    const bool stereo = d.channels == 2;
    // Memory still being filled: a voice plays up to the last ready frame
    // (with the next one to blend with) and waits there, playing nothing.
    const uint32_t ready = d.ReadyFrames();
    const bool filling = ready < count;
    // Positions below this read frame i and i + 1 of the ready part, with no
    // end, wrap or wait to look for.
    const uint32_t readable = filling ? ready : count;
    const uint64_t straightEnd = readable > 1 ? uint64_t(readable - 1) << 32 : 0;
    for (size_t f = 0; f < frames; ++f) {
        if (v.position < straightEnd && v.rampLeft == 0 && d.bits == 16) {
            // A run of such frames at steady gains, as the steps below
            // would mix them.
            const size_t run = FramesBelow(straightEnd, v.position, v.step, frames - f);
            v.position = MixRun16(bytes, 0, block, stereo, v.position, v.step, run, v.gainLeft, v.gainRight, acc + 2 * f);
            f += run - 1;
            continue;
        }
        if (!MoveTo(v, v.position, end))
            return;
        uint32_t i = uint32_t(v.position >> 32);
        if (filling && uint64_t(i) + 1 >= ready)
            return;
        int32_t frac = int32_t((v.position >> 16) & 0xFFFF);
        uint32_t next = i + 1 < count ? i + 1 : (v.loop ? 0 : i);
        int32_t l0 = SampleAt(bytes, i, block, 0, d.bits);
        int32_t l1 = SampleAt(bytes, next, block, 0, d.bits);
        int32_t left = Lerp(l0, l1, frac);
        int32_t right = left;
        if (stereo) {
            int32_t r0 = SampleAt(bytes, i, block, 1, d.bits);
            int32_t r1 = SampleAt(bytes, next, block, 1, d.bits);
            right = Lerp(r0, r1, frac);
        }
        AddFrame(v, acc + 2 * f, left, right);
        v.position += v.step;
    }
    if (!v.loop)
        MoveTo(v, v.position, end);
}

void Mixer::Silence() { mSilenced.store(true, std::memory_order_release); }

void Mixer::Mix(int16_t* out, size_t frames)
{
    // Once silenced, and while waiting for a lock that a crashed thread may
    // never give back, the device gets silence.
    std::unique_lock<std::timed_mutex> g(mLock, std::defer_lock);
    while (!mSilenced.load(std::memory_order_acquire)) {
        // A free lock is had at once, without reading the clock; a held one
        // is waited for with a deadline on the system clock: that timed wait
        // (pthread_mutex_timedlock) is the one thread checkers understand.
        if (g.try_lock() || g.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(2)))
            break;
    }
    if (!g.owns_lock()) {
        std::fill(out, out + frames * 2, int16_t(0));
        return;
    }
    // Zero between mixes: the clip below clears what it reads.
    if (mAccum.size() < frames * 2)
        mAccum.resize(frames * 2, 0);
    bool audible = false; // AnyAudible() after the mix, in the same pass over the voices
    for (auto& entry : mVoices) {
        Voice& v = entry.second;
        if (v.playing && v.data)
            MixVoice(v, mAccum.data(), frames);
        audible = audible || VoiceAudible(v);
    }
    ClipTo16(mAccum.data(), out, frames * 2);
    mFramesMixed += frames;
    if (audible != mAudible) {
        mAudible = audible;
        if (mAudibleListener)
            mAudibleListener(audible);
    }
}

} // namespace plat
