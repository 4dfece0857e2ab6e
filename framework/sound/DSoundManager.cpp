/*
 * Keeps a table of source buffers addressed by id and a smaller table of playing instances, all
 * hanging off one DirectSound device. A sound is loaded into a source slot first; GetSoundInstance
 * then finds a channel, makes an instance from that slot's buffer and passes on the base volume
 * and pan stored for the id. The manager owns buffers and instances alike, so the pointers it
 * hands out are borrowed. A null mDirectSound marks silent mode, which the loading and playing
 * paths check for themselves.
 */
#include "framework/sound/DSoundManager.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/FmodInstance.h"
#include "platform/Platform.h"
#include "platform/audio/WaveOutVolume.h"
#include "platform/clock/Clock.h"
#include "platform/dsound/DirectSound.h"
#include "platform/modules/Modules.h"

namespace Zelk {

DSoundManager::DSoundManager(plat::WindowHandle window, bool useFmod) : mLoadMp3s(useFmod)
{
    // mBaseVolumes has no initializer in the class, so it is filled before the first early return;
    // a silent manager reads it too.
    for (double& v : mBaseVolumes)
        v = 1.0;
    if (!window)
        return;
    plat::Modules* modules = plat::Get().modules;
    if (modules && !modules->Load("dsound.dll"))
        return;
    plat::DirectSound* directSound = nullptr;
    if (plat::Failed(plat::DirectSoundCreate(&directSound)))
        return;
    // From here on Initialized() is true. The later steps only tune the output, and a failure in
    // them leaves a usable device.
    mDirectSound.reset(directSound);
    // FMOD takes its window and buffer size before FSOUND_Init, so these calls keep this order.
    // The block runs only once mDirectSound is set, which is the condition the destructor tests
    // before closing FMOD.
    if (mLoadMp3s) {
        FMOD_INSTANCE* fmod = GetFmodInstance();
        fmod->FSOUND_SetHWND(reinterpret_cast<void*>(window));
        fmod->FSOUND_SetBufferSize(200);
        fmod->FSOUND_Init(44100, 64, 2);
    }
    // The format of the primary buffer can be set only at priority level or above. With the normal
    // level as fallback there is nothing more to configure.
    if (plat::Failed(mDirectSound->SetCooperativeLevel(window, plat::DSSCL_PRIORITY))) {
        mDirectSound->SetCooperativeLevel(window, plat::DSSCL_NORMAL);
        return;
    }
    plat::SoundBufferDesc desc;
    desc.flags = plat::DSBCAPS_PRIMARYBUFFER;
    plat::SoundBuffer* primary = nullptr;
    if (plat::Failed(mDirectSound->CreateSoundBuffer(desc, &primary)))
        return;
    mPrimaryBuffer.reset(primary);
    plat::WaveFormat format;
    format.formatTag = plat::WAVE_FORMAT_PCM;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.bitsPerSample = 16;
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes a frame, and 4 * 44100 = 176400 bytes a
    // second.
    format.blockAlign = 4;
    format.avgBytesPerSec = 176400;
    format.extraSize = 18;
    mPrimaryBuffer->SetFormat(format);
}

DSoundManager::~DSoundManager()
{
    // Instances go before the source buffers they were made from, and buffers before the device
    // that created them. FMOD is closed before its instance is freed.
    ReleaseChannels();
    ReleaseSounds();
    mPrimaryBuffer.reset();
    if (mDirectSound) {
        if (mLoadMp3s)
            if (FMOD_INSTANCE* fmod = PeekFmodInstance())
                fmod->FSOUND_Close();
        mDirectSound.reset();
        if (mLoadMp3s)
            FreeFmodInstance();
    }
}

bool DSoundManager::Initialized() { return mDirectSound != nullptr; }

// A known name gives its old id. Otherwise the highest empty slot is tried, so the first sound in
// an empty table gets 255, while GetFreeSoundId searches from 0 upwards. A failed load or a full
// table gives -1.
int DSoundManager::FindSoundId(const std::string& fileName)
{
    for (int i = 0; i < kMaxSounds; ++i)
        if (mSourceFileNames[i] == fileName)
            return i;
    for (int i = kMaxSounds - 1; i >= 0; --i) {
        if (!mSourceSounds[i])
            return LoadSound(unsigned(i), fileName) ? i : -1;
    }
    return -1;
}

void DSoundManager::ReleaseSound(unsigned int id)
{
    if (id >= unsigned(kMaxSounds) || !mSourceSounds[id])
        return;
    mSourceSounds[id].reset();
    mSourceFileNames[id].clear();
}

void DSoundManager::DropBuffer(unsigned int id)
{
    if (id >= unsigned(kMaxSounds))
        return;
    mSourceSounds[id].reset();
    mSourceDataSizes[id] = 0;
}

// The returned pointer stays owned by mSourceSounds[id]. Size and buffer are stored together, only
// after the device has accepted the request.
plat::SoundBuffer* DSoundManager::CreateSoundBuffer(unsigned int id, uint16_t channels, uint32_t rate, uint16_t bits,
                                                    uint32_t bytes)
{
    if (id >= unsigned(kMaxSounds) || !mDirectSound)
        return nullptr;
    DropBuffer(id);
    plat::WaveFormat format;
    format.formatTag = plat::WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    format.blockAlign = uint16_t(bits * channels / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    plat::SoundBufferDesc desc;
    desc.size = 20;
    // The CTRL flags must be given at creation, or later frequency, pan and volume changes are
    // refused. GLOBALFOCUS keeps the sound audible when another window has the focus.
    desc.flags = plat::DSBCAPS_STATIC | plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLFREQUENCY |
                 plat::DSBCAPS_CTRLPAN | plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_GLOBALFOCUS;
    desc.bufferBytes = bytes;
    desc.format = &format;
    plat::SoundBuffer* buffer = nullptr;
    if (plat::Failed(mDirectSound->CreateSoundBuffer(desc, &buffer)))
        return nullptr;
    mSourceSounds[id].reset(buffer);
    mSourceDataSizes[id] = bytes;
    return buffer;
}

void DSoundManager::SetVolume(double volume)
{
    // Stored before the loop, so that RehupVolume runs with the new value in place.
    mMasterVolume = volume;
    for (auto& inst : mPlayingSounds)
        if (inst)
            inst->RehupVolume();
}

// Takes effect when GetSoundInstance next hands out this id; instances already made are not
// touched here. SetBasePan works the same way.
bool DSoundManager::SetBaseVolume(unsigned int id, double baseVolume)
{
    if (id >= unsigned(kMaxSounds))
        return false;
    mBaseVolumes[id] = baseVolume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int basePan)
{
    if (id >= unsigned(kMaxSounds))
        return false;
    mBasePans[id] = basePan;
    return true;
}

// Null means a bad id, no free channel, a sound that is not loaded or a failed duplicate. Without
// a device an instance with no buffer is returned instead, so callers need no special case.
SoundInstance* DSoundManager::GetSoundInstance(unsigned int id)
{
    if (id >= unsigned(kMaxSounds))
        return nullptr;
    int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;
    std::unique_ptr<DSoundInstance> made;
    if (!mDirectSound) {
        made = std::make_unique<DSoundInstance>(this, nullptr);
    } else {
        if (!mSourceSounds[id])
            return nullptr;
        made = std::make_unique<DSoundInstance>(this, mSourceSounds[id].get());
        if (made->DuplicateFailed())
            return nullptr;
    }
    // The channel keeps the instance; its user releases it when done.
    DSoundInstance* inst = made.get();
    mPlayingSounds[channel] = std::move(made);
    inst->SetBasePan(mBasePans[id]);
    inst->SetBaseVolume(mBaseVolumes[id]);
    return inst;
}

int DSoundManager::FindFreeChannel()
{
    uint32_t tick = plat::GetTickCount();
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000200 it
    // gives 768, not a huge number. Between the full sweeps the loop below still reclaims the
    // first released channel it meets.
    if (uint32_t(tick - mLastReleaseTick) > 1000) {
        ReleaseFinishedChannels();
        mLastReleaseTick = tick;
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        if (!mPlayingSounds[i])
            return i;
        if (mPlayingSounds[i]->IsReleased()) {
            mPlayingSounds[i].reset();
            return i;
        }
    }
    return -1;
}

void DSoundManager::ReleaseFinishedChannels()
{
    for (auto& inst : mPlayingSounds)
        if (inst && inst->IsReleased())
            inst.reset();
}

void DSoundManager::ReleaseSounds()
{
    for (auto& buffer : mSourceSounds)
        buffer.reset();
}

void DSoundManager::ReleaseChannels()
{
    for (auto& inst : mPlayingSounds)
        inst.reset();
}

// Reads the wave-out volume of the system, not mMasterVolume, which SetVolume keeps for the
// instances.
double DSoundManager::GetMasterVolume() { return plat::GetWaveOutVolume() / 65535.0; }

void DSoundManager::SetMasterVolume(double volume)
{
    double value = volume * 65535.0;
    // Written as a negated test so that NaN also becomes 0. A volume of 0.5 gives 32767.5, which
    // the cast cuts to 32767.
    if (!(value > 0.0))
        value = 0.0;
    if (value > 65535.0)
        value = 65535.0;
    plat::SetWaveOutVolume(uint32_t(value));
}

void DSoundManager::Flush() {}

void DSoundManager::SetCooperativeWindow(plat::WindowHandle window, bool isWindowed)
{
    if (mDirectSound)
        mDirectSound->SetCooperativeLevel(window, plat::DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds()
{
    for (auto& inst : mPlayingSounds) {
        if (!inst)
            continue;
        // The flag is put back after Stop, so stopping everything does not change which instances
        // release themselves.
        bool autoRelease = inst->mAutoRelease;
        inst->Stop();
        inst->mAutoRelease = autoRelease;
    }
}

int DSoundManager::GetFreeSoundId()
{
    for (int i = 0; i < kMaxSounds; ++i)
        if (!mSourceSounds[i])
            return i;
    return -1;
}

int DSoundManager::GetNumSounds()
{
    int n = 0;
    for (const auto& buffer : mSourceSounds)
        if (buffer)
            ++n;
    return n;
}

plat::SoundBuffer* DSoundManager::GetSoundBuffer(unsigned int id) const
{
    return id < unsigned(kMaxSounds) ? mSourceSounds[id].get() : nullptr;
}

// Counts bytes, not sample frames: the length given to CreateSoundBuffer, or 0 once DropBuffer has
// run.
uint32_t DSoundManager::GetSampleLength(unsigned int id) const
{
    return id < unsigned(kMaxSounds) ? mSourceDataSizes[id] : 0;
}

std::string DSoundManager::GetSoundFileName(unsigned int id) const
{
    return id < unsigned(kMaxSounds) ? mSourceFileNames[id] : std::string();
}

SoundInstance* DSoundManager::GetChannel(int channel) const
{
    return channel >= 0 && channel < kMaxChannels ? mPlayingSounds[channel].get() : nullptr;
}

} // namespace Zelk
