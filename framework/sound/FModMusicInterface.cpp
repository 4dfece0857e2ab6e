/*
 * Plays music through the shared FMOD instance, keeping one map entry per song id. An entry holds
 * either a module, driven through the FMUSIC calls, or a sample, driven through the FSOUND calls
 * with the song id as its channel number. Songs are loaded first and then played, faded or stopped
 * by id; ids that are not in the map are ignored. The play and fade calls set a song's volume and
 * fade speed, Update moves the volume one step per call, and ApplyVolume passes the result to
 * FMOD, so fades advance only while Update is being called.
 */
#include "framework/sound/FModMusicInterface.h"
#include "framework/base/PathUtil.h"
#include "framework/sound/FmodInstance.h"
#include "framework/sound/WaveBytes.h"
#include "platform/files/DiskFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Zelk {

namespace {

// BlockAlign is the size of one frame across the channels: 4 bytes for 16-bit stereo, 1 for 8-bit
// mono.
struct SampleShape {
    int channels;
    int bytesPerSample;
    int BlockAlign() const { return channels * bytesPerSample; }
};

// Only mono and 8-bit are tested for; a mode without those flags counts as stereo and 16-bit.
SampleShape ShapeOf(unsigned int mode)
{
    return SampleShape{(mode & FSOUND_MONO) ? 1 : 2, (mode & FSOUND_8BITS) ? 1 : 2};
}

} // namespace

// The instance taken here is given back by FreeFmodInstance in the destructor.
FModMusicInterface::FModMusicInterface(plat::WindowHandle window) : mFmod(GetFmodInstance()) {}

FModMusicInterface::~FModMusicInterface()
{
    // Stop and free what is still loaded; modules cannot be freed through the
    // binding, so they are at least stopped.
    for (auto& entry : mSongMap) {
        FModSongInfo& song = entry.second;
        if (song.mModule) {
            mFmod->FMUSIC_StopSong(song.mModule);
        } else if (song.mSample) {
            // The channel is stopped before its sample is freed, so that nothing plays from
            // released memory.
            mFmod->FSOUND_StopSound(entry.first);
            mFmod->FSOUND_Sample_Free(song.mSample);
        }
    }
    mSongMap.clear();
    // Comes last, since the loop above still calls through mFmod.
    FreeFmodInstance();
}

// The pointer is borrowed from the map; null means the id is not loaded.
const FModSongInfo* FModMusicInterface::GetSong(int songId) const
{
    auto it = mSongMap.find(songId);
    return it == mSongMap.end() ? nullptr : &it->second;
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    // An id already loaded keeps its song. Nothing is loaded for it, because a
    // module could not be freed again.
    if (mSongMap.count(songId))
        return true;
    FMusicModule* module = mFmod->FMUSIC_LoadSong(fileName.c_str());
    // The map is untouched on failure, so the same id can be tried again.
    if (!module)
        return false;
    FModSongInfo song;
    song.mModule = module;
    mSongMap[songId] = song;
    return true;
}

// The repeat flag is only stored here; PlayMusic and FadeIn turn it into the channel's loop mode.
bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool repeat)
{
    if (mSongMap.count(songId))
        return true;
    FSoundSample* sample = LoadCachedSample(fileName);
    if (!sample)
        return false;
    FModSongInfo song;
    song.mSample = sample;
    song.mLoop = repeat;
    mSongMap[songId] = song;
    return true;
}

// Loads the cached wave if there is one, otherwise decodes the .ogg and writes the wave for next
// time. The sample is returned even when the cache file could not be written. The caller owns it
// and has to free it or put it in the map.
FSoundSample* FModMusicInterface::LoadCachedSample(const std::string& fileName)
{
    std::string cachePath = GetAppDataFolder() + "cached\\" + Zelk::GetFileName(fileName, true) + ".wav";
    CreateDirectories(GetFileDir(cachePath));

    if (FSoundSample* cached = mFmod->FSOUND_Sample_Load(-1, cachePath.c_str(), 0, 0))
        return cached;
    FSoundSample* sample = mFmod->FSOUND_Sample_Load(-1, (fileName + ".ogg").c_str(), 0, 0);
    if (!sample)
        return nullptr;

    SampleShape shape = ShapeOf(mFmod->FSOUND_Sample_GetMode(sample));
    int frequency = 0;
    mFmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    // The length from FMOD is in frames: 1000 frames of 16-bit stereo are 4000 bytes.
    uint32_t dataLength = mFmod->FSOUND_Sample_GetLength(sample) * uint32_t(shape.BlockAlign());
    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    unsigned int len1 = 0, len2 = 0;
    // FMOD may hand out the locked range in two pieces, so both are written, in order.
    if (mFmod->FSOUND_Sample_Lock(sample, 0, int(dataLength), &ptr1, &ptr2, &len1, &len2)) {
        if (FILE* f = plat::OpenFile(cachePath, "wb")) {
            WaveBytes header;
            // The 36 covers what follows the size field apart from the samples: 4 for WAVE, 24 for
            // the format chunk and 8 for the data chunk's header. With 4000 bytes of samples the
            // field holds 4036.
            header.Tag("RIFF").U32(dataLength + 36).Tag("WAVE");
            header.Tag("fmt ").U32(16).U16(1).U16(uint16_t(shape.channels)).U32(uint32_t(frequency));
            header.U32(uint32_t(shape.BlockAlign()) * uint32_t(frequency)).U16(uint16_t(shape.BlockAlign()));
            header.U16(uint16_t(shape.bytesPerSample * 8)).Tag("data").U32(dataLength);
            fwrite(header.bytes.data(), 1, header.bytes.size(), f);
            if (ptr1 && len1)
                fwrite(ptr1, 1, len1, f);
            if (ptr2 && len2)
                fwrite(ptr2, 1, len2, f);
            fclose(f);
        }
        mFmod->FSOUND_Sample_Unlock(sample, ptr1, ptr2, len1, len2);
    }
    return sample;
}

// Joins two files into one new sample, the intro directly followed by the loop part. Both sources
// are freed on each way out, and the id enters the map only once the joined sample is complete.
bool FModMusicInterface::LoadSampleWithIntro(int songId, const std::string& intro, const std::string& loop,
                                             bool repeat)
{
    if (mSongMap.count(songId))
        return true;
    FSoundSample* introSample = LoadCachedSample(intro);
    FSoundSample* loopSample = LoadCachedSample(loop);
    // Either pointer may be null here, because one file can load while the other fails.
    auto freeSources = [&] {
        if (introSample)
            mFmod->FSOUND_Sample_Free(introSample);
        if (loopSample)
            mFmod->FSOUND_Sample_Free(loopSample);
    };
    if (!introSample || !loopSample) {
        freeSources();
        return false;
    }
    int introFreq = 0, loopFreq = 0;
    mFmod->FSOUND_Sample_GetDefaults(introSample, &introFreq, nullptr, nullptr, nullptr);
    mFmod->FSOUND_Sample_GetDefaults(loopSample, &loopFreq, nullptr, nullptr, nullptr);
    unsigned int introMode = mFmod->FSOUND_Sample_GetMode(introSample);
    unsigned int loopMode = mFmod->FSOUND_Sample_GetMode(loopSample);
    unsigned int introLength = mFmod->FSOUND_Sample_GetLength(introSample);
    unsigned int loopLength = mFmod->FSOUND_Sample_GetLength(loopSample);
    // One sample has a single rate and format, and the bytes are copied without conversion, so the
    // two files must agree in both.
    if (introFreq != loopFreq || introMode != loopMode) {
        freeSources();
        return false;
    }
    FSoundSample* sample = mFmod->FSOUND_Sample_Alloc(-1, int(introLength + loopLength), introMode | 2, introFreq,
                                                      255, 128, 0);
    if (!sample) {
        freeSources();
        return false;
    }

    // Lengths are in frames, while locking and copying work in bytes. With 4-byte frames, an intro
    // of 1000 and a loop of 3000 give 4000 and 12000 bytes, and the loop part starts at byte 4000.
    const uint32_t block = uint32_t(ShapeOf(introMode).BlockAlign());
    const uint32_t introBytes = introLength * block;
    const uint32_t loopBytes = loopLength * block;
    void* dst1 = nullptr;
    void* dst2 = nullptr;
    unsigned int dstLen1 = 0, dstLen2 = 0;
    if (!mFmod->FSOUND_Sample_Lock(sample, 0, int(introBytes + loopBytes), &dst1, &dst2, &dstLen1, &dstLen2)) {
        mFmod->FSOUND_Sample_Free(sample);
        freeSources();
        return false;
    }
    // Copies one source to byte position at in the new sample. A source that cannot be locked is
    // skipped without failing the load.
    auto copyFrom = [&](FSoundSample* source, uint32_t bytes, uint32_t at) {
        void* src1 = nullptr;
        void* src2 = nullptr;
        unsigned int srcLen1 = 0, srcLen2 = 0;
        if (!mFmod->FSOUND_Sample_Lock(source, 0, int(bytes), &src1, &src2, &srcLen1, &srcLen2))
            return;
        // The comparison keeps the unsigned subtraction from wrapping when at lies beyond the
        // locked piece. The minimum below then bounds the copy by what was asked for, what the
        // source offers and what still fits.
        uint32_t room = at < dstLen1 ? dstLen1 - at : 0;
        uint32_t n = std::min({bytes, uint32_t(srcLen1), room});
        if (src1 && dst1 && n)
            std::memcpy(static_cast<uint8_t*>(dst1) + at, src1, n);
        mFmod->FSOUND_Sample_Unlock(source, src1, src2, srcLen1, srcLen2);
    };
    copyFrom(introSample, introBytes, 0);
    copyFrom(loopSample, loopBytes, introBytes);
    mFmod->FSOUND_Sample_Unlock(sample, dst1, dst2, dstLen1, dstLen2);

    freeSources();
    mFmod->FSOUND_Sample_SetLoopPoints(sample, int(introLength), int(loopLength));
    FModSongInfo song;
    song.mSample = sample;
    song.mLoop = repeat;
    mSongMap[songId] = song;
    return true;
}

// The volume sent is the product of the maximum for the kind of song, the master volume and the
// song's own volume, cut to a whole number. A maximum of 255 with both others at 0.5 gives 63.75,
// sent as 63.
void FModMusicInterface::ApplyVolume(int songId, const FModSongInfo& song)
{
    if (song.mModule)
        mFmod->FMUSIC_SetMasterVolume(song.mModule, int(mMaxMusicVolume * mMasterVolume * song.mVolume));
    else
        mFmod->FSOUND_SetVolume(songId, int(mMaxSampleVolume * mMasterVolume * song.mVolume));
}

// Stops playback only. The entry stays in the map, so the song can be started again without
// loading.
void FModMusicInterface::StopSong(int songId, FModSongInfo& song)
{
    if (song.mModule)
        mFmod->FMUSIC_StopSong(song.mModule);
    else
        mFmod->FSOUND_StopSound(songId);
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    FModSongInfo& song = it->second;
    // Starting a song outright cancels a running fade and goes to the song's full volume at once.
    song.mVolume = song.mMaxVolume;
    song.mFadeSpeed = 0.0;
    if (song.mModule) {
        ApplyVolume(songId, song);
        // Modules take looping from noLoop and their position from offset. Samples use neither and
        // follow the mLoop flag given at load time.
        mFmod->FMUSIC_SetLooping(song.mModule, noLoop ? 1 : 2);
        mFmod->FMUSIC_PlaySong(song.mModule);
        mFmod->FMUSIC_SetOrder(song.mModule, offset);
    } else {
        // The sound is started first because loop mode and volume belong to the channel, and
        // starting a sound sets the channel up afresh from the sample.
        mFmod->FSOUND_PlaySound(songId, song.mSample);
        mFmod->FSOUND_SetLoopMode(songId, song.mLoop ? 2 : 1);
        ApplyVolume(songId, song);
    }
}

void FModMusicInterface::StopMusic(int songId)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    // Leaves the song at zero, so that a later FadeIn rises from silence.
    it->second.mVolume = 0.0;
    StopSong(songId, it->second);
}

// Touches neither volume nor fade speed; ResumeMusic lifts the pause.
void FModMusicInterface::PauseMusic(int songId)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    if (it->second.mModule)
        mFmod->FMUSIC_SetPaused(it->second.mModule, 1);
    else
        mFmod->FSOUND_SetPaused(songId, 1);
}

void FModMusicInterface::ResumeMusic(int songId)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    if (it->second.mModule)
        mFmod->FMUSIC_SetPaused(it->second.mModule, 0);
    else
        mFmod->FSOUND_SetPaused(songId, 0);
}

void FModMusicInterface::StopAllMusic()
{
    // StopMusic changes entries but neither adds nor removes any, so the loop's iterator stays
    // valid.
    for (auto& entry : mSongMap)
        StopMusic(entry.first);
}

// Rises from the song's present volume instead of resetting it, so a fade-out can be turned round
// halfway. A song that is already playing is not restarted.
void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    FModSongInfo& song = it->second;
    song.mFadeSpeed = speed;
    if (song.mModule) {
        ApplyVolume(songId, song);
        mFmod->FMUSIC_SetLooping(song.mModule, noLoop ? 1 : 2);
        if (!mFmod->FMUSIC_IsPlaying(song.mModule))
            mFmod->FMUSIC_PlaySong(song.mModule);
        // An offset of -1 leaves the module at its current position.
        if (offset != -1)
            mFmod->FMUSIC_SetOrder(song.mModule, offset);
    } else {
        if (!mFmod->FSOUND_IsPlaying(songId)) {
            mFmod->FSOUND_PlaySound(songId, song.mSample);
            mFmod->FSOUND_SetLoopMode(songId, song.mLoop ? 2 : 1);
        }
        ApplyVolume(songId, song);
    }
}

// Only records the wish; Update does the fading. The speed is given as a positive step and stored
// negated, and stopSong decides whether the song is stopped once it is silent.
void FModMusicInterface::FadeOut(int songId, bool stopSong, double speed)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    it->second.mStopOnFade = stopSong;
    it->second.mFadeSpeed = -speed;
}

void FModMusicInterface::FadeOutAll(bool stopSong, double speed)
{
    for (auto& entry : mSongMap)
        FadeOut(entry.first, stopSong, speed);
}

void FModMusicInterface::SetSongVolume(int songId, double volume)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return;
    // The fade speed is left as it is, so a running fade goes on from the new value.
    it->second.mVolume = volume;
    ApplyVolume(songId, it->second);
}

bool FModMusicInterface::IsPlaying(int songId)
{
    auto it = mSongMap.find(songId);
    if (it == mSongMap.end())
        return false;
    if (it->second.mModule)
        return mFmod->FMUSIC_IsPlaying(it->second.mModule) != 0;
    return mFmod->FSOUND_IsPlaying(songId) != 0;
}

void FModMusicInterface::SetVolume(double volume)
{
    // The songs' own volumes are not changed, so their balance survives a change of the master
    // volume.
    mMasterVolume = volume;
    for (auto& entry : mSongMap)
        ApplyVolume(entry.first, entry.second);
}

bool FModMusicInterface::IsFading() const
{
    // An exact comparison works here because a finished fade is set to exactly 0.0.
    for (const auto& entry : mSongMap)
        if (entry.second.mFadeSpeed != 0.0)
            return true;
    return false;
}

// The step is per call and not per unit of time, so the length of a fade depends on how often this
// runs.
void FModMusicInterface::Update()
{
    for (auto& entry : mSongMap) {
        FModSongInfo& song = entry.second;
        if (song.mFadeSpeed == 0.0)
            continue;
        song.mVolume += song.mFadeSpeed;
        // Both limits are strict. Fading in from 0 by 0.25 with a maximum of 1.0 reaches 1.0 on
        // the fourth call, and the fifth overshoots, is clamped and ends the fade. A fade-out from
        // 1.0 likewise ends, and stops the song if asked to, on its fifth call.
        if (song.mVolume > song.mMaxVolume) {
            song.mVolume = song.mMaxVolume;
            song.mFadeSpeed = 0.0;
        } else if (song.mVolume < 0.0) {
            song.mVolume = 0.0;
            song.mFadeSpeed = 0.0;
            if (song.mStopOnFade)
                StopSong(entry.first, song);
        }
        ApplyVolume(entry.first, song);
    }
}

} // namespace Zelk
