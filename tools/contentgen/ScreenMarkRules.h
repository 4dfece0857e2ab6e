#pragma once
#include "LayoutRules.h"

#include "platform/xml/XmlDocument.h"

#include <string>
#include <vector>

namespace contentgen {

// What the game's screens lay over the layouts at run time, against what it
// must leave readable:
// - a calendar's day ring (the career screen's "mark", the briefing's
//   "callendar_mark", the debriefing's "calendar_mark"), placed on each
//   career day as its screen places it, keeps its drawn pixels inside that
//   day's cell: it cuts no weekday head and no neighbouring day; on the
//   month pages it lies under the cells the screen fills for the won days
//   (it comes before them), so the star of the day just won stays in sight;
// - on the briefing's and the debriefing's month pages (brief_calendar1..3,
//   db07_calendar1..3) each day's number keeps kCalendarDigitMargin pixels
//   from the edges of its cell;
// - the dialogs the office screen shows over the day (briefing, debriefing,
//   escape menu, upgrade, comic pages) cover none of the HUD's texts, bar and
//   buttons in its strip (bg_hud): the cash, the goal and the day stay in
//   sight.
void CheckScreenMarks(const plat::XmlNode& ui, const TexturePicture& picture, std::vector<Finding>& findings);

} // namespace contentgen
