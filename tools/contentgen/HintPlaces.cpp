#include "HintPlaces.h"

#include "game/world/OfficeObjectNames.h"

namespace contentgen {

namespace {

using namespace officenames;

// The places, from the office model's regions (OfficeModel.cpp). Each box
// lies nearer the object it names than any other object of its days:
// - a client at place n stands at x = 60 + 95 (n - 1) over the click region
//   x +- 30, y 470..580, its status bubble above its head up to y 435: the
//   box stands above the bubbles, its middle over the place it names, clear
//   of the trash bin (x up to 110), pointing down at the client;
// - the desks table01a and table04a (x 150..250 and 510..610, y 175..265,
//   their workers and bubbles above them) lie at the ends of the row: the
//   box stands on the floor right below the desk, out past the row's end,
//   so that no other desk is as near, pointing up at it;
// - shelving01 (x 150..200, y 80..152): the box stands to its right, below
//   the HUD's strip, pointing left;
// - hints that name nothing stand on the open floor in the middle.
constexpr int kClientsY = 325;
constexpr int kClient03X = 150, kClient04X = 200;
constexpr int kTipClient03 = 250 - kClient03X, kTipClient04 = 345 - kClient04X;
constexpr int kDeskOneX = 4, kDeskFourX = 480, kDesksY = 268;
constexpr int kTipDeskOne = 200 - kDeskOneX, kTipDeskFour = 560 - kDeskFourX;
constexpr int kShelfX = 202, kShelfY = 46;
constexpr int kFloorX = 270, kFloorY = 301;

} // namespace

const std::vector<HintPlace>& HintPlaces()
{
    static const std::vector<HintPlace> places = {
        {1, {1}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        {2, {1, 2}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        {3, {1}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        {4, {1}, {kShelving01}, kShelfX, kShelfY, "left", 0, 116 - kShelfY},
        {5, {1}, {kTable04a}, kDeskFourX, kDesksY, "up", kTipDeskFour, 0},
        {6, {1, 2}, {kTable04a}, kDeskFourX, kDesksY, "up", kTipDeskFour, 0},
        {7, {1}, {kTable04a}, kDeskFourX, kDesksY, "up", kTipDeskFour, 0},
        {8, {1}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        {9, {1}, {}, kFloorX, kFloorY, "", 0, 0},
        {10, {1}, {kClientPlace04}, kClient04X, kClientsY, "down", kTipClient04, kHintHeight},
        {11, {1}, {}, kFloorX, kFloorY, "", 0, 0},
        // The client of two orders comes to the first free place, 3.
        {12, {1}, {kClientPlace03, kClientPlace04}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        {13, {2}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        // The half-made product is collected at table04a and taken to table01a.
        {14, {2}, {kTable01a, kTable04a}, kDeskOneX, kDesksY, "up", kTipDeskOne, 0},
        {15, {2}, {kTable01a, kClientPlace03}, kDeskOneX, kDesksY, "up", kTipDeskOne, 0},
        {16, {2}, {kClientPlace03}, kClient03X, kClientsY, "down", kTipClient03, kHintHeight},
        // The second desk at work on day 2: "The worker is busy" beside it.
        {17, {2}, {kTable01a}, kDeskOneX, kDesksY, "up", kTipDeskOne, 0},
    };
    return places;
}

} // namespace contentgen
