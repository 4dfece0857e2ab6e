#pragma once
#include <string>
#include <vector>

namespace contentgen {

// Where a teaching hint of the HUD ("tutorial<id>") stands in the 800 x 600
// scene and what it points at. A hint's box lies beside the objects it
// names, never over their click regions, and a pointer drawn inside the box
// touches the box's edge where the object is.
struct HintPlace {
    int id;
    // The teaching days (career levels) whose tutorial shows it.
    std::vector<int> days;
    // The objects it names: the one its text speaks of (its pointer's), then
    // those the player clicks while it shows.
    std::vector<std::string> names;
    int x, y;  // the box, kHintWidth x kHintHeight
    // "" (none), "up", "down", "left", "up_left" or "up_right": the way the
    // pointer points out of the box.
    std::string pointer;
    // The pointer's tip on the box's edge, in the box.
    int tipX, tipY;
};

constexpr int kHintWidth = 260;
constexpr int kHintHeight = 110;

// Every hint the two teaching days show, by id.
const std::vector<HintPlace>& HintPlaces();

} // namespace contentgen
