/*
 * Marks the days already won on a calendar page. AddCell collects the page's cells while the
 * layout loads, Show puts one of two shared pictures over the played days of a month, and Give
 * detaches and returns those pictures. After Give, Show can be called again and takes them anew.
 */
#include "game/flow/CalendarResults.h"

#include "game/core/LevelCalendar.h"
#include "game/core/ProfileRecord.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiText.h"

#include <algorithm>

CalendarResults::CalendarResults(std::string expertId, std::string playedId)
    : mExpert(std::move(expertId)), mPlayed(std::move(playedId))
{
}

bool CalendarResults::AddCell(const std::string& name, UiElement* child)
{
    const int cell = NumberAfter(name, "day_cell");
    if (cell < 0 || cell >= kCells)
        return false;
    // A numbered cell that is not a UiText still counts as recognised, but its slot stays null and
    // is skipped later.
    mCells[cell] = dynamic_cast<UiText*>(child);
    if (mCells[cell])
        mCells[cell]->SetVisible(false);
    return true;
}

bool CalendarResults::IsExpertDay(const ProfileRecord& profile, const int32_t* expertTargets, int32_t level)
{
    // The range test comes first because level 1 reads index 0 of both arrays. Money equal to the
    // target is enough.
    return level >= 1 && level <= kCareerLevelCount && profile.mBestMoney[level - 1] >= expertTargets[level - 1];
}

bool CalendarResults::IsPlayedDay(const ProfileRecord& profile, int32_t level)
{
    // With mLevel at 5, days 1 to 4 count as played and day 5 does not.
    return level >= 1 && level <= kCareerLevelCount && level < profile.mLevel;
}

void CalendarResults::Show(GameScreens* app, int32_t level)
{
    Hide();
    if (!app)
        return;
    const ProfileRecord& profile = *app->GetCurrentProfile();
    TextureRegistry* textures = app->GetTextureRegistry();
    Zelk::Image* expert = mExpert.Take(textures);
    Zelk::Image* played = mPlayed.Take(textures);
    // The month of the level's day, a level outside the career as the
    // nearest day.
    const int32_t month = LevelCalendarMonth(level);
    // Twenty working days make a month, so month 2 runs from day 21 to day 40.
    for (int32_t day = 20 * (month - 1) + 1; day <= 20 * month; ++day) {
        UiText* cell = GetCell(CalendarCell(day));
        if (!cell || !IsPlayedDay(profile, day))
            continue;
        SetWholeFrame(cell, IsExpertDay(profile, app->mExpertTargets, day) ? expert : played);
        cell->SetVisible(true);
    }
}

void CalendarResults::Hide()
{
    for (UiText* cell : mCells)
        if (cell)
            cell->SetVisible(false);
}

void CalendarResults::Give(TextureRegistry* textures)
{
    // The cells let go of their frames before the pictures are returned, so none is left pointing
    // at an image that may be gone.
    Hide();
    for (UiText* cell : mCells)
        SetWholeFrame(cell, nullptr);
    mExpert.Give(textures);
    mPlayed.Give(textures);
}
