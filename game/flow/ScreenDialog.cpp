/*
 * Keeps the application as GameScreens, so that App() needs no cast.
 */
#include "game/flow/ScreenDialog.h"

#include "game/flow/GameScreens.h"

ScreenDialog::ScreenDialog(UiElement* owner, GameScreens* app) : UiDialog(owner, app), mScreens(app) {}
