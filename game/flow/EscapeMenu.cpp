/*
 * Pauses the office day behind a menu and carries out the player's choice. OnShow and OnHide are a
 * pair guarded by mOpen: the first saves and stops the day and pauses the sounds, the second
 * undoes just that. The choices that leave the level hide the menu first and then call the host,
 * so the pause is undone before the level changes.
 */
#include "game/flow/EscapeMenu.h"

#include "framework/widgets/WidgetManager.h"
#include "game/core/SfxManager.h"
#include "game/day/OfficeDay.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"

EscapeMenu::EscapeMenu(GameScreens* app, const XmlNode& root, DayDialogHost* host)
    : ScreenDialog(nullptr, app), mHost(host)
{
    mBackdrop = new UiDialog(nullptr, app);
    mBackdrop->Resize(0, 0, 800, 600);
    LoadByName(root, "escape_menu");
}

EscapeMenu::~EscapeMenu()
{
    // The backdrop has to leave its container before it is deleted, or the container would keep a
    // dangling pointer.
    RemoveBackdrop(mBackdrop);
    delete mBackdrop;
}

void EscapeMenu::AddChild(const std::string& name, UiElement* child)
{
    if (name == "restart")
        mRestart = dynamic_cast<UiButton*>(child);
    else if (name == "resume")
        mResume = dynamic_cast<UiButton*>(child);
    else if (name == "settings")
        mSettings = dynamic_cast<UiButton*>(child);
    else if (name == "help")
        mHelp = dynamic_cast<UiButton*>(child);
    else if (name == "quit")
        mQuit = dynamic_cast<UiButton*>(child);
    UiElement::AddChild(name, child);
}

void EscapeMenu::KeyUp(int key)
{
    if (key == kEscapeKey)
        Hide();
}

void EscapeMenu::OnShow()
{
    // Only the first show of an open menu saves the state. A second one would find the day already
    // stopped, save false, and the close would leave a running day standing.
    if (!mOpen) {
        mDayWasRunning = mHost && mHost->GetDay().IsDayRunning();
        mOpen = true;
    }
    if (mHost)
        mHost->GetDay().SetDayRunning(false);
    RaiseOverBackdrop(this, mBackdrop);
    GameScreens* app = App();
    if (!mPausedSounds && app && app->GetSfxManager()) {
        app->GetSfxManager()->PauseGroup("game");
        mPausedSounds = true;
    }
}

void EscapeMenu::OnHide()
{
    if (!mOpen)
        return;
    mOpen = false;
    if (mHost)
        mHost->GetDay().SetDayRunning(mDayWasRunning);
    RemoveBackdrop(mBackdrop);
    GameScreens* app = App();
    if (mPausedSounds && app && app->GetSfxManager())
        app->GetSfxManager()->ResumeGroup("game");
    // Cleared even if nothing could be resumed, so the next opening pauses the sounds afresh.
    mPausedSounds = false;
}

void EscapeMenu::OnButton(intptr_t id)
{
    // A menu closing (its hide under way, the day running again) takes no
    // press: options or a help opened then would stand over a running day.
    if (!mOpen)
        return;
    GameScreens* app = App();
    // A survival run is asked about in its own words: it has no days.
    const bool survival = mHost && mHost->GetDay().IsSurvival();
    if (IsButton(id, mRestart)) {
        // Only the answer 1 restarts; any other leaves the menu open.
        if (MessageBoxDialog::Show(survival ? "restrun" : "restlvl") == 1) {
            Hide();
            if (mHost)
                mHost->RestartLevel();
        }
    } else if (IsButton(id, mResume)) {
        Hide();
    } else if (IsButton(id, mSettings)) {
        if (app && app->mOptionsDialog)
            app->mOptionsDialog->Show();
    } else if (IsButton(id, mHelp)) {
        if (app && app->mHelpDialog)
            app->mHelpDialog->ShowModal();
    } else if (IsButton(id, mQuit)) {
        if (MessageBoxDialog::Show(survival ? "leaverun" : "exitmenu") != 1)
            return;
        Hide();
        if (mHost) {
            mHost->Leave();
            // Hiding may have set the day running again, so it is stopped once more after leaving.
            mHost->GetDay().SetDayRunning(false);
        }
        // Hiding also resumed the paused sounds; they end here instead of playing on over the
        // front end.
        if (app && app->GetSfxManager())
            app->GetSfxManager()->StopGroup("game");
    }
}
