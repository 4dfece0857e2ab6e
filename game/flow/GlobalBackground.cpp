/*
 * Starts the menu music and brings up one front-end screen whenever the background is shown.
 */
#include "game/flow/GlobalBackground.h"

#include "game/flow/GameScreens.h"
#include "game/core/MusicManager.h"
#include "game/flow/MainMenu.h"

GlobalBackground::GlobalBackground(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "global_bkg");
}

GlobalBackground::~GlobalBackground()
{
    mChildren.clear();
    RemoveAllWidgets(true, true);
}

void GlobalBackground::OnShow()
{
    auto* app = App();
    app->GetMusicManager()->PlayMusic("main_menu");
    UiElement* screen = mReturnTo ? mReturnTo : app->mMainMenu;
    mReturnTo = nullptr;
    if (screen)
        screen->Show();
}

void GlobalBackground::ShowWith(UiElement* screen)
{
    mReturnTo = screen;
    Show();
    // Cleared here as well, in case Show did not reach OnShow; a later plain show then opens the
    // main menu.
    mReturnTo = nullptr;
}
