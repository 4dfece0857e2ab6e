// The UI atlases: every button state and widget piece the layouts use,
// drawn at its size and packed shelf by shelf onto pages 1024 wide and at
// most 1024 high. A page is no higher than its pieces need: the game decodes
// every row of it at its start.
#include "assets/Assets.h"
#include "assets/ArtKit.h"
#include "assets/ImageFiles.h"
#include "assets/ShelfPacker.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace contentgen {

namespace {

const int kPage = 1024;

// Body colours of a control in a state.
uint32_t StateColour(const std::string& state, uint32_t normal)
{
    if (state == "over" || state == "check_over")
        return Shade(normal, 1.25);
    if (state == "down")
        return Shade(normal, 0.8);
    if (state == "disabled" || state == "check_disabled")
        return 0xFF6E7680;
    return normal;
}

void Button(cairo_t* cr, const std::string& state, double w, double h)
{
    uint32_t body = StateColour(state, 0xFF2F6FB0);
    double press = state == "down" ? 1.5 : 0;
    double r = std::min(12.0, h / 3);
    FillRoundedRect(cr, 1, 2, w - 2, h - 2, r, 0x60000000);
    RoundedRect(cr, 1, 1 + press, w - 3, h - 4, r);
    cairo_path_t* outline = cairo_copy_path(cr);
    FillWithGradient(cr, 0, 0, 0, h, Shade(body, 1.3), body);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    SetColor(cr, state == "disabled" ? 0xFF9AA3AE : palette::kYellow);
    cairo_set_line_width(cr, state == "over" ? 2.5 : 1.5);
    cairo_stroke(cr);
}

void Tick(cairo_t* cr, double w, double h, uint32_t colour)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(2.0, w / 7));
    cairo_move_to(cr, w * 0.22, h * 0.52);
    cairo_line_to(cr, w * 0.42, h * 0.74);
    cairo_line_to(cr, w * 0.8, h * 0.26);
    SetColor(cr, 0xFF10233A);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, w / 12));
    SetColor(cr, colour);
    cairo_stroke(cr);
}

void Arrow(cairo_t* cr, double w, double h, bool up)
{
    cairo_move_to(cr, w * 0.25, up ? h * 0.62 : h * 0.38);
    cairo_line_to(cr, w * 0.5, up ? h * 0.32 : h * 0.68);
    cairo_line_to(cr, w * 0.75, up ? h * 0.62 : h * 0.38);
    cairo_close_path(cr);
    SetColor(cr, 0xFFFFFFFF);
    cairo_fill(cr);
}

void Ring(cairo_t* cr, double w, double h, uint32_t colour)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2 - 3, h / 2 - 3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_line_width(cr, 4);
    SetColor(cr, colour);
    cairo_stroke(cr);
}

} // namespace

void DrawAtlasItem(cairo_t* cr, const AtlasItem& item)
{
    const std::string& k = item.kind;
    const std::string& s = item.state;
    const double w = item.width, h = item.height;
    if (k == "button") {
        Button(cr, s, w, h);
    } else if (k == "check") {
        FillRoundedRect(cr, 2, 2, w - 4, h - 4, 6, StateColour(s, palette::kCream));
        RoundedRect(cr, 2, 2, w - 4, h - 4, 6);
        SetColor(cr, s == "over" || s == "check_over" ? palette::kYellow : palette::kNavy);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        if (s.rfind("check_", 0) == 0)
            Tick(cr, w, h, s == "check_disabled" ? 0xFFB0B0B0 : palette::kGreen);
    } else if (k == "slider_back" || k == "list_back" || k == "edit_back") {
        FillRoundedRect(cr, 0, 0, w, h, std::min(8.0, h / 2), s == "disabled" ? 0xFFC9CDD2 : 0xFFF7F3E8);
        RoundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, std::min(8.0, h / 2));
        SetColor(cr, palette::kNavyLight);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else if (k == "bar_fill" || k == "bar_empty") {
        cairo_rectangle(cr, 0, 0, w, h);
        SetColor(cr, k == "bar_fill" ? palette::kYellow : 0xFF3A4450);
        cairo_fill(cr);
        cairo_rectangle(cr, w - 1, 0, 1, h);
        SetColor(cr, 0x50000000);
        cairo_fill(cr);
    } else if (k == "thumb") {
        Ellipsoid(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, StateColour(s, palette::kYellow));
    } else if (k == "scroll_up" || k == "scroll_down") {
        Button(cr, s, w, h);
        Arrow(cr, w, h, k == "scroll_up");
    } else if (k == "tick") {
        Tick(cr, w, h, palette::kGreen);
    } else if (k == "tick_badge") {
        // A tick on a light disc with a dark rim, for marks over pictures:
        // it reads on a dark part of a picture and on a light one.
        Ellipsoid(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, palette::kNavy);
        Ellipsoid(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3, palette::kCream);
        cairo_save(cr);
        cairo_translate(cr, w * 0.15, h * 0.15);
        Tick(cr, w * 0.7, h * 0.7, palette::kGreen);
        cairo_restore(cr);
    } else if ((k == "ring" || k == "calendar_mark") && s.size() > 1 && s[0] == 'd') {
        // A day's ring on a calendar: a circle of that diameter in the
        // middle of the mark, which the screens centre on the day's cell.
        const double d = std::atof(s.c_str() + 1);
        const double line = std::max(2.0, d / 9);
        cairo_arc(cr, w / 2, h / 2, (d - line) / 2, 0, 2 * M_PI);
        cairo_set_line_width(cr, line);
        SetColor(cr, palette::kRed);
        cairo_stroke(cr);
    } else if (k == "ring" || k == "calendar_mark") {
        Ring(cr, w, h, palette::kRed);
    } else if (k == "mark") {
        Star(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, std::min(w, h) / 5, palette::kYellow);
    } else if (k == "life_full" || k == "life_lost") {
        bool full = k == "life_full";
        Ellipsoid(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2, full ? palette::kRed : 0xFF5A5F66);
        Star(cr, w / 2, h / 2, w / 4, w / 10, full ? palette::kCream : 0xFF8A8F99);
    } else if (k == "hint") {
        // The whole box is drawn: a hint takes the clicks on its whole place.
        FillRoundedRect(cr, 0, 0, w, h, 4, palette::kCream);
        RoundedRect(cr, 1, 1, w - 2, h - 2, 4);
        SetColor(cr, palette::kYellow);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (k == "hint_pointer") {
        // A wedge whose tip touches the edge (or corner) it points through.
        const double tip[][2] = {{w / 2, 0}, {w / 2, h}, {0, h / 2}, {0, 0}, {w, 0}};
        const double base[][4] = {{0, h, w, h}, {0, 0, w, 0}, {w, 0, w, h}, {w, h * 0.35, w * 0.35, h}, {0, h * 0.35, w * 0.65, h}};
        const char* const ways[] = {"up", "down", "left", "up_left", "up_right"};
        int way = -1;
        for (int i = 0; i < 5; ++i)
            if (s == ways[i])
                way = i;
        if (way < 0)
            throw std::runtime_error("no hint pointer points \"" + s + "\"");
        cairo_move_to(cr, tip[way][0], tip[way][1]);
        cairo_line_to(cr, base[way][0], base[way][1]);
        cairo_line_to(cr, base[way][2], base[way][3]);
        cairo_close_path(cr);
        SetColor(cr, palette::kNavy);
        cairo_fill(cr);
    } else if (k == "caption") {
        FillRoundedRect(cr, 0, 0, w, h, 12, 0xD8FFF4DC);
    } else if (k == "highlight") {
        FillRoundedRect(cr, 0, 0, w, h, std::min(10.0, h / 2), s == "over" ? 0x90F2C230 : 0x50F2C230);
    } else if (k == "hover_tint") {
        // Added over a picture: a light rim and a faint warm wash, so the
        // picture under it stays readable.
        FillRoundedRect(cr, 0, 0, w, h, 10, 0x1CF2C230);
        RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 9);
        SetColor(cr, 0xC0F2C230);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else {
        throw std::runtime_error("no drawing for the atlas item kind \"" + k + "\" (" + item.key + ")");
    }
}

namespace {

// One item drawn on a picture of its size.
Picture ItemPicture(const AtlasItem& item)
{
    Canvas c(item.width, item.height);
    DrawAtlasItem(c.cr(), item);
    return c.Take();
}

} // namespace

OutFile DrawPiece(const std::string& path, const AtlasItem& item)
{
    if (item.width <= 0 || item.height <= 0)
        throw std::runtime_error("the piece " + item.key + " has no size");
    return OutFile{path, EncodePng(ItemPicture(item))};
}

std::vector<OutFile> DrawAtlas(const std::string& stem, const std::vector<AtlasItem>& items,
                               std::map<std::string, AtlasSpot>& spots)
{
    const bool onePage = stem == "images\\ui\\widgets";
    std::vector<std::pair<int, int>> sizes;
    for (const AtlasItem& item : items) {
        if (item.width <= 0 || item.height <= 0)
            throw std::runtime_error("the atlas item " + item.key + " has no size");
        sizes.push_back({item.width, item.height});
    }
    ShelfPacker packer(kPage, kPage, 2);
    std::vector<PackedSpot> placed = packer.Pack(sizes);
    if (onePage && packer.Pages() > 1)
        throw std::runtime_error("the widgets do not fit on one atlas page of 1024 x 1024");
    // Every page as high as the fullest one needs.
    const int height = std::max(1, packer.UsedHeight());
    std::vector<Picture> pages(size_t(std::max(1, packer.Pages())), Picture(kPage, height));
    for (size_t i = 0; i < items.size(); ++i) {
        pages[size_t(placed[i].page)].Put(ItemPicture(items[i]), placed[i].x, placed[i].y);
        spots[items[i].key] = AtlasSpot{placed[i].page, placed[i].x, placed[i].y};
    }
    std::vector<OutFile> out;
    for (size_t p = 0; p < pages.size(); ++p)
        out.push_back(OutFile{stem + (onePage ? std::string() : std::to_string(p)) + ".png", EncodePng(pages[p])});
    return out;
}

} // namespace contentgen
