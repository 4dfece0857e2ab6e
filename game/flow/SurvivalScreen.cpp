/*
 * Lets the player choose one of three months and start a level with that number. AddChild finds
 * the month buttons and their marks, and OnShow disables the months the profile's level has not
 * opened, selects the first and puts the profile's figure on the icon. That figure comes from the
 * pictures OnAcquireResources takes. OnButton then changes the selection, returns to the menu or
 * starts the level.
 */
#include "game/flow/SurvivalScreen.h"

#include "game/core/LevelCalendar.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"

#include <algorithm>

SurvivalScreen::SurvivalScreen(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "survival");
}

SurvivalScreen::~SurvivalScreen()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Give(textures);
    mWomanPicture.Give(textures);
}

void SurvivalScreen::AddChild(const std::string& name, UiElement* child)
{
    if (name == "back") {
        mBack = dynamic_cast<UiButton*>(child);
    } else if (name == "start") {
        mStart = dynamic_cast<UiButton*>(child);
    } else if (name == "boss_icon") {
        // NumberAfter gives -1 when the word is absent, which passes the name on to the next test.
        // A number outside 1..3, such as "month_pic7", is matched but not kept, so the arrays are
        // not overrun.
        mBossIcon = dynamic_cast<UiText*>(child);
    } else if (const int k = NumberAfter(name, "month_pic"); k >= 0) {
        if (k >= 1 && k <= 3)
            mPictures[k - 1] = dynamic_cast<UiButton*>(child);
    } else if (const int m = NumberAfter(name, "month_check"); m >= 0) {
        if (m >= 1 && m <= 3) {
            // Marks start hidden; Choose shows the one of the selected month.
            mMarks[m - 1] = child;
            child->SetVisible(false);
        }
    }
    UiElement::AddChild(name, child);
}

void SurvivalScreen::OnAcquireResources()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Take(textures);
    mWomanPicture.Take(textures);
}

void SurvivalScreen::OnReleaseResources()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    mManPicture.Give(textures);
    mWomanPicture.Give(textures);
    // The icon keeps no picture that may be gone.
    SetWholeFrame(mBossIcon, nullptr);
}

void SurvivalScreen::Choose(int k)
{
    // Months count from 1 and the arrays from 0. Marks already in the right state are left alone,
    // so choosing the same month again does not show its mark anew.
    for (int i = 1; i <= 3; ++i) {
        if (i == k)
            ShowIfHidden(mMarks[i - 1]);
        else
            HideIfShown(mMarks[i - 1]);
    }
    mSelectedLevel = k;
}

void SurvivalScreen::OnShow()
{
    const ProfileRecord* profile = App()->GetCurrentProfile();
    // A level of 0 counts as 1, and one above kCareerWon as kCareerWon.
    const int level = std::clamp(profile->mLevel, 1, ProfileRecord::kCareerWon);
    for (int k = 1; k <= 3; ++k)
        if (mPictures[k - 1])
            mPictures[k - 1]->SetDisabled(!CareerMonthOpen(k, level));
    // Each showing starts from the first month, whatever was chosen before.
    Choose(1);
    // A figure other than "man" or "woman" leaves the icon's frame as it was.
    SetSkinFrame(mBossIcon, profile->mFigure, mManPicture.Get(), mWomanPicture.Get());
}

void SurvivalScreen::OnButton(intptr_t id)
{
    for (int k = 1; k <= 3; ++k) {
        // A month button the layout lacks is null and matches no id.
        if (IsButton(id, mPictures[k - 1])) {
            Choose(k);
            return;
        }
    }
    if (IsButton(id, mBack)) {
        Hide();
        // The main menu is this screen's sibling under the front end's
        // background.
        if (UiElement* menu = FindSibling(this, "main_menu"))
            menu->Show();
    } else if (IsButton(id, mStart)) {
        Hide();
        // The level passed is the month's number, 1 to 3, as Choose stored it.
        App()->StartOfficeLevel(mSelectedLevel);
    }
}
