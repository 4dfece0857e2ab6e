/*
 * Holds the calendar arithmetic and fixed name lists that the content rules and builders share.
 */
#include "Tables.h"

#include "game/core/LevelCalendar.h"

namespace contentgen {

// Levels outside 1 to kCareerLevelCount give 0 instead of reading beyond the table.
int CalendarDay(int level) { return level >= 1 && level <= kCareerLevelCount ? LevelCalendar[level] : 0; }

int DaysInMonth(int month) { return month == 2 ? 30 : 31; }

int MonthOffset(int month)
{
    // Added to the day of the month, the offset gives its cell: day 8 of month 2 is cell 7, the
    // start of the second row.
    static const int kOffsets[3] = {3, -1, 1};
    return month >= 1 && month <= 3 ? kOffsets[month - 1] : 0;
}

const std::vector<std::string>& UpgradeOptions()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> options = {"coffee",      "minibar",      "conference",
                                                     "presentation", "stereo",      "walnut_desks",
                                                     "sofa_seats",  "palm_plants", "sea_pictures"};
    return options;
}

const std::vector<std::string>& MessageBoxKinds()
{
    static const std::vector<std::string> kinds = {"restlvl", "exitmenu", "delcareer", "quit",
                                                   "delprof", "restrun",  "leaverun"};
    return kinds;
}

const std::vector<int>& BriefingPictureLevels()
{
    static const std::vector<int> levels = {5, 6, 7, 10, 12, 16, 21, 24, 26, 41};
    return levels;
}

} // namespace contentgen
