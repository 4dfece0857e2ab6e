#pragma once
#include "DataSet.h"
#include "LayoutRules.h"

#include <map>
#include <string>
#include <vector>

namespace contentgen {

// The presentation rules of cfg\ui.xml: what a player sees of the layouts
// and of the pictures the screens put into them.
// - a dialog panel's gold rim is whole: no title band or picture is drawn
//   over its line;
// - a one-line label stands level with the control right beside it (their
//   middles at most 6 pixels apart down the screen);
// - a label fits its widget (a button's on one line, a text's every word),
//   measured in its image font, and an edit field is as wide as the 13
//   characters it takes (13 times its font's widest letter, with margins);
// - a picture the layouts show keeps the transparency it was drawn with: its
//   four corners are not opaque black around a picture that is not;
// - the pictures the screens show at run time in a widget of the layouts
//   have that widget's size (the screens cut them at it);
// - the message box's icons stand out from its panel (the median contrast
//   of their outline's pixels with the panel is at least 3:1);
// - a picture added over another on hover adds at most a fifth of white, so
//   the picture under it stays readable;
// - the numbered pictures a player tells apart (the survival and career
//   months, the calendar pages) are not one picture in other frames: inside
//   their frame, each two differ in at least 1% of their pixels.
void CheckPresentation(const DataSet& data, const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
                       const TexturePicture& picture, std::vector<Finding>& findings);

} // namespace contentgen
