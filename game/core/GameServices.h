#pragma once
#include "framework/app/ZelkAppBase.h"
#include "game/core/HiscoreTables.h"
#include "game/core/LevelCalendar.h"
#include "game/core/PrefHeader.h"
#include "game/core/ProfileRecord.h"

#include <cstdint>
#include <string>

class CursorManager;
class FontRegistry;
class LocTable;
class MusicManager;
class PakInterface;
class ParticleRegistry;
class SfxManager;
class SoundSystem;
class StringTable;
class TextureRegistry;

namespace Zelk {
class Font;
} // namespace Zelk

// The application as the game's lower parts (services, effects, UI kit and
// office world) reach it: the services it made, the current profile and the
// hiscore tables, and the input blocker. The application (GameApp) makes and
// owns everything here; the layers below it reach it through GetGameServices.
class GameServices : public Zelk::ZelkAppBase {
public:
    // Raises the input blocker above every top-level widget and shows it, so
    // no widget below takes input; UnlockWidgets hides it again.
    virtual void LockWidgets() = 0;
    virtual void UnlockWidgets() = 0;

    // Getters: the members as they are.
    Zelk::Font* GetFont(const std::string& name);
    SfxManager* GetSfxManager() { return mSfxManager; }
    MusicManager* GetMusicManager() { return mMusicManager; }
    TextureRegistry* GetTextureRegistry() { return mTextureRegistry; }
    ParticleRegistry* GetParticleRegistry() { return mParticleRegistry; }
    CursorManager* GetCursorManager() { return mCursorManager; }
    LocTable* GetLocTable() { return mLocTable; }
    StringTable* GetStringTable() { return mStringTable; }
    ProfileRecord* GetCurrentProfile() { return &mCurrentProfile; }
    HiscoreTables* GetHiscoreTables() { return &mHiscoreTables; }

    ParticleRegistry* mParticleRegistry = nullptr;
    CursorManager* mCursorManager = nullptr;
    PakInterface* mPakInterface = nullptr;
    SoundSystem* mSoundSystem = nullptr;
    SfxManager* mSfxManager = nullptr;
    MusicManager* mMusicManager = nullptr;
    TextureRegistry* mTextureRegistry = nullptr;
    FontRegistry* mFontRegistry = nullptr;
    PrefHeader mPrefHeader{};
    ProfileRecord mCurrentProfile{};
    bool mProfileValid = false;
    LocTable* mLocTable = nullptr;
    StringTable* mStringTable = nullptr;
    HiscoreTables mHiscoreTables;
    // The expert money of career level n at n - 1; -1 where no level file
    // gives one.
    static constexpr int kLevelCount = kCareerLevelCount;
    int32_t mExpertTargets[kLevelCount];
};

// The application while it lives (set and cleared with gGameApp), or null.
extern GameServices* gGameServices;
GameServices* GetGameServices();
