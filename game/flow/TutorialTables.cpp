// The step tables of the two teaching days.
#include "game/flow/TutorialScript.h"

namespace {

// Day 1.
const TutorialStep kDayOne[] = {
    {0, 0, 0, 0, {1}, {}, {"table02a", "table04a", "client_place03", "client_place04", "trash_bin", "shelving01"}, {}},
    {1, 0, 1, 0, {2}, {}, {}, {"client_place03"}},
    {2, 0, 0, 1, {3}, {}, {}, {}},
    {3, 0, 2, 0, {}, {}, {}, {}},
    {4, 4, 3, 2, {}, {}, {}, {}},
    {0, 0, 4, 3, {}, {3}, {"table02a", "table04a", "client_place03", "client_place04", "trash_bin"}, {"shelving01"}},
    {5, 0, 5, 4, {}, {}, {"shelving01"}, {"table04a"}},
    {6, 0, 6, 5, {}, {}, {"table04a"}, {}},
    {7, 0, 7, 6, {2}, {}, {}, {"table04a"}},
    {8, 0, 8, 7, {}, {}, {"table04a"}, {"client_place03"}},
    {2, 0, 9, 8, {}, {2}, {}, {"table02a", "table04a", "trash_bin", "shelving01", "client_place03", "client_place04"}},
    {1, 3, 0, 9, {}, {}, {}, {}},
    {0, 0.1f, 10, 0, {}, {}, {}, {"client_place04"}},
    {2, 1, 0, 10, {}, {}, {}, {"table02a", "table04a", "client_place03", "client_place04", "trash_bin", "shelving01"}},
    {0, 3, 11, 0, {}, {}, {}, {}},
    {0, 1, 0, 11, {}, {}, {}, {}},
    {9, 6, 12, 0, {}, {}, {}, {}},
    {0, 0, 0, 12, {}, {}, {}, {}},
    {0, 0, 0, 0, {}, {}, {}, {}},
};

// Day 2.
const TutorialStep kDayTwo[] = {
    {0, 0, 0, 0, {}, {},
     {"table01a", "table02a", "table04a", "client_place03", "client_place04", "trash_bin", "shelving01", "door03",
      "worker01a_spec", "worker02a_spec", "worker04a_spec"},
     {}},
    {1, 0, 16, 0, {2, 1}, {}, {}, {"client_place03"}},
    {2, 0, 0, 16, {}, {}, {}, {}},
    {3, 0, 2, 0, {}, {}, {}, {}},
    {4, 3, 13, 2, {}, {}, {"client_place03"}, {}},
    {0, 0, 0, 13, {}, {}, {}, {"shelving01"}},
    {5, 0, 0, 0, {}, {}, {"shelving01"}, {"table04a", "worker04a_spec"}},
    {6, 0, 6, 0, {}, {}, {"table04a", "worker04a_spec"}, {}},
    {7, 0, 14, 6, {}, {}, {}, {"table04a", "worker04a_spec"}},
    {8, 0, 0, 0, {}, {}, {"table04a", "worker04a_spec"}, {"table01a", "worker01a_spec"}},
    {8, 0, 0, 14, {}, {}, {}, {}},
    // The second desk at work has a "busy" hint of its own (17), beside it:
    // hint 6 stands beside the first desk.
    {6, 0, 17, 0, {}, {}, {"table01a", "worker01a_spec"}, {}},
    {7, 0, 15, 17, {}, {}, {}, {"table01a", "worker01a_spec"}},
    {8, 0, 0, 0, {}, {}, {"table01a", "worker01a_spec"}, {"client_place03"}},
    {2, 0, 0, 15, {}, {2, 1}, {},
     {"table01a", "table02a", "table04a", "client_place03", "client_place04", "trash_bin", "shelving01", "door03",
      "worker01a_spec", "worker02a_spec", "worker04a_spec"}},
};

// Both tables end without a terminating row, so a reader depends on the count from StepsOf. The
// all-empty last row of day 1 is a step like the others and belongs to the 19. Adding or removing
// a row stops the build here until the number is changed to match.
static_assert(sizeof kDayOne / sizeof kDayOne[0] == 19, "day 1 has 19 steps");
// sizeof gives the row count only because kDayTwo is a real array in this scope; through the
// pointer that StepsOf returns, the same expression would measure a pointer.
static_assert(sizeof kDayTwo / sizeof kDayTwo[0] == 15, "day 2 has 15 steps");

} // namespace

// Levels count from 1. The result points into constant tables that live as long as the program, so
// the caller neither frees nor changes it. count is written on each path without a null check and
// must point to a valid integer.
const TutorialStep* TutorialScript::StepsOf(int32_t level, int32_t* count)
{
    if (level == 1) {
        *count = int32_t(sizeof kDayOne / sizeof kDayOne[0]);
        // The first of 19 consecutive steps; valid indices are 0 to 18.
        return kDayOne;
    }
    // Day 2 has its own table and its own length: *count becomes 15 here, so a count kept from
    // level 1 must not be reused.
    if (level == 2) {
        *count = int32_t(sizeof kDayTwo / sizeof kDayTwo[0]);
        return kDayTwo;
    }
    *count = 0;
    // A level without a table, including 0 and negative ones, gives null together with a count of
    // 0, so a loop bounded by the count never touches the pointer.
    return nullptr;
}
