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

// The application as the game's screens reach it: its services, every screen
// it built, and the profiles file pref.dat (the application's operations on
// it). The application (GameScreens) builds the screens and implements the
// profile operations; the screens reach it through GetGameScreens.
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

// The application while it lives (the one of GetGameServices, when it is
// the screens' application), or null.
GameScreens* GetGameScreens();
