#pragma once
// What the office tells the teaching rules and asks of them. The numbers are
// the ids of the teaching days' step tables.
#include <cstdint>

// A game event that may apply the current step.
enum class TutorialEvent : int32_t {
    None = 0,                 // no game event: a step that needs none
    ClientBroughtIn = 1,      // a client was brought in
    ClientPlaceClicked = 2,   // a client place was clicked whose client shows its status
    BossReachedClient = 3,    // the boss reached a waiting client
    ClientOrderedFew = 4,     // a client chose its orders and has fewer than two
    BossTookFromShelving = 5, // the boss took an item from a shelving
    WorkerStarted = 6,        // a worker started working
    WorkerFinished = 7,       // a worker finished its work
    TableClicked = 8,         // a table was clicked
    ClientOrderedMany = 9,    // a client chose its orders and has two or more
};

// A game action a step may forbid.
enum class TutorialAction : int32_t {
    None = 0,             // an empty slot of a step
    PatienceFalls = 1,    // client patience falls
    ClientsSpawn = 2,     // clients come (career)
    ClicksDispatched = 3, // queued clicks are handed out
};
