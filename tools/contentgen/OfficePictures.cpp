#include "OfficePictures.h"

#include "ClientKinds.h"
#include "LevelDesigner.h"
#include "OfficeModel.h"
#include "ProductKinds.h"
#include "SurvivalFiles.h"
#include "Tables.h"
#include "TextTable.h"
#include "assets/ArtKit.h"
#include "assets/ImageFiles.h"
#include "assets/OfficeScene.h"
#include "assets/PartArt.h"
#include "assets/Puppet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace contentgen {

namespace {

const double kPi = 3.14159265358979323846;

// Someone standing in the picture: a look posed with the feet at (x, y).
struct Figure {
    Look look;
    double x;
    double y;
    Pose pose;
};

// What a picture of the office shows: objects in a skin each, and people.
struct Shot {
    std::map<std::string, std::string> skins;  // object -> skin ("" for none)
    std::vector<Figure> figures;
    bool barGuests = true;  // the mini bar's standing guests drawn with it
};

// The office every day from the first month on: the room, the shelves, the
// first row of desks, four client places with their clients.
Shot RegularOffice()
{
    Shot shot;
    for (const char* name : {"window", "picture01", "picture02", "secretary_desk", "door03"})
        shot.skins[name] = "";
    shot.skins["carpet01"] = "grey";
    for (const char* name : {"plant01", "plant02", "plant03"})
        shot.skins[name] = "fern";
    shot.skins["picture01"] = shot.skins["picture02"] = "city";
    shot.skins["shelving01"] = "paper";
    shot.skins["shelving02"] = "ink";
    shot.skins["trash_bin"] = "";
    const char* looks[4] = {"w3", "w1", "w4", "w2"};
    // The desks as the career has them: the grey desk with the blue folder,
    // the green, the blue (ink) and the red one.
    const char* plates[4] = {"spec_l2t0", "spec_l1t2", "spec_l1t3", "spec_l1t1"};
    for (int k = 1; k <= 4; ++k) {
        const std::string s = "0" + std::to_string(k) + "a";
        shot.skins["worker" + s] = looks[k - 1];
        shot.skins["table" + s] = "plain";
        shot.skins["worker" + s + "_spec"] = plates[k - 1];
    }
    const char* clients[4] = {"student", "clerk", "student", "clerk"};
    for (int n = 2; n <= 5; ++n) {
        shot.skins["client_place0" + std::to_string(n)] = "stool";
        shot.skins["client0" + std::to_string(n)] = clients[n - 2];
    }
    return shot;
}

// The second row of desks, as from the second month.
void AddRowB(Shot& shot, const char* const plates[4])
{
    const char* looks[4] = {"w2", "w3", "w1", "w4"};
    for (int k = 1; k <= 4; ++k) {
        const std::string s = "0" + std::to_string(k) + "b";
        shot.skins["worker" + s] = looks[k - 1];
        shot.skins["table" + s] = "plain";
        shot.skins["worker" + s + "_spec"] = plates[k - 1];
    }
    shot.skins["shelving03"] = "clips";
}

// The picture of a placed part in its skin (the table's first skin when it
// has not that one), drawn at the context's scale; workers at the
// right-hand desks face the other way (mirrored), as the game draws them.
void DrawPlacedPart(cairo_t* cr, const PartPlacement& place, const std::string& wanted)
{
    const PartAnimationTable* table = FindPartAnimationTable(place.part);
    PartFrame frame;
    frame.part = place.part;
    frame.skin = std::find(table->skins.begin(), table->skins.end(), wanted) != table->skins.end() ? wanted
                                                                                                   : table->skins.front();
    frame.orientation = table->orientations.front();
    frame.clip = table->clips.front().name;
    frame.frames = table->clips.front().frames;
    frame.width = table->width;
    frame.height = table->height;
    cairo_save(cr);
    const bool mirror = place.part == "worker_up" && (place.object[7] == '3' || place.object[7] == '4');
    if (mirror) {
        cairo_translate(cr, place.x + table->width, place.y);
        cairo_scale(cr, -1, 1);
    } else {
        cairo_translate(cr, place.x, place.y);
    }
    DrawPartFrameOn(cr, frame);
    cairo_restore(cr);
}

// Whether a placed part is drawn in a still picture: the window's light
// changes, the devices' signals and the mini bar's dozing guests are not,
// nor its standing guests where the shot leaves them out.
bool Shown(const Shot& shot, const PartPlacement& place)
{
    if (!FindPartAnimationTable(place.part) || place.part == "window_morning" || place.part == "window_day" ||
        place.part.find("_signal") != std::string::npos)
        return false;
    if (place.part.rfind("minibar_pers", 0) != 0)
        return true;
    return shot.barGuests && place.part.find("_up") != std::string::npos;
}

// The colour the game tints a desk's front with: its trade (read off the
// plate, "spec_l1t2" for the word 0102) in the desk's skin; 0 for none.
uint32_t DeskTint(const Shot& shot, const std::string& table)
{
    const auto plate = shot.skins.find("worker" + table.substr(5) + "_spec");
    if (plate == shot.skins.end() || plate->second.size() != 9)
        return 0;
    const ProductKind* product = FindProductKind(std::string("0") + plate->second[6] + "0" + plate->second[8]);
    return product ? DeskTint(product->deskTint, shot.skins.at(table)) : 0;
}

// The room drawn as the game draws it: the ground, then the parts back to
// front, each in its first animation's first frame, and the people among
// them by where they stand.
void DrawShot(cairo_t* cr, const Shot& shot)
{
    DrawOfficeGround(cr);
    std::set<std::string> names;
    for (const auto& entry : shot.skins)
        names.insert(entry.first);
    std::vector<Figure> figures = shot.figures;
    std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.y < b.y; });
    size_t nextFigure = 0;
    auto drawFiguresUpTo = [&](double depth) {
        for (; nextFigure < figures.size() && figures[nextFigure].y <= depth; ++nextFigure)
            DrawPuppet(cr, figures[nextFigure].x, figures[nextFigure].y, 100, figures[nextFigure].look,
                       figures[nextFigure].pose);
    };
    for (const PartPlacement& place : PartPlacements(names)) {
        if (!Shown(shot, place))
            continue;
        drawFiguresUpTo(place.depth);
        const uint32_t tint = place.part == "table_front" ? DeskTint(shot, place.object) : 0;
        if (!tint) {
            DrawPlacedPart(cr, place, shot.skins.at(place.object));
            continue;
        }
        // The game tints the desk's front panel with its trade's colour.
        cairo_push_group(cr);
        DrawPlacedPart(cr, place, shot.skins.at(place.object));
        cairo_pattern_t* part = cairo_pop_group(cr);
        cairo_push_group(cr);
        cairo_set_source(cr, part);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        SetColor(cr, tint);
        cairo_mask(cr, part);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_pattern_destroy(part);
    }
    drawFiguresUpTo(1e9);
}

// The box on screen that the shot's placed parts and figures cover.
struct Bounds {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void Add(double x, double y, double w, double h)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + w);
        y1 = std::max(y1, y + h);
    }
};

Bounds ShotBounds(const Shot& shot)
{
    std::set<std::string> names;
    for (const auto& entry : shot.skins)
        names.insert(entry.first);
    Bounds b;
    for (const PartPlacement& place : PartPlacements(names))
        if (Shown(shot, place)) {
            const PartAnimationTable* table = FindPartAnimationTable(place.part);
            b.Add(place.x, place.y, table->width, table->height);
        }
    for (const Figure& figure : shot.figures)
        b.Add(figure.x - 30, figure.y - 100, 60, 100);
    return b;
}

// The office as a level file opens it: every object it names without
// stop="true" in its skin, the desks' plates after their workers' trades,
// a client at each client place.
Shot LevelShot(const XmlElement& level)
{
    // Those who walk in, in turn (not the phone's caller).
    std::vector<std::string> walkIns;
    for (const ClientKind& kind : ClientKinds())
        if (!kind.caller)
            walkIns.push_back(kind.name);
    Shot shot;
    std::map<std::string, std::string> trades;
    int clients = 0;
    for (const XmlElement& list : level.children) {
        if (list.name != "objects")
            continue;
        for (const XmlElement& object : list.children) {
            const std::string name = object.Get("name");
            if (object.Get("stop") == "true" || name == "boss" || name == "engineer" || name == "secretary")
                continue;
            std::string skin = object.Get("skin");
            if (name.rfind("client", 0) == 0 && name.find('_') == std::string::npos)
                skin = walkIns[clients++ % walkIns.size()];
            shot.skins[name] = skin;
            if (object.Has("transform_to"))
                trades[name] = object.Get("transform_to");
        }
    }
    for (auto& entry : shot.skins) {
        const std::string& name = entry.first;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_spec") == 0) {
            const auto trade = trades.find(name.substr(0, name.size() - 5));
            if (trade != trades.end() && trade->second.size() == 4)
                entry.second = std::string("spec_l") + trade->second[1] + "t" + trade->second[3];
        }
    }
    return shot;
}

// The office of career month 1..3, as its survival file opens it.
Shot MonthShot(int month) { return LevelShot(SurvivalLevelFile(month)); }

// A ring round what a picture points at.
void Ring(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    StrokeAccent(cr, 4);
}

// An arrow from one place to another, in the accent colour.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    const double angle = std::atan2(y1 - y0, x1 - x0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass ? 4 : 8);
        SetColor(cr, pass ? palette::kYellow : palette::kNavy);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1 - 8 * std::cos(angle), y1 - 8 * std::sin(angle));
        cairo_stroke(cr);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x1 - 16 * std::cos(angle - 0.5), y1 - 16 * std::sin(angle - 0.5));
        cairo_line_to(cr, x1 - 16 * std::cos(angle + 0.5), y1 - 16 * std::sin(angle + 0.5));
        cairo_close_path(cr);
        if (pass) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 4);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
    }
}

// The office seen through a w x h picture: the point (cx, cy) of the room
// in its middle, zoomed; a frame with rounded corners (transparent outside
// them) or square ones, for formats that keep no transparency.
Picture Framed(int w, int h, const Shot& shot, double cx, double cy, double zoom,
               const std::function<void(cairo_t*)>& over = nullptr, bool rounded = true)
{
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double radius = rounded ? 10 : 0;
    if (rounded) {
        RoundedRect(cr, 0, 0, w, h, radius);
        cairo_clip(cr);
    }
    // The view stays inside the room.
    const double halfW = w / 2.0 / zoom, halfH = h / 2.0 / zoom;
    cx = halfW * 2 >= 800 ? 400 : std::clamp(cx, halfW, 800 - halfW);
    cy = halfH * 2 >= 600 ? 300 : std::clamp(cy, halfH, 600 - halfH);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -cx, -cy);
    DrawShot(cr, shot);
    if (over)
        over(cr);
    cairo_restore(cr);
    if (rounded)
        RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, radius - 1);
    else
        cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_set_line_width(cr, 3);
    SetColor(cr, palette::kNavy);
    cairo_stroke(cr);
    return canvas.Take();
}

// The shot zoomed so that all it shows fits a w x h picture with a margin,
// at most twice the game's size.
Picture Fitted(int w, int h, const Shot& shot, double margin)
{
    const Bounds b = ShotBounds(shot);
    const double zoom = std::min({2.0, (w - 2 * margin) / (b.x1 - b.x0), (h - 2 * margin) / (b.y1 - b.y0)});
    return Framed(w, h, shot, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, zoom);
}

// A picture as a cairo surface (premultiplied), for pasting.
cairo_surface_t* PictureSurface(const Picture& picture)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y), a = p >> 24;
            auto pre = [&](int shift) { return ((p >> shift & 0xFF) * a + 127) / 255 << shift; };
            data[y * stride + x] = a << 24 | pre(16) | pre(8) | pre(0);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

Pose Facing(const char* heading, int mood = 1)
{
    Pose pose;
    pose.heading = heading;
    pose.mood = mood;
    return pose;
}

struct Briefing {
    int day;
    std::function<void(Shot&)> add;
    double cx, cy, zoom, ring;
};

std::vector<Briefing> Briefings()
{
    static const char* const kStageOne[4] = {"spec_l1t4", "spec_l1t5", "spec_l2t0", "spec_l1t1"};
    return {
        {5, [](Shot& s) { s.skins["phone"] = ""; }, 755, 208, 2.2, 30},
        {6, [](Shot& s) { s.skins["safe"] = ""; }, 768, 322, 1.8, 36},
        {7,
         [](Shot& s) {
             s.skins["cupboard"] = s.skins["coffeemachine"] = "";
             s.figures.push_back({staff::kSecretary, 660, 200, Facing("b")});
         },
         630, 130, 1.3, 56},
        {10, [](Shot& s) { s.skins["mini_bar"] = ""; s.skins["minibar_pers1_up"] = ""; }, 707, 420, 1.3, 62},
        {12,
         [](Shot& s) {
             s.skins["conference_place"] = "";
             s.figures.push_back({staff::kBossMan, 140, 330, Facing("mr")});
         },
         80, 300, 1.3, 62},
        {16,
         [](Shot& s) {
             s.skins["presentation_place"] = "";
             s.figures.push_back({staff::kSecretary, 715, 372, Facing("t")});
         },
         700, 310, 1.3, 56},
        {21,
         [](Shot& s) {
             s.skins["air_conditioner"] = "";
             s.figures.push_back({staff::kEngineer, 470, 182, Facing("t")});
         },
         455, 100, 1.3, 50},
        {24, [](Shot& s) { s.skins["stereo_system"] = ""; }, 533, 136, 1.6, 38},
        {26,
         [](Shot& s) {
             AddRowB(s, kStageOne);
             s.skins["worker03b_spec"] = "spec_l3t0";
         },
         452, 385, 1.6, 30},
        {41,
         [](Shot& s) {
             AddRowB(s, kStageOne);
             for (auto& entry : s.skins)
                 if (entry.first.rfind("table", 0) == 0)
                     entry.second = "walnut";
             s.skins["worker04b_spec"] = "spec_l4t0";
         },
         572, 385, 1.5, 30},
    };
}

// A corner of a picture: the shot zoomed on one thing with a ring round it.
void Vignette(cairo_t* cr, const Shot& shot, double x, double y, double w, double h, double cx, double cy, double zoom,
              double ring)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -cx, -cy);
    DrawShot(cr, shot);
    Ring(cr, cx, cy, ring);
    cairo_restore(cr);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    SetColor(cr, palette::kNavy);
    cairo_stroke(cr);
}

// The HUD's right-hand end in survival: the stage bar, the three lives in
// the strip (one lost) and the Upgrade button lit, over the room.
void SurvivalHud(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, 800, 44);
    FillWithGradient(cr, 0, 0, 0, 44, Shade(palette::kNavy, 1.3), palette::kNavy);
    cairo_rectangle(cr, 0, 40, 800, 4);
    SetColor(cr, palette::kYellow);
    cairo_fill(cr);
    for (int k = 0; k < 12; ++k) {
        cairo_rectangle(cr, 460 + 10 * k, 14, 9, 16);
        SetColor(cr, k < 8 ? palette::kGreen : 0xFF2A3440);
        cairo_fill(cr);
    }
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 630 + 31 * k, 7);
        DrawAtlasItem(cr, AtlasItem{"life", k < 2 ? "life_full" : "life_lost", "", 30, 30});
        cairo_restore(cr);
    }
    for (int i = 0; i < 6; ++i)
        FillRoundedRect(cr, 676 + i * 2, 44 + i * 2, 124 - i * 4, 50 - i * 4, 14, 0x28F2C230);
    cairo_save(cr);
    cairo_translate(cr, 680, 48);
    DrawAtlasItem(cr, AtlasItem{"upgrade", "button", "over", 116, 40});
    Text(cr, "Upgrade", 58, 26, 16, true, 0xFFFFFFFF, true, 1.5);
    cairo_restore(cr);
}

// The help pages: what each page's text explains. Their frames are square:
// the fourth is a JPEG-2000 picture, which the game reads opaque.
Picture HelpPage(int page)
{
    Shot shot = RegularOffice();
    const int w = 300, h = 220;
    switch (page) {
    case 1:  // clients order; supplies come from the shelves
        shot.figures.push_back({staff::kBossMan, 260, 400, Facing("t")});
        return Framed(w, h, shot, 400, 300, 0.375, [](cairo_t* cr) {
            Ring(cr, 250, 530, 62);
            Ring(cr, 205, 115, 70);
            Arrow(cr, 260, 390, 215, 200);
        }, false);
    case 2:  // supplies to a desk; the product comes back
        shot.figures.push_back({staff::kBossMan, 330, 290, Facing("t")});
        return Framed(w, h, shot, 320, 220, 1.15, [](cairo_t* cr) {
            DrawItemIcon(cr, "paper", 300, 170, 26);
            Arrow(cr, 310, 180, 345, 215);
            DrawItemIcon(cr, "0102", 375, 150, 30);
            Ring(cr, 330, 215, 58);
        }, false);
    case 3:  // the product to the client's place, before patience runs out
        shot.figures.push_back({staff::kBossMan, 290, 560, Facing("mbr")});
        return Framed(w, h, shot, 300, 470, 1.0, [](cairo_t* cr) {
            DrawItemIcon(cr, "0101", 300, 480, 26);
            Arrow(cr, 300, 470, 330, 500);
            for (int k = 0; k < 8; ++k)
                FillRoundedRect(cr, 370, 540 - 6 * k, 10, 5, 1, k < 5 ? palette::kGreen : 0x40000000);
            Ring(cr, 345, 520, 50);
        }, false);
    case 4: {  // coffee, presentation, stereo and the mini bar, one corner each
        // The mini bar without guests, so that its counter, bottles and sign
        // read whole.
        for (const char* name : {"cupboard", "coffeemachine", "presentation_place", "stereo_system", "mini_bar"})
            shot.skins[name] = "";
        shot.barGuests = false;
        shot.figures.push_back({staff::kSecretary, 715, 372, Facing("t")});
        Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        Vignette(cr, shot, 0, 0, 150, 110, 618, 112, 0.95, 48);
        Vignette(cr, shot, 150, 0, 150, 110, 533, 136, 1.3, 34);
        Vignette(cr, shot, 0, 110, 150, 110, 700, 320, 0.85, 56);
        Vignette(cr, shot, 150, 110, 150, 110, 707, 425, 0.9, 58);
        cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
        cairo_set_line_width(cr, 3);
        SetColor(cr, palette::kNavy);
        cairo_stroke(cr);
        return canvas.Take();
    }
    default:  // survival: lives, the stage bar and the Upgrade button
        return Framed(w, h, MonthShot(1), 615, 134, 0.82, SurvivalHud, false);
    }
}

// An upgrade option: all it brings or re-skins, whole, at the card's size.
// The objects are those of the survival files' option lists (the first
// file, from the last, that offers the option); a re-skin shows its first
// object and the next one when it stands close by, and the secretary, who
// walks, stands beside what she serves.
Picture UpgradeCard(const std::string& option)
{
    Shot shot;
    auto add = [&shot](const std::string& name, const std::string& skin) {
        shot.skins[name] = skin;
        shot.barGuests = false;
        // A desk shows with its worker and plate; the bar shows without
        // guests, whose backs would hide its counter and sign.
        if (name.rfind("table", 0) == 0) {
            const std::string worker = "worker" + name.substr(5);
            shot.skins[worker] = WorkerLook(worker);
            shot.skins[worker + "_spec"] = "spec_l1t1";
        }
    };
    for (int file = 3; file >= 1 && shot.skins.empty(); --file) {
        const XmlElement level = SurvivalLevelFile(file);
        for (const XmlElement& list : level.children) {
            if ((list.name != "upgrade_add_list" && list.name != "upgrade_skin_list") || list.Get("name") != option)
                continue;
            const bool skin = list.name == "upgrade_skin_list";
            for (const XmlElement& object : list.children) {
                const std::string name = object.Get("name");
                if (name == "secretary")
                    continue;
                if (skin && !shot.skins.empty()) {
                    const Shot before = shot;
                    add(name, object.Get("skin"));
                    const Bounds b = ShotBounds(shot);
                    if (b.x1 - b.x0 > 260)
                        shot = before;
                    break;
                }
                add(name, object.Get("skin"));
            }
        }
    }
    if (option == "coffee")
        shot.figures.push_back({staff::kSecretary, 660, 196, Facing("b")});
    if (option == "presentation")
        shot.figures.push_back({staff::kSecretary, 740, 372, Facing("tr")});
    if (shot.skins.empty())
        return Framed(160, 120, RegularOffice(), 400, 300, 0.2);
    return Fitted(160, 120, shot, 8);
}

// Pastes a picture at the context's origin.
void Paste(cairo_t* cr, const Picture& picture)
{
    cairo_surface_t* surface = PictureSurface(picture);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

// What a locked choice shows over its picture: a dark veil and a padlock.
void Locked(cairo_t* cr, double w, double h, double lockY, double lockSize)
{
    cairo_rectangle(cr, 0, 0, w, h);
    SetColor(cr, 0xB0101826);
    cairo_fill(cr);
    Padlock(cr, w / 2.0, lockY, lockSize);
}

// A picture of several states stacked from the top, each the given picture
// with its state's look drawn over it, inside rounded corners.
Picture Stacked(const Picture& picture, int states, const std::function<void(cairo_t*, int state)>& look)
{
    const int w = picture.width, h = picture.height;
    Canvas canvas(w, states * h);
    cairo_t* cr = canvas.cr();
    for (int state = 0; state < states; ++state) {
        cairo_save(cr);
        cairo_translate(cr, 0, h * state);
        RoundedRect(cr, 0, 0, w, h, 10);
        cairo_clip(cr);
        Paste(cr, picture);
        look(cr, state);
        cairo_restore(cr);
    }
    return canvas.Take();
}

} // namespace

std::string SurvivalLockNote(const TextTable& texts, int office)
{
    // The first career level at which the survival screen opens the office.
    int level = 1;
    while (level < kCareerLevelCount && !CareerMonthOpen(office, level))
        ++level;
    std::string note = texts.Get("sv_locked");
    const std::string day = texts.Get("month_name_" + std::to_string(CalendarMonth(level))) + " " +
                            std::to_string(CalendarDay(level));
    const size_t at = note.find("%day%");
    if (at != std::string::npos)
        note.replace(at, 5, day);
    return note;
}

namespace {

// A month's office as the survival screen offers it: its normal look, the
// look under the mouse (lighter, with a lit rim) and the locked one (dark,
// with a padlock above the office's name, the button's label in the middle,
// and below it how the office opens: the lines of the note).
Picture SurvivalMonth(int month, const std::string& note)
{
    const int w = 230, h = 170;
    std::vector<std::string> lines;
    for (size_t start = 0; start <= note.size();) {
        const size_t end = std::min(note.find('\n', start), note.size());
        if (end > start)
            lines.push_back(note.substr(start, end - start));
        start = end + 1;
    }
    return Stacked(Framed(w, h, MonthShot(month), 400, 320, w / 800.0), 3, [&](cairo_t* cr, int state) {
        if (state == 1) {
            cairo_rectangle(cr, 0, 0, w, h);
            SetColor(cr, 0x30FFF2A0);
            cairo_fill(cr);
            RoundedRect(cr, 2, 2, w - 4, h - 4, 9);
            cairo_set_line_width(cr, 4);
            SetColor(cr, palette::kYellow);
            cairo_stroke(cr);
        } else if (state == 2) {
            Locked(cr, w, h, 34, 34);
            for (size_t k = 0; k < lines.size(); ++k) {
                const double size = FittedTextSize(lines[k], 15, true, w - 16);
                Text(cr, lines[k], w / 2.0, 126 + 19 * double(k), size, true, palette::kCream, true, 2);
            }
        }
    });
}

// A month's office as the career screen heads its calendar: a band across
// the room, and under it the same band locked.
Picture CareerMonth(int month)
{
    const int w = kCareerMonthWidth, h = 90;
    return Stacked(Framed(w, h, MonthShot(month), 400, 300, w / 800.0), 2, [&](cairo_t* cr, int state) {
        if (state == 1)
            Locked(cr, w, h, h / 2.0, 40);
    });
}

} // namespace

std::vector<OutFile> DrawOfficePictures(const TextTable& texts)
{
    std::vector<OutFile> out;
    for (const Briefing& briefing : Briefings()) {
        Shot shot = RegularOffice();
        briefing.add(shot);
        const Picture picture = Framed(kBriefingPictureWidth, kBriefingPictureHeight, shot, briefing.cx, briefing.cy,
                                       briefing.zoom, [&](cairo_t* cr) { Ring(cr, briefing.cx, briefing.cy, briefing.ring); });
        out.push_back({"images\\briefing\\brief_l" + std::to_string(briefing.day) + ".png", EncodePng(picture)});
    }
    for (int page = 1; page <= kHelpPages; ++page) {
        // One loader kind a page: PNG, GIF, PNG, JPEG-2000, PNG.
        const Picture picture = HelpPage(page);
        const std::string stem = "images\\help\\help" + std::to_string(page);
        if (page == 2)
            out.push_back({stem + ".gif", EncodeGif(picture)});
        else if (page == 4)
            out.push_back({stem + ".jp2", EncodeJp2(picture)});
        else
            out.push_back({stem + ".png", EncodePng(picture)});
    }
    for (const std::string& option : UpgradeOptions())
        out.push_back({"images\\upgrades\\" + option + ".png", EncodePng(UpgradeCard(option))});
    for (int month = 1; month <= 3; ++month) {
        out.push_back({"images\\survival\\month" + std::to_string(month) + ".png", EncodePng(SurvivalMonth(month, month > 1 ? SurvivalLockNote(texts, month) : std::string()))});
        out.push_back({"images\\career\\month" + std::to_string(month) + ".png", EncodePng(CareerMonth(month))});
    }
    return out;
}

} // namespace contentgen
