#pragma once
#include "game/core/UiLook.h"
#include "game/flow/GameScreens.h"

#include <cstdint>
#include <string>
#include <vector>

class PrefStore;

namespace Zelk {
class Graphics;
} // namespace Zelk

// The game program's one application object. It makes the data folder
// current, opens the archives, creates the game's services, loads the
// configuration and builds every screen once the framework has finished
// loading, pauses the game while the window has no focus, draws the game's
// cursor over every frame, and takes everything down in order at the end.
// The screens are given it as GameScreens, the lower layers as GameServices;
// the program and the tests reach it through GetGameApp.
class GameApp : public GameScreens {
public:
    // The instance handle is the one the entry point received; it is kept.
    explicit GameApp(uintptr_t instance);
    ~GameApp() override;

    void OnLoadingComplete() override;
    // The loading thread has nothing to load: it ends at once.
    void LoadContent() override;
    void Init() override;
    // The window is made in the screen mode pref.dat will ask for, so the
    // start makes it once (LoadPrefs applies the mode again).
    void OnBeforeWindow() override;
    // Keeps the data folder found at the start as the current folder, unless
    // a switch named another one.
    bool OnSetWorkingFolder(const std::string& folder) override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    bool AppStep(bool* updated) override;
    void DrawOverlay(Zelk::Graphics* g) override;
    // Marks what will be drawn differently from the frame on the screen:
    // every visible element whose look changed, and the whole frame when the
    // cursor or the flags the frame is drawn with did. Updates mark nothing
    // by themselves, so an unchanged screen is not drawn again.
    void PrepareFrame() override;

    // Ends the program for a data file the game cannot go on without: the
    // fatal-error box names the file and why (the log has it too), then the
    // end with the code for data that cannot be loaded.
    [[noreturn]] void EndForData(const std::string& file, const std::string& why);
    // The same for the resource manifest or a resource group: the box has
    // the resource manager's text.
    [[noreturn]] void EndForResources();

    void StartOfficeLevel(int level) override;
    void AllowOfficeEscape(bool allowed) override;
    void ShowFrontEnd() override;

    // Raises the input blocker above every top-level widget and shows it, so
    // no widget below takes input; UnlockWidgets hides it again.
    void LockWidgets() override;
    void UnlockWidgets() override;

    // The profiles file pref.dat (GameAppPrefs.cpp). Every change replaces
    // the whole file atomically; a damaged file is kept aside first.
    // Header, hiscore tables and the header's profile from the file (defaults
    // for what it lacks), then the settings applied and the file saved.
    void LoadPrefs() override;
    // Header (with the windowed choice), tables and, while valid, the current
    // profile (appended when new). False when nothing was written; nothing is
    // written before LoadPrefs has read the file.
    bool SavePrefs() override;
    // Volumes (0 for both when muted) and the windowed choice of the header.
    void ApplySettings() override;
    // A new current profile (an empty name becomes "unknown"), appended by the
    // save; until that succeeds it stays current with index -1.
    bool CreateProfile(const std::wstring& name, const std::string& figure) override;
    // Slot n becomes the current profile and its texts are published.
    bool SelectProfile(int slot) override;
    // The current profile at its slot (appended when new), header untouched.
    bool WriteCurrentProfile() override;
    // Appends every profile of the file, in slot order.
    void ListProfiles(std::vector<ProfileRecord>& profiles) override;
    // Removes slot n (never the current profile's); true when removed.
    bool DeleteProfile(int slot) override;
    // The current profile's UI text variables, while it is valid.
    void PublishProfileTexts() override;

    uintptr_t mInstance = 0;
    bool mPrefsLoaded = false;       // LoadPrefs read the file (or found none): saves may write
    bool mPrefsPathReported = false; // a missing pref.dat folder was reported
    bool mClosing = false;           // the destructor runs: no box for a failed save
    bool mLastSaveFailed = false;    // the last save of pref.dat failed (or a profile's deletion)

private:
    // pref.dat at its path, on the application's state.
    PrefStore Prefs();
    // Keeps whether a write of pref.dat went through; a failed one is told in
    // the log and, before the close, in a message box (the file keeps what
    // was saved before).
    void NoteSave(const PrefStore& prefs, bool saved);

    // What the last look check saw: the queued messages taken and the wakes
    // of resting walks so far (none yet: every look is checked).
    uint64_t mLookMessages = 0;
    uint64_t mLookWakes = UINT64_MAX;
    uint64_t mLookPictures = 0; // pictures changed in place so far

    // " (missing: loc.pak)": the archives that were not found, told with a
    // data file the start cannot do without, and the folders looked in when
    // none held the game's data; empty when all were there.
    std::string MissingArchives() const;

    // The archives of the game folder: the first one there that cannot be
    // used ends the start (Init), the missing ones are named with the data
    // the start then lacks.
    std::string mUnusableArchive, mUnusableArchiveWhy;
    std::vector<std::string> mMissingArchives;
    // The folder the data was found in (the current folder from the start
    // on), and every folder looked in for it.
    std::string mDataFolder;
    std::vector<std::string> mDataFoldersTried;
    std::string mFolderAtStart; // the program's folder before the switches

    UiLook mFrameLook;  // the flags at the last frame check
    UiLook mCursorLook; // the cursor at the last frame check
};

// The application, set while it lives (gGameApp from the start of its
// construction, gApp once the entry point has made it).
extern GameApp* gGameApp;
extern GameApp* gApp;
GameApp* GetGameApp();

// Set by the destructor of the application: its last save of pref.dat (the
// one of the close) failed, so the player's progress since the save before
// is lost.
extern bool gLastSaveFailed;

// The program's entry: makes, runs and deletes the application, then opens
// "play.url" and starts the second launcher; 0, or the code for progress
// that was not saved (gLastSaveFailed).
int WinMain(uintptr_t instance, uintptr_t previousInstance, const std::string& commandLine, int showCommand);
