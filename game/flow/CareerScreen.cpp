/*
 * Shows the career as a calendar of day buttons and starts the chosen day. Loading gives each day
 * button its level as its id, so OnButton can read a click on a day directly as a level.
 * OnAcquireResources must have taken the pictures before OnShow, which merely reads them and sets
 * every day and month from the profile's level. SelectDay keeps the level that "start" will play.
 */
#include "game/flow/CareerScreen.h"

#include "framework/widgets/WidgetManager.h"
#include "game/core/LevelCalendar.h"
#include "game/flow/CalendarResults.h"
#include "game/flow/GameScreens.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"

#include <algorithm>
#include <cstdio>

CareerScreen::CareerScreen(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "career");
}

CareerScreen::~CareerScreen()
{
    if (mWidgetManager && mParent == mWidgetManager)
        mWidgetManager->RemoveWidget(this);
    // Called here in place of OnReleaseResources, which would also touch the boss icon. It needs
    // the app for its texture registry, so the app must outlive this screen.
    GiveBackPictures();
    mChildren.clear();
    RemoveAllWidgets(true, true);
}

UiButton* CareerScreen::GetDayButton(int level) const
{
    // A lookup with find adds no empty entry for a day the layout lacks; callers get null and must
    // test it.
    auto it = mDays.find(level);
    return it == mDays.end() ? nullptr : it->second;
}

void CareerScreen::AddChild(const std::string& name, UiElement* child)
{
    UiElement::AddChild(name, child);
    if (name == "restart") {
        mRestart = dynamic_cast<UiButton*>(child);
    } else if (name == "back") {
        mBack = dynamic_cast<UiButton*>(child);
    } else if (name == "start") {
        mStart = dynamic_cast<UiButton*>(child);
    } else if (name == "mark") {
        mMark = child;
    } else if (name == "boss_icon") {
        mBossIcon = dynamic_cast<UiText*>(child);
    } else if (const int day = NumberAfter(name, "career_day"); day >= 1 && day <= kDays) {
        if (auto* button = dynamic_cast<UiButton*>(child)) {
            // Ids 1 to 60 are thereby taken by the days. "career_day7" gets id 7, and OnButton
            // passes that 7 straight to SelectDay.
            button->SetId(day);
            mDays[day] = button;
        }
    } else if (const int month = NumberAfter(name, "episode"); month >= 1 && month <= 3) {
        // A month can have several cells, so they are gathered in a list; month 1 is at index 0.
        if (auto* cell = dynamic_cast<UiText*>(child))
            mMonthCells[month - 1].push_back(cell);
    }
}

void CareerScreen::OnAcquireResources()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    for (HeldTexture* picture : {&mWork, &mNormal, &mExpert, &mWeekend, &mManPicture, &mWomanPicture})
        picture->Take(textures);
}

void CareerScreen::GiveBackPictures()
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    for (HeldTexture* picture : {&mWork, &mNormal, &mExpert, &mWeekend, &mManPicture, &mWomanPicture})
        picture->Give(textures);
}

void CareerScreen::OnReleaseResources()
{
    GiveBackPictures();
    // The icon keeps no picture that may be gone.
    SetWholeFrame(mBossIcon, nullptr);
}

void CareerScreen::SelectDay(int level)
{
    // A level read from pref.dat may be anything.
    level = std::clamp(level, 1, kDays);
    UiButton* day = GetDayButton(level);
    if (day && mMark) {
        mMark->Show();
        mMark->Move(day->GetLayoutX() + kCareerDayMark.markX, day->GetLayoutY() + kCareerDayMark.markY);
    } else if (mMark) {
        mMark->Hide();
    }
    // Stored even if the day has no button to mark. The clamp above keeps it within 1 to 60, so a
    // won career (61) selects day 60.
    mSelectedLevel = level;
}

void CareerScreen::SetDay(int level, bool disabled, HeldTexture& picture)
{
    if (UiButton* day = GetDayButton(level)) {
        day->SetDisabled(disabled);
        day->SetAllTextures(picture.Get());
    }
}

void CareerScreen::OnShow()
{
    GameScreens* app = App();
    const ProfileRecord* profile = app->GetCurrentProfile();
    // A level read from pref.dat may be anything; 61 is the career won.
    const int level = std::clamp(profile->mLevel, 1, ProfileRecord::kCareerWon);
    // Needed for a won career, where the block for the next day is skipped and nothing else would
    // place the mark.
    SelectDay(level);
    // Days before the profile's level are open for replay. At level 61 this covers all 60 days.
    for (int i = 1; i <= std::min(level - 1, kDays); ++i) {
        // The day's scoring calls money at the expert target "expert": so
        // does the calendar.
        const bool expert = CalendarResults::IsExpertDay(*profile, app->mExpertTargets, i);
        SetDay(i, false, expert ? mExpert : mNormal);
    }
    if (level <= kDays) {
        SetDay(level, false, mWork);
        SelectDay(level);
        int i = level + 1;
        // The rest of the current month is closed but keeps the work picture; later months get the
        // normal one. At level 25, days 26 to 40 show work and the loop stops at 41, as 41 % 20 is
        // 1. At level 20 it stops at once, on day 21.
        for (; i <= kDays && i % 20 != 1; ++i)
            SetDay(i, true, mWork);
        for (; i <= kDays; ++i)
            SetDay(i, true, mNormal);
    }
    char name[32];
    for (int m = 1; m <= 3; ++m) {
        const bool locked = !CareerMonthOpen(m, level);
        for (UiText* cell : mMonthCells[m - 1]) {
            cell->SetImage(mWeekend.Get());
            cell->SetDisabled(locked);
        }
        std::snprintf(name, sizeof name, "month%d_pic", m);
        if (UiElement* picture = FindChild(name))
            picture->SetDisabled(locked);
        std::snprintf(name, sizeof name, "month%d_text", m);
        if (UiElement* text = FindChild(name))
            text->SetDisabled(locked);
    }
    app->PublishProfileTexts();
    // Set at each showing, because the figure may have changed and OnReleaseResources clears the
    // icon's frame.
    SetSkinFrame(mBossIcon, profile->mFigure, mManPicture.Get(), mWomanPicture.Get());
}

void CareerScreen::OnButton(intptr_t id)
{
    if (id == 0)
        return;
    if (id >= 1 && id <= kDays) {
        SelectDay(int(id));
        return;
    }
    GameScreens* app = App();
    if (IsButton(id, mRestart)) {
        if (MessageBoxDialog::Show("delcareer") == 1) {
            // Only the level goes back; the best money per day is left as it is. OnShow then
            // redraws the calendar with day 1 open and selected.
            app->GetCurrentProfile()->mLevel = 1;
            OnShow();
        }
    } else if (IsButton(id, mBack)) {
        Hide();
        // The main menu is this screen's sibling under the front end's
        // background.
        if (UiElement* menu = FindSibling(this, "main_menu"))
            menu->Show();
    } else if (IsButton(id, mStart)) {
        Hide();
        // OnShow has selected a day by now, so the initial 0 is not passed on as a level.
        App()->StartOfficeLevel(mSelectedLevel);
    }
}
