#pragma once
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <map>
#include <string>
#include <vector>

namespace contentgen {

// The hint rule of cfg\ui.xml, on each teaching day (levels: day number ->
// the root of its level file) for each HUD hint the day's tutorial shows:
// - it covers no click region ("rgn" in cfg\office.xml) of an object the day
//   has and does not stop: a click meant for the object would only close the
//   hint;
// - it stands beside the object it names (its pointer's, the first of
//   HintPlaces' names): no other object of the day (another desk, another
//   place) has its click region nearer the hint's box (by the gap between
//   them, then, for the same gap, by the box's middle); a desk's worker and
//   plate count as the desk;
// - its text (texts: id -> text) names that object as the player sees it: a
//   desk by the colour its front is tinted in for what it makes that day
//   (office.xml's tint of that product: "the red desk"), a shelf, a client's place, the bin by those words (whole
//   words: "tired" does not name the red desk), and a desk it names by a
//   colour ("the purple desk") is a desk of the day.
// With full set, the HUD has every hint the days show.
void CheckHintPlaces(const plat::XmlNode& ui, const plat::XmlNode& office, const std::map<int, plat::XmlNode>& levels,
                     const std::map<std::string, std::wstring>& texts, bool full, std::vector<Finding>& findings);

} // namespace contentgen
