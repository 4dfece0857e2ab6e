#include "SplashRule.h"

#include "TextWords.h"
#include "XmlRead.h"

namespace contentgen {

namespace {

// Whether a text the widget or one inside it shows asks for a key.
bool AsksForKey(const plat::XmlNode& widget, const std::map<std::string, std::wstring>& texts)
{
    auto found = texts.find(Attr(widget, L"label"));
    if (HasAttr(widget, L"label") && found != texts.end() && Says(found->second, "any key"))
        return true;
    for (const plat::XmlNode& child : Elements(widget, L"element"))
        if (AsksForKey(child, texts))
            return true;
    return false;
}

} // namespace

void CheckKeyPages(const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
                   std::vector<Finding>& findings)
{
    for (const plat::XmlNode& layout : Elements(ui, L"element")) {
        if (Attr(layout, L"name") != "splash")
            continue;
        std::vector<plat::XmlNode> pages;
        for (const plat::XmlNode& child : Elements(layout, L"element"))
            if (Attr(child, L"type") == "quordialog")
                pages.push_back(child);
        for (size_t k = 0; k + 1 < pages.size(); ++k)
            if (AsksForKey(pages[k], texts))
                findings.push_back({"cfg\\ui.xml", "splash/" + Attr(pages[k], L"name"),
                                    "asks for a key, and the key shows the next page (" +
                                        Attr(pages[k + 1], L"name") + ") instead of going on"});
    }
}

} // namespace contentgen
