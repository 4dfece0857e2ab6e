#include "HintRule.h"

#include "HintPlaces.h"
#include "XmlRead.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace contentgen {

namespace {

// A rectangle, right and bottom edges excluded.
struct Box {
    long left, top, right, bottom;
    bool Overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The bounds of a click region's points; false without a point.
bool RegionBounds(const std::string& rgn, Box& box)
{
    std::istringstream in(rgn);
    long x = 0, y = 0;
    bool any = false;
    box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    while (in >> x >> y) {
        any = true;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    }
    return any;
}

} // namespace

void CheckHintPlaces(const plat::XmlNode& ui, const plat::XmlNode& office, const std::map<int, plat::XmlNode>& levels,
                     bool full, std::vector<Finding>& findings)
{
    const std::string file = "cfg\\ui.xml";
    plat::XmlNode hud;
    for (const plat::XmlNode& layout : Elements(ui, L"element"))
        if (Attr(layout, L"name") == "hud")
            hud = layout;
    if (hud.IsEmpty() || office.IsEmpty())
        return;
    std::map<std::string, Box> hints;
    for (const plat::XmlNode& child : Elements(hud, L"element")) {
        const long x = Int(Attr(child, L"x"), 0), y = Int(Attr(child, L"y"), 0);
        hints[Attr(child, L"name")] = {x, y, x + Int(Attr(child, L"width"), 0), y + Int(Attr(child, L"height"), 0)};
    }
    std::map<std::string, Box> regions;
    for (const plat::XmlNode& group : Elements(office, L"objects"))
        for (const plat::XmlNode& object : Elements(group, L"object")) {
            Box box;
            if (RegionBounds(Attr(object, L"rgn"), box))
                regions[Attr(object, L"name")] = box;
        }
    for (const auto& day : levels) {
        // The objects the day places and does not stop, with a click region.
        std::vector<std::string> present;
        for (const plat::XmlNode& group : Elements(day.second, L"objects"))
            for (const plat::XmlNode& object : Elements(group, L"object")) {
                const std::string name = Attr(object, L"name");
                if (Attr(object, L"stop") != "true" && regions.count(name))
                    present.push_back(name);
            }
        for (const HintPlace& place : HintPlaces()) {
            if (std::find(place.days.begin(), place.days.end(), day.first) == place.days.end())
                continue;
            const std::string name = "tutorial" + std::to_string(place.id);
            auto hint = hints.find(name);
            if (hint == hints.end()) {
                if (full)
                    findings.push_back({file, "hud", "lacks the hint " + name + ", which day " +
                                                         std::to_string(day.first) + " shows"});
                continue;
            }
            for (const std::string& object : present)
                if (hint->second.Overlaps(regions[object])) {
                    const bool named = std::find(place.names.begin(), place.names.end(), object) != place.names.end();
                    findings.push_back({file, "hud/" + name,
                                        "on day " + std::to_string(day.first) + " it covers the click region of " +
                                            object + (named ? ", which it names" : "")});
                }
        }
    }
}

} // namespace contentgen
