#pragma once
#include "game/core/XmlFunctions.h"
#include "game/flow/ScreenDialog.h"

class GameScreens;

// The front-end background (layout "global_bkg"): holds the main menu, the
// career and survival screens and the hiscores as named children, which show
// and hide with it. Showing it plays the menu music and shows the main menu
// (or the screen given to ShowWith).
class GlobalBackground : public ScreenDialog {
public:
    GlobalBackground(GameScreens* app, const XmlNode& root);
    // Removes and deletes the children and theirs.
    ~GlobalBackground() override;

    void OnShow() override;
    void OnHide() override {}
    void OnAcquireResources() override {}
    void OnReleaseResources() override {}
    // Shows it with that screen (one of its children) in place of the main
    // menu: the way back to where a level was started from.
    void ShowWith(UiElement* screen);

private:
    UiElement* mReturnTo = nullptr;
};
