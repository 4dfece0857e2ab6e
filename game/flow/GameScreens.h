#pragma once
#include "game/core/GameServices.h"

#include <string>
#include <vector>

class CareerScreen;
class GlobalBackground;
class HelpDialog;
class HiscoresDialog;
class LoadingScreen;
class MainMenu;
class OfficeScreen;
class OptionsDialog;
class SplashScreen;
class SurvivalScreen;
class UiDialog;

// The application as the game's screens are given it: its services, every
// screen it built, the profiles file pref.dat (the application's operations
// on it) and the way into and out of the office. The application (GameApp)
// builds the screens, gives each this interface and implements the
// operations.
class GameScreens : public GameServices {
public:
    // The profiles file pref.dat; GameScreens says what each does.
    virtual void LoadPrefs() = 0;
    virtual bool SavePrefs() = 0;
    virtual void ApplySettings() = 0;
    virtual bool CreateProfile(const std::wstring& name, const std::string& figure) = 0;
    virtual bool SelectProfile(int slot) = 0;
    virtual bool WriteCurrentProfile() = 0;
    virtual void ListProfiles(std::vector<ProfileRecord>& profiles) = 0;
    virtual bool DeleteProfile(int slot) = 0;
    virtual void PublishProfileTexts() = 0;

    // The office as the front end and the dialogs over every screen reach it
    // (the office's own dialogs reach it through their DayDialogHost). The
    // application (GameApp) does each.
    // The hand-over from a front-end screen to the office: the front end
    // hides, the office screen is put hidden into the widget manager, loads
    // the level and starts its day (a level that cannot be played sends the
    // player back; OfficeScreen::PlayLevel).
    virtual void StartOfficeLevel(int level) = 0;
    // The office screen's escape-allowed flag, when there is an office screen.
    virtual void AllowOfficeEscape(bool allowed) = 0;
    // The front end again (the global background and its main menu), when
    // the office has let its level go (OfficeScreen::Leave).
    virtual void ShowFrontEnd() = 0;

    OfficeScreen* GetOfficeScreen() { return mOfficeScreen; }

    GlobalBackground* mGlobalBackground = nullptr;
    OfficeScreen* mOfficeScreen = nullptr;
    MainMenu* mMainMenu = nullptr;
    HelpDialog* mHelpDialog = nullptr;
    CareerScreen* mCareerScreen = nullptr;
    HiscoresDialog* mHiscoresDialog = nullptr;
    OptionsDialog* mOptionsDialog = nullptr;
    SurvivalScreen* mSurvivalScreen = nullptr;
    LoadingScreen* mLoadingScreen = nullptr;
    SplashScreen* mSplashScreen = nullptr;
    UiDialog* mInputBlocker = nullptr;
};

// Screens without an office or a front end: the way into the office, its
// Escape flag and the way back to the front end do nothing. The profiles
// file and the widget lock stay the subclass's.
class NullGameScreens : public GameScreens {
public:
    void StartOfficeLevel(int) override {}
    void AllowOfficeEscape(bool) override {}
    void ShowFrontEnd() override {}
};
