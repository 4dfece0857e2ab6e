/*
 * Paints the animation frames of the game's parts as cairo vector shapes. A frame description goes
 * to one drawing routine chosen by the part's name; that routine reads the clip, the skin and the
 * frame number and turns them into a pose, a glow or an offset. Figures are left to DrawPuppet,
 * and goods are drawn by DrawItemIcon, which shelves, signs and status marks share. Part routines
 * mostly use fixed pixel positions, while icons scale around a centre. Shapes are painted back to
 * front, so the order of the calls decides what covers what.
 */
#include "assets/PartArt.h"

#include "ClientKinds.h"
#include "ProductKinds.h"
#include "assets/ArtKit.h"
#include "assets/Puppet.h"

#include <cmath>
#include <map>

namespace contentgen {

namespace {

const double kPi = 3.14159265358979323846;

// How far through its animation a frame is: 0 at the first, towards 1.
double Phase(const PartFrame& f) { return f.frames > 1 ? double(f.frame) / f.frames : 0.0; }
// A swing of -1..1 over one cycle.
double Swing(const PartFrame& f) { return std::sin(2 * kPi * Phase(f)); }

// Strokes one segment with round ends, which reach half the width beyond both points. The current
// path must be empty on entry, or it would be stroked too. Width, cap and colour stay set in the
// context afterwards.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, uint32_t c)
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, c);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Strokes the current path and clears it, so a shape that is filled and outlined needs
// cairo_fill_preserve or its path built twice. Half the width falls outside the path. The line cap
// is whatever was set before.
void Outline(cairo_t* cr, double width, uint32_t c)
{
    cairo_set_line_width(cr, width);
    SetColor(cr, c);
    cairo_stroke(cr);
}

// The product each stage-1 desk makes: one colour and shape a variant. A
// variant with no drawing here draws nothing (the validator names it).
void Product(cairo_t* cr, int variant, double cx, double cy, double s)
{
    // Measures are fractions of s, the side of a square centred on (cx, cy), so one drawing serves
    // every size: at s = 16 the letter is 13.44 wide and 8.96 high.
    switch (variant) {
    case 1: {  // a letter
        FillRoundedRect(cr, cx - s * 0.42, cy - s * 0.28, s * 0.84, s * 0.56, s * 0.06, 0xFFFFFFFF);
        // The flap is stroked before the border, so the border covers the ends of its two lines.
        cairo_move_to(cr, cx - s * 0.42, cy - s * 0.28);
        cairo_line_to(cr, cx, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.42, cy - s * 0.28);
        Outline(cr, s * 0.06, 0xFF3C6FB0);
        RoundedRect(cr, cx - s * 0.42, cy - s * 0.28, s * 0.84, s * 0.56, s * 0.06);
        Outline(cr, s * 0.05, 0xFF3C6FB0);
        break;
    }
    case 2: {  // a poster, rolled
        FillRoundedRect(cr, cx - s * 0.34, cy - s * 0.4, s * 0.68, s * 0.8, s * 0.05, 0xFFF2C230);
        Star(cr, cx, cy - s * 0.05, s * 0.24, s * 0.1, palette::kRed);
        Line(cr, cx - s * 0.2, cy + s * 0.26, cx + s * 0.2, cy + s * 0.26, s * 0.06, palette::kRed);
        break;
    }
    case 3: {  // a report with a bar chart, on green paper: the letter is the white one
        FillRoundedRect(cr, cx - s * 0.32, cy - s * 0.42, s * 0.64, s * 0.84, s * 0.05, 0xFFB9E0AE);
        RoundedRect(cr, cx - s * 0.32, cy - s * 0.42, s * 0.64, s * 0.84, s * 0.05);
        Outline(cr, s * 0.05, 0xFF2E6B2E);
        const double heights[3] = {0.25, 0.45, 0.35};
        // The bars share the baseline cy + 0.3 s and grow upwards from it: the middle one, 0.45 s
        // high, starts at cy - 0.15 s.
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, cx - s * 0.21 + i * s * 0.15, cy + s * 0.3 - s * heights[i], s * 0.12, s * heights[i]);
            SetColor(cr, i == 1 ? palette::kRed : 0xFF2E6B2E);
            cairo_fill(cr);
        }
        break;
    }
    case 4: {  // a photo
        FillRoundedRect(cr, cx - s * 0.42, cy - s * 0.34, s * 0.84, s * 0.68, s * 0.04, 0xFFFFFFFF);
        cairo_rectangle(cr, cx - s * 0.34, cy - s * 0.26, s * 0.68, s * 0.46);
        FillWithGradient(cr, 0, cy - s * 0.26, 0, cy + s * 0.2, 0xFF73B3F2, 0xFFCCE6FF);
        // The hills close along cy + 0.2 s, the lower edge of the sky, so no strip of sky shows
        // beneath them.
        cairo_move_to(cr, cx - s * 0.34, cy + s * 0.2);
        cairo_line_to(cr, cx - s * 0.1, cy - s * 0.06);
        cairo_line_to(cr, cx + s * 0.08, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.2, cy);
        cairo_line_to(cr, cx + s * 0.34, cy + s * 0.2);
        cairo_close_path(cr);
        SetColor(cr, palette::kPlant);
        cairo_fill(cr);
        break;
    }
    case 5: {  // a disk
        FillRoundedRect(cr, cx - s * 0.38, cy - s * 0.38, s * 0.76, s * 0.76, s * 0.06, 0xFF2E4670);
        cairo_rectangle(cr, cx - s * 0.2, cy - s * 0.38, s * 0.4, s * 0.26);
        SetColor(cr, 0xFFC8CCD0);
        cairo_fill(cr);
        FillRoundedRect(cr, cx - s * 0.26, cy + s * 0.02, s * 0.52, s * 0.3, s * 0.03, 0xFFFFFFFF);
        break;
    }
    default:
        break;
    }
}

// A pile of three sheets with writing on the front one. The loop counts down so that the rear
// sheets, shifted right and down and shaded to 0.84 and 0.92, are painted first and the front one
// covers them.
void Paper(cairo_t* cr, double cx, double cy, double s)
{
    for (int i = 2; i >= 0; --i)
        FillRoundedRect(cr, cx - s * 0.36 + i * s * 0.06, cy - s * 0.4 + i * s * 0.05, s * 0.62, s * 0.74, s * 0.04,
                        Shade(0xFFFFFFFF, 1 - i * 0.08));
    for (int i = 0; i < 4; ++i)
        Line(cr, cx - s * 0.26, cy - s * 0.22 + i * s * 0.13, cx + s * 0.14, cy - s * 0.22 + i * s * 0.13, s * 0.04,
             0xFFB0B8C0);
}

// The body comes first, then the darker neck above it, and last a highlight in translucent white,
// which has to lie over the body to show as a gleam.
void Ink(cairo_t* cr, double cx, double cy, double s)
{
    Cylinder(cr, cx, cy - s * 0.1, s * 0.3, s * 0.42, 0xFF2E4670);
    Cylinder(cr, cx, cy - s * 0.3, s * 0.14, s * 0.2, 0xFF1A1A1A);
    Ellipsoid(cr, cx - s * 0.1, cy + s * 0.08, s * 0.06, s * 0.1, 0x66FFFFFF);
}

// Two clips, each an outer and an inner loop without a fill, so what lies behind shows through.
// The second is red, 0.26 s further right and 0.06 s higher, and crosses over the first.
void Clips(cairo_t* cr, double cx, double cy, double s)
{
    for (int i = 0; i < 2; ++i) {
        const double x = cx - s * 0.16 + i * s * 0.26, y = cy - s * 0.06 * i;
        RoundedRect(cr, x - s * 0.12, y - s * 0.36, s * 0.24, s * 0.72, s * 0.12);
        Outline(cr, s * 0.07, i ? 0xFFD9534F : 0xFF8A9AAA);
        RoundedRect(cr, x - s * 0.06, y - s * 0.26, s * 0.12, s * 0.44, s * 0.06);
        Outline(cr, s * 0.05, i ? 0xFFD9534F : 0xFF8A9AAA);
    }
}

// Three notes painted from the rear: the last lies at cy + 0.08 s, the front one at cy - 0.12 s.
// The pale disc uses the same cy - 0.12 s and so sits in the middle of the front note.
void Money(cairo_t* cr, double cx, double cy, double s)
{
    for (int i = 2; i >= 0; --i) {
        const double y = cy - s * 0.12 + i * s * 0.1;
        FillRoundedRect(cr, cx - s * 0.44, y - s * 0.2, s * 0.88, s * 0.4, s * 0.05, Shade(0xFF5CB85C, 1 - i * 0.1));
        RoundedRect(cr, cx - s * 0.44, y - s * 0.2, s * 0.88, s * 0.4, s * 0.05);
        Outline(cr, s * 0.04, 0xFF2E6B2E);
    }
    Ellipsoid(cr, cx, cy - s * 0.12, s * 0.12, s * 0.12, 0xFFE8F5E0);
}

// The stages of an order, each its own colour and shape so that a player
// tells them apart at bubble size: a blue folder (0200), a green folder with
// a red approval seal (0300), a brown parcel tied with a red ribbon (0400).
const int kLastStage = 4;
// Shared by the overlay, the band and the sign, so a stage keeps its colour in all three.
const uint32_t kFolderBlue = 0xFF3C7DD9;
const uint32_t kFolderGreen = 0xFF3FA34D;
const uint32_t kParcel = 0xFFB5853D;

// The red seal with a white tick.
void Seal(cairo_t* cr, double cx, double cy, double r)
{
    // The circle's path is kept after the fill for the rim. The two strokes of the tick meet at
    // one point, where their round ends close the corner.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    SetColor(cr, palette::kRed);
    cairo_fill_preserve(cr);
    Outline(cr, r * 0.18, 0xFF8A1F1C);
    Line(cr, cx - r * 0.5, cy, cx - r * 0.1, cy + r * 0.4, r * 0.3, 0xFFFFFFFF);
    Line(cr, cx - r * 0.1, cy + r * 0.4, cx + r * 0.55, cy - r * 0.4, r * 0.3, 0xFFFFFFFF);
}

// A parcel's front of w x h at (x, y): the box, the ribbon across it and,
// when it is the whole parcel, a bow on top.
void ParcelFront(cairo_t* cr, double x, double y, double w, double h, bool bow)
{
    // The upright ribbon starts h * 0.18 above the front, the same figure the box gets as its
    // depth, so it runs on over the top. The bow reaches h * 0.38 above y, which a caller has to
    // leave free.
    ShadedBox(cr, x, y, w, h, h * 0.18, kParcel);
    Line(cr, x + w * 0.5, y - h * 0.18, x + w * 0.5, y + h, w * 0.12, palette::kRed);
    Line(cr, x, y + h * 0.5, x + w, y + h * 0.5, w * 0.1, palette::kRed);
    if (bow) {
        Ellipsoid(cr, x + w * 0.38, y - h * 0.26, w * 0.13, h * 0.12, palette::kRed);
        Ellipsoid(cr, x + w * 0.62, y - h * 0.26, w * 0.13, h * 0.12, palette::kRed);
    }
}

// A folder's front pocket of w x h at (x, y), its colour lit from the left.
void FolderPocket(cairo_t* cr, double x, double y, double w, double h, uint32_t colour)
{
    // The path is built a second time because the rim needs it again after the gradient fill. The
    // lower limit of 0.8 keeps thin lines visible: a band 5.72 high would otherwise get a rim of
    // 0.46.
    RoundedRect(cr, x, y, w, h, h * 0.16);
    FillWithGradient(cr, x, y, x + w, y + h, Shade(colour, 1.2), Shade(colour, 0.85));
    RoundedRect(cr, x, y, w, h, h * 0.16);
    Outline(cr, std::max(0.8, h * 0.08), Shade(colour, 0.55));
    // The pocket's lip.
    Line(cr, x + w * 0.1, y + h * 0.22, x + w * 0.9, y + h * 0.22, std::max(0.8, h * 0.07), Shade(colour, 1.45));
}

// A stage overlay around its product, which stays visible in front: the
// folder open behind it, or the parcel it sits in.
void StageOverlay(cairo_t* cr, int stage, double cx, double cy, double s)
{
    // Has to be painted before the product, which then lies on top of it. Stage 3 gives the green
    // folder with its seal, stage 4 the parcel without a bow, and other stages the blue folder.
    if (stage == 4) {
        ParcelFront(cr, cx - s * 0.44, cy - s * 0.2, s * 0.88, s * 0.6, false);
        return;
    }
    const uint32_t colour = stage == 3 ? kFolderGreen : kFolderBlue;
    // The tab goes first and reaches down to cy - 0.28 s. The folder's body begins at cy - 0.34 s
    // and covers the tab's lower edge, so the two look like one piece.
    FillRoundedRect(cr, cx - s * 0.46, cy - s * 0.42, s * 0.36, s * 0.14, s * 0.04, Shade(colour, 0.8));
    FillRoundedRect(cr, cx - s * 0.46, cy - s * 0.34, s * 0.92, s * 0.76, s * 0.06, colour);
    if (stage == 3)
        Seal(cr, cx + s * 0.3, cy + s * 0.26, s * 0.16);
}

// The stage's mark alone, as bubbles and hands draw it over the product of
// the order: a band along the bottom that leaves the product above it in
// sight, blue, green with a seal, or the parcel's brown with its ribbon.
void StageBand(cairo_t* cr, int stage, double cx, double cy, double s)
{
    // The band runs from cy + 0.24 s to cy + 0.5 s and so ends on the lower edge of the icon's
    // square. The upper 74 percent stay free for the product below it.
    const double top = cy + s * 0.24;
    const double height = s * 0.26;
    if (stage == 4) {
        // A depth of 0 keeps the box within the band. The ribbon sits right of the centre with a
        // loop of the bow 0.08 s to either side of it.
        ShadedBox(cr, cx - s * 0.48, top, s * 0.96, height, 0, kParcel);
        Line(cr, cx + s * 0.22, top, cx + s * 0.22, top + height, s * 0.09, palette::kRed);
        Ellipsoid(cr, cx + s * 0.14, top, s * 0.08, s * 0.06, palette::kRed);
        Ellipsoid(cr, cx + s * 0.3, top, s * 0.08, s * 0.06, palette::kRed);
        return;
    }
    FolderPocket(cr, cx - s * 0.48, top, s * 0.96, height, stage == 3 ? kFolderGreen : kFolderBlue);
    if (stage == 3)
        Seal(cr, cx + s * 0.34, top + height * 0.5, s * 0.14);
}

// The sign of a desk of a later stage (and the in-between product itself):
// the blue folder's pocket, the green one with its seal, or the parcel with
// its bow.
void StageSign(cairo_t* cr, int stage, double cx, double cy, double s)
{
    // The sign fills the lower half of the square, from cy + 0.02 s to cy + 0.44 s. The parcel
    // starts 0.04 s lower, since its bow rises about 0.14 s above its front.
    const double top = cy + s * 0.02;
    const double height = s * 0.42;
    if (stage == 4) {
        ParcelFront(cr, cx - s * 0.42, top + s * 0.04, s * 0.84, height - s * 0.04, true);
        return;
    }
    FolderPocket(cr, cx - s * 0.46, top, s * 0.92, height, stage == 3 ? kFolderGreen : kFolderBlue);
    if (stage == 3)
        Seal(cr, cx + s * 0.24, top + height * 0.56, s * 0.17);
}

// A head and shoulders for the client types on the bubbles.
void TypeBadge(cairo_t* cr, const Look& look, double cx, double cy, double s)
{
    // The figure is drawn at 1.9 times the badge's size with its anchor far below the square, and
    // the clip leaves the upper part of it. Save and restore keep that clip from cutting later
    // drawing.
    Pose pose;
    pose.mood = 1;
    cairo_save(cr);
    cairo_rectangle(cr, cx - s / 2, cy - s / 2, s, s);
    cairo_clip(cr);
    DrawPuppet(cr, cx, cy + s * 1.35, s * 1.9, look, pose);
    cairo_restore(cr);
}

// Workers sit at their desks in the br heading; their look by skin.
int WorkerVariant(const std::string& skin) { return skin.size() == 2 && skin[0] == 'w' ? (skin[1] - '1') & 3 : 0; }

// Part and skin choose the look, the clip's name chooses the pose. Move and idle are found
// anywhere in the name, so their "_full" forms match too; the other clips must match exactly, and
// an unknown one keeps the default pose.
void Walker(cairo_t* cr, const PartFrame& f)
{
    Pose pose;
    pose.heading = f.orientation.empty() ? "b" : f.orientation;
    Look look = staff::kBossMan;
    if (f.part == "boss")
        look = f.skin == "woman" ? staff::kBossWoman : staff::kBossMan;
    else if (f.part == "secretary")
        look = staff::kSecretary;
    else if (f.part == "engineer")
        look = staff::kEngineer;
    const std::string& a = f.clip;
    const double s = Swing(f);
    const bool full = a.find("_full") != std::string::npos;
    if (a.find("move") != std::string::npos) {
        // The arms swing against each other. The absolute cosine lifts the body twice a cycle: 2
        // at phase 0, 0 at 0.25 and 2 again at 0.5.
        pose.stride = s;
        pose.leftArm = 0.15 - 0.35 * s;
        pose.rightArm = 0.15 + 0.35 * s;
        pose.lift = std::fabs(std::cos(2 * kPi * Phase(f))) * 2;
    } else if (a.find("idle") != std::string::npos) {
        pose.leftArm = 0.15 + 0.05 * s;
        pose.rightArm = 0.15 - 0.05 * s;
        pose.lift = 0.6 + 0.6 * s;
    } else if (a == "boss_phone") {
        pose.rightArm = 2.6;
        pose.leftArm = 0.2 + 0.3 * std::fabs(s);
        // Changes every two frames: 0 and 1 are neutral, 2 and 3 smile, then it repeats.
        pose.mood = f.frame % 4 < 2 ? 0 : 1;
    } else if (a == "boss_conference" || a == "secretary_presentation") {
        pose.leftArm = 0.9 + 0.6 * s;
        pose.rightArm = 0.9 - 0.6 * s;
        pose.mood = 1;
    } else if (a == "boss_drink") {
        // Half a sine wave raises the arm once and lowers it again: 0.3 at the first frame, 2.5 at
        // phase 0.5. A full wave would also swing it backwards.
        pose.rightArm = 0.3 + 2.2 * std::sin(kPi * Phase(f));
        pose.mood = 1;
    } else if (a == "boss_reproach") {
        pose.rightArm = 1.8 + 0.5 * s;
        pose.leftArm = 0.1;
        pose.mood = -1;
    } else if (a == "engineer_repair") {
        pose.leftArm = 1.3 + 0.4 * s;
        pose.rightArm = 1.3 - 0.4 * s;
    }
    // Comes after the clip's own pose, as it raises what that pose has set. A move clip swings the
    // arms no higher than 0.5, so both then rest at 0.9 while the legs and the lift go on moving.
    if (full) {
        // Carrying: both arms forward.
        pose.leftArm = std::max(pose.leftArm, 0.9);
        pose.rightArm = std::max(pose.rightArm, 0.9);
    }
    DrawPuppet(cr, f.width / 2.0, 106, 100, look, pose);
    if (a == "boss_phone") {
        // The handset at the ear.
        FillRoundedRect(cr, f.width / 2.0 + 6, 12, 6, 14, 3, 0xFF1E2A3A);
    }
    // The swing that drives the arms also shifts the tool by up to 4 pixels, so the two keep time.
    // It is drawn after the figure and lies in front.
    if (a == "engineer_repair") {
        // A wrench in the raised hand.
        Line(cr, f.width / 2.0 + 10, 50 - 4 * s, f.width / 2.0 + 22, 40 - 4 * s, 3, 0xFF8A9AAA);
    }
}

// The tests build on one another: the first group sets the mood, later ones replace arms and lift.
// "scandal" takes its frown from the first and its raised arms from a later one. A clip that
// matches none gives a neutral figure that bobs gently.
void ClientFigure(cairo_t* cr, const PartFrame& f)
{
    Pose pose;
    const std::string& a = f.clip;
    const double s = Swing(f);
    pose.lift = 0.5 + 0.5 * s;
    if (a == "idle_green" || a == "patience_content" || a == "gratitude" || a == "presentation_reaction") {
        pose.mood = 1;
    } else if (a == "idle_red" || a == "patience_angry" || a == "scandal") {
        pose.mood = -1;
    }
    if (a == "idle_red")
        pose.leftArm = pose.rightArm = 0.6 + 0.2 * s;
    if (a == "idle_thinking")
        pose.rightArm = 2.4;
    if (a == "gratitude" || a == "presentation_reaction") {
        // One hop with raised arms: at phase 0.5 the arms reach 2.0 and the lift 3, and both sink
        // back towards the end of the clip.
        pose.leftArm = 0.6 + 1.4 * std::sin(kPi * Phase(f));
        pose.rightArm = pose.leftArm;
        pose.lift = 3 * std::sin(kPi * Phase(f));
    }
    if (a == "scandal" || a == "patience_angry") {
        pose.leftArm = 2.2 + 0.5 * s;
        pose.rightArm = 2.2 - 0.5 * s;
        pose.lift = 2 * std::fabs(s);
    }
    if (a == "drink_coffee")
        pose.rightArm = 0.3 + 2.2 * std::sin(kPi * Phase(f));
    const Look look = ClientLook(f.skin);
    if (look.IsNone())
        return;  // nor the cup without a figure to hold it
    DrawPuppet(cr, f.width / 2.0, 100, 96, look, pose);
    // The cup follows the same half wave as the arm: from 18 right of the centre at y 62 to 10
    // right at y 36 in mid-clip. Change the two together or the cup leaves the hand.
    if (a == "drink_coffee")
        Cylinder(cr, f.width / 2.0 + 18 - 8 * std::sin(kPi * Phase(f)), 62 - 26 * std::sin(kPi * Phase(f)), 4, 7, 0xFFFFFFFF);
}

// The worker behind the desk, always seated and turned to "br". The arms start at 0.45 and the
// clip changes what it needs; an unknown clip keeps them there and lets the body bob by half a
// pixel.
void SeatedWorker(cairo_t* cr, const PartFrame& f)
{
    Pose pose;
    pose.heading = "br";
    pose.seated = true;
    const std::string& a = f.clip;
    const double s = Swing(f);
    pose.leftArm = 0.45;
    pose.rightArm = 0.45;
    if (a == "work_action") {
        pose.leftArm = 0.6 + 0.25 * s;
        pose.rightArm = 0.6 - 0.25 * s;
        pose.lift = std::fabs(s);
    } else if (a == "idle_done") {
        // Frames 0-3 hold the product up, 4-7 hand it over.
        pose.rightArm = f.frame < 4 ? 2.8 : 1.6;
        pose.mood = 1;
    } else if (a == "idle_distracted") {
        pose.leftArm = 0.3;
        pose.rightArm = 2.4 + 0.2 * s;
        pose.lift = -2;
    } else if (a == "disruption_reaction" || a == "attention") {
        // Both clips share one start upwards and back. They differ in the face: "attention" stays
        // neutral, "disruption_reaction" frowns.
        pose.lift = 3 * std::sin(kPi * Phase(f));
        pose.mood = a == "attention" ? 0 : -1;
    } else if (a == "conference_reaction") {
        pose.leftArm = pose.rightArm = 1.2 + 1.2 * std::sin(kPi * Phase(f));
        pose.mood = 1;
    } else if (a == "disruptive_action") {
        pose.rightArm = 1.6 + 0.8 * s;
        pose.mood = 1;
    } else {
        pose.lift = 0.5 * s;
    }
    // The desk in front hides all but the head, shoulders and arms.
    DrawPuppet(cr, 40, 96, 86, staff::Worker(WorkerVariant(f.skin)), pose);
    // The limit of four frames is the one that holds the arm at 2.8 above. Both have to change
    // together, or the sheet floats without a hand.
    if (a == "idle_done" && f.frame < 4)
        Paper(cr, 60, 18, 14);
}

void Desk(cairo_t* cr, const PartFrame& f)
{
    // Walnut has its own brown; any other skin gets the light wood.
    const uint32_t wood = f.skin == "walnut" ? 0xFF6B4226 : 0xFFC49A6C;
    FloorShadow(cr, 52, 86, 50, 6);
    // Legs, then the top and front panel.
    ShadedBox(cr, 4, 52, 92, 36, 22, wood);
    FillRoundedRect(cr, 8, 58, 84, 4, 2, Shade(wood, 0.8));
    // A monitor facing the worker, papers and a mug.
    ShadedBox(cr, 64, 18, 28, 18, 4, 0xFF33393F);
    // The monitor's foot and the things on the desk are painted after the top, so they stand on
    // it.
    FillRoundedRect(cr, 76, 36, 4, 6, 1, 0xFF33393F);
    FillRoundedRect(cr, 12, 36, 18, 10, 1, palette::kCream);
    Cylinder(cr, 40, 38, 4, 6, palette::kRed);
}

// The panel across the desk's front that carries the trade's colour: drawn
// light, the game tints it (the rest of the desk keeps its own colours).
void DeskFront(cairo_t* cr, const PartFrame&)
{
    // Lies within the front of the desk's box, which spans x 4 to 96 and y 52 to 88; if the desk
    // moves, this panel has to move with it.
    FillRoundedRect(cr, 10, 60, 80, 22, 3, 0xFFF4F4F2);
    cairo_rectangle(cr, 10, 78, 80, 4);
    SetColor(cr, 0x30000000);
    cairo_fill(cr);
    // The half-pixel offset puts a line of width 1 exactly on one row or column of pixels; on
    // whole coordinates it would blur over two.
    RoundedRect(cr, 10.5, 60.5, 79, 21, 3);
    Outline(cr, 1, 0x60000000);
}

void Shelf(cairo_t* cr, const PartFrame& f)
{
    // Zero outside the hover clip. Within it the glow starts at 0.5 and swings between 0 and 1
    // over a cycle.
    const double glow = f.clip == "hover" ? 0.5 + 0.5 * Swing(f) : 0;
    FloorShadow(cr, 25, 70, 24, 3);
    ShadedBox(cr, 2, 8, 46, 64, 0, Shade(palette::kWood, 1 + 0.15 * glow));
    // The boards lie at y 24, 44 and 64. An item 16 high is centred 8 above its board and so
    // stands on it.
    for (int k = 0; k < 3; ++k) {
        const double y = 24 + k * 20;
        FillRoundedRect(cr, 4, y, 42, 3, 1, Shade(palette::kWood, 0.7));
        for (int i = 0; i < 2; ++i) {
            const double cx = 15 + i * 20, cy = y - 8;
            if (f.clip == "activation" && k == 0 && i == 0)
                continue;  // taken
            DrawItemIcon(cr, f.skin, cx, cy, 16);
        }
    }
    // Starts at (15, 16), the place the loop left empty: column 15, and 8 above the first board at
    // 24. It then climbs by up to 12 pixels.
    if (f.clip == "activation") {
        // The item rises off the shelf.
        DrawItemIcon(cr, f.skin, 15, 16 - 12 * Phase(f), 16);
    }
    // The rim is mixed from a fully transparent colour, so it fades in and out with the glow
    // instead of switching.
    if (glow > 0) {
        RoundedRect(cr, 1, 7, 48, 64, 4);
        Outline(cr, 2, Mix(0x00F2C230, palette::kYellow, glow));
    }
}

void Bin(cairo_t* cr, const PartFrame& f)
{
    const double glow = f.clip == "hover" ? 0.5 + 0.5 * Swing(f) : 0;
    FloorShadow(cr, 20, 40, 18, 3);
    Cylinder(cr, 20, 12, 15, 28, Shade(0xFF7A8A9A, 1 + 0.2 * glow));
    // On activation the crumpled paper drops from y 4 towards 14; otherwise one lies still at the
    // rim. Both are painted after the bin and so in front of it.
    if (f.clip == "activation") {
        Ellipsoid(cr, 20, 4 + 10 * Phase(f), 6, 5, 0xFFFFFFFF);
    } else {
        Ellipsoid(cr, 16, 10, 5, 4, 0xFFEEEEEE);
    }
}

void Checkmark(cairo_t* cr, const PartFrame& f)
{
    // One offset for all three points moves the tick as a whole. With half the stroke, 1.75, added
    // to the points, it stays between y 0.25 and 19.75.
    const double bob = 2 * Swing(f);
    cairo_move_to(cr, 3, 11 + bob);
    cairo_line_to(cr, 8, 16 + bob);
    cairo_line_to(cr, 17, 4 + bob);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    StrokeAccent(cr, 3.5);
}

// Also takes the part names the dispatcher does not know. For those no branch matches and the
// frame stays empty, as the hover light below colours just what is painted.
void Device(cairo_t* cr, const PartFrame& f)
{
    const std::string& p = f.part;
    const double glow = f.clip == "hover" ? 0.5 + 0.5 * Swing(f) : 0;
    const bool ready = f.clip == "ready";
    // Rises from 0 to 1 in mid-clip and falls back. It is 0 in the first frame of an activation
    // too, so what depends on act > 0 starts with the second.
    const double act = f.clip == "activation" ? std::sin(kPi * Phase(f)) : 0;
    // The lamp alternates between two greens while the device is ready and is grey in its other
    // clips.
    const uint32_t lamp = ready ? (f.frame % 2 ? palette::kGreen : Shade(palette::kGreen, 1.3)) : 0xFF556070;
    if (p == "safe") {
        FloorShadow(cr, 28, 54, 26, 4);
        ShadedBox(cr, 4, 14, 48, 42, 10, Shade(0xFF5A6470, 1 + 0.2 * glow));
        cairo_arc(cr, 24, 35, 9, 0, 2 * kPi);
        SetColor(cr, 0xFFC8CCD0);
        cairo_fill(cr);
        // The hand on the dial turns by up to 3 radians, a little under half a turn, and comes
        // back as act falls.
        Line(cr, 24, 35, 24 + 7 * std::cos(act * 3), 35 + 7 * std::sin(act * 3), 2, 0xFF1E2A3A);
        Ellipsoid(cr, 44, 20, 2.5, 2.5, lamp);
    } else if (p == "cupboard") {
        FloorShadow(cr, 35, 54, 34, 4);
        ShadedBox(cr, 2, 20, 66, 36, 12, Shade(palette::kWood, 1 + 0.2 * glow));
        Line(cr, 35, 24, 35, 54, 1.5, Shade(palette::kWood, 0.6));
        FillRoundedRect(cr, 29, 36, 3, 8, 1, palette::kYellow);
        FillRoundedRect(cr, 38, 36, 3, 8, 1, palette::kYellow);
        if (act > 0)
            FillRoundedRect(cr, 38, 24 - 6 * act, 28, 30, 2, Shade(palette::kWood, 0.7));
        Ellipsoid(cr, 60, 28, 2.5, 2.5, lamp);
    } else if (p == "coffeemachine") {
        ShadedBox(cr, 6, 8, 28, 36, 6, Shade(0xFF4A4A52, 1 + 0.2 * glow));
        FillRoundedRect(cr, 12, 24, 16, 12, 2, 0xFF1E1E22);
        Cylinder(cr, 20, 30, 5, 6, 0xFFFFFFFF);
        // Puffs of steam climb 6 pixels over the clip, both while the machine is used and while it
        // waits ready.
        if (act > 0 || ready)
            for (int i = 0; i < 3; ++i)
                Ellipsoid(cr, 16 + i * 4, 16 - 6 * Phase(f) - i * 2, 2, 3, 0x99FFFFFF);
        Ellipsoid(cr, 29, 14, 2.5, 2.5, lamp);
    } else if (p == "conference_place") {
        FloorShadow(cr, 50, 56, 46, 8);
        for (int i = 0; i < 3; ++i)
            Ellipsoid(cr, 18 + i * 32, 26, 9, 7, Shade(palette::kNavyLight, 1.2));
        // Cairo fixes path points when they are added, so the scale makes the circle an ellipse of
        // 44 by about 18.5. It is undone before the fill, which then works in plain frame
        // coordinates. The table covers the chairs drawn before it.
        cairo_save(cr);
        cairo_translate(cr, 50, 38);
        cairo_scale(cr, 1, 0.42);
        cairo_arc(cr, 0, 0, 44, 0, 2 * kPi);
        cairo_restore(cr);
        SetColor(cr, Shade(palette::kWood, 1.1 + 0.2 * glow));
        cairo_fill(cr);
        ShadedBox(cr, 46, 44, 8, 16, 0, Shade(palette::kWood, 0.7));
        for (int i = 0; i < 3; ++i)
            FillRoundedRect(cr, 28 + i * 16, 32 + (i % 2) * 4, 10, 7, 1, palette::kCream);
        if (act > 0 || ready)
            Star(cr, 80, 12, 6, 3, palette::kYellow);
        Ellipsoid(cr, 92, 30, 2.5, 2.5, lamp);
    } else if (p == "presentation_place") {
        FloorShadow(cr, 30, 82, 22, 4);
        Line(cr, 14, 80, 24, 30, 3, 0xFF5A6470);
        Line(cr, 46, 80, 36, 30, 3, 0xFF5A6470);
        FillRoundedRect(cr, 6, 6, 48, 44, 2, 0xFFFFFFFF);
        RoundedRect(cr, 6, 6, 48, 44, 2);
        Outline(cr, 1.5, Shade(0xFF5A6470, 1 + glow));
        const double heights[3] = {12, 22, 17};
        for (int i = 0; i < 3; ++i) {
            // The bars share the baseline at y 42. The factor stays between 0.6 and 1, so the
            // tallest is 13.2 to 22 pixels high and the chart never collapses.
            cairo_rectangle(cr, 14 + i * 11, 42 - heights[i] * (0.6 + 0.4 * (act > 0 ? act : 1)), 8, heights[i] * (0.6 + 0.4 * (act > 0 ? act : 1)));
            SetColor(cr, i == 1 ? palette::kGreen : 0xFF3C6FB0);
            cairo_fill(cr);
        }
        Ellipsoid(cr, 50, 12, 2.5, 2.5, lamp);
    } else if (p == "air_conditioner") {
        ShadedBox(cr, 2, 6, 66, 26, 6, Shade(0xFFE8ECEF, 1 - 0.1 * glow));
        for (int i = 0; i < 4; ++i)
            Line(cr, 8, 22 + i * 2.5, 48, 22 + i * 2.5, 1, 0xFF9AA6B0);
        // The lower ends of the three streams sway by 4 pixels while the upper ends stay at the
        // vent.
        if (act > 0 || ready)
            for (int i = 0; i < 3; ++i)
                Line(cr, 14 + i * 14, 34, 10 + i * 14 - 4 * Swing(f), 38, 1.5, 0x9973B3F2);
    } else if (p == "stereo_system") {
        FloorShadow(cr, 28, 46, 26, 3);
        ShadedBox(cr, 2, 14, 52, 34, 6, Shade(0xFF2A2F36, 1 + 0.3 * glow));
        for (int side = 0; side < 2; ++side) {
            // The cones pulse between radius 7 and 8 twice a cycle, because the absolute value
            // folds the negative half of the swing upwards.
            cairo_arc(cr, 12 + side * 32, 32, 7 + (act > 0 || ready ? std::fabs(Swing(f)) : 0), 0, 2 * kPi);
            SetColor(cr, 0xFF50565E);
            cairo_fill(cr);
        }
        FillRoundedRect(cr, 22, 20, 12, 6, 1, ready ? palette::kGreen : 0xFF73B3F2);
    }
    // ATOP colours only where something is already painted, so on an empty canvas the light takes
    // the shape of the device. The operator is set back to OVER at once, or later shapes could not
    // paint on empty ground.
    if (glow > 0) {
        cairo_rectangle(cr, 0, 0, f.width, f.height);
        SetColor(cr, Mix(0x00FFFFFF, 0x22FFF4DC, glow));
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void Signal(cairo_t* cr, const PartFrame& f)
{
    // Lit in the first frame of "ready" alone, which makes the clip blink; other clips show the
    // dark lamp.
    const bool lit = f.clip == "ready" && f.frame == 0;
    Ellipsoid(cr, 5, 5, 4.5, 4.5, lit ? palette::kRed : 0xFF4A3A3A);
    if (lit)
        Ellipsoid(cr, 4, 4, 1.5, 1.5, 0xFFFFD0D0);
}

void Phone(cairo_t* cr, const PartFrame& f)
{
    // Even frames sit 2 pixels left, odd ones 2 right; outside "ring" the phone stands still.
    const double shake = f.clip == "ring" ? (f.frame % 2 ? 2 : -2) : 0;
    cairo_save(cr);
    cairo_translate(cr, shake, 0);
    // The base with its dial, the handset resting across it.
    ShadedBox(cr, 7, 18, 26, 14, 7, palette::kRed);
    cairo_arc(cr, 20, 25, 4.5, 0, 2 * kPi);
    SetColor(cr, palette::kCream);
    cairo_fill(cr);
    // The size of the shake without its sign: the handset hops 2 pixels off the base in every
    // ringing frame and rests on it otherwise.
    const double up = std::fabs(shake);
    FillRoundedRect(cr, 9, 9 - up, 22, 5, 2.5, Shade(palette::kRed, 0.8));
    Ellipsoid(cr, 8, 11 - up, 5, 3.5, Shade(palette::kRed, 0.85));
    Ellipsoid(cr, 32, 11 - up, 5, 3.5, Shade(palette::kRed, 0.85));
    cairo_restore(cr);
    // Drawn after the restore, so the sound arcs stay in place while the phone shakes. Angles near
    // pi open the left one outwards, angles around 0 the right one; the radius changes between 4
    // and 6.
    if (f.clip == "ring") {
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, 20 + side * 14, 12, 4 + f.frame % 2 * 2, side < 0 ? 2.3 : -0.8, side < 0 ? 3.9 : 0.8);
            Outline(cr, 1.5, palette::kYellow);
        }
    }
}

void Door(cairo_t* cr, const PartFrame& f)
{
    // Counting from frame + 1 makes the last frame the finished state: four frames open by 0.25,
    // 0.5, 0.75 and 1, and closing ends at 0. Any other clip shows the door shut.
    double open = 0;
    if (f.clip == "open")
        open = double(f.frame + 1) / f.frames;
    else if (f.clip == "close")
        open = 1 - double(f.frame + 1) / f.frames;
    FillRoundedRect(cr, 0, 0, 70, 106, 3, palette::kCream);
    cairo_rectangle(cr, 6, 6, 58, 100);
    SetColor(cr, 0xFF2A2F36);
    cairo_fill(cr);
    // The leaf swings inwards: narrower as it opens.
    const double w = 58 * (1 - 0.8 * open);
    // The leaf shrinks from 58 to 11.6 pixels and uncovers the dark opening painted before it. The
    // handle is placed from the leaf's free edge and travels with it.
    ShadedBox(cr, 6, 6, w, 100, 0, Shade(palette::kWood, 1.05));
    FillRoundedRect(cr, 6 + w - 10, 56, 4, 10, 2, palette::kYellow);
    Text(cr, "WORKSHOP", 35, 24, 8, true, palette::kCream, true, 1.5);
}

void Window(cairo_t* cr, const PartFrame& f)
{
    // The evening colours are the default, which the part named plain "window" keeps; the morning
    // and day parts replace all three.
    uint32_t top = 0xFF1E2F4D, bottom = 0xFF8E5A7A, towers = 0xFF26334A;  // evening
    if (f.part == "window_morning") {
        top = 0xFFF2B48C;
        bottom = 0xFFFFE8C8;
        towers = 0xFF9A8AA0;
    } else if (f.part == "window_day") {
        top = 0xFF4F9BE8;
        bottom = 0xFFCCE6FF;
        towers = 0xFF7F9CB3;
    }
    FillRoundedRect(cr, 0, 0, 110, 100, 4, palette::kCream);
    cairo_rectangle(cr, 6, 6, 98, 88);
    FillWithGradient(cr, 0, 6, 0, 94, top, bottom);
    for (int i = 0; i < 6; ++i) {
        // The remainder gives an uneven skyline that is the same in every run: 24, 54, 44, 34, 24
        // and 54 pixels.
        const double bw = 14, bh = 24 + 10 * ((i * 7) % 4);
        cairo_rectangle(cr, 8 + i * 16, 94 - bh, bw, bh);
        SetColor(cr, towers);
        cairo_fill(cr);
        // Lit panes belong to the evening alone.
        if (f.part == "window")
            for (int k = 0; k < 3; ++k)
                FillRoundedRect(cr, 11 + i * 16 + (k % 2) * 5, 94 - bh + 5 + k * 7, 3, 3, 0.5, palette::kYellow);
    }
    // The glazing bars come last so that they cross in front of the sky and the towers.
    Line(cr, 55, 6, 55, 94, 4, palette::kCream);
    Line(cr, 6, 48, 104, 48, 3, palette::kCream);
}

// Still furnishings that ignore clip and frame number. The skin picks between two forms; a skin
// that is not named here gets the second one.
void Decor(cairo_t* cr, const PartFrame& f)
{
    if (f.part == "plant") {
        FloorShadow(cr, 20, 58, 16, 3);
        Cylinder(cr, 20, 40, 11, 18, 0xFFB5651D);
        if (f.skin == "palm") {
            for (int i = 0; i < 6; ++i) {
                // Six leaves fan out evenly around straight up, from -1.25 to 1.25 radians.
                const double a = -kPi / 2 + (i - 2.5) * 0.5;
                cairo_save(cr);
                cairo_translate(cr, 20, 24);
                cairo_rotate(cr, a);
                cairo_scale(cr, 1, 0.32);
                // The circle touches the origin, so after the turn and the flattening the leaf
                // grows out of the crown at (20, 24). The transform is undone before the fill, and
                // the trunk, painted last, covers the joint.
                cairo_arc(cr, 11, 0, 11, 0, 2 * kPi);
                cairo_restore(cr);
                SetColor(cr, Shade(0xFF3E8A3A, 0.85 + 0.05 * i));
                cairo_fill(cr);
            }
            Line(cr, 20, 40, 20, 24, 3, 0xFF8A5A2B);
        } else {
            // Three heights in turn, y 30, 25 and 20, keep the bush from looking like a row.
            for (int i = 0; i < 7; ++i)
                Ellipsoid(cr, 20 + (i - 3) * 4.5, 30 - (i % 3) * 5, 7, 10, Shade(palette::kPlant, 0.8 + 0.06 * i));
        }
    } else if (f.part == "wall_picture") {
        FillRoundedRect(cr, 0, 0, 70, 50, 2, 0xFF6B4226);
        cairo_rectangle(cr, 5, 5, 60, 40);
        if (f.skin == "sea") {
            FillWithGradient(cr, 0, 5, 0, 45, 0xFF9AD0F5, 0xFF2E7FB8);
            Ellipsoid(cr, 50, 14, 5, 5, palette::kYellow);
            // The water covers the lower part of the sky from y 30 down, and the sail's foot
            // stands on that same line.
            cairo_rectangle(cr, 5, 30, 60, 15);
            SetColor(cr, 0xFF1E5A8A);
            cairo_fill(cr);
            cairo_move_to(cr, 20, 30);
            cairo_line_to(cr, 28, 18);
            cairo_line_to(cr, 28, 30);
            cairo_close_path(cr);
            SetColor(cr, 0xFFFFFFFF);
            cairo_fill(cr);
        } else {
            FillWithGradient(cr, 0, 5, 0, 45, 0xFFF2B48C, 0xFF8E5A7A);
            for (int i = 0; i < 5; ++i) {
                // Roofs of 12, 18, 24, 30 and 12 pixels, all measured up from the lower edge of
                // the picture at y 45.
                const double bh = 12 + 6 * ((i * 5) % 4);
                cairo_rectangle(cr, 8 + i * 11, 45 - bh, 9, bh);
                SetColor(cr, 0xFF2E4670);
                cairo_fill(cr);
            }
        }
    } else if (f.part == "carpet") {
        // A flat woven runner, lit from the upper left, with a bordered edge.
        const uint32_t body = f.skin == "blue" ? 0xFF5A7FA8 : 0xFFA39C90;
        RoundedRect(cr, 4, 4, 472, 112, 18);
        FillWithGradient(cr, 4, 4, 476, 116, Shade(body, 1.1), Shade(body, 0.9));
        RoundedRect(cr, 14, 12, 452, 96, 12);
        Outline(cr, 4, Shade(body, 0.78));
        // The threads run from x 30 to 450 and y 22 to 98 and so stay inside the border, which
        // goes round from (14, 12) to (466, 108).
        for (int i = 0; i < 22; ++i)
            Line(cr, 30 + i * 20, 22, 30 + i * 20, 98, 1, Shade(body, 0.95));
    } else if (f.part == "secretary_desk") {
        FloorShadow(cr, 60, 66, 58, 6);
        ShadedBox(cr, 2, 30, 116, 40, 26, 0xFFC49A6C);
        ShadedBox(cr, 14, 8, 26, 16, 4, 0xFF33393F);
        FillRoundedRect(cr, 48, 16, 22, 10, 1, palette::kCream);
    } else if (f.part == "client_place") {
        // Back, seat, then the arms, so that the arms overlap the ends of both.
        if (f.skin == "sofa") {
            FloorShadow(cr, 24, 38, 22, 3);
            FillRoundedRect(cr, 2, 4, 44, 22, 8, Shade(0xFF8E3B5A, 0.9));
            FillRoundedRect(cr, 2, 18, 44, 18, 6, 0xFF8E3B5A);
            FillRoundedRect(cr, 0, 14, 8, 22, 4, Shade(0xFF8E3B5A, 0.8));
            FillRoundedRect(cr, 40, 14, 8, 22, 4, Shade(0xFF8E3B5A, 0.8));
        } else {
            FloorShadow(cr, 24, 38, 16, 3);
            Line(cr, 14, 22, 12, 38, 3, 0xFF5A6470);
            Line(cr, 34, 22, 36, 38, 3, 0xFF5A6470);
            Cylinder(cr, 24, 16, 16, 6, palette::kNavyLight);
        }
    }
}

// Signs and status marks. The part picks the kind, the clip mostly picks the picture in it, and
// the "spec" plate goes by its skin. A part that matches no branch draws nothing.
void Indicator(cairo_t* cr, const PartFrame& f)
{
    const std::string& p = f.part;
    const std::string& a = f.clip;
    if (p == "status_hp_back") {
        FillRoundedRect(cr, 0, 0, 14, 64, 4, 0xDD1E2F4D);
        RoundedRect(cr, 0.5, 0.5, 13, 63, 4);
        Outline(cr, 1, palette::kCream);
    } else if (p == "status_hp") {
        FillRoundedRect(cr, 0, 0, 10, 5, 1, palette::kGreen);
        Line(cr, 1, 1, 9, 1, 1, Shade(palette::kGreen, 1.3));
    } else if (p == "status_bubble") {
        const uint32_t body = a == "aggro" ? 0xFFFFD0C8 : 0xFFFFFFFF;
        const uint32_t rim = a == "aggro" ? palette::kRed : palette::kNavy;
        if (a == "cloud") {
            // The puffs overlap without a rim, as outlines would show inside the cloud. Two
            // smaller dots lead down to the left.
            for (int i = 0; i < 5; ++i)
                Ellipsoid(cr, 12 + i * 9, 16 + (i % 2) * 4, 11, 10, body);
            Ellipsoid(cr, 10, 36, 3, 3, body);
            Ellipsoid(cr, 5, 41, 2, 2, body);
        } else if (a == "aggro") {
            cairo_move_to(cr, 30, 1);
            // Sixteen points alternate between radius 21 and 14, which gives eight spikes. The
            // stretch by 1.35 and 0.85 makes the burst about 57 wide and 36 high.
            for (int i = 1; i < 16; ++i) {
                const double t = i * 2 * kPi / 16, r = i % 2 ? 14 : 21;
                cairo_line_to(cr, 30 + std::sin(t) * r * 1.35, 19 - std::cos(t) * r * 0.85);
            }
            cairo_close_path(cr);
            SetColor(cr, body);
            cairo_fill_preserve(cr);
            Outline(cr, 1.5, rim);
        } else {
            RoundedRect(cr, 2, 2, 56, 32, 10);
            SetColor(cr, body);
            cairo_fill_preserve(cr);
            Outline(cr, 1.5, rim);
            // The tail's path stays open: the fill closes it by itself, but the stroke leaves out
            // the upper side. As it starts at y 33, its fill also covers the bubble's rim there,
            // and tail and body become one shape.
            cairo_move_to(cr, 10, 33);
            cairo_line_to(cr, 6, 43);
            cairo_line_to(cr, 20, 33);
            SetColor(cr, body);
            cairo_fill_preserve(cr);
            Outline(cr, 1.5, rim);
            if (a == "multi_right") {
                Ellipsoid(cr, 50, 10, 6, 6, palette::kYellow);
                Text(cr, "+", 50, 14, 10, true, palette::kNavy, true);
            }
        }
    } else if (p == "status_type") {
        const double c = 14;
        if (a == "ready") {
            Ellipsoid(cr, c, c, 12, 12, palette::kGreen);
            cairo_move_to(cr, 8, 14);
            cairo_line_to(cr, 12, 19);
            cairo_line_to(cr, 20, 9);
            Outline(cr, 3, 0xFFFFFFFF);
        } else if (a == "scandal") {
            Ellipsoid(cr, c, c, 12, 12, palette::kRed);
            Text(cr, "!", c, 21, 18, true, 0xFFFFFFFF, true);
        } else if (a == "coffee") {
            Cylinder(cr, 12, 10, 8, 13, 0xFFFFFFFF);
            Ellipsoid(cr, 12, 10, 6, 2, 0xFF6B4226);
            cairo_arc(cr, 21, 16, 4, -1.2, 1.2);
            Outline(cr, 2, 0xFFC8CCD0);
        } else if (a == "sleep" || a == "snore") {
            Text(cr, "z", 8, 24, 12, true, palette::kNavyLight, true, 1);
            Text(cr, "Z", 18, 16, a == "snore" ? 18 : 14, true, palette::kNavyLight, true, 1);
        } else if (a.rfind("timer", 0) == 0) {
            // The last character is the step and has to be a digit from 0 to 4. The pie grows by a
            // fifth each time: "timer0" fills 72 degrees, "timer4" the whole circle. Steps 0 and 1
            // are green, 2 and 3 yellow, 4 red.
            const int step = a.back() - '0';
            Ellipsoid(cr, c, c, 12, 12, 0xFFFFFFFF);
            cairo_move_to(cr, c, c);
            cairo_arc(cr, c, c, 10, -kPi / 2, -kPi / 2 + 2 * kPi * (step + 1) / 5.0);
            cairo_close_path(cr);
            SetColor(cr, step < 2 ? palette::kGreen : step < 4 ? palette::kYellow : palette::kRed);
            cairo_fill(cr);
            cairo_arc(cr, c, c, 12, 0, 2 * kPi);
            Outline(cr, 1.5, palette::kNavy);
        } else {
            // A clip that names none of the symbols above is taken for a client type and shown as
            // a head.
            Ellipsoid(cr, c, c, 13, 13, palette::kCream);
            TypeBadge(cr, ClientLook(a), c, c, 24);
        }
    } else if (p == "status_production") {
        DrawItemIcon(cr, a, 12, 12, 22);
    } else if (p == "spec") {
        FillRoundedRect(cr, 1, 1, 22, 22, 4, palette::kNavy);
        RoundedRect(cr, 1.5, 1.5, 21, 21, 4);
        Outline(cr, 1, palette::kYellow);
        const std::string word = ProductOfPlate(f.skin);
        // A stage of 2 to 4 with variant 0, such as "0300", gets the large sign, since its icon
        // would be just a narrow band with nothing above it. Others, such as "0103", use the usual
        // icon.
        if (word[1] >= '2' && word[1] - '0' <= kLastStage && word[3] == '0')
            StageSign(cr, word[1] - '0', 12, 12, 17);
        else
            DrawItemIcon(cr, word, 12, 12, 17);
    }
}

// A worker at the mini bar: seen from behind on a stool, drinking (up) or
// dozing with the head on the counter (down).
void BarGuest(cairo_t* cr, const PartFrame& f)
{
    // Within the "a" clips, and again within the "b" clips, the four looks occur once each, so
    // guests of one set differ. A clip not listed here gets look 0.
    static const std::map<std::string, int> looks = {{"worker01a", 2}, {"worker02a", 0}, {"worker03a", 3},
                                                     {"worker04a", 1}, {"worker01b", 1}, {"worker02b", 2},
                                                     {"worker03b", 0}, {"worker04b", 3}};
    const auto found = looks.find(f.clip);
    Pose pose;
    pose.heading = "t";
    const Look& look = staff::Worker(found == looks.end() ? 0 : found->second);
    const bool up = f.part.find("_up") != std::string::npos;
    // The stool is painted first and the guest sits in front of it. Heights count from the frame's
    // lower edge, so frames of different height keep guest and stool together.
    Line(cr, f.width / 2.0, f.height - 22, f.width / 2.0, f.height - 2, 3, 0xFF5A6470);
    Cylinder(cr, f.width / 2.0, f.height - 26, 12, 4, palette::kRed);
    if (up) {
        // The absolute swing raises the arm from 1.2 to 2.1 and back twice a cycle, and the body
        // rises along with it.
        pose.rightArm = 1.2 + 0.9 * std::fabs(Swing(f));
        pose.lift = std::fabs(Swing(f));
        DrawPuppet(cr, f.width / 2.0, f.height + 8, 74, look, pose);
    } else {
        // The sleeper is drawn smaller, 60 instead of 74, and pushed down by 6, with both arms up
        // on the counter.
        pose.leftArm = pose.rightArm = 2.2;
        pose.lift = -6;
        DrawPuppet(cr, f.width / 2.0, f.height - 4, 60, look, pose);
        Text(cr, "z", f.width - 8.0, 12, 10, true, palette::kCream, true, 1);
    }
}

void MiniBar(cairo_t* cr, const PartFrame& f)
{
    FloorShadow(cr, 52, 68, 50, 4);
    ShadedBox(cr, 2, 34, 100, 34, 10, 0xFF6B4226);
    FillRoundedRect(cr, 2, 22, 100, 6, 3, 0xFFC8CCD0);
    const uint32_t bottles[5] = {palette::kGreen, 0xFF8E3B5A, palette::kYellow, 0xFF3C6FB0, palette::kRed};
    for (int i = 0; i < 5; ++i) {
        // In the active clip one bottle at a time hops 3 pixels, from left to right; frame 5
        // starts again with the first.
        const double lift = f.clip == "active" && i == f.frame % 5 ? 3 : 0;
        FillRoundedRect(cr, 10 + i * 18, 4 - lift, 8, 18, 3, bottles[i]);
        FillRoundedRect(cr, 12 + i * 18, 0 - lift, 4, 6, 1, Shade(bottles[i], 0.7));
    }
    Text(cr, "BAR", 52, 56, 10, true, palette::kYellow, true, 1);
}

} // namespace

// Takes a good's name or a four-character code whose second character is the stage and whose
// fourth is the variant: "0103" is the report alone, "0302" the poster on the green folder, "0400"
// the parcel's band, "0100" plain paper. An unknown word draws nothing.
void DrawItemIcon(cairo_t* cr, const std::string& word, double cx, double cy, double size)
{
    if (word == "paper")
        return Paper(cr, cx, cy, size);
    if (word == "ink")
        return Ink(cr, cx, cy, size);
    if (word == "clips")
        return Clips(cr, cx, cy, size);
    if (word == "money")
        return Money(cr, cx, cy, size);
    // The length is tested first, so the characters read below exist.
    if (word.size() == 4 && word[0] == '0') {
        const int stage = word[1] - '0';
        const int variant = word[3] - '0';
        // The stages are four: a later one has no mark drawn.
        if (stage > kLastStage)
            return;
        // Variant 0 stops here and leaves the rest of the square unpainted, so what the caller has
        // drawn before stays in sight above the band.
        if (stage >= 2 && variant == 0)
            return StageBand(cr, stage, cx, cy, size);
        if (stage >= 2)
            StageOverlay(cr, stage, cx, cy, size);
        // On a folder or parcel the product shrinks to 0.7 and moves left and down: at size 22 it
        // is 15.4 wide, 1.76 to the left and 1.32 lower. The overlay is already painted, so the
        // product lies in front.
        if (variant >= 1)
            Product(cr, variant, cx - (stage >= 2 ? size * 0.08 : 0), cy + (stage >= 2 ? size * 0.06 : 0),
                    stage >= 2 ? size * 0.7 : size);
        else if (stage < 2)
            Paper(cr, cx, cy, size);
    }
}

// Draws on a new canvas of exactly the frame's size and returns it as a picture; the drawing
// itself is the same as on a caller's context.
Picture DrawPartFrame(const PartFrame& f)
{
    Canvas canvas(f.width, f.height);
    DrawPartFrameOn(canvas.cr(), f);
    return canvas.Take();
}

// Draws into the caller's context with the frame's corner at its current origin, so the caller
// moves or scales the context beforehand.
void DrawPartFrameOn(cairo_t* cr, const PartFrame& f)
{
    // What the frame's canvas would cut, the context cuts too.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    // Names are compared whole, so "table" does not catch "table_front"; only the bar guests and
    // the status marks go by prefix. What is left falls to Device, so a new part needs its own
    // test above that last branch.
    const std::string& p = f.part;
    if (p == "boss" || p == "secretary" || p == "engineer")
        Walker(cr, f);
    else if (p == "client")
        ClientFigure(cr, f);
    else if (p == "worker_up")
        SeatedWorker(cr, f);
    else if (p == "table")
        Desk(cr, f);
    else if (p == "table_front")
        DeskFront(cr, f);
    else if (p == "shelving")
        Shelf(cr, f);
    else if (p == "trash_bin")
        Bin(cr, f);
    else if (p == "checkmark")
        Checkmark(cr, f);
    else if (p == "held_items")
        DrawItemIcon(cr, f.clip, f.width / 2.0, f.height / 2.0, f.height - 2);
    else if (p == "phone")
        Phone(cr, f);
    else if (p == "door")
        Door(cr, f);
    else if (p == "window" || p == "window_day" || p == "window_morning")
        Window(cr, f);
    else if (p == "air_conditioner_signal" || p == "stereo_system_signal")
        Signal(cr, f);
    else if (p == "mini_bar")
        MiniBar(cr, f);
    else if (p.rfind("minibar_pers", 0) == 0)
        BarGuest(cr, f);
    else if (p.rfind("status_", 0) == 0 || p == "spec")
        Indicator(cr, f);
    else if (p == "plant" || p == "wall_picture" || p == "carpet" || p == "secretary_desk" || p == "client_place")
        Decor(cr, f);
    else
        Device(cr, f);
    // Undoes the clip and whatever line width, cap, join or colour a routine has left set, so the
    // caller can draw the next frame from the state it had.
    cairo_restore(cr);
}

} // namespace contentgen
