// The game's icon: the boss in the portrait's pose on the office wall, framed
// as the game's panels are (navy with the yellow rim), drawn anew at every
// size a desktop shows, so the small ones stay sharp.
#include "assets/ArtKit.h"
#include "assets/Assets.h"
#include "assets/ImageFiles.h"
#include "assets/Puppet.h"

#include <cmath>

namespace contentgen {

namespace {

Picture GameIcon(int size)
{
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    const double rim = std::max(1.0, s / 16.0);
    FillRoundedRect(cr, 0, 0, s, s, s * 0.18, palette::kYellow);
    FillRoundedRect(cr, rim * 0.5, rim * 0.5, s - rim, s - rim, s * 0.16, palette::kNavy);
    cairo_save(cr);
    RoundedRect(cr, rim, rim, s - 2 * rim, s - 2 * rim, s * 0.14);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, s, s);
    FillWithGradient(cr, 0, 0, 0, s, Shade(palette::kWall, 1.2), palette::kWallDark);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_arc(cr, s * 0.35, s * 0.3, s * 0.45, 0, 2 * M_PI);
    cairo_fill(cr);
    Pose pose;
    pose.mood = 1;
    DrawPuppet(cr, s / 2.0, s * 1.72, s * 1.62, staff::kBossMan, pose);
    cairo_restore(cr);
    return c.Take();
}

} // namespace

std::vector<OutFile> DrawGameIcons()
{
    std::vector<OutFile> icons;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        icons.push_back({folder + "\\apps\\quillmore.png", EncodePng(GameIcon(size))});
    }
    return icons;
}

OutFile DrawWindowIcon() { return {"images\\window_icon.png", EncodePng(GameIcon(64))}; }

} // namespace contentgen
