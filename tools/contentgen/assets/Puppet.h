#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

// A jointed figure built from the art kit's shapes, posed per picture: arms
// swing at the shoulders, the head turns with the heading, the mouth shows
// the mood. Headings are the five drawn ones (t, tr, r, br, b); the mirrored
// ones reuse them flipped.
namespace contentgen {

// What a figure wears: the colours it is drawn in. A look without a suit
// colour is none, and nothing is drawn for it.
struct Look {
    uint32_t suit = 0;
    uint32_t hair = 0;
    uint32_t shirt = 0;
    bool longHair = false;
    bool tie = false;
    bool stockings = false;  // legs darker than the suit, under a skirt

    bool IsNone() const { return (suit >> 24) == 0; }
};

// The staff's looks; the clients' are their kinds' (ClientKinds.h).
namespace staff {
extern const Look kBossMan;
extern const Look kBossWoman;
extern const Look kSecretary;
extern const Look kEngineer;
// The workers' four looks by the number of their skin (w1 to w4 are 0 to 3):
// steady green, quick blue with a tie, calm brown, dreamy violet.
const Look& Worker(int variant);
} // namespace staff

struct Pose {
    std::string heading = "b";
    double leftArm = 0.15;  // radians from hanging down, outwards positive
    double rightArm = 0.15;
    int mood = 0;           // -1 unhappy, 0 calm, 1 happy
    double stride = 0;      // walking: -1..1, the left leg forward when positive
    double lift = 0;        // the whole figure raised (units of a 100-unit figure)
    bool seated = false;    // only the upper body, sitting behind a desk
};

// Draws the figure with its feet at (x, feetY); height is the full figure.
// A look that is none draws nothing.
void DrawPuppet(cairo_t* cr, double x, double feetY, double height, const Look& look, const Pose& pose);

} // namespace contentgen
