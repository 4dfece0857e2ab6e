#pragma once
#include "game/core/LevelCalendar.h"

#include <string>
#include <vector>

// The tool's own tables shared by several files: the career calendar, the
// upgrade options and the message box's question kinds.
namespace contentgen {

// Day of the month of career level 1..60 (levels 1-20 in month 1, 21-40 in
// month 2, 41-60 in month 3).
int CalendarDay(int level);
// Month 1..3 of a career level.
inline int CalendarMonth(int level) { return (level - 1) / 20 + 1; }
// Days in month 1..3, and the column offset of its first day.
int DaysInMonth(int month);
int MonthOffset(int month);
// The calendar cell of a career level's day in its month: column cell % 7,
// row cell / 7.
inline int CalendarCell(int level) { return CalendarDay(level) + MonthOffset(CalendarMonth(level)); }
// The width of a day's cell on the career screen; a month's picture spans
// its seven columns.
constexpr int kCalendarColumn = 32;
constexpr int kCareerMonthWidth = 7 * kCalendarColumn;

// The briefing's picture: a calendar page of 7 x 5 cells of 25 x 38 with a
// band under them for the month's name, or a day's own picture of that size;
// the weekday heads are a strip above it.
constexpr int kBriefingCellWidth = kBriefingDayMark.cellWidth;
constexpr int kBriefingCellHeight = kBriefingDayMark.cellHeight;
constexpr int kBriefingPictureWidth = 7 * kBriefingCellWidth;
constexpr int kBriefingPictureHeight = 5 * kBriefingCellHeight + 22;
constexpr int kBriefingWeekdaysHeight = 14;
// The debriefing's month: 7 x 5 cells of 18 x 29 and the name band, the
// weekday initials above.
constexpr int kDebriefingCellWidth = kDebriefingDayMark.cellWidth;
constexpr int kDebriefingCellHeight = kDebriefingDayMark.cellHeight;
constexpr int kDebriefingCalendarWidth = 7 * kDebriefingCellWidth;
constexpr int kDebriefingCalendarHeight = 5 * kDebriefingCellHeight + 16;
constexpr int kDebriefingWeekdaysHeight = 12;
// The room a day's number leaves to each edge of its cell on a page.
constexpr int kCalendarDigitMargin = 2;
// The help's pages: the office's work, then survival.
constexpr int kHelpPages = 5;

// The upgrade options' names: pictures images\upgrades\<name>.png under the
// texture id db08_<name>, captions db08_<name> in the texts.
const std::vector<std::string>& UpgradeOptions();

// The message box's question kinds: icon images\dialogs\icon_<kind>.png
// under db01_icon_<kind>, texts db01_text1_<kind> and the like. A survival
// run asks its own restart and leave questions ("restrun", "leaverun").
const std::vector<std::string>& MessageBoxKinds();

// The career levels whose briefing shows a picture of what is new that day.
const std::vector<int>& BriefingPictureLevels();

} // namespace contentgen
