#pragma once
// A dialog of the game's screens: a UiDialog that knows the application it
// was made with as GameScreens (the UI kit below knows it only as its
// services).
#include "game/ui/UiDialog.h"

class GameScreens;

class ScreenDialog : public UiDialog {
public:
    ScreenDialog(UiElement* owner, GameScreens* app);

protected:
    // The application the screen was made with (null in some tests).
    GameScreens* App() const { return mScreens; }

private:
    GameScreens* mScreens;
};
