/*
 * Finds widgets that reach onto the rim of their dialog's panel and texts that cross the rule
 * under its title. CheckPanelLayouts starts CheckDialog on each top-level layout; it measures the
 * panel body from the picture's opaque pixels, compares the children with it and then descends
 * into each child. Positions are relative to the dialog being checked, and PanelTexts adds up the
 * offsets of nested widgets to keep them so.
 */
#include "LayoutRules.h"

#include "UiBox.h"
#include "XmlRead.h"
#include "assets/Assets.h"

#include <algorithm>

namespace contentgen {

namespace {

// Goes by the id prefix, so a piece_ texture does not make a widget a panel of its own.
bool HasPanel(const plat::XmlNode& dialog)
{
    for (const plat::XmlNode& texture : Elements(dialog, L"texture"))
        if (Attr(texture, L"id") == "normal" && Attr(texture, L"texture").rfind("panel_", 0) == 0)
            return true;
    return false;
}

// The texts drawn on a dialog's panel, in the dialog's coordinates: its
// children's and theirs, down to dialogs with panels of their own.
void PanelTexts(const plat::XmlNode& dialog, long x, long y, const std::string& path,
                std::vector<std::pair<std::string, Box>>& texts)
{
    for (const plat::XmlNode& child : Elements(dialog, L"element")) {
        // Such a child is left out with all its contents, because CheckDialog tests it against its
        // own panel later.
        if (HasPanel(child))
            continue;
        Box b = Place(child);
        // A text at (20, 30) in a group at (10, 40) is recorded at (30, 70).
        b.x += x;
        b.y += y;
        const std::string childPath = path + "/" + Attr(child, L"name");
        // A quortext without a textattr only shows a picture, so it is not collected, though its
        // children are still searched.
        if (Attr(child, L"type") == "quortext" && !Elements(child, L"textattr").empty())
            texts.emplace_back(childPath, b);
        PanelTexts(child, b.x, b.y, childPath, texts);
    }
}

void CheckDialog(const plat::XmlNode& dialog, const std::string& path, const TexturePicture& picture,
                 std::vector<Finding>& findings)
{
    std::string panel;
    for (const plat::XmlNode& texture : Elements(dialog, L"texture"))
        if (Attr(texture, L"id") == "normal" && Attr(texture, L"texture").rfind("panel_", 0) == 0)
            panel = Attr(texture, L"texture");
    const DecodedPicture* pixels = panel.empty() ? nullptr : picture(panel);
    // Where the panel picture is wholly opaque: the panel without its drop
    // shadow.
    const Box opaque = pixels ? DrawnBounds(*pixels, {0, 0, pixels->width, pixels->height}, 254) : Box{};
    if (!opaque.Empty()) {
        // The panel was drawn 3 x 4 pixels larger than its body (its shadow).
        const int frame = PanelFrame(int(opaque.w + 3), int(opaque.h + 4));
        // The offset matters for scrim dialogs, whose panel does not start at the picture's
        // corner. With a frame of 10, a body of 400 x 300 leaves 380 x 280.
        const Box inner{opaque.x + frame, opaque.y + frame, opaque.w - 2 * frame, opaque.h - 2 * frame};
        bool titled = false;
        for (const plat::XmlNode& child : Elements(dialog, L"element")) {
            const Box b = Place(child);
            const std::string name = Attr(child, L"name");
            titled = titled || name == "title";
            // Children without an area cannot spill and are skipped; only direct children are
            // measured here.
            if (b.w > 0 && b.h > 0 &&
                (b.x < inner.x || b.y < inner.y || b.Right() > inner.Right() || b.Bottom() > inner.Bottom()))
                findings.push_back({"cfg\\ui.xml", path + "/" + name,
                                    Text(b) + " spills onto the rim of its panel " + panel + ": the inner area is " +
                                        Text(inner)});
        }
        // Under a title, the rule below the band belongs to the title alone.
        const long ruleTop = opaque.y + PanelTitleRuleTop(int(opaque.h + 4));
        const long ruleBottom = opaque.y + PanelTitleRuleBottom(int(opaque.h + 4));
        std::vector<std::pair<std::string, Box>> texts;
        // The title may be any of the children, so this has to wait until the loop above has seen
        // them all.
        if (titled)
            PanelTexts(dialog, 0, 0, path, texts);
        // Both rule rows are included. For rows 40 to 42, a text ending at 40 or starting at 43
        // passes, while one starting at 42 is reported.
        for (const auto& text : texts)
            if (text.first != path + "/title" && text.second.y <= ruleBottom && text.second.Bottom() > ruleTop)
                findings.push_back({"cfg\\ui.xml", text.first,
                                    Text(text.second) + " crosses the title rule of its panel " + panel + " (rows " +
                                        std::to_string(ruleTop) + " to " + std::to_string(ruleBottom) + ")"});
    }
    // Runs even when the dialog has no panel or no picture, so panels nested deeper are still
    // reached.
    for (const plat::XmlNode& child : Elements(dialog, L"element"))
        CheckDialog(child, path + "/" + Attr(child, L"name"), picture, findings);
}

} // namespace

void CheckPanelLayouts(const plat::XmlNode& ui, const TexturePicture& picture, std::vector<Finding>& findings)
{
    for (const plat::XmlNode& layout : Elements(ui, L"element"))
        CheckDialog(layout, Attr(layout, L"name"), picture, findings);
}

} // namespace contentgen
