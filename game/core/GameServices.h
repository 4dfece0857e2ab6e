#pragma once
#include "framework/app/ZelkAppBase.h"
#include "game/core/HiscoreTables.h"
#include "game/core/LevelCalendar.h"
#include "game/core/PrefHeader.h"
#include "game/core/ProfileRecord.h"

#include <cstdint>
#include <memory>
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
// office world) are given it: the services it made, the current profile and
// the hiscore tables, and the input blocker. The application (GameApp) makes
// and owns everything here and hands it down: the UI elements keep what their
// dialog was given, an office's objects reach it through the day that runs
// their world (OfficeScreenInterface); an effect's widget lock reaches it
// through the element the effect plays on.
class GameServices : public Zelk::ZelkAppBase {
public:
    // Raises the input blocker above every top-level widget and shows it, so
    // no widget below takes input; UnlockWidgets hides it again.
    virtual void LockWidgets() = 0;
    virtual void UnlockWidgets() = 0;

    // Getters: the members as they are.
    Zelk::Font* GetFont(const std::string& name);
    SfxManager* GetSfxManager() { return mSfxManager.get(); }
    MusicManager* GetMusicManager() { return mMusicManager.get(); }
    TextureRegistry* GetTextureRegistry() { return mTextureRegistry.get(); }
    ParticleRegistry* GetParticleRegistry() { return mParticleRegistry.get(); }
    CursorManager* GetCursorManager() { return mCursorManager.get(); }
    LocTable* GetLocTable() { return mLocTable.get(); }
    StringTable* GetStringTable() { return mStringTable.get(); }
    ProfileRecord* GetCurrentProfile() { return &mCurrentProfile; }
    HiscoreTables* GetHiscoreTables() { return &mHiscoreTables; }

    // The services, made by the application, which takes them down in order.
    std::unique_ptr<ParticleRegistry> mParticleRegistry;
    std::unique_ptr<CursorManager> mCursorManager;
    std::unique_ptr<PakInterface> mPakInterface;
    std::unique_ptr<SoundSystem> mSoundSystem;
    std::unique_ptr<SfxManager> mSfxManager;
    std::unique_ptr<MusicManager> mMusicManager;
    std::unique_ptr<TextureRegistry> mTextureRegistry;
    std::unique_ptr<FontRegistry> mFontRegistry;
    PrefHeader mPrefHeader{};
    ProfileRecord mCurrentProfile{};
    bool mProfileValid = false;
    std::unique_ptr<LocTable> mLocTable;
    std::unique_ptr<StringTable> mStringTable;
    HiscoreTables mHiscoreTables;
    // The expert money of career level n at n - 1; -1 where no level file
    // gives one.
    static constexpr int kLevelCount = kCareerLevelCount;
    int32_t mExpertTargets[kLevelCount];
};

