#pragma once
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

// The splash's pages (the dialogs of the "splash" layout in cfg\ui.xml, in
// layout order) are shown one after the other, and a key moves on to the
// next: a page whose texts (texts: id -> text) ask for a key ("any key") is
// the last, so the key it asks for leads on to the game, not to another page
// that waits again.
void CheckKeyPages(const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
                   std::vector<Finding>& findings);

// Each page covers the scene over the splash's own black, so an effect that
// moves a page (shifts, slides or scales it: the callbacks its timers call,
// effectFunctions: effect -> callbacks) leaves a black band where the page
// has left: a page only fades.
void CheckStillPages(const plat::XmlNode& ui, const std::map<std::string, std::set<std::string>>& effectFunctions,
                     std::vector<Finding>& findings);

} // namespace contentgen
