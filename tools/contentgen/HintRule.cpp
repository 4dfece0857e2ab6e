/*
 * Tests the HUD's teaching hints against the office and the level files, and appends a finding for
 * each breach. CheckHintPlaces first gathers hint boxes, text ids, product tints and click regions
 * into maps, then goes through the days; for each it lists the objects in play and tests the hints
 * whose HintPlaces entry has that day. Box does the geometry, and NamingWord turns an object's
 * name into the word its hint has to use. The later tests rely on the day's object list holding
 * only objects with a known region.
 */
#include "HintRule.h"

#include "HintPlaces.h"
#include "ProductRules.h"
#include "TextWords.h"
#include "XmlRead.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/ProductTints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <sstream>

namespace contentgen {

namespace {

using namespace officenames;

// A rectangle, right and bottom edges excluded.
struct Box {
    long left, top, right, bottom;
    bool Overlaps(const Box& other) const
    {
        // Strict comparisons let boxes touch: a hint starting at y 268 does not overlap a desk
        // region ending at y 265, nor would it one ending at 268.
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // How near the box lies to another: the gap between their edges, then
    // (for the same gap) from the middle of the other to this box.
    std::pair<double, double> Nearness(const Box& other) const
    {
        // At most one difference an axis is positive, and 0 stands for a shared span. From a
        // region x 150..200, y 80..152 to a hint box x 202..462, y 46..156, gapX is 2 and gapY is
        // 0.
        const double gapX = double(std::max({0L, left - other.right, other.left - right}));
        const double gapY = double(std::max({0L, top - other.bottom, other.top - bottom}));
        // In the same example the box's middle is (332, 101): dx is 332 - 200 = 132 and dy is 0,
        // so the result is {2, 132}.
        const double x = (other.left + other.right) / 2.0, y = (other.top + other.bottom) / 2.0;
        const double dx = x < left ? left - x : x > right ? x - right : 0;
        const double dy = y < top ? top - y : y > bottom ? y - bottom : 0;
        // Pairs compare by their first value and use the second only when the first are equal,
        // which is how callers get the tie-break from a plain "<".
        return {std::hypot(gapX, gapY), std::hypot(dx, dy)};
    }
};

// The bounds of a click region's points; false without a point.
bool RegionBounds(const std::string& rgn, Box& box)
{
    // Reads whitespace-separated x y pairs and stops at the first incomplete or unreadable one;
    // the pairs before it still count.
    std::istringstream in(rgn);
    long x = 0, y = 0;
    bool any = false;
    // The edges start inside out so that the first point sets all four. When the result is false
    // the box still holds these extremes and must not be used.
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

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A desk's table, worker and plate are one desk ("04a"); every other object
// is itself.
std::string DeskOf(const std::string& name)
{
    // Three characters after the prefix identify the desk, so a table and a worker both ending in
    // "04a" give "desk 04a" and are not held against each other as neighbours. A shorter name is
    // returned whole.
    for (const std::string& prefix : {std::string(kTable), std::string(kWorker)})
        if (StartsWith(name, prefix) && name.size() >= prefix.size() + 3)
            return "desk " + name.substr(prefix.size(), 3);
    return name;
}

// The one word a hint's text must hold to name the object as the player sees
// it that day (a desk by the colour office.xml's tints give it); empty when
// the rule has none for it.
std::string NamingWord(const std::string& name, const plat::XmlNode& day,
                       const std::map<std::string, ProductTint>& tints)
{
    if (StartsWith(name, kTable)) {
        // The product is set on the worker, not the table, so the worker's name is built from the
        // table's suffix.
        const std::string worker = kWorker + name.substr(std::string(kTable).size());
        std::string makes, skin;
        for (const plat::XmlNode& group : Elements(day, L"objects"))
            for (const plat::XmlNode& object : Elements(group, L"object")) {
                // Both records are picked up in one pass because either may come first in the
                // level file.
                if (Attr(object, L"name") == worker)
                    makes = Attr(object, L"transform_to");
                if (Attr(object, L"name") == name)
                    skin = Attr(object, L"skin");
            }
        const auto product = tints.find(makes);
        // A desk whose product has no entry in tints gets 0, which becomes the empty word and
        // makes the caller skip the naming test.
        const uint32_t tint = product == tints.end() ? 0 : DeskTint(product->second, skin);
        return tint ? PixelColourName(tint) : std::string();
    }
    if (StartsWith(name, kShelving))
        return "shelf";
    if (StartsWith(name, kClientPlace))
        return "client";
    if (name == kTrashBin)
        return "bin";
    return std::string();
}

} // namespace

void CheckHintPlaces(const plat::XmlNode& ui, const plat::XmlNode& office, const std::map<int, plat::XmlNode>& levels,
                     const std::map<std::string, std::wstring>& texts, bool full, std::vector<Finding>& findings)
{
    const std::string file = "cfg\\ui.xml";
    plat::XmlNode hud;
    for (const plat::XmlNode& layout : Elements(ui, L"element"))
        if (Attr(layout, L"name") == "hud")
            hud = layout;
    // Without a HUD layout or an office there is nothing to compare, so even full reports no
    // missing hints here.
    if (hud.IsEmpty() || office.IsEmpty())
        return;
    std::map<std::string, Box> hints;
    std::map<std::string, std::string> hintTexts; // hint -> the id of its text
    for (const plat::XmlNode& child : Elements(hud, L"element")) {
        const long x = Int(Attr(child, L"x"), 0), y = Int(Attr(child, L"y"), 0);
        const std::string name = Attr(child, L"name");
        // Every child of the HUD is stored, not just hints; the others do no harm because boxes
        // are looked up by "tutorial<id>".
        hints[name] = {x, y, x + Int(Attr(child, L"width"), 0), y + Int(Attr(child, L"height"), 0)};
        for (const plat::XmlNode& part : Elements(child, L"element"))
            if (Attr(part, L"name") == "text")
                hintTexts[name] = Attr(part, L"label");
    }
    std::map<std::string, ProductTint> tints;
    for (const plat::XmlNode& list : Elements(office, L"products"))
        for (const plat::XmlNode& product : Elements(list, L"product"))
            ReadProductTint(product, tints);
    std::map<std::string, Box> regions;
    for (const plat::XmlNode& group : Elements(office, L"objects"))
        for (const plat::XmlNode& object : Elements(group, L"object")) {
            Box box;
            // An object whose region has no point gets no entry and so drops out of every later
            // test.
            if (RegionBounds(Attr(object, L"rgn"), box))
                regions[Attr(object, L"name")] = box;
        }
    for (const auto& day : levels) {
        const std::string onDay = "on day " + std::to_string(day.first);
        // The objects the day places and does not stop, with a click region.
        std::vector<std::string> present;
        for (const plat::XmlNode& group : Elements(day.second, L"objects"))
            for (const plat::XmlNode& object : Elements(group, L"object")) {
                const std::string name = Attr(object, L"name");
                // Requiring a region here is what lets the code below use regions[object] without
                // inserting an empty box.
                if (Attr(object, L"stop") != "true" && regions.count(name))
                    present.push_back(name);
            }
        // The colours the day's desks show, as the hints name them.
        std::set<std::string> deskColours;
        for (const std::string& object : present)
            if (StartsWith(object, kTable))
                deskColours.insert(NamingWord(object, day.second, tints));
        for (const HintPlace& place : HintPlaces()) {
            if (std::find(place.days.begin(), place.days.end(), day.first) == place.days.end())
                continue;
            const std::string name = "tutorial" + std::to_string(place.id);
            auto hint = hints.find(name);
            if (hint == hints.end()) {
                // Only a full data set must hold each hint; otherwise a missing one is passed
                // over.
                if (full)
                    findings.push_back({file, "hud", "lacks the hint " + name + ", which day " +
                                                         std::to_string(day.first) + " shows"});
                continue;
            }
            const Box& box = hint->second;
            // There is no break here: each covered object gets its own finding. All names of the
            // hint count as named, not only the first.
            for (const std::string& object : present)
                if (box.Overlaps(regions[object])) {
                    const bool named = std::find(place.names.begin(), place.names.end(), object) != place.names.end();
                    findings.push_back({file, "hud/" + name,
                                        onDay + " it covers the click region of " + object +
                                            (named ? ", which it names" : "")});
                }
            // The iterator ends up at end() both for a hint without a text part and for an id the
            // table lacks; the word tests below depend on that.
            auto text = hintTexts.count(name) ? texts.find(hintTexts[name]) : texts.end();
            const std::vector<std::string> words = text != texts.end() ? Words(text->second) : std::vector<std::string>();
            // Looks at neighbouring words, such as "purple" then "desk". Writing k + 1 < size()
            // keeps an empty list out, where size() - 1 would wrap around.
            for (size_t k = 0; k + 1 < words.size(); ++k)
                if (IsColourWord(words[k]) && words[k + 1] == "desk" && !deskColours.count(words[k]))
                    findings.push_back({file, "hud/" + name,
                                        onDay + " its text (" + text->first + ") names a " + words[k] +
                                            " desk, which the day does not have"});
            // Hints that name nothing, such as 9 and 11, stop here, as do those whose first object
            // is not in play; the overlap and colour tests have already run for them.
            if (place.names.empty() || std::find(present.begin(), present.end(), place.names.front()) == present.end())
                continue;
            const std::string& named = place.names.front();
            const auto own = regions[named].Nearness(box);
            // Only a strictly nearer object is a breach, so a full tie passes. The first one found
            // is reported and ends the search.
            for (const std::string& object : present)
                if (DeskOf(object) != DeskOf(named) && regions[object].Nearness(box) < own) {
                    findings.push_back({file, "hud/" + name,
                                        onDay + " it stands nearer " + object + " than " + named + ", which it names"});
                    break;
                }
            // For hint 4 the first name is a shelving, so its text has to say "shelf".
            const std::string word = NamingWord(named, day.second, tints);
            if (!word.empty() && text != texts.end() && !Says(text->second, word))
                findings.push_back({file, "hud/" + name,
                                    onDay + " it points at " + named + " and its text (" + text->first +
                                        ") does not name it: \"" + word + "\""});
        }
    }
}

} // namespace contentgen
