// The step tables of the two teaching days.
#include "game/day/TutorialScript.h"
#include "game/world/OfficeObjectNames.h"

namespace {

using E = TutorialEvent;
using A = TutorialAction;
using namespace officenames;

// Day 1.
const TutorialStep kDayOne[] = {
    {E::None, 0, 0, 0, {A::PatienceFalls}, {},
     {kTable02a, kTable04a, kClientPlace03, kClientPlace04, kTrashBin, kShelving01}, {}},
    {E::ClientBroughtIn, 0, 1, 0, {A::ClientsSpawn}, {}, {}, {kClientPlace03}},
    {E::ClientPlaceClicked, 0, 0, 1, {A::ClicksDispatched}, {}, {}, {}},
    {E::BossReachedClient, 0, 2, 0, {}, {}, {}, {}},
    {E::ClientOrderedFew, 4, 3, 2, {}, {}, {}, {}},
    {E::None, 0, 4, 3, {}, {A::ClicksDispatched}, {kTable02a, kTable04a, kClientPlace03, kClientPlace04, kTrashBin},
     {kShelving01}},
    {E::BossTookFromShelving, 0, 5, 4, {}, {}, {kShelving01}, {kTable04a}},
    {E::WorkerStarted, 0, 6, 5, {}, {}, {kTable04a}, {}},
    {E::WorkerFinished, 0, 7, 6, {A::ClientsSpawn}, {}, {}, {kTable04a}},
    {E::TableClicked, 0, 8, 7, {}, {}, {kTable04a}, {kClientPlace03}},
    {E::ClientPlaceClicked, 0, 9, 8, {}, {A::ClientsSpawn}, {},
     {kTable02a, kTable04a, kTrashBin, kShelving01, kClientPlace03, kClientPlace04}},
    {E::ClientBroughtIn, 3, 0, 9, {}, {}, {}, {}},
    {E::None, 0.1f, 10, 0, {}, {}, {}, {kClientPlace04}},
    {E::ClientPlaceClicked, 1, 0, 10, {}, {}, {},
     {kTable02a, kTable04a, kClientPlace03, kClientPlace04, kTrashBin, kShelving01}},
    {E::None, 3, 11, 0, {}, {}, {}, {}},
    {E::None, 1, 0, 11, {}, {}, {}, {}},
    {E::ClientOrderedMany, 6, 12, 0, {}, {}, {}, {}},
    {E::None, 0, 0, 12, {}, {}, {}, {}},
    {E::None, 0, 0, 0, {}, {}, {}, {}},
};

// Day 2.
const TutorialStep kDayTwo[] = {
    {E::None, 0, 0, 0, {}, {},
     {kTable01a, kTable02a, kTable04a, kClientPlace03, kClientPlace04, kTrashBin, kShelving01, kDoor,
      kWorker01aSpec, kWorker02aSpec, kWorker04aSpec},
     {}},
    {E::ClientBroughtIn, 0, 16, 0, {A::ClientsSpawn, A::PatienceFalls}, {}, {}, {kClientPlace03}},
    {E::ClientPlaceClicked, 0, 0, 16, {}, {}, {}, {}},
    {E::BossReachedClient, 0, 2, 0, {}, {}, {}, {}},
    {E::ClientOrderedFew, 3, 13, 2, {}, {}, {kClientPlace03}, {}},
    {E::None, 0, 0, 13, {}, {}, {}, {kShelving01}},
    {E::BossTookFromShelving, 0, 0, 0, {}, {}, {kShelving01}, {kTable04a, kWorker04aSpec}},
    {E::WorkerStarted, 0, 6, 0, {}, {}, {kTable04a, kWorker04aSpec}, {}},
    {E::WorkerFinished, 0, 14, 6, {}, {}, {}, {kTable04a, kWorker04aSpec}},
    {E::TableClicked, 0, 0, 0, {}, {}, {kTable04a, kWorker04aSpec}, {kTable01a, kWorker01aSpec}},
    {E::TableClicked, 0, 0, 14, {}, {}, {}, {}},
    // The second desk at work has a "busy" hint of its own (17), beside it:
    // hint 6 stands beside the first desk.
    {E::WorkerStarted, 0, 17, 0, {}, {}, {kTable01a, kWorker01aSpec}, {}},
    {E::WorkerFinished, 0, 15, 17, {}, {}, {}, {kTable01a, kWorker01aSpec}},
    {E::TableClicked, 0, 0, 0, {}, {}, {kTable01a, kWorker01aSpec}, {kClientPlace03}},
    {E::ClientPlaceClicked, 0, 0, 15, {}, {A::ClientsSpawn, A::PatienceFalls}, {},
     {kTable01a, kTable02a, kTable04a, kClientPlace03, kClientPlace04, kTrashBin, kShelving01, kDoor,
      kWorker01aSpec, kWorker02aSpec, kWorker04aSpec}},
};

// Row 4 waits up to 4 seconds and then row 5 applies: a None row that should follow by itself
// needs a delay on the row before it, because the script raises None only from Start and at the
// end of a wait. PatienceFalls, forbidden in row 0, is permitted by no later row, so it stays
// forbidden until the script is reset.
static_assert(sizeof kDayOne / sizeof kDayOne[0] == 19, "day 1 has 19 steps");
// Row 14 permits again all the names row 0 forbids and both actions row 1 forbids, so nothing
// stays forbidden once the table is used up. A name newly added to a forbid list needs its permit
// in a later row too. Rows 9 and 10 both await TableClicked, and one event applies one row, so it
// takes two such events to pass them and hide hint 14.
static_assert(sizeof kDayTwo / sizeof kDayTwo[0] == 15, "day 2 has 15 steps");

} // namespace

// The tables are constants that live as long as the program, so the script can keep the pointer in
// mSteps without owning it. The count is written on every path and must not be null.
const TutorialStep* TutorialScript::StepsOf(int32_t level, int32_t* count)
{
    if (level == 1) {
        *count = int32_t(sizeof kDayOne / sizeof kDayOne[0]);
        return kDayOne;
    }
    if (level == 2) {
        *count = int32_t(sizeof kDayTwo / sizeof kDayTwo[0]);
        return kDayTwo;
    }
    *count = 0;
    // A null table keeps the script inactive: Start returns right after its Reset, and both
    // permission queries then answer true.
    return nullptr;
}
