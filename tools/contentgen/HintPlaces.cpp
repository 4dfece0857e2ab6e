#include "HintPlaces.h"

namespace contentgen {

namespace {

// The places, from the office model's regions (OfficeModel.cpp):
// - a client at place n stands at x = 60 + 95 (n - 1) over the click region
//   x +- 30, y 470..580, its status bubble above its head up to y 435: the
//   box stands above the bubbles of places 3 and 4, clear of the trash bin
//   (x up to 110), pointing down at the client;
// - the desks table01a and table04a (x 150..250 and 510..610, y 175..265,
//   their workers and bubbles above them): the box stands on the floor
//   between them, below the row, its pointer at the corner nearest the desk;
// - shelving01 (x 150..200, y 80..152): the box stands to its right, below
//   the HUD's strip, pointing left;
// - hints that name nothing stand on the open floor in the middle.
constexpr int kClientsX = 112, kClientsY = 325;
constexpr int kTipClient03 = 274 - kClientsX, kTipClient04 = 360 - kClientsX;
constexpr int kDeskFourX = 248, kDeskOneX = 252, kDesksY = 268;
constexpr int kShelfX = 202, kShelfY = 46;
constexpr int kFloorX = 270, kFloorY = 301;

} // namespace

const std::vector<HintPlace>& HintPlaces()
{
    static const std::vector<HintPlace> places = {
        {1, {1}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        {2, {1, 2}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        {3, {1}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        {4, {1}, {"shelving01"}, kShelfX, kShelfY, "left", 0, 116 - kShelfY},
        {5, {1}, {"table04a"}, kDeskFourX, kDesksY, "up_right", kHintWidth, 0},
        {6, {1, 2}, {"table04a"}, kDeskFourX, kDesksY, "up_right", kHintWidth, 0},
        {7, {1}, {"table04a"}, kDeskFourX, kDesksY, "up_right", kHintWidth, 0},
        {8, {1}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        {9, {1}, {}, kFloorX, kFloorY, "", 0, 0},
        {10, {1}, {"client_place04"}, kClientsX, kClientsY, "down", kTipClient04, kHintHeight},
        {11, {1}, {}, kFloorX, kFloorY, "", 0, 0},
        // The client of two orders comes to the first free place, 3.
        {12, {1}, {"client_place03", "client_place04"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        {13, {2}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        // The half-made product is collected at table04a and taken to table01a.
        {14, {2}, {"table01a", "table04a"}, kDeskOneX, kDesksY, "up_left", 0, 0},
        {15, {2}, {"table01a", "client_place03"}, kDeskOneX, kDesksY, "up_left", 0, 0},
        {16, {2}, {"client_place03"}, kClientsX, kClientsY, "down", kTipClient03, kHintHeight},
        // The second desk at work on day 2: "The worker is busy" beside it.
        {17, {2}, {"table01a"}, kDeskOneX, kDesksY, "up_left", 0, 0},
    };
    return places;
}

} // namespace contentgen
