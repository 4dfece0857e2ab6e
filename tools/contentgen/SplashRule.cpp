/*
 * Tests the splash pages for two faults: an effect that moves a page, and a request for a key on a
 * page that is not the last. Both checks take their pages from Pages(), whose order decides which
 * page counts as last, and append findings without changing the layout.
 */
#include "SplashRule.h"

#include "TextWords.h"
#include "XmlRead.h"

namespace contentgen {

namespace {

// Whether a text the widget or one inside it shows asks for a key.
bool AsksForKey(const plat::XmlNode& widget, const std::map<std::string, std::wstring>& texts)
{
    // The HasAttr test keeps a widget without a label from matching a text through whatever Attr
    // returns for a missing attribute.
    auto found = texts.find(Attr(widget, L"label"));
    if (HasAttr(widget, L"label") && found != texts.end() && Says(found->second, "any key"))
        return true;
    for (const plat::XmlNode& child : Elements(widget, L"element"))
        if (AsksForKey(child, texts))
            return true;
    return false;
}

// The pages of the splash layout, in layout order.
std::vector<plat::XmlNode> Pages(const plat::XmlNode& ui)
{
    // The nodes are copied, so the result does not depend on the lists walked here.
    std::vector<plat::XmlNode> pages;
    for (const plat::XmlNode& layout : Elements(ui, L"element"))
        if (Attr(layout, L"name") == "splash")
            for (const plat::XmlNode& child : Elements(layout, L"element"))
                if (Attr(child, L"type") == "quordialog")
                    pages.push_back(child);
    return pages;
}

// Whether a dialog callback moves or scales the dialog (setting the point
// it scales about changes nothing yet).
bool Moves(const std::string& function)
{
    // rfind with position 0 tests only the start of the name: DlgSlideIn would count as moving,
    // PageSlide would not.
    if (function.rfind("Dlg", 0) != 0 || function == "DlgSetCenterScalePoint")
        return false;
    return function.find("Shift") != std::string::npos || function.find("Slide") != std::string::npos ||
           function.find("Scale") != std::string::npos;
}

} // namespace

void CheckStillPages(const plat::XmlNode& ui, const std::map<std::string, std::set<std::string>>& effectFunctions,
                     std::vector<Finding>& findings)
{
    for (const plat::XmlNode& page : Pages(ui)) {
        const auto functions = effectFunctions.find(Attr(page, L"effect"));
        // A page whose effect has no entry in the map has no callbacks to judge.
        if (functions == effectFunctions.end())
            continue;
        for (const std::string& function : functions->second)
            if (Moves(function))
                findings.push_back({"cfg\\ui.xml", "splash/" + Attr(page, L"name"),
                                    "its effect " + functions->first + " moves the page with " + function +
                                        ": the splash's black shows in a band where the page has left"});
    }
}

void CheckKeyPages(const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
                   std::vector<Finding>& findings)
{
    const std::vector<plat::XmlNode> pages = Pages(ui);
    // Writing k + 1 < size keeps an empty list out of the loop, where size - 1 would wrap round.
    // Of three pages, 0 and 1 are tested.
    for (size_t k = 0; k + 1 < pages.size(); ++k)
        if (AsksForKey(pages[k], texts))
            findings.push_back({"cfg\\ui.xml", "splash/" + Attr(pages[k], L"name"),
                                "asks for a key, and the key shows the next page (" + Attr(pages[k + 1], L"name") +
                                    ") instead of going on"});
}

} // namespace contentgen
