/*
 * Turns one profile into named UI texts: the level goes through the calendar for day and month,
 * and play time is cut to whole seconds before it is split.
 */
#include "game/core/ProfileTexts.h"

#include "game/core/LevelCalendar.h"
#include "game/core/LocTable.h"
#include "game/core/ProfileRecord.h"
#include "game/core/StringTable.h"

#include <climits>
#include <cmath>

namespace {
int WholeSeconds(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        return 0;
    // The cast to int is undefined for values beyond its range, so they are capped first.
    if (double(seconds) >= double(INT_MAX))
        return INT_MAX;
    return int(seconds);
}
} // namespace

std::wstring CalendarMonthName(const LocTable* loc, int month)
{
    return loc ? loc->Get("month_name_" + std::to_string(month)) : std::wstring();
}

void PublishProfileTexts(const ProfileRecord& profile, StringTable& texts, const std::string& suffix,
                         const LocTable* loc)
{
    texts.SetText("profilename" + suffix, profile.mName);
    texts.SetNumber("progressday" + suffix, LevelCalendarDay(profile.mLevel));
    texts.SetNumber("progressmonth" + suffix, LevelCalendarMonth(profile.mLevel));
    texts.SetText("progressmonthname" + suffix, CalendarMonthName(loc, LevelCalendarMonth(profile.mLevel)));
    const int seconds = WholeSeconds(profile.mPlayTime);
    // 3725.9 seconds become 3725: 1 hour, and the 125 left over give 2 minutes.
    texts.SetNumber("hoursplayed" + suffix, seconds / 3600);
    texts.SetNumber("minutesplayed" + suffix, seconds % 3600 / 60);
}
