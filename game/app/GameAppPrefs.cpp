// The profiles file pref.dat of the application: the operations work on the
// application's header, current profile and hiscore tables through PrefStore.
#include "game/app/GameApp.h"

#include "framework/base/StringUtil.h"
#include "game/core/DebugTrace.h"
#include "game/core/MusicManager.h"
#include "game/core/PrefStore.h"
#include "game/core/ProfileTexts.h"
#include "game/core/SfxManager.h"
#include "platform/debug/DebugSink.h"
#include "platform/msgbox/MessageBoxes.h"

PrefStore GameApp::Prefs()
{
    std::string path;
    if (!GetPrefsPath(path) && !mPrefsPathReported) {
        mPrefsPathReported = true;
        plat::OutputNotice("No folder for pref.dat: the game runs on default settings and saves nothing\n");
    }
    return PrefStore(path, mPrefHeader, mCurrentProfile, mProfileValid, mHiscoreTables);
}

void GameApp::OnBeforeWindow() { mWindowedWanted = Prefs().AsksForWindowed(); }

void GameApp::LoadPrefs()
{
    // A file that could not be read is never written over this session.
    mPrefsLoaded = Prefs().Load();
    PublishProfileTexts();
    ApplySettings();
    SavePrefs();
}

bool GameApp::SavePrefs()
{
    // Before the file was read there is nothing of the player's to save, and
    // writing would replace their file with empty tables and defaults.
    if (!mPrefsLoaded)
        return false;
    mPrefHeader.mWindowed = mWindowedWanted ? 1 : 0;
    PrefStore prefs = Prefs();
    const bool saved = prefs.Save();
    NoteSave(prefs, saved);
    return saved;
}

void GameApp::NoteSave(const PrefStore& prefs, bool saved)
{
    // Without a folder nothing is ever saved, as the start has said.
    if (prefs.Path().empty())
        return;
    mLastSaveFailed = !saved;
    if (saved)
        return;
    ReportProblem("%s was not saved: %s\n", prefs.Path().c_str(), prefs.Error().c_str());
    // At the close the window is gone: the program's exit code tells it.
    if (mClosing)
        return;
    MsgBoxW(GetString("PREFS_NOT_SAVED", L"Your progress could not be saved in ") +
                Zelk::StringToWString(prefs.Path()) + L" (" + Zelk::StringToWString(prefs.Error()) + L").\n" +
                GetString("PREFS_KEPT", L"The file keeps what was saved before it."),
            mTitle, plat::MB_OK | plat::MB_ICONWARNING);
}

void GameApp::ApplySettings()
{
    const bool muted = mPrefHeader.mMuted != 0;
    if (mSfxManager)
        mSfxManager->SetVolume(muted ? 0 : int(mPrefHeader.mSfxVolume));
    if (mMusicManager)
        mMusicManager->SetVolume(muted ? 0 : int(mPrefHeader.mMusicVolume));
    SetWindowedMode(mPrefHeader.mWindowed != 0);
}

bool GameApp::CreateProfile(const std::wstring& name, const std::string& figure)
{
    mCurrentProfile.Init(name, figure);
    mPrefHeader.mCurrentIndex = -1;
    mProfileValid = true;
    return SavePrefs();
}

bool GameApp::SelectProfile(int slot)
{
    if (!Prefs().SelectProfile(slot))
        return false;
    PublishProfileTexts();
    return true;
}

bool GameApp::WriteCurrentProfile() { return Prefs().WriteCurrentProfile(); }

void GameApp::ListProfiles(std::vector<ProfileRecord>& profiles) { Prefs().ListProfiles(profiles); }

bool GameApp::DeleteProfile(int slot)
{
    PrefStore prefs = Prefs();
    const bool deleted = prefs.DeleteProfile(slot);
    // A refusal (the current profile's slot, one that is not there) writes
    // nothing; a failed write is told like a failed save.
    if (!deleted && !prefs.Error().empty())
        NoteSave(prefs, false);
    return deleted;
}

void GameApp::PublishProfileTexts()
{
    if (mProfileValid && mStringTable)
        ::PublishProfileTexts(mCurrentProfile, *mStringTable, std::string(), mLocTable.get());
}
