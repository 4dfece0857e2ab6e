/*
 * Measures the pictures that ui.xml places and compares the drawn parts with the boxes they must
 * stay in or keep clear of. CheckScreenMarks builds a Rules object, which takes its own copy of
 * the layouts, and Run makes three checks that do not depend on each other. The checks turn widget
 * places and picture pixels into boxes in common coordinates, then append a finding for what
 * breaks a rule. A layout, widget or picture that cannot be found is passed over without a
 * finding.
 */
#include "ScreenMarkRules.h"

#include "Tables.h"
#include "UiBox.h"
#include "XmlRead.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace contentgen {

namespace {

// Looks at direct children only and returns the first match. The pointer goes into the caller's
// vector, so it lives no longer than that vector, and two results from one vector can be compared
// for layout order, as CheckRings does.
const plat::XmlNode* Child(const std::vector<plat::XmlNode>& children, const std::string& name)
{
    for (const plat::XmlNode& child : children)
        if (Attr(child, L"name") == name)
            return &child;
    return nullptr;
}

class Rules {
public:
    Rules(const plat::XmlNode& ui, const TexturePicture& picture, std::vector<Finding>& findings)
        : mPicture(picture), mFindings(findings)
    {
        // Layouts are kept in two forms: name with children for Layout(), and the whole node for
        // Painted(), which needs the dialog's own place and texture.
        for (const plat::XmlNode& layout : Elements(ui, L"element"))
            mLayouts.emplace_back(Attr(layout, L"name"), Elements(layout, L"element"));
        mLayoutNodes = Elements(ui, L"element");
    }

    void Run()
    {
        CheckRings();
        CheckDigits();
        CheckHudInSight();
    }

private:
    // The pointer stays valid for the life of the object because mLayouts is not changed after the
    // constructor.
    const std::vector<plat::XmlNode>* Layout(const std::string& name) const
    {
        for (const auto& layout : mLayouts)
            if (layout.first == name)
                return &layout.second;
        return nullptr;
    }

    void Report(const std::string& id, const std::string& message) { mFindings.push_back({"cfg\\ui.xml", id, message}); }

    // A widget's "normal" picture and where the widget's area lies in it;
    // null when it has none or the area reaches beyond it.
    const DecodedPicture* NormalPicture(const plat::XmlNode& widget, Box& area) const
    {
        const Box at = Place(widget);
        // Only the first "normal" texture counts, since both outcomes return from inside the loop.
        for (const plat::XmlNode& texture : Elements(widget, L"texture")) {
            if (Attr(texture, L"id") != "normal")
                continue;
            const DecodedPicture* p = mPicture(Attr(texture, L"texture"));
            // The texture gives the corner (u, v) and the widget gives the size. With u = 10 and a
            // width of 30 the area ends at 40, so a picture 32 wide yields null. The area is
            // filled in even then, so callers must test the pointer before using it.
            area = {Int(Attr(texture, L"u"), 0), Int(Attr(texture, L"v"), 0), at.w, at.h};
            if (!p || area.x < 0 || area.y < 0 || area.Right() > p->width || area.Bottom() > p->height)
                return nullptr;
            return p;
        }
        return nullptr;
    }

    // The box of a widget's "normal" picture whose pixels are drawn (alpha
    // above alphaAbove), in the widget's own coordinates; empty when it has
    // none.
    Box Drawn(const plat::XmlNode& widget, unsigned alphaAbove) const
    {
        Box area;
        const DecodedPicture* p = NormalPicture(widget, area);
        return p ? DrawnBounds(*p, area, alphaAbove) : Box{};
    }

    // Whether every pixel of a widget's "normal" picture is drawn.
    bool HasNoClearPixel(const plat::XmlNode& widget) const
    {
        // One pixel with alpha below 255 is enough for false. A missing picture gives false too,
        // so false alone does not prove that there is a clear pixel; CheckRings rules that case
        // out first through the empty ring.
        Box area;
        const DecodedPicture* p = NormalPicture(widget, area);
        if (!p)
            return false;
        for (long y = area.y; y < area.Bottom(); ++y)
            for (long x = area.x; x < area.Right(); ++x)
                if ((p->At(int(x), int(y)) >> 24) < 255)
                    return false;
        return true;
    }

    // The ring of a calendar mark on every career day, as its screen places
    // it, against that day's cell.
    void CheckRings()
    {
        struct Calendar {
            const char* layout;
            const char* mark;
            const char* page; // null: the day buttons are the cells
            CalendarMarkPlace place;
        };
        const Calendar calendars[] = {{"career", "mark", nullptr, kCareerDayMark},
                                      {"briefing", "callendar_mark", "context_help", kBriefingDayMark},
                                      {"debriefing", "calendar_mark", "calendar", kDebriefingDayMark}};
        for (const Calendar& c : calendars) {
            const std::vector<plat::XmlNode>* children = Layout(c.layout);
            const plat::XmlNode* mark = children ? Child(*children, c.mark) : nullptr;
            const plat::XmlNode* page = children && c.page ? Child(*children, c.page) : nullptr;
            if (!mark || (c.page && !page))
                continue;
            // The won days' frames and stars lie over the ring of the day
            // just won, so both show.
            const plat::XmlNode* firstCell = page ? Child(*children, "day_cell0") : nullptr;
            // Both pointers go into the same children vector, so a lower address means an earlier
            // place in the layout, and what comes later is drawn on top.
            if (firstCell && firstCell < mark)
                Report(std::string(c.layout) + "/" + c.mark,
                       "lies over the won days' cells (day_cell0 comes before it): the star of the day just won hides "
                       "under its ring");
            // Only a ring is judged: a mark whose picture has no clear pixel
            // is a plain stand-in (the fixture office's).
            const Box ring = Drawn(*mark, 32);
            // Alpha of 32 or less is left out of the ring's box, so a faint outer glow may pass
            // the cell's edge.
            if (ring.Empty() || HasNoClearPixel(*mark))
                continue;
            for (int level = 1; level <= 60; ++level) {
                Box cell;
                if (page) {
                    const Box at = Place(*page);
                    // The cell number runs row by row over seven columns: 17 gives column 3 (17 %
                    // 7) and row 2 (17 / 7), both counted from 0.
                    const int n = CalendarCell(level);
                    cell = {at.x + n % 7 * c.place.cellWidth, at.y + n / 7 * c.place.cellHeight, c.place.cellWidth,
                            c.place.cellHeight};
                } else if (const plat::XmlNode* day = Child(*children, "career_day" + std::to_string(level))) {
                    cell = Place(*day);
                } else {
                    // A career day without a button has no cell to measure against.
                    continue;
                }
                // The ring's box is relative to the mark widget, and the offset places that widget
                // relative to the cell, so the sum is in the same coordinates as the cell.
                const Box drawn = ring.Moved(cell.x + c.place.markX, cell.y + c.place.markY);
                if (!drawn.Inside(cell)) {
                    Report(std::string(c.layout) + "/" + c.mark,
                           "placed on career day " + std::to_string(level) + " its ring covers " + Text(drawn) +
                               ", beyond the day's cell " + Text(cell) +
                               ": it cuts the weekday heads or the days beside it");
                    // One finding for a mark is enough; the remaining days are not tried.
                    break;
                }
            }
        }
    }

    // The numbers of the month pages keep off their cells' edges.
    void CheckDigits()
    {
        struct Pages {
            const char* stem;
            int cw, ch;
        };
        const Pages sets[] = {{"brief_calendar", kBriefingCellWidth, kBriefingCellHeight},
                              {"db07_calendar", kDebriefingCellWidth, kDebriefingCellHeight}};
        for (const Pages& set : sets)
            for (int month = 1; month <= 3; ++month) {
                const std::string id = set.stem + std::to_string(month);
                const DecodedPicture* p = mPicture(id);
                // Seven columns and five rows hold all three months: the highest cells are 34 (31
                // + 3), 29 (30 - 1) and 32 (31 + 1), all in row 4 counted from 0. This test
                // therefore also keeps the pixel reads below inside the picture.
                if (!p || p->width < 7 * set.cw || p->height < 5 * set.ch)
                    continue;
                std::string days;
                for (int day = 1; day <= DaysInMonth(month); ++day) {
                    // Day 1 falls in cell 4 in month 1, cell 0 in month 2 and cell 2 in month 3.
                    const int cell = day + MonthOffset(month);
                    // The cell's fill leaves a line of the page between
                    // cells.
                    const Box fill{cell % 7 * set.cw + 1, cell / 7 * set.ch + 1, set.cw - 2, set.ch - 2};
                    // The number's ink: what differs from the fill, its
                    // smoothed edge too.
                    const uint32_t paper = p->At(int(fill.x), int(fill.y));
                    // The bounds start inside out, so the first ink pixel sets all four. If right
                    // is still -1 after the scan, the cell holds no ink and is skipped.
                    long left = fill.Right(), top = fill.Bottom(), right = -1, bottom = -1;
                    for (long y = fill.y; y < fill.Bottom(); ++y)
                        for (long x = fill.x; x < fill.Right(); ++x) {
                            const uint32_t c = p->At(int(x), int(y));
                            int diff = 0;
                            // The largest difference among the three low bytes decides, and the
                            // alpha byte is ignored. A channel of 0xA0 on paper of 0xF0 differs by
                            // 80 and is ink; 0xC0 differs by 48 and is not.
                            for (int shift = 0; shift <= 16; shift += 8)
                                diff = std::max(diff, std::abs(int((c >> shift) & 0xFF) - int((paper >> shift) & 0xFF)));
                            if (diff > 64) {
                                left = std::min(left, x);
                                right = std::max(right, x);
                                top = std::min(top, y);
                                bottom = std::max(bottom, y);
                            }
                        }
                    if (right < 0)
                        continue;
                    // Right() and Bottom() lie one past the last pixel, hence the - 1. With a fill
                    // from 1 to 30 (Right() is 31) and ink from 5 to 28, the gaps are 4 on the
                    // left and 2 on the right, and the smallest of the four sides counts.
                    const long room = std::min({left - fill.x, top - fill.y, fill.Right() - 1 - right, fill.Bottom() - 1 - bottom});
                    if (room < kCalendarDigitMargin)
                        days += (days.empty() ? "" : ", ") + std::to_string(day);
                }
                if (!days.empty())
                    Report(id, "the numbers of the days " + days + " come closer than " +
                                   std::to_string(kCalendarDigitMargin) + " pixels to the edges of their cells");
            }
    }

    // Where a dialog is drawn over what lies under it: a dialog with a
    // picture where the picture is opaque, otherwise its own dialogs'.
    void Painted(const plat::XmlNode& dialog, long x, long y, std::vector<Box>& out) const
    {
        // x and y are the parent's origin, so the sum is the dialog's place on the screen at any
        // depth of nesting.
        const Box at = Place(dialog).Moved(x, y);
        // Above 254 leaves only fully opaque pixels. The result is their bounding box, so a clear
        // hole inside it still counts as covered.
        const Box drawn = Drawn(dialog, 254);
        if (!drawn.Empty()) {
            out.push_back(drawn.Moved(at.x, at.y));
            // The children are not visited once the dialog's own picture has given an area.
            return;
        }
        for (const plat::XmlNode& child : Elements(dialog, L"element"))
            if (Attr(child, L"type") == "quordialog")
                Painted(child, at.x, at.y, out);
    }

    // Collects the HUD widgets that matter, then tests each listed dialog's painted areas against
    // them. HUD places are used as they stand while dialogs are painted from (0, 0), so both must
    // share the screen's origin.
    void CheckHudInSight()
    {
        const std::vector<plat::XmlNode>* hud = Layout("hud");
        const plat::XmlNode* strip = hud ? Child(*hud, "bg_hud") : nullptr;
        if (!strip)
            return;
        const Box band = Place(*strip);
        std::vector<std::pair<std::string, Box>> shown;
        for (const plat::XmlNode& child : *hud) {
            const std::string type = Attr(child, L"type");
            // A text without a label attribute is not collected, and neither is a widget that
            // reaches beyond the strip.
            const bool text = type == "quortext" && HasAttr(child, L"label");
            const Box at = Place(child);
            if ((text || type == "quorbar" || type == "quorbutton") && at.Inside(band))
                shown.emplace_back(Attr(child, L"name"), at);
        }
        for (const char* name : {"briefing", "debriefing", "escape_menu", "upgrade", "comix"}) {
            const plat::XmlNode* dialog = nullptr;
            for (const plat::XmlNode& layout : mLayoutNodes)
                if (Attr(layout, L"name") == name)
                    dialog = &layout;
            if (!dialog)
                continue;
            std::vector<Box> painted;
            Painted(*dialog, 0, 0, painted);
            std::string covered;
            for (const auto& item : shown)
                for (const Box& area : painted)
                    if (area.Overlaps(item.second)) {
                        covered += (covered.empty() ? "" : ", ") + item.first;
                        // Stops at the first overlapping area, so a widget is named once even when
                        // several areas cover it.
                        break;
                    }
            if (!covered.empty())
                Report(name, "shown over the day it covers the HUD's " + covered + ": what the day stands at goes out of sight");
        }
    }

    // Both are references to the caller's objects, so a Rules object must not outlive them.
    const TexturePicture& mPicture;
    std::vector<Finding>& mFindings;
    std::vector<std::pair<std::string, std::vector<plat::XmlNode>>> mLayouts;
    std::vector<plat::XmlNode> mLayoutNodes;
};

} // namespace

void CheckScreenMarks(const plat::XmlNode& ui, const TexturePicture& picture, std::vector<Finding>& findings)
{
    Rules(ui, picture, findings).Run();
}

} // namespace contentgen
