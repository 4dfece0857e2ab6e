#pragma once
#include <cstdint>

// The levels of the career.
constexpr int32_t kCareerLevelCount = 60;

// The career calendar: the day of the month on which each level is played
// (index 0 holds 0). Levels 1-20 lie in month 1, 21-40 in month 2, 41-60 in
// month 3.
extern const int32_t LevelCalendar[kCareerLevelCount + 1];

// The calendar day and month of a career level; a level outside 1..60 counts
// as the nearest of them (61, the career won, as 60).
int32_t LevelCalendarDay(int32_t level);
int32_t LevelCalendarMonth(int32_t level);

// Month 1..3 of the career, and the survival office of that month, opens
// for a profile whose career level (the next day to play) is the given one:
// month m when m - 1 <= level / 20, so month 2 already when day 20, the last
// of month 1, is next.
bool CareerMonthOpen(int32_t month, int32_t level);

// Where the screens mark a day: its cell's corner plus an offset. The career
// screen's cells are its day buttons; the briefing's and the debriefing's
// are the cells of a month's page (seven columns, row after row).
struct CalendarMarkPlace {
    int cellWidth, cellHeight, markX, markY;
};
constexpr CalendarMarkPlace kCareerDayMark = {0, 0, -16, -14};
constexpr CalendarMarkPlace kBriefingDayMark = {25, 38, -8, -2};
constexpr CalendarMarkPlace kDebriefingDayMark = {18, 29, -2, -2};
