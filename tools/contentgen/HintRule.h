#pragma once
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <map>
#include <vector>

namespace contentgen {

// The hint rule of cfg\ui.xml: on each teaching day (levels: day number ->
// the root of its level file), no HUD hint the day's tutorial shows covers
// the click region ("rgn" in cfg\office.xml) of an object the day has and
// does not stop: a click meant for the object would only close the hint.
// With full set, the HUD has every hint the days show.
void CheckHintPlaces(const plat::XmlNode& ui, const plat::XmlNode& office, const std::map<int, plat::XmlNode>& levels,
                     bool full, std::vector<Finding>& findings);

} // namespace contentgen
