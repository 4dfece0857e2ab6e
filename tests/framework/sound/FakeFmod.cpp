/*
 * Stands in for the FMOD library by recording calls and answering from the state of one FakeFmod
 * object. The constructor maps export names to the plain functions below and installs that table,
 * so calls made through it reach the object in `current`. Most functions first append a line to
 * `calls`; loads then succeed only for names found in `sampleFiles` or `mSongFiles`. Handles are
 * addresses of objects owned by `samples` and `modules`, and remain usable until the FakeFmod is
 * destroyed.
 */
#include "tests/framework/sound/FakeFmod.h"
#include "framework/base/StringUtil.h"
#include "framework/sound/FmodInstance.h"

#include <algorithm>
#include <cstring>

using Zelk::FMusicModule;
using Zelk::FSoundSample;
using Zelk::FSoundStream;
using Zelk::StrFormat;

// The exported functions take no context argument, so this pointer is their only way to the state.
// Keep one FakeFmod alive at a time: construction overwrites the pointer and destruction clears
// it.
FakeFmod* FakeFmod::current = nullptr;

namespace {

FakeFmod& F() { return *FakeFmod::current; }
void Log(const std::string& s) { F().calls.push_back(s); }
// The handle points at the object held by the unique_ptr, not at the vector slot, so it stays
// valid when the vector grows.
FakeFmod::Sample* S(FSoundSample* s) { return reinterpret_cast<FakeFmod::Sample*>(s); }
FakeFmod::Module* M(FMusicModule* m) { return reinterpret_cast<FakeFmod::Module*>(m); }
// Building a std::string from a null pointer is undefined, so null gets a printable form.
std::string Name(const char* s) { return s ? s : "(null)"; }

signed char SetBufferSize(int ms)
{
    Log(StrFormat("FSOUND_SetBufferSize(%d)", ms));
    return 1;
}
signed char SetHWND(void* w)
{
    Log(StrFormat("FSOUND_SetHWND(%zu)", size_t(w)));
    return 1;
}
signed char Init(int rate, int channels, unsigned int flags)
{
    Log(StrFormat("FSOUND_Init(%d, %d, %u)", rate, channels, flags));
    return 1;
}
void Close() { Log("FSOUND_Close()"); }

FSoundSample* SampleLoad(int index, const char* name, unsigned int mode, int length)
{
    // Logged before the lookup, so failed loads show up in `calls` too.
    Log(StrFormat("FSOUND_Sample_Load(%d, %s, %u, %d)", index, Name(name).c_str(), mode, length));
    auto it = F().sampleFiles.find(Name(name));
    if (it == F().sampleFiles.end())
        return nullptr;
    // Each load copies the registered entry. Loading one name twice gives two independent samples,
    // and writes through a lock leave the entry unchanged.
    F().samples.push_back(std::make_unique<FakeFmod::Sample>(it->second));
    return reinterpret_cast<FSoundSample*>(F().samples.back().get());
}
FSoundSample* SampleAlloc(int index, int length, unsigned int mode, int freq, int vol, int pan, int pri)
{
    Log(StrFormat("FSOUND_Sample_Alloc(%d, %d, %u, %d, %d, %d, %d)", index, length, mode, freq, vol, pan, pri));
    auto s = std::make_unique<FakeFmod::Sample>();
    s->frequency = freq;
    s->mode = mode;
    s->length = unsigned(length);
    // Bytes per unit of length: each of the two mode bits halves the size from 4. With only 0x20
    // set it is 1 * 2 = 2, so a length of 100 allocates 200 bytes.
    int block = ((mode & 0x20) ? 1 : 2) * ((mode & 0x08) ? 1 : 2);
    // The nonzero fill lets bytes the caller never wrote be told apart from written zeros.
    s->data.assign(size_t(length) * block, 0xEE);
    F().samples.push_back(std::move(s));
    return reinterpret_cast<FSoundSample*>(F().samples.back().get());
}
// Only marks the sample. Its data stays readable afterwards, and LiveSamples relies on the flag.
void SampleFree(FSoundSample* s)
{
    Log("FSOUND_Sample_Free");
    if (s)
        S(s)->freed = true;
}
// Offset and length are in bytes. The whole range comes back as the first region and the second is
// always empty. On failure the output arguments are left untouched.
signed char SampleLock(FSoundSample* s, int offset, int length, void** p1, void** p2, unsigned int* l1,
                       unsigned int* l2)
{
    Log(StrFormat("FSOUND_Sample_Lock(%d, %d)", offset, length));
    // A range may end exactly at the end of the data: with 200 bytes, offset 100 and length 100
    // pass, but length 101 fails.
    if (F().failSampleLock || !s || offset < 0 || size_t(offset) + size_t(length) > S(s)->data.size())
        return 0;
    *p1 = S(s)->data.data() + offset;
    *l1 = unsigned(length);
    *p2 = nullptr;
    *l2 = 0;
    return 1;
}
// Nothing to copy back, because SampleLock handed out a pointer straight into the sample's data.
signed char SampleUnlock(FSoundSample* s, void* p1, void* p2, unsigned int l1, unsigned int l2)
{
    Log(StrFormat("FSOUND_Sample_Unlock(%u, %u)", l1, l2));
    return 1;
}
signed char SetLoopPoints(FSoundSample* s, int a, int b)
{
    Log(StrFormat("FSOUND_Sample_SetLoopPoints(%d, %d)", a, b));
    return 1;
}
// Like GetDefaults and GetMode, this query leaves no entry in `calls`.
unsigned int GetLength(FSoundSample* s) { return S(s)->length; }
signed char GetDefaults(FSoundSample* s, int* freq, int* vol, int* pan, int* pri)
{
    if (freq)
        *freq = S(s)->frequency;
    if (vol)
        *vol = 255;
    if (pan)
        *pan = 128;
    if (pri)
        *pri = 0;
    return 1;
}
unsigned int GetMode(FSoundSample* s) { return S(s)->mode; }
// Playback has no duration here: the channel counts as playing until StopSound clears it.
int PlaySound(int channel, FSoundSample* s)
{
    Log(StrFormat("FSOUND_PlaySound(%d)", channel));
    F().channelPlaying[channel] = true;
    return channel;
}
signed char StopSound(int channel)
{
    Log(StrFormat("FSOUND_StopSound(%d)", channel));
    F().channelPlaying[channel] = false;
    return 1;
}
signed char SetVolume(int channel, int volume)
{
    Log(StrFormat("FSOUND_SetVolume(%d, %d)", channel, volume));
    return 1;
}
signed char SetPaused(int channel, signed char paused)
{
    Log(StrFormat("FSOUND_SetPaused(%d, %d)", channel, paused));
    return 1;
}
signed char SetLoopMode(int channel, unsigned int mode)
{
    Log(StrFormat("FSOUND_SetLoopMode(%d, %u)", channel, mode));
    return 1;
}
signed char IsPlaying(int channel)
{
    Log(StrFormat("FSOUND_IsPlaying(%d)", channel));
    return F().channelPlaying[channel] ? 1 : 0;
}
// Opening a stream always fails, and the stream functions log nothing.
FSoundStream* StreamOpen(const char*, unsigned int, int) { return nullptr; }
signed char StreamClose(FSoundStream*) { return 0; }
int StreamPlay(int, FSoundStream*) { return -1; }
FMusicModule* LoadSong(const char* name)
{
    Log(StrFormat("FMUSIC_LoadSong(%s)", Name(name).c_str()));
    auto& files = F().mSongFiles;
    if (std::find(files.begin(), files.end(), Name(name)) == files.end())
        return nullptr;
    F().modules.push_back(std::make_unique<FakeFmod::Module>());
    F().modules.back()->name = name;
    return reinterpret_cast<FMusicModule*>(F().modules.back().get());
}
// The song functions read the module's name for the log, so they need a non-null handle from
// LoadSong.
signed char PlaySong(FMusicModule* m)
{
    Log("FMUSIC_PlaySong(" + M(m)->name + ")");
    M(m)->playing = true;
    return 1;
}
signed char StopSong(FMusicModule* m)
{
    Log("FMUSIC_StopSong(" + M(m)->name + ")");
    M(m)->playing = false;
    return 1;
}
signed char SetLooping(FMusicModule* m, signed char looping)
{
    Log(StrFormat("FMUSIC_SetLooping(%s, %d)", M(m)->name.c_str(), looping));
    return 1;
}
signed char SetOrder(FMusicModule* m, int order)
{
    Log(StrFormat("FMUSIC_SetOrder(%s, %d)", M(m)->name.c_str(), order));
    return 1;
}
// Pausing is only logged; SongIsPlaying still reports 1 for a paused song that was started.
signed char SetSongPaused(FMusicModule* m, signed char pause)
{
    Log(StrFormat("FMUSIC_SetPaused(%s, %d)", M(m)->name.c_str(), pause));
    return 1;
}
signed char SetMasterVolume(FMusicModule* m, int volume)
{
    Log(StrFormat("FMUSIC_SetMasterVolume(%s, %d)", M(m)->name.c_str(), volume));
    return 1;
}
signed char SongIsPlaying(FMusicModule* m)
{
    Log("FMUSIC_IsPlaying(" + M(m)->name + ")");
    return M(m)->playing ? 1 : 0;
}

// The cast drops the signature, so a caller must convert the pointer back to the matching function
// type.
template <typename Fn> void* Export(Fn* fn) { return reinterpret_cast<void*>(fn); }

} // namespace

FakeFmod::FakeFmod()
{
    current = this;
    // The keys are decorated names whose suffix is the size of the arguments in bytes on 32-bit
    // Windows: four arguments of 4 bytes give @16.
    exports = {
        {"_FSOUND_SetBufferSize@4", Export(&SetBufferSize)},
        {"_FSOUND_SetHWND@4", Export(&SetHWND)},
        {"_FSOUND_Init@12", Export(&Init)},
        {"_FSOUND_Close@0", Export(&Close)},
        {"_FSOUND_Sample_Load@16", Export(&SampleLoad)},
        {"_FSOUND_Sample_Alloc@28", Export(&SampleAlloc)},
        {"_FSOUND_Sample_Free@4", Export(&SampleFree)},
        {"_FSOUND_Sample_Lock@28", Export(&SampleLock)},
        {"_FSOUND_Sample_Unlock@20", Export(&SampleUnlock)},
        {"_FSOUND_Sample_SetLoopPoints@12", Export(&SetLoopPoints)},
        {"_FSOUND_Sample_GetLength@4", Export(&GetLength)},
        {"_FSOUND_Sample_GetDefaults@20", Export(&GetDefaults)},
        {"_FSOUND_Sample_GetMode@4", Export(&GetMode)},
        {"_FSOUND_PlaySound@8", Export(&PlaySound)},
        {"_FSOUND_StopSound@4", Export(&StopSound)},
        {"_FSOUND_SetVolume@8", Export(&SetVolume)},
        {"_FSOUND_SetPaused@8", Export(&SetPaused)},
        {"_FSOUND_SetLoopMode@8", Export(&SetLoopMode)},
        {"_FSOUND_IsPlaying@4", Export(&IsPlaying)},
        {"_FSOUND_Stream_OpenFile@12", Export(&StreamOpen)},
        {"_FSOUND_Stream_Close@4", Export(&StreamClose)},
        {"_FSOUND_Stream_Play@8", Export(&StreamPlay)},
        {"_FMUSIC_LoadSong@4", Export(&LoadSong)},
        {"_FMUSIC_PlaySong@4", Export(&PlaySong)},
        {"_FMUSIC_StopSong@4", Export(&StopSong)},
        {"_FMUSIC_SetLooping@8", Export(&SetLooping)},
        {"_FMUSIC_SetOrder@8", Export(&SetOrder)},
        {"_FMUSIC_SetPaused@8", Export(&SetSongPaused)},
        {"_FMUSIC_SetMasterVolume@8", Export(&SetMasterVolume)},
        {"_FMUSIC_IsPlaying@4", Export(&SongIsPlaying)},
    };
    plat::InstallFmodLibrary(&exports);
}

FakeFmod::~FakeFmod()
{
    // Uninstalled here because `exports` is destroyed right after this body, which would leave the
    // installed pointer dangling.
    plat::InstallFmodLibrary(nullptr);
    current = nullptr;
}

void FakeFmod::AddSampleFile(const std::string& name, const std::vector<uint8_t>& data, int frequency,
                             unsigned int mode)
{
    Sample s;
    s.data = data;
    s.frequency = frequency;
    s.mode = mode;
    int block = ((mode & 0x20) ? 1 : 2) * ((mode & 0x08) ? 1 : 2);
    // Same block size as in SampleAlloc, applied in reverse and rounded down: 10 bytes at 4 per
    // unit give length 2, while all 10 bytes stay in the data.
    s.length = unsigned(data.size() / block);
    sampleFiles[name] = s;
}

// Keeps call order. An empty prefix returns everything, and "FSOUND_StopSound(1" matches channel
// 12 as well as channel 1.
std::vector<std::string> FakeFmod::Calls(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

// Counts loaded and allocated samples alike. Freed ones stay in the vector, so its size is not the
// answer.
int FakeFmod::LiveSamples() const
{
    int n = 0;
    for (const auto& s : samples)
        if (!s->freed)
            ++n;
    return n;
}
