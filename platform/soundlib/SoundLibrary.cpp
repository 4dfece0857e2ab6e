/*
 * Loads wave and Ogg Vorbis files as numbered samples and plays them on numbered channels, each
 * owning one voice of the output's mixer. Init has to succeed before samples can be loaded or
 * played, and Free returns to the unstarted state. Calls that act on channels sync the device
 * first, so they decide on what has really been played. Pauses exist for the library, a sample and
 * a channel; Sounding combines them and Transition carries a change over to the voice. Files are
 * read outside the main lock, while Ogg decoding is queued and done block by block by
 * DecodeBlocks.
 */
#include "platform/soundlib/SoundLibrary.h"
#include "platform/Platform.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/OggStreamSource.h"
#include "platform/audio/WaveReader.h"
#include "platform/clock/Clock.h"
#include "platform/crash/ThreadStart.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace plat {

namespace {

// Why the last LoadSample of this thread gave no sample, when a decoder said.
thread_local std::string tLoadProblem;

constexpr uint32_t kPlayRate = 44100;
// The most one decoded sample may hold (about 50 minutes of stereo).
constexpr uint64_t kMaxSampleBytes = uint64_t(1) << 29;

// The library's own file callbacks until the program gives its own: plain
// files by their path.
intptr_t StdOpen(const char* path)
{
    // The FILE pointer itself serves as the handle; a failed open becomes -1, the value Decode
    // tests for.
    FILE* f = fopen(path, "rb");
    return f ? reinterpret_cast<intptr_t>(f) : -1;
}
long StdSeek(intptr_t file, long offset, int origin)
{
    FILE* f = reinterpret_cast<FILE*>(file);
    return fseek(f, offset, origin) == 0 ? ftell(f) : -1;
}
int StdRead(intptr_t file, void* buffer, int bytes)
{
    return int(fread(buffer, 1, size_t(bytes), reinterpret_cast<FILE*>(file)));
}
void StdClose(intptr_t file) { fclose(reinterpret_cast<FILE*>(file)); }

// A sound file read through the file callbacks; closes it when done.
class CallbackSource : public ByteSource {
public:
    CallbackSource(intptr_t file, SoundLibrary::SeekFn seek, SoundLibrary::ReadFn read, SoundLibrary::CloseFn close)
        : mFile(file), mSeek(seek), mRead(read), mClose(close)
    {
    }
    ~CallbackSource() override { mClose(mFile); }
    size_t Read(void* buffer, size_t bytes) override
    {
        size_t done = 0;
        while (done < bytes) {
            // The callback counts in int, so a large read goes out in pieces of at most 1 << 30
            // bytes.
            int want = int(std::min<size_t>(bytes - done, 1 << 30));
            int got = mRead(mFile, static_cast<uint8_t*>(buffer) + done, want);
            if (got <= 0)
                break;
            // A callback that reports more than it was asked for is counted only up to the
            // request, so done never passes the end of the buffer.
            done += size_t(std::min(got, want));
        }
        mPos += int64_t(done);
        return done;
    }
    int Seek(int64_t offset, int origin) override
    {
        // The callback takes a long, which has only 32 bits on some platforms, so a larger offset
        // is refused rather than cut off.
        if (offset > INT32_MAX || offset < INT32_MIN)
            return -1;
        long at = mSeek(mFile, long(offset), origin);
        if (at < 0)
            return -1;
        // The callback's answer is the new absolute position, whatever the origin was; Tell relies
        // on it and makes no call of its own.
        mPos = at;
        return 0;
    }
    int64_t Tell() override { return mPos; }

private:
    intptr_t mFile;
    SoundLibrary::SeekFn mSeek;
    SoundLibrary::ReadFn mRead;
    SoundLibrary::CloseFn mClose;
    int64_t mPos = 0;
};

// The bytes of an Ogg file, held in sample memory while it is decoded.
using FileBytes = OggStreamSource::FileBytes;

int Clamp100(int v) { return std::clamp(v, 0, 100); }

// Builds one line of the call log: CallText("PauseSample", 3, 1) gives "PauseSample(3, 1)". The
// separator starts empty and becomes a comma after the first argument.
template <typename... Args> std::string CallText(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    [[maybe_unused]] const char* sep = "";
    ((out << sep << args, sep = ", "), ...);
    out << ')';
    return out.str();
}

const char* SetOrNone(const void* p) { return p ? "set" : "none"; }

} // namespace

// The bytes and format of a long Ogg file, decoded by each of its channels
// for itself.
struct SoundLibrary::Stream {
    Stream(uint64_t size, SampleMemory memory) : file(size, SampleAllocator<uint8_t>(memory)), memory(memory) {}
    FileBytes file;
    SampleMemory memory;
    uint16_t channels = 0;
    uint32_t frames = 0;
};

// An Ogg sample being decoded into its memory, block by block, on the
// library's thread; the voices play what is ready.
struct SoundLibrary::Decoding {
    // The source is built on the bytes that file holds, so file has to stay declared before it.
    explicit Decoding(std::shared_ptr<const FileBytes> bytes)
        : file(std::move(bytes)), source(file->data(), file->size())
    {
    }
    // Decodes the next block; true when the sample is complete. A stream that
    // breaks off leaves the rest of the sample silent.
    bool Step()
    {
        uint8_t* bytes = data->bytes.data();
        uint64_t total = data->bytes.size();
        // A block is counted in whole frames: for 16-bit stereo, 4096 frames of 4 bytes are 16384
        // bytes. A sample of 100000 bytes takes six full blocks and a last one of 1696.
        uint64_t block = uint64_t(kDecodeBlockFrames) * data->BlockAlign();
        uint64_t want = std::min(total - done, block);
        if (ogg->Read(bytes + done, want)) {
            done += want;
        } else {
            std::memset(bytes + done, 0, size_t(total - done));
            done = total;
        }
        // Published only after the bytes are written, or cleared, because voices may already be
        // playing this sample up to its ready frames.
        data->SetReadyFrames(uint32_t(done / data->BlockAlign()));
        return done == total;
    }
    std::shared_ptr<const FileBytes> file;
    MemoryByteSource source;
    std::unique_ptr<OggDecoder> ogg = std::make_unique<OggDecoder>(); // after the source: closed before it goes
    std::shared_ptr<SampleData> data;
    uint64_t done = 0;
    int sample = 0;
};

// The text is built only when a log is kept, so the plain library pays no formatting. The calls
// log before their checks, which means refused calls show up as well.
#define SOUNDLIB_RECORD(...)                                                                                          \
    do {                                                                                                              \
        if (Recording())                                                                                              \
            Record(CallText(__VA_ARGS__));                                                                            \
    } while (0)

SoundLibrary::SoundLibrary(bool workerThread) : mThreaded(workerThread)
{
    if (mThreaded)
        mThread = StartThread("zelk-soundlib", [this] { WorkerThread(); });
}

SoundLibrary::~SoundLibrary()
{
    // The flag is set before the wake, so the woken thread sees it and leaves its loop. The join
    // is done without mLock, which the thread may need to finish its round, and comes before Free
    // so that nothing runs on members being torn down.
    mQuit = true;
    WakeWorkerThread();
    if (mThread.joinable())
        mThread.join();
    // Virtual calls made from here reach this class's own hooks, so this Free is not logged even
    // for a derived library.
    Free();
}

Mixer& SoundLibrary::GetMixer() { return mOutput->GetMixer(); }

void SoundLibrary::SyncDevice()
{
    if (mOutput)
        mOutput->Sync();
}

int SoundLibrary::Init(const InitParams& p)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("Init", p.window, p.values[0], p.values[1], p.values[2], p.values[3], p.values[4], p.values[5],
                    p.values[6], p.values[7], p.values[8], p.values[9], p.values[10], p.values[11]);
    if (mStarted || RefuseInit())
        return -1;
    // The parameters are checked before the device is opened, so a refused format leaves nothing
    // to close.
    if (p.values[1] != int32_t(kPlayRate) || p.values[2] != 16 || p.values[3] < 1 || p.values[3] > 256)
        return -1;
    AudioOutput* out = Get().audio;
    if (!out || !out->Open())
        return -1;
    mOutput = out;
    mClock = Get().clock;
    mMaxChannels = p.values[3];
    mStarted = true;
    mPaused = false;
    return 0;
}

int SoundLibrary::SetSpeakerMode(int mode)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetSpeakerMode", mode);
    if (!mStarted)
        return 0;
    mSpeakerMode = mode;
    return 1;
}

int SoundLibrary::SetFileCallbacks(OpenFn open, SeekFn seek, ReadFn read, CloseFn close)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetFileCallbacks", SetOrNone((void*)open), SetOrNone((void*)seek), SetOrNone((void*)read),
                    SetOrNone((void*)close));
    // The four callbacks are taken together or not at all; LoadSample relies on this when it tests
    // mOpen alone.
    if (!mStarted || !open || !seek || !read || !close)
        return 0;
    mOpen = open;
    mSeek = seek;
    mRead = read;
    mClose = close;
    return 1;
}

int SoundLibrary::SetMemoryCallbacks(AllocFn allocate, FreeFn release)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetMemoryCallbacks", SetOrNone((void*)allocate), SetOrNone((void*)release));
    if (!mStarted || !allocate || !release)
        return 0;
    mMemory.allocate = allocate;
    mMemory.release = release;
    return 1;
}

void SoundLibrary::GetFileCallbacks(OpenFn& open, SeekFn& seek, ReadFn& read, CloseFn& close)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    open = mOpen;
    seek = mSeek;
    read = mRead;
    close = mClose;
}

int SoundLibrary::Pause(bool pause)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("Pause", pause);
    if (!mStarted)
        return 0;
    SyncDevice();
    // Ended voices are reaped before the flag changes. Afterwards a voice that ran out would pass
    // for a paused one, and on resuming, a voice not yet restarted would pass for one that ran
    // out.
    Reap();
    // Remembers what sounded under the old flag, as Transition needs the state before and after.
    // Ids are kept instead of iterators because Transition may erase a channel.
    std::map<int, bool> was;
    for (auto& [id, c] : mChannels)
        was[id] = Sounding(c);
    mPaused = pause;
    for (auto& [id, w] : was)
        Transition(id, w);
    return 1;
}

int SoundLibrary::Stop()
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("Stop");
    if (!mStarted)
        return 0;
    SyncDevice();
    while (!mChannels.empty())
        EndChannel(mChannels.begin());
    return 1;
}

int SoundLibrary::Free()
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("Free");
    if (!mStarted)
        return 0;
    SyncDevice();
    // The channels go first: ending one destroys its voice through mOutput, which is closed and
    // cleared further down.
    while (!mChannels.empty())
        EndChannel(mChannels.begin());
    DropDecoding(0);
    mSamples.clear();
    // A load that is reading its file without the lock compares this number when it returns, and
    // drops its result even if Init has run again in between.
    ++mRun;
    mOutput->Close();
    mOutput = nullptr;
    mClock = nullptr;
    mOpen = nullptr;
    mSeek = nullptr;
    mRead = nullptr;
    mClose = nullptr;
    mMemory = SampleMemory();
    mStarted = false;
    mPaused = false;
    return 1;
}

// Runs without the library's lock and works only on the copies in files. Which reader is used
// depends on the first four bytes, not on the file name. On success either sample.data or
// sample.stream is set, and decoding is set only when background work remains.
bool SoundLibrary::Decode(const char* path, Sample& sample, const FileAccess& files,
                          std::shared_ptr<Decoding>& decoding)
{
    intptr_t file = files.open(path);
    if (file == -1)
        return false;
    // Owns the handle from here on, so each return below closes the file.
    CallbackSource src(file, files.seek, files.read, files.close);
    char magic[4];
    // Returns to the start because the readers expect to see the four magic bytes themselves.
    if (!src.ReadExact(magic, 4) || src.Seek(0, SEEK_SET) != 0)
        return false;
    try {
        // Thrown inside the try, so a scripted refusal takes the same path as a real lack of
        // memory: the load fails and the file is closed.
        if (files.refuseMemory)
            throw std::bad_alloc();
        if (std::memcmp(magic, "RIFF", 4) == 0) {
            WaveHeader h;
            // The size in the header is limited before it is used to allocate.
            if (!WaveReader::ReadHeader(src, h) || h.channels > 2 || h.dataSize > kMaxSampleBytes)
                return false;
            auto data = std::make_shared<SampleData>(h.dataSize, h.channels, h.bits, files.memory);
            if (!WaveReader::ReadData(src, h, data->bytes.data()))
                return false;
            sample.rate = h.rate;
            sample.data = std::move(data);
            return true;
        }
        if (std::memcmp(magic, "OggS", 4) == 0) {
            // The file's bytes are read here, on the caller's thread; the
            // decoding of the samples goes on in the background.
            uint64_t size = src.BytesLeft();
            if (size == 0 || size > kMaxSampleBytes)
                return false;
            auto stream = std::make_shared<Stream>(size, files.memory);
            if (!src.ReadExact(stream->file.data(), size_t(size)))
                return false;
            // This pointer addresses only the file bytes but shares ownership of the whole Stream,
            // so the bytes last as long as the decoding that reads them.
            auto job = std::make_shared<Decoding>(std::shared_ptr<const FileBytes>(stream, &stream->file));
            if (!job->ogg->Open(job->source)) {
                tLoadProblem = "Ogg Vorbis: " + job->ogg->Error();
                return false;
            }
            // Checked again on the decoded size, since a small compressed file can expand far
            // beyond its own length.
            if (job->ogg->Bytes() > kMaxSampleBytes)
                return false;
            sample.rate = job->ogg->Rate();
            // The limit is 4194304 decoded bytes, which is 1048576 frames of 16-bit stereo or
            // about 24 seconds at 44100 Hz. Above it, the decoder opened here has served only to
            // read the format and is dropped with job.
            if (job->ogg->Bytes() > kStreamAboveBytes) {
                stream->channels = job->ogg->Channels();
                stream->frames = uint32_t(job->ogg->Frames());
                sample.stream = std::move(stream);
                return true;
            }
            // Filled by the decoding: the caller does not even wait for the
            // memory to be cleared.
            job->data = std::make_shared<SampleData>(uint32_t(job->ogg->Bytes()), job->ogg->Channels(), 16,
                                                     files.memory, SampleData::Unfilled());
            // The sample and the job share the same memory, so the sample can be played while
            // later blocks are still being written.
            sample.data = job->data;
            decoding = std::move(job);
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    return false;
}

// The text is kept per thread, so loads on other threads do not disturb it; the next LoadSample on
// this thread clears it.
const std::string& SoundLibrary::LastLoadProblem() { return tLoadProblem; }

bool SoundLibrary::IsStarted()
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    return mStarted;
}

int SoundLibrary::LoadSample(const char* path, int flags, const SampleDefaults* defaults)
{
    // Cleared before anything can fail, so a refused call never shows the problem of an earlier
    // load.
    tLoadProblem.clear();
    FileAccess files;
    uint64_t run;
    {
        std::lock_guard<std::recursive_mutex> g(mLock);
        if (Recording()) {
            std::ostringstream d;
            if (defaults)
                d << '{' << defaults->group << ", " << defaults->priority << ", " << defaults->rate << ", "
                  << defaults->volume << ", " << defaults->pan << ", " << defaults->nearDistance << ", "
                  << defaults->farDistance << '}';
            else
                d << "none";
            Record(CallText("LoadSample", path ? path : "", flags, d.str()));
        }
        if (!mStarted || !path || RefuseLoad(path))
            return 0;
        // Everything Decode needs is copied under the lock, so new callbacks set meanwhile affect
        // only later loads.
        files.open = mOpen ? mOpen : &StdOpen;
        files.seek = mOpen ? mSeek : &StdSeek;
        files.read = mOpen ? mRead : &StdRead;
        files.close = mOpen ? mClose : &StdClose;
        files.memory = mMemory;
        files.refuseMemory = RefuseAllocation();
        run = mRun;
    }
    // Read without the lock, so workers keep their time meanwhile.
    Sample loaded;
    std::shared_ptr<Decoding> decoding;
    if (!Decode(path, loaded, files, decoding))
        return 0;
    std::lock_guard<std::recursive_mutex> g(mLock);
    // The library may have been freed, and even started again, while the file was read. The result
    // then belongs to an earlier run and is released here without getting an id.
    if (!mStarted || run != mRun)
        return 0;
    int id = mNextSample++;
    Sample& s = mSamples[id];
    s = std::move(loaded);
    if (defaults)
        s.defaults = *defaults;
    if (decoding) {
        // The decoding is queued only once it carries the sample's id, by which UnloadSample finds
        // it to drop it.
        decoding->sample = id;
        AddDecoding(std::move(decoding));
    }
    return id;
}

uint32_t SoundLibrary::SampleFrames(int sample)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    auto s = mSamples.find(sample);
    if (s == mSamples.end())
        return 0;
    return s->second.stream ? s->second.stream->frames : s->second.data->Frames();
}

uint32_t SoundLibrary::SampleFramesDecoded(int sample)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    auto s = mSamples.find(sample);
    // A stream is decoded by its channels as they play, never whole.
    return s == mSamples.end() || s->second.stream ? 0 : s->second.data->ReadyFrames();
}

bool SoundLibrary::DecodeBlocks(size_t blocks)
{
    std::lock_guard<std::mutex> d(mDecodeLock);
    // The decodings take turns.
    for (; blocks > 0 && !mDecodings.empty(); --blocks) {
        std::shared_ptr<Decoding> next = std::move(mDecodings.front());
        mDecodings.pop_front();
        // An unfinished decoding goes to the back of the queue. With A needing three blocks and B
        // one, the order is A, B, A, A, so a short sample does not wait for a long one.
        if (!next->Step())
            mDecodings.push_back(std::move(next));
    }
    return !mDecodings.empty();
}

void SoundLibrary::AddDecoding(std::shared_ptr<Decoding> decoding)
{
    {
        std::lock_guard<std::mutex> d(mDecodeLock);
        mDecodings.push_back(std::move(decoding));
    }
    WakeWorkerThread();
}

void SoundLibrary::DropDecoding(int sample)
{
    std::lock_guard<std::mutex> d(mDecodeLock);
    mDecodings.erase(std::remove_if(mDecodings.begin(), mDecodings.end(),
                                    [&](const std::shared_ptr<Decoding>& j) { return sample == 0 || j->sample == sample; }),
                     mDecodings.end());
}

// Tells whether the channel ought to be heard, from the three pause flags alone. It does not ask
// the mixer, and Reap uses the difference between the two to find voices that ran out.
bool SoundLibrary::Sounding(const Channel& c) const
{
    if (c.paused || mPaused)
        return false;
    auto s = mSamples.find(c.sample);
    return s != mSamples.end() && !s->second.paused;
}

void SoundLibrary::ApplyGains(const Channel& c)
{
    float gain = float(c.volume) / 100.0f;
    // Pan lowers only the far side, so at 50 both sides keep full gain. Volume 80 with pan 75
    // gives 0.8 * 0.5 = 0.4 on the left and 0.8 * 1.0 = 0.8 on the right.
    float left = std::min(1.0f, float(100 - c.pan) / 50.0f);
    float right = std::min(1.0f, float(c.pan) / 50.0f);
    GetMixer().SetGains(c.voice, gain * left, gain * right);
}

// Called after a pause flag has changed, with what Sounding said before. The channel may be gone
// afterwards, so callers must not use a reference to it past this call.
void SoundLibrary::Transition(int id, bool wasSounding)
{
    auto it = mChannels.find(id);
    if (it == mChannels.end())
        return;
    Channel& c = it->second;
    bool now = Sounding(c);
    if (now == wasSounding)
        return;
    if (now) {
        GetMixer().Start(c.voice, c.loop);
    } else if (!GetMixer().Stop(c.voice)) {
        EndChannel(it); // it ran out just before
    }
}

void SoundLibrary::Reap()
{
    for (auto it = mChannels.begin(); it != mChannels.end();) {
        // Taken before EndChannel, which erases the entry and makes its iterator invalid.
        auto next = std::next(it);
        // A paused channel's voice is not playing either, so only a channel that should be
        // sounding counts as run out.
        if (Sounding(it->second) && !GetMixer().IsPlaying(it->second.voice))
            EndChannel(it);
        it = next;
    }
}

void SoundLibrary::EndChannel(std::map<int, Channel>::iterator it)
{
    GetMixer().DestroyVoice(it->second.voice);
    mChannels.erase(it);
}

void SoundLibrary::EndChannelsOf(int sample)
{
    for (auto it = mChannels.begin(); it != mChannels.end();) {
        auto next = std::next(it);
        if (it->second.sample == sample)
            EndChannel(it);
        it = next;
    }
}

int SoundLibrary::PlaySample(int sample, bool loop, int group, int start, int priority, int volume, int rate, int pan)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("PlaySample", sample, int(loop), group, start, priority, volume, rate, pan);
    if (!mStarted)
        return 0;
    auto s = mSamples.find(sample);
    if (s == mSamples.end())
        return 0;
    SyncDevice();
    Reap();
    // At the limit the oldest non-looping channel, the one with the lowest order, makes room. When
    // all of them loop, the call fails and none is ended. Reaping first keeps finished channels
    // from counting here.
    if (int(mChannels.size()) >= mMaxChannels) {
        auto oldest = mChannels.end();
        for (auto it = mChannels.begin(); it != mChannels.end(); ++it)
            if (!it->second.loop && (oldest == mChannels.end() || it->second.order < oldest->second.order))
                oldest = it;
        if (oldest == mChannels.end())
            return 0;
        EndChannel(oldest);
    }
    // A stream's channel plays a window of its own, which the mix decodes
    // the file into as it plays.
    std::shared_ptr<SampleData> data = s->second.data;
    if (const std::shared_ptr<const Stream>& stream = s->second.stream) {
        try {
            // Each channel gets its own window and decoder, so two channels of one long track can
            // be at different places. The compressed bytes are shared between them.
            data = std::make_shared<SampleData>(stream->frames, kStreamWindowFrames, stream->channels, 16,
                                                stream->memory, SampleData::Window());
            data->source = std::make_unique<OggStreamSource>(std::shared_ptr<const FileBytes>(stream, &stream->file));
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    uint32_t playRate = rate > 0 ? uint32_t(rate) : kPlayRate;
    // The asked rate scales the sample's own, with 44100 as normal speed: a 22050 Hz sample played
    // at 88200 gives 22050 * 88200 / 44100 = 44100. The product is formed in 64 bits so it cannot
    // overflow.
    uint64_t voiceRate = uint64_t(s->second.rate) * playRate / kPlayRate;
    int id = mNextChannel++;
    Channel& c = mChannels[id];
    c.sample = sample;
    c.group = group;
    c.loop = loop;
    c.paused = start == 0;
    c.volume = Clamp100(volume);
    c.pan = Clamp100(pan);
    c.order = mNextOrder++;
    c.voice = GetMixer().CreateVoice(std::move(data), uint32_t(std::min<uint64_t>(voiceRate, UINT32_MAX)));
    ApplyGains(c);
    // A new voice has not been started, hence false. If the channel, its sample or the library is
    // paused, nothing starts now and a later unpause does it.
    Transition(id, false);
    return id;
}

int SoundLibrary::StopSample(int sample)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("StopSample", sample);
    if (!mStarted || !mSamples.count(sample))
        return 0;
    SyncDevice();
    EndChannelsOf(sample);
    return 1;
}

int SoundLibrary::PauseSample(int sample, bool pause)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("PauseSample", sample, int(pause));
    auto s = mSamples.find(sample);
    if (!mStarted || s == mSamples.end())
        return 0;
    // Same order as in Pause: sync, reap, note what sounds, change the flag, then transition. Only
    // channels of this sample can change state here.
    SyncDevice();
    Reap();
    std::map<int, bool> was;
    for (auto& [id, c] : mChannels)
        if (c.sample == sample)
            was[id] = Sounding(c);
    s->second.paused = pause;
    for (auto& [id, w] : was)
        Transition(id, w);
    return 1;
}

int SoundLibrary::UnloadSample(int sample)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("UnloadSample", sample);
    if (!mStarted || !mSamples.count(sample))
        return 0;
    SyncDevice();
    // Channels end before the sample they play is erased. Dropping the decoding then waits for a
    // block in progress, so no more is written for this sample afterwards.
    EndChannelsOf(sample);
    DropDecoding(sample);
    mSamples.erase(sample);
    return 1;
}

// The caller must hold mLock. The pointer leads into mChannels and stays valid until that channel
// is ended, so it must not be kept beyond the call that asked for it.
SoundLibrary::Channel* SoundLibrary::LiveChannel(int channel)
{
    if (!mStarted)
        return nullptr;
    SyncDevice();
    Reap();
    auto it = mChannels.find(channel);
    return it == mChannels.end() ? nullptr : &it->second;
}

int SoundLibrary::ChannelStatus(int channel)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("ChannelStatus", channel);
    Channel* c = LiveChannel(channel);
    if (!c)
        return kEnded;
    // A channel held by its sample's pause or the library's also reports kPaused, even if its own
    // flag is clear.
    return Sounding(*c) ? kPlaying : kPaused;
}

int SoundLibrary::StartChannel(int channel)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("StartChannel", channel);
    Channel* c = LiveChannel(channel);
    if (!c)
        return 0;
    bool was = Sounding(*c);
    // Clears only the channel's own pause. Under a paused sample or library it stays silent, yet
    // the call still answers 1.
    c->paused = false;
    Transition(channel, was);
    return 1;
}

int SoundLibrary::StopChannel(int channel)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("StopChannel", channel);
    if (!LiveChannel(channel))
        return 0;
    EndChannel(mChannels.find(channel));
    return 1;
}

int SoundLibrary::PauseChannel(int channel, bool pause)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("PauseChannel", channel, int(pause));
    Channel* c = LiveChannel(channel);
    if (!c)
        return 0;
    bool was = Sounding(*c);
    c->paused = pause;
    Transition(channel, was);
    return 1;
}

int SoundLibrary::SetChannelVolume(int channel, int volume)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetChannelVolume", channel, volume);
    Channel* c = LiveChannel(channel);
    if (!c)
        return 0;
    c->volume = Clamp100(volume);
    ApplyGains(*c);
    return 1;
}

int SoundLibrary::SetChannelWorker(int channel, WorkerFn worker, void* data, int periodMs)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetChannelWorker", channel, SetOrNone((void*)worker), periodMs);
    Channel* c = LiveChannel(channel);
    if (!c)
        return 0;
    c->worker = worker;
    c->data = data;
    // At least 1 ms: with a period of 0 the due time would never pass nowMs, and the loop in
    // RunDueWorkers would not end.
    c->period = uint32_t(std::max(periodMs, 1));
    c->due = (mClock ? mClock->NowMs() : 0) + c->period;
    // The thread may be sleeping towards a later time, or without limit, and has to work out its
    // sleep again.
    WakeWorkerThread();
    return 1;
}

int SoundLibrary::SetGroupVolume(int group, int volume)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    SOUNDLIB_RECORD("SetGroupVolume", group, volume);
    if (!mStarted)
        return 0;
    SyncDevice();
    Reap();
    for (auto& [id, c] : mChannels)
        if (c.group == group && !c.worker) {
            c.volume = Clamp100(volume);
            ApplyGains(c);
        }
    return 1;
}

bool SoundLibrary::NextWorkerDue(uint32_t nowMs, int& channel, uint32_t& dueMs)
{
    bool found = false;
    int32_t best = 0;
    for (auto& [id, c] : mChannels) {
        if (!c.worker)
            continue;
        // The signed difference keeps the order right when the millisecond counter wraps: at now
        // 0xFFFFFFF0 a due time of 0x10 is 32 ms ahead. On equal times the lowest channel id wins,
        // as the map is sorted and the test is strict.
        int32_t off = int32_t(c.due - nowMs);
        if (!found || off < best) {
            found = true;
            best = off;
            channel = id;
            dueMs = c.due;
        }
    }
    return found;
}

void SoundLibrary::RunDueWorkers(uint32_t nowMs)
{
    std::lock_guard<std::recursive_mutex> g(mLock);
    if (!mStarted)
        return;
    SyncDevice();
    Reap();
    int channel;
    uint32_t due;
    while (NextWorkerDue(nowMs, channel, due) && int32_t(due - nowMs) <= 0) {
        Channel& c = mChannels[channel];
        // Copied out because the worker may end its own channel, after which c refers to nothing.
        WorkerFn fn = c.worker;
        void* data = c.data;
        // Rescheduled before the call, so the worker may replace or remove itself.
        c.due += c.period;
        // With period 100, due 1000 and nowMs 1350, the next time would be 1100, still in the
        // past, so it becomes 1450. The missed runs are not made up for.
        if (int32_t(c.due - nowMs) <= 0)
            c.due = nowMs + c.period; // late: once, then on time again
        // Runs with mLock held. The lock is recursive, so the worker may call the library from
        // here, even Free, which is why mStarted is tested again.
        fn(channel, data);
        if (!mStarted)
            return;
        Reap();
    }
}

void SoundLibrary::WakeWorkerThread()
{
    {
        std::lock_guard<std::mutex> w(mWakeLock);
        // The flag is set under the lock that the sleeper checks it with, so a wake arriving just
        // before the wait is not lost.
        mWakeUp = true;
    }
    mWakeCv.notify_one();
}

void SoundLibrary::WorkerThread()
{
    // Workers first, then one block of decoding at a time, so that a long
    // decode delays no worker by more than a block. With nothing to decode
    // the thread sleeps until the first worker is due (at most a while, as
    // the clock may be moved), or with no worker until a call wakes it
    // (every call that asks after a channel reaps the ended ones first). A
    // streamed channel wakes nothing: the mix decodes it.
    constexpr int32_t kLongestSleepMs = 250;
    while (!mQuit) {
        int32_t sleepMs = -1; // until woken
        {
            std::lock_guard<std::recursive_mutex> g(mLock);
            if (mStarted && mClock) {
                RunDueWorkers(mClock->NowMs());
                // The time is read again because the workers may have taken a while; otherwise the
                // sleep would come out too long.
                const uint32_t now = mClock->NowMs();
                int channel = 0;
                uint32_t due = 0;
                if (mStarted && NextWorkerDue(now, channel, due))
                    sleepMs = std::clamp(int32_t(due - now), int32_t(0), kLongestSleepMs);
            }
        }
        // Done after mLock is released, so callers are not held up by a block being decoded. While
        // work remains the loop goes round without sleeping.
        if (DecodeBlocks(1))
            continue;
        std::unique_lock<std::mutex> w(mWakeLock);
        if (sleepMs < 0)
            mWakeCv.wait(w, [this] { return mWakeUp || mQuit; });
        else
            mWakeCv.wait_for(w, std::chrono::milliseconds(sleepMs), [this] { return mWakeUp || mQuit; });
        // Cleared while mWakeLock is still held. A wake that comes later sets it again, and one
        // already seen is served by the next round, which looks at workers and decodings afresh.
        mWakeUp = false;
    }
}

} // namespace plat
