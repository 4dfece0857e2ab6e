// Every picture whose name and size the data set fixes: backdrops, splash
// pages, HUD pieces, portraits, calendar cells and pages, comic pages, icons,
// particles and cursors (the briefing, help, upgrade and month pictures show
// the office and are drawn from its parts: OfficePictures).
#include "assets/Assets.h"
#include "assets/ArtKit.h"
#include "assets/ImageFiles.h"
#include "assets/OfficeScene.h"
#include "assets/Puppet.h"
#include "Tables.h"
#include "TextTable.h"

#include <cmath>
#include <functional>

namespace contentgen {

namespace {

using Painter = std::function<void(cairo_t*)>;

// Runs the painter at once on a fresh canvas and returns the finished pixels. The painter is not
// kept after the call, so the lambdas below may capture loop variables and locals by reference.
Picture Paint(int w, int h, const Painter& paint)
{
    Canvas c(w, h);
    paint(c.cr());
    return c.Take();
}

// The office scene scaled to a picture of w x h.
Painter Scene(int w, int h, SceneOptions o)
{
    // Captures by value, unlike the painters handed straight to Paint: this one is returned and
    // runs after w, h and o have gone out of scope.
    return [=](cairo_t* cr) {
        cairo_save(cr);
        // The scene is laid out on 800 x 600, so 720 x 540 scales by 0.9 both ways; a size of
        // another shape would stretch it. The save and restore round it let a caller go on drawing
        // in picture pixels, as the comic pages do.
        cairo_scale(cr, w / 800.0, h / 600.0);
        DrawOfficeScene(cr, o);
        cairo_restore(cr);
    };
}

// A vertical gradient over the whole picture: both its ends have x = 0, so the colour changes only
// with y.
void Backdrop(cairo_t* cr, int w, int h, uint32_t top, uint32_t bottom)
{
    cairo_rectangle(cr, 0, 0, w, h);
    FillWithGradient(cr, 0, 0, 0, h, top, bottom);
}

// Indexed by the same skin number as SkinLook: these words go into the file names, so the order
// here and the choice there must agree.
const char* const kSkins[2] = {"man", "woman"};
const Look& SkinLook(int skin)
{
    return skin == 0 ? staff::kBossMan : staff::kBossWoman;
}

// A boss portrait: the figure cut at the picture's bottom, on a backdrop
// unless transparent.
Picture Portrait(int w, int h, int skin, Pose pose, bool backdrop, double scale)
{
    return Paint(w, h, [&](cairo_t* cr) {
        if (backdrop) {
            Backdrop(cr, w, h, Shade(palette::kWall, 1.2), palette::kWallDark);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_arc(cr, w * 0.35, h * 0.3, w * 0.45, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // The figure is h * scale tall and its base lies 0.06 h lower than that, which keeps its
        // top 0.06 h under the upper edge at any scale. At 1.75 the base is at 1.81 h, so the
        // picture's bottom cuts the figure; at 0.9 it is at 0.96 h and the whole figure shows.
        DrawPuppet(cr, w / 2.0, h * (scale + 0.06), h * scale, SkinLook(skin), pose);
    });
}

// Draws the dial for k twelfths of a day, k from 0 to 12, in fixed coordinates for a 44 x 44
// picture. The layers go from back to front: face, rim, passed part, ticks, hand.
void Clock(cairo_t* cr, int k)
{
    Ellipsoid(cr, 22, 22, 20, 20, palette::kCream);
    SetColor(cr, palette::kNavy);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, 22, 22, 19, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The passed part of the day in yellow.
    if (k > 0) {
        cairo_move_to(cr, 22, 22);
        // Cairo's angles start at three o'clock and grow clockwise, as y points down; -M_PI / 2 is
        // therefore twelve o'clock. For k = 3 the wedge ends at angle 0, a quarter of the dial.
        cairo_arc(cr, 22, 22, 15, -M_PI / 2, -M_PI / 2 + 2 * M_PI * k / 12.0);
        cairo_close_path(cr);
        SetColor(cr, palette::kYellow);
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i) {
        // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise. The twelve
        // ticks gather in one path, stroked once after the loop.
        double a = i * M_PI / 6;
        cairo_move_to(cr, 22 + 14 * std::sin(a), 22 - 14 * std::cos(a));
        cairo_line_to(cr, 22 + 17 * std::sin(a), 22 - 17 * std::cos(a));
    }
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, palette::kNavy);
    cairo_stroke(cr);
    // At k = 12 the hand points straight up as at k = 0; only the full yellow disc tells the end
    // of the day from its start.
    double a = 2 * M_PI * k / 12.0;
    cairo_move_to(cr, 22, 22);
    cairo_line_to(cr, 22 + 13 * std::sin(a), 22 - 13 * std::cos(a));
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, palette::kRed);
    cairo_stroke(cr);
}

// A calendar page of a month: 7 x 5 cells of cw x ch from the top left (the
// first day in its column, row by row), each with its day's number in its
// middle, days without a career day tinted as days off, and a band under the
// cells with the month's name. The weekday heads are a strip of their own
// above the page: a mark placed over a day's cell covers no head.
void CalendarPage(cairo_t* cr, double cw, double ch, double band, int month, const std::string& name)
{
    // Five rows give 35 cells, so a month fits only while its first cell's index plus its length
    // stays within 35; later days would not be drawn.
    const int cols = 7, rows = 5;
    // Indexed by the day of the month, 1 to 31; entry 0 only saves subtracting one.
    std::vector<bool> working(32, false);
    // A month has 20 career days and month counts from 0 here: month 1 covers levels 21 to 40.
    // MonthOffset and DaysInMonth below take the month counted from 1, hence their month + 1.
    for (int level = 20 * month + 1; level <= 20 * month + 20; ++level)
        working[size_t(CalendarDay(level))] = true;
    // Navy lies under the whole page first. It shows through as the lines between the cells and as
    // the band for the name.
    FillRoundedRect(cr, 0, 0, cols * cw, rows * ch + band, 5, palette::kNavy);
    // The widest number keeps clear of its cell's edges.
    const double number = FittedTextSize("28", std::min(cw * 0.56, ch * 0.4), true, cw - 2 * kCalendarDigitMargin - 2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Day 1 falls in the cell with index offset + 1, counted from 0. With an offset of 2,
            // row 0 column 3 gives 3 - 2 = 1; an offset of -1 would put day 1 in the first column.
            // Cells before it get zero or less.
            const int day = r * cols + c - MonthOffset(month + 1);
            const bool inMonth = day >= 1 && day <= DaysInMonth(month + 1);
            // The test for inMonth must come first: day can be zero, negative or past the month's
            // end, and a negative one cast to size_t would index far outside working.
            const uint32_t fill = !inMonth ? 0xFFCFC8B8 : working[size_t(day)] ? 0xFFFFFBF0 : 0xFFF3CF95;
            // One pixel less on each side leaves a two-pixel navy line between neighbouring cells.
            cairo_rectangle(cr, c * cw + 1, r * ch + 1, cw - 2, ch - 2);
            SetColor(cr, fill);
            cairo_fill(cr);
            if (inMonth)
                Text(cr, std::to_string(day), c * cw + cw / 2, r * ch + ch / 2 + number * 0.36, number, true,
                     palette::kText, true);
        }
    // The name starts at 0.7 of the band's height and shrinks if it would come nearer than 4
    // pixels to either side. Lowering the text by 0.36 of its size sets the letters about the
    // band's middle, here as for the day numbers.
    const double size = FittedTextSize(name, band * 0.7, true, cols * cw - 8);
    Text(cr, name, cols * cw / 2, rows * ch + band / 2 + size * 0.36, size, true, palette::kCream, true);
}

// The weekday heads over a calendar page's columns of cw: light on the
// panel the page lies on.
void WeekdayStrip(cairo_t* cr, double cw, double h, const std::vector<std::string>& weekdays)
{
    // Each head is fitted to its own column, so a long weekday shrinks alone and leaves the
    // others' size unchanged. cw must be the page's cell width, or the heads drift off their
    // columns.
    for (size_t c = 0; c < weekdays.size(); ++c) {
        const double size = FittedTextSize(weekdays[c], h * 0.8, true, cw - 2);
        Text(cr, weekdays[c], double(c) * cw + cw / 2, h / 2 + size * 0.36, size, true, palette::kCream, true);
    }
}

// What a calendar page shows over a won day's cell, as the career screen
// shows it: an expert day framed in gold with a star in its corner, another
// won day framed in slate. The cell is only lightly tinted inside its frame,
// so its number stays as sharp as the others'.
void DayResult(cairo_t* cr, double cw, double ch, bool expert)
{
    const uint32_t colour = expert ? 0xFFE0A100 : 0xFF6F8797;
    // Narrow cells get a thinner frame, which leaves more room for the number.
    const double line = cw >= 24 ? 3 : 2;
    cairo_rectangle(cr, 1, 1, cw - 2, ch - 2);
    // Keeps the colour's lower 24 bits and replaces its alpha by 0x48, 72 of 255: about 28
    // percent, so the page's number shows through.
    SetColor(cr, (colour & 0xFFFFFF) | 0x48000000);
    cairo_fill(cr);
    // A stroke lies half on each side of its path, so the path is moved in by half the line. With
    // a line of 3 it runs at 2.5 and covers 1 to 4, flush with the tinted area.
    cairo_rectangle(cr, 1 + line / 2, 1 + line / 2, cw - 2 - line, ch - 2 - line);
    cairo_set_line_width(cr, line);
    SetColor(cr, colour);
    cairo_stroke(cr);
    if (expert) {
        // The radius follows the shorter side of the cell, and the centre lies one radius plus a
        // pixel from the top and right edges. The navy star, a pixel larger, must come first: what
        // stays visible of it is the yellow star's outline.
        const double r = std::min(cw, ch) * 0.26;
        Star(cr, cw - 1 - r, 1 + r, r + 1, (r + 1) * 0.45, palette::kNavy);
        Star(cr, cw - 1 - r, 1 + r, r, r * 0.45, palette::kYellow);
    }
}

// The darker shape reaches one pixel past the fill at the top and sides and two at the bottom,
// which gives the cell a rim and a slight thickness.
void DayCell(cairo_t* cr, uint32_t fill, bool star)
{
    FillRoundedRect(cr, 1, 1, 32, 26, 4, Shade(fill, 0.7));
    FillRoundedRect(cr, 2, 2, 30, 23, 4, fill);
    if (star)
        Star(cr, 27, 7, 5, 2.2, palette::kYellow);
}

void Sparkle(cairo_t* cr, int frame)
{
    // Frames 0 to 5 give t from 1/6 to 1. As the phase wraps at 1, the last frame equals t = 0 and
    // the sequence repeats without a jump. Another number of frames needs another divisor here.
    double t = (frame + 1) / 6.0;
    const double xs[] = {40, 110, 190, 260, 330, 150, 230};
    const double ys[] = {30, 55, 20, 50, 30, 65, 62};
    for (int i = 0; i < 7; ++i) {
        // Each star runs 0.17 behind its neighbour, so they do not twinkle together. The size goes
        // from 4 up to 18 at phase 0.5 and back, while the opacity falls steadily from 255 towards
        // 102.
        double phase = std::fmod(t + i * 0.17, 1.0);
        double size = 4 + 14 * std::sin(M_PI * phase);
        Star(cr, xs[i], ys[i], size, size * 0.4, (uint32_t(255 * (1 - 0.6 * phase)) << 24) | 0xFFF2A0);
    }
}

// The kind picks both disc and symbol: red for "quit" and for names that begin with "del", blue
// for the rest. A kind that no branch names gets the last one's square with a yellow cross, so a
// new kind still yields a picture.
void Icon(cairo_t* cr, const std::string& kind)
{
    // A light ring keeps the disc apart from the navy panel it stands on.
    Ellipsoid(cr, 48, 48, 44, 44, kind == "quit" || kind.rfind("del", 0) == 0 ? palette::kRed : 0xFF3C7DD9);
    cairo_arc(cr, 48, 48, 43, 0, 2 * M_PI);
    SetColor(cr, palette::kCream);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // White, the width of 7 and the round ends are set once for all the symbols; only the yellow
    // cross changes the colour and width again.
    SetColor(cr, 0xFFFFFFFF);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A run's restart and leave look as a day's.
    if (kind == "restlvl" || kind == "restrun") {
        // Runs clockwise from just above three o'clock, through the bottom, to the top. The open
        // upper right quarter is where the filled arrowhead goes.
        cairo_arc(cr, 48, 50, 22, -0.3, 1.5 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, 72, 34);
        cairo_line_to(cr, 70, 52);
        cairo_line_to(cr, 56, 42);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "exitmenu" || kind == "leaverun") {
        cairo_rectangle(cr, 30, 24, 30, 48);
        cairo_stroke(cr);
        cairo_move_to(cr, 50, 48);
        cairo_line_to(cr, 76, 48);
        cairo_stroke(cr);
    } else if (kind == "quit") {
        // Leaves 0.6 radians open on each side of the top, where the upright stroke passes through
        // the gap.
        cairo_arc(cr, 48, 50, 22, -M_PI / 2 + 0.6, 1.5 * M_PI - 0.6);
        cairo_stroke(cr);
        cairo_move_to(cr, 48, 22);
        cairo_line_to(cr, 48, 48);
        cairo_stroke(cr);
    } else {
        if (kind == "delprof") {
            Ellipsoid(cr, 42, 36, 12, 12, 0xFFFFFFFF);
            Ellipsoid(cr, 42, 66, 20, 12, 0xFFFFFFFF);
        } else {
            // The square stands in for the figure when it is not a profile that is deleted; the
            // cross below is shared by both.
            cairo_rectangle(cr, 24, 26, 40, 40);
            cairo_stroke(cr);
        }
        SetColor(cr, palette::kYellow);
        cairo_set_line_width(cr, 6);
        // Both strokes of the cross are separate lines in one path, so a single stroke call draws
        // them.
        cairo_move_to(cr, 58, 54);
        cairo_line_to(cr, 76, 72);
        cairo_move_to(cr, 76, 54);
        cairo_line_to(cr, 58, 72);
        cairo_stroke(cr);
    }
}

// Draws on 32 x 32: "text" is a bar, "active" a hand, and any other mode the arrow.
void Cursor(cairo_t* cr, const std::string& mode)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (mode == "text") {
        SetColor(cr, 0xFF000000);
        cairo_set_line_width(cr, 4);
        // The same bar twice: black 4 wide, then white 2 wide, which leaves a black edge of one
        // pixel. The path is built again each time because cairo_stroke clears it; the white set
        // at the end of the first pass serves the second.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, 11, 6);
            cairo_line_to(cr, 19, 6);
            cairo_move_to(cr, 15, 6);
            cairo_line_to(cr, 15, 26);
            cairo_move_to(cr, 11, 26);
            cairo_line_to(cr, 19, 26);
            cairo_stroke(cr);
            SetColor(cr, 0xFFFFFFFF);
            cairo_set_line_width(cr, 2);
        }
        return;
    }
    if (mode == "active") {
        // A pointing hand: finger up at (9, 2).
        RoundedRect(cr, 6, 2, 6, 16, 3);
        RoundedRect(cr, 6, 13, 18, 15, 5);
    } else {
        cairo_move_to(cr, 1, 1);
        cairo_line_to(cr, 1, 24);
        cairo_line_to(cr, 7, 18);
        cairo_line_to(cr, 12, 28);
        cairo_line_to(cr, 16, 26);
        cairo_line_to(cr, 11, 17);
        cairo_line_to(cr, 19, 17);
        cairo_close_path(cr);
    }
    SetColor(cr, 0xFFFFFFFF);
    // Keeps the path, so the black outline that follows runs along the same shape; a plain fill
    // would leave nothing to stroke.
    cairo_fill_preserve(cr);
    SetColor(cr, 0xFF000000);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Takes the bytes by value and moves them on, so an encoder's result enters the list without a
// copy.
void Add(std::vector<OutFile>& out, const std::string& path, std::vector<uint8_t> bytes)
{
    out.push_back(OutFile{path, std::move(bytes)});
}

} // namespace

// Used on the version page only; the title logo in DrawFixedPictures spells the name in its own
// text, so a new name has to be set in both.
const char kGameName[] = "Quillmore";

std::string VersionCaption(int contentVersion)
{
    const std::string version = "Version 1.0";
    // Zero or less means no content number: 0 gives "Version 1.0", 3 gives "Version 1.0, content
    // 3".
    return contentVersion > 0 ? version + ", content " + std::to_string(contentVersion) : version;
}

// DrawFixedPictures also makes this page, with the plain caption and under the same path, so a
// page drawn with another caption has to take that one's place and not stand beside it.
OutFile DrawVersionPage(const std::string& caption)
{
    Picture p = Paint(800, 600, [&](cairo_t* cr) {
        Backdrop(cr, 800, 600, palette::kNavyLight, palette::kNavy);
        // A title page: the game's name over its version; the data set's
        // name is the page's text, below.
        Cylinder(cr, 196, 112, 16, 84, palette::kYellow);
        Star(cr, 196, 110, 22, 9, palette::kCream);
        Text(cr, kGameName, 412, 190, 72, true, palette::kYellow, true, 4);
        Panel(cr, 200, 240, 400, 120);
        // The caption keeps inside the panel's rim, smaller when it is long.
        const double inner = 400 - 3 - 2 * PanelFrame(400, 120);
        // The further 8 leaves 4 pixels of air on each side of the longest caption; 24 is the
        // upper limit for short ones.
        const double size = FittedTextSize(caption, 24, true, inner - 8);
        // The centre moves left by 1.5, half of the 3 taken off the panel's width above, so the
        // text is centred on the same area it was fitted to.
        Text(cr, caption, 400 - 1.5, 300 + size * 0.36, size, true, palette::kCream, true);
    });
    return OutFile{"images\\splash\\version.png", EncodePng(p)};
}

// Gives two pages for each of three months, one per screen, and one weekday strip per screen. The
// strips are drawn once, as their heads are the same in every month.
std::vector<OutFile> DrawCalendarPages(const TextTable& texts)
{
    std::vector<std::string> heads, initials;
    for (int k = 1; k <= 7; ++k) {
        heads.push_back(texts.Get("weekday_" + std::to_string(k)));
        // Takes one byte, which is the whole first letter only where the weekday's name begins
        // with an ASCII character; an empty name gives an empty initial.
        initials.push_back(heads.back().substr(0, 1));
    }
    std::vector<OutFile> out;
    // m counts from 0, as CalendarPage expects, while the text keys and file names count from 1.
    for (int m = 0; m < 3; ++m) {
        const std::string name = texts.Get("month_name_" + std::to_string(m + 1));
        out.push_back({"images\\loc\\brief_calendar" + std::to_string(m + 1) + ".png",
                       EncodePng(Paint(kBriefingPictureWidth, kBriefingPictureHeight, [&](cairo_t* cr) {
                           // The band gets whatever height five rows of cells leave, so the cell
                           // height times 5 must stay below the picture's height or the name has
                           // no room.
                           CalendarPage(cr, kBriefingCellWidth, kBriefingCellHeight,
                                        kBriefingPictureHeight - 5 * kBriefingCellHeight, m, name);
                       }))});
        out.push_back({"images\\loc\\db07_calendar" + std::to_string(m + 1) + ".png",
                       EncodePng(Paint(kDebriefingCalendarWidth, kDebriefingCalendarHeight, [&](cairo_t* cr) {
                           CalendarPage(cr, kDebriefingCellWidth, kDebriefingCellHeight,
                                        kDebriefingCalendarHeight - 5 * kDebriefingCellHeight, m, name);
                       }))});
    }
    out.push_back({"images\\loc\\brief_weekdays.png",
                   EncodePng(Paint(kBriefingPictureWidth, kBriefingWeekdaysHeight, [&](cairo_t* cr) {
                       // Takes the cell width of the briefing's page, and the picture has that
                       // page's width, so the heads stand over their columns.
                       WeekdayStrip(cr, kBriefingCellWidth, kBriefingWeekdaysHeight, heads);
                   }))});
    out.push_back({"images\\loc\\db07_weekdays.png",
                   EncodePng(Paint(kDebriefingCalendarWidth, kDebriefingWeekdaysHeight, [&](cairo_t* cr) {
                       WeekdayStrip(cr, kDebriefingCellWidth, kDebriefingWeekdaysHeight, initials);
                   }))});
    return out;
}

std::vector<OutFile> DrawFixedPictures()
{
    std::vector<OutFile> out;
    // Backdrops.
    Add(out, "images\\office\\ground.jpg", EncodeJpeg(Paint(800, 600, DrawOfficeGround)));
    SceneOptions front;
    front.clearTopLeft = true;
    front.seed = 2;
    // The size is given twice, to the canvas and to the scene's scale; the two must match or the
    // scene is cropped or falls short of the edges.
    Add(out, "images\\frontend\\background.jpg", EncodeJpeg(Paint(800, 600, Scene(800, 600, front))));
    SceneOptions dim;
    dim.daylight = 0.55;
    dim.seed = 3;
    Add(out, "images\\frontend\\loading.jpg", EncodeJpeg(Paint(800, 600, Scene(800, 600, dim))));
    for (int k = 0; k < 8; ++k)
        Add(out, "images\\frontend\\spin" + std::to_string(k) + ".png", EncodePng(Paint(64, 64, [&](cairo_t* cr) {
                for (int i = 0; i < 8; ++i) {
                    double a = i * M_PI / 4;
                    // How many steps ago the bright spot passed dot i; adding 8 keeps the
                    // remainder from going negative. For k = 2, dot 2 has age 0, dot 1 has age 1
                    // and dot 3 has age 7.
                    int age = (k - i + 8) % 8;
                    // Alpha falls from 255 at age 0 to 59 at age 7, and the radius from 6 to 3.2,
                    // so the dots form a fading tail. A larger step than 36 would take the alpha
                    // below zero.
                    uint32_t alpha = uint32_t(255 - age * 28) << 24;
                    Ellipsoid(cr, 32 + 22 * std::sin(a), 32 - 22 * std::cos(a), 6 - age * 0.4, 6 - age * 0.4,
                              alpha | (palette::kYellow & 0xFFFFFF));
                }
            })));

    // Splash pages.
    Add(out, "images\\splash\\studio.jpg", EncodeJpeg(Paint(800, 600, [](cairo_t* cr) {
            Backdrop(cr, 800, 600, palette::kNavy, 0xFF0B1424);
            Cylinder(cr, 400, 200, 70, 140, palette::kYellow);
            Star(cr, 400, 180, 60, 25, palette::kCream);
        })));
    SceneOptions title;
    title.seed = 4;
    Add(out, "images\\splash\\title.jpg", EncodeJpeg(Paint(800, 600, Scene(800, 600, title))));
    out.push_back(DrawVersionPage(VersionCaption(0)));

    // The two pictures with words.
    Add(out, "images\\loc\\logo_title.png", EncodePng(Paint(300, 90, [](cairo_t* cr) {
            Cylinder(cr, 30, 18, 10, 52, palette::kYellow);
            Star(cr, 30, 16, 14, 6, palette::kCream);
            Text(cr, "Quillmore", 52, 60, 40, true, palette::kYellow, false, 3);
        })));
    Add(out, "images\\loc\\newflash.png", EncodePng(Paint(90, 44, [](cairo_t* cr) {
            FillRoundedRect(cr, 2, 4, 86, 36, 16, palette::kRed);
            Text(cr, "NEW!", 45, 30, 20, true, 0xFFFFFFFF, true, 1.5);
        })));

    // HUD.
    const struct {
        // The name becomes part of two file names, the bar's and the banner's, drawn in the same
        // pair of colours.
        const char* name;
        uint32_t body, rim;
    } kHudKinds[] = {{"goal", palette::kNavy, palette::kYellow}, {"expert", 0xFF3D2A5C, 0xFFFFD966}};
    for (const auto& k : kHudKinds) {
        Add(out, std::string("images\\hud\\hud_") + k.name + ".png", EncodePng(Paint(800, 44, [&](cairo_t* cr) {
                Backdrop(cr, 800, 44, Shade(k.body, 1.3), k.body);
                cairo_rectangle(cr, 0, 40, 800, 4);
                SetColor(cr, k.rim);
                cairo_fill(cr);
                FillRoundedRect(cr, 192, 10, 258, 24, 6, 0x60000000);
            })));
        Add(out, std::string("images\\hud\\banner_") + k.name + ".png", EncodePng(Paint(400, 150, [&](cairo_t* cr) {
                Panel(cr, 10, 25, 380, 110, k.body, k.rim);
                // The stars sit on the panel's upper edge, large and small in turn. The panel
                // starts at y = 25 to leave room for the large ones, which reach up to y = 5.
                for (int i = 0; i < 5; ++i)
                    Star(cr, 60 + i * 70, 25, i % 2 ? 14 : 20, i % 2 ? 6 : 8, k.rim);
            })));
    }
    const struct {
        const char* file;
        uint32_t fill;
    } kBars[] = {{"bar", palette::kGreen}, {"bar_ex", 0xFFFFD966}};
    for (const auto& b : kBars)
        Add(out, std::string("images\\hud\\") + b.file + ".png", EncodePng(Paint(10, 32, [&](cairo_t* cr) {
                // One picture holds two states of a bar's piece: the upper 16 rows filled, with a
                // lighter strip on top, and the lower 16 empty. The dark column at the right edge
                // runs through both.
                cairo_rectangle(cr, 0, 0, 10, 16);
                SetColor(cr, b.fill);
                cairo_fill(cr);
                cairo_rectangle(cr, 0, 0, 10, 5);
                SetColor(cr, Shade(b.fill, 1.3));
                cairo_fill(cr);
                cairo_rectangle(cr, 0, 16, 10, 16);
                SetColor(cr, 0xFF2A3440);
                cairo_fill(cr);
                cairo_rectangle(cr, 9, 0, 1, 32);
                SetColor(cr, 0x60000000);
                cairo_fill(cr);
            })));
    Add(out, "images\\hud\\upgrade_glow.png", EncodePng(Paint(124, 50, [](cairo_t* cr) {
            // Six translucent shapes, each 2 pixels further in, add up towards the middle: one
            // layer of 40/255 at the rim is about 16 percent opaque, all six together about 64.
            for (int i = 0; i < 6; ++i)
                FillRoundedRect(cr, i * 2, i * 2, 124 - i * 4, 50 - i * 4, 14, 0x28F2C230);
        })));
    for (int k = 0; k <= 12; ++k) {
        char name[40];
        // Two digits, clock00 to clock12: thirteen pictures, as both the empty and the full day
        // need one. The longest name takes 22 characters and fits the buffer with its end mark.
        snprintf(name, sizeof name, "images\\hud\\clock%02d.gif", k);
        Add(out, name, EncodeGif(Paint(44, 44, [&](cairo_t* cr) { Clock(cr, k); })));
    }

    // Portraits.
    for (int skin = 0; skin < 2; ++skin) {
        std::string s = kSkins[skin];
        Pose calm;
        Add(out, "images\\portraits\\db06_boss" + s + ".png", EncodePng(Portrait(150, 190, skin, calm, true, 1.75)));
        Pose wave;
        // Only the right arm and the mood differ from the default pose.
        wave.rightArm = 2.4;
        wave.mood = 1;
        Add(out, "images\\portraits\\mn01_boss" + s + ".png", EncodePng(Portrait(220, 300, skin, wave, false, 0.9)));
        Add(out, "images\\portraits\\mn04_boss" + s + ".png", EncodePng(Portrait(90, 120, skin, calm, true, 1.75)));
        const struct {
            const char* kind;
            double arms;
            int mood;
        } kMoods[] = {{"expert", 2.6, 1}, {"goal", 0.5, 1}, {"failure", 0.05, -1}};
        for (const auto& m : kMoods) {
            Pose p;
            // Both arms get the same angle, so one number per result sets how far they are raised.
            p.leftArm = p.rightArm = m.arms;
            p.mood = m.mood;
            Picture boss = Portrait(200, 260, skin, p, false, 0.9);
            std::string name = std::string("db07_boss") + s + "_" + m.kind;
            // A JPEG holds no transparency, so the same picture is saved again as an alpha mask.
            // The underscore before the same stem is what pairs them: DrawContactSheets looks for
            // just that name and then loads the picture without its extension.
            Add(out, "images\\portraits\\" + name + ".jpg", EncodeJpeg(boss));
            Add(out, "images\\portraits\\_" + name + ".png", EncodeAlphaMask(boss));
        }
    }

    // Calendars.
    const struct {
        const char* kind;
        uint32_t fill;
        bool star;
    } kDays[] = {{"work", palette::kNavyLight, false},
                 {"normal", 0xFF6F8797, false},
                 {"expert", 0xFFE0A100, true},
                 {"weekend", 0xFFB8B2A6, false}};
    for (const auto& d : kDays)
        Add(out, std::string("images\\calendar\\day_") + d.kind + ".png",
            EncodePng(Paint(34, 28, [&](cairo_t* cr) { DayCell(cr, d.fill, d.star); })));
    // The won days over the briefing's and the debriefing's calendar pages.
    for (const bool expert : {true, false}) {
        // Only the file name says "played"; DayResult draws any won day that is not an expert one
        // in slate.
        const std::string kind = expert ? "expert" : "played";
        Add(out, "images\\calendar\\brief_day_" + kind + ".png",
            EncodePng(Paint(kBriefingCellWidth, kBriefingCellHeight,
                            [&](cairo_t* cr) { DayResult(cr, kBriefingCellWidth, kBriefingCellHeight, expert); })));
        Add(out, "images\\calendar\\db07_day_" + kind + ".png",
            EncodePng(Paint(kDebriefingCellWidth, kDebriefingCellHeight,
                            [&](cairo_t* cr) { DayResult(cr, kDebriefingCellWidth, kDebriefingCellHeight, expert); })));
    }

    // Debriefing panels and the score sparkle.
    const struct {
        const char* kind;
        uint32_t body, rim;
    } kResults[] = {{"expert", 0xFF3D2A5C, 0xFFFFD966}, {"goal", palette::kNavy, palette::kYellow},
                    {"failure", 0xFF4A2630, 0xFFB0A090}};
    // Each the size of the debriefing's widget that shows it whole.
    for (const auto& r : kResults) {
        Add(out, std::string("images\\debriefing\\bosspanel_") + r.kind + ".png",
            EncodePng(Paint(226, 300, [&](cairo_t* cr) { Panel(cr, 0, 0, 226, 300, r.body, r.rim); })));
        Add(out, std::string("images\\debriefing\\moneypanel_") + r.kind + ".png",
            EncodePng(Paint(388, 120, [&](cairo_t* cr) {
                Panel(cr, 0, 0, 388, 120, Shade(r.body, 1.2), r.rim);
                // The darker field leaves 14 pixels on the left and on the right: 14 + 360 + 14 =
                // 388.
                FillRoundedRect(cr, 14, 18, 360, 80, 10, 0x40000000);
            })));
    }
    for (int k = 0; k < 6; ++k)
        Add(out, "images\\debriefing\\spark" + std::to_string(k) + ".png",
            EncodePng(Paint(380, 80, [&](cairo_t* cr) { Sparkle(cr, k); })));

    // Comic pages: the office, the boss telling the story, a caption strip.
    for (int k = 1; k <= 5; ++k)
        for (int skin = 0; skin < 2; ++skin)
            Add(out, "images\\comic\\comix" + std::to_string(k) + "_" + kSkins[skin] + ".jpg",
                EncodeJpeg(Paint(720, 540, [&](cairo_t* cr) {
                    SceneOptions o;
                    o.seed = uint32_t(20 + k);
                    o.daylight = k == 5 ? 0.7 : 1.0;
                    // Scene only builds the painter; the second pair of brackets runs it on this
                    // canvas. It has to come before the figure, which stands in front of the
                    // office.
                    Scene(720, 540, o)(cr);
                    Pose p;
                    p.heading = k % 2 ? "br" : "b";
                    // The story moves on with k: the arm goes from 0.8 on page 1 to 2.4 on page 5,
                    // and the figure from x = 260 to x = 500.
                    p.rightArm = 0.4 + 0.4 * k;
                    p.mood = k == 3 ? -1 : 1;
                    DrawPuppet(cr, 200 + 60 * k, 470, 300, SkinLook(skin), p);
                    cairo_set_source_rgba(cr, 0.1, 0.16, 0.28, 0.35);
                    cairo_rectangle(cr, 0, 0, 720, 540);
                    // The line is centred on the picture's edge, so only its inner half, 8 pixels,
                    // shows as a frame.
                    cairo_set_line_width(cr, 16);
                    cairo_stroke(cr);
                })));

    // Message box icons.
    for (const std::string& kind : MessageBoxKinds())
        Add(out, "images\\dialogs\\icon_" + kind + ".png", EncodePng(Paint(96, 96, [&](cairo_t* cr) { Icon(cr, kind); })));

    // Particles: a Targa star, a star given only as an alpha image, smoke.
    Add(out, "images\\fx\\star_small.tga",
        EncodeTga(Paint(16, 16, [](cairo_t* cr) { Star(cr, 8, 8.5, 7.5, 3.2, palette::kYellow); })));
    // Only the mask is written here, with its underscore; no colour picture of that name goes with
    // it.
    Add(out, "images\\fx\\_star_big.png",
        EncodeAlphaMask(Paint(32, 32, [](cairo_t* cr) { Star(cr, 16, 17, 15, 6.5, 0xFFFFFFFF); })));
    Add(out, "images\\fx\\smoke.png", EncodePng(Paint(32, 32, [](cairo_t* cr) {
            // The puffs overlap, so their translucent grey grows denser in the middle; every
            // second one sits 5 pixels higher, for an uneven outline.
            for (int i = 0; i < 4; ++i)
                Ellipsoid(cr, 11 + i * 3.5, 18 - (i % 2) * 5, 8, 7, 0x70D8D8D8);
        })));

    // Cursors.
    for (const char* mode : {"normal", "active", "text"})
        Add(out, std::string("images\\cursors\\") + mode + ".tga",
            EncodeTga(Paint(32, 32, [&](cairo_t* cr) { Cursor(cr, mode); })));

    return out;
}

} // namespace contentgen
