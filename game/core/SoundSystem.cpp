/*
 * Shares one sound library among the SoundSystem objects and counts its users. Init starts the
 * library while the count is 0 and points its file and memory access at the callbacks here, so
 * that sounds are read through the Pak functions; the destructor that brings the count back to 0
 * stops and frees it. The count is global, while mCounted remembers for one object whether it
 * takes part.
 */
#include "game/core/SoundSystem.h"
#include "framework/base/PakFileAccess.h"
#include "game/core/DebugTrace.h"
#include "platform/Platform.h"

#include <cstdlib>

namespace {

int gSoundUsers = 0; // changed under the library's hold

intptr_t OpenSound(const char* path)
{
    // The library knows a file only as an integer, so the pointer itself is the handle and -1
    // stands for a failed open.
    PakFile* f = PakFOpen(path, "rb");
    return f ? reinterpret_cast<intptr_t>(f) : -1;
}

long SeekSound(intptr_t file, long offset, int origin)
{
    PakFile* f = reinterpret_cast<PakFile*>(file);
    PakFSeek(f, offset, origin);
    // The answer is the position after the seek, asked for separately because the library wants an
    // offset and not a status.
    return PakFTell(f);
}

int ReadSound(intptr_t file, void* buffer, int bytes)
{
    return int(PakFRead(buffer, 1, size_t(bytes), reinterpret_cast<PakFile*>(file)));
}

void CloseSound(intptr_t file) { PakFClose(reinterpret_cast<PakFile*>(file)); }

void* AllocateSound(size_t bytes) { return bytes ? malloc(bytes) : nullptr; }

void FreeSound(void* memory)
{
    if (memory)
        free(memory);
}

} // namespace

plat::SoundLibrary& GameSoundLibrary()
{
    if (plat::SoundLibrary* lib = plat::Get().sound)
        return *lib;
    // Built at the first call that finds no platform library, and shared by later ones, so callers
    // get a valid reference either way.
    static plat::SoundLibrary unstarted(false);
    return unstarted;
}

int LoadGameSound(const std::string& path, const plat::SoundLibrary::SampleDefaults* defaults)
{
    plat::SoundLibrary& lib = GameSoundLibrary();
    const int sample = lib.LoadSample(path.c_str(), 0, defaults);
    // Without a started library no sound loads; a missing file is a sound the
    // game does without.
    if (sample == 0 && lib.IsStarted() && PakFileExists(path)) {
        const std::string& said = plat::SoundLibrary::LastLoadProblem();
        ReportFileProblem(path, "a sound that cannot be played (" +
                                    (said.empty() ? std::string("damaged, or not a WAV or Ogg Vorbis sound") : said) +
                                    ")");
    }
    return sample;
}

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    // Only a user that Init counted is released.
    if (!mCounted)
        return;
    plat::SoundLibrary& lib = GameSoundLibrary();
    // The hold spans both the count and the shutdown, so that no Init under the same hold can come
    // between them.
    plat::SoundLibrary::Hold hold(lib);
    if (--gSoundUsers == 0) {
        lib.Stop();
        lib.Free();
    }
}

void SoundSystem::Init(plat::WindowHandle mainWindow)
{
    plat::SoundLibrary& lib = GameSoundLibrary();
    plat::SoundLibrary::Hold hold(lib);
    if (gSoundUsers == 0) {
        plat::SoundLibrary::InitParams params;
        params.window = intptr_t(mainWindow);
        const int32_t values[12] = {0, 44100, 16, 32, 1, 1, 0, 500, 0, 0, 0, 0};
        std::copy(values, values + 12, params.values);
        if (lib.Init(params) >= 0) {
            lib.SetSpeakerMode(3);
            lib.SetFileCallbacks(&OpenSound, &SeekSound, &ReadSound, &CloseSound);
            lib.SetMemoryCallbacks(&AllocateSound, &FreeSound);
        }
    }
    // A second Init on the same object adds nothing, which matches the single decrement in the
    // destructor.
    if (!mCounted) {
        ++gSoundUsers;
        mCounted = true;
    }
}

void SoundSystem::PauseAll(bool pause) { GameSoundLibrary().Pause(pause); }

int SoundSystem::UseCount()
{
    plat::SoundLibrary::Hold hold(GameSoundLibrary());
    return gSoundUsers;
}
