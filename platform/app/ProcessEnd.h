#pragma once
#include <chrono>

namespace plat {

// How a fatal end leaves the process. By default the run-time library's exit.
// The real platform installs its own: the code goes to the process's first
// thread, which stops the event pump, leaves SDL and ends the process there,
// so nothing is torn down under a live event loop.
using ProcessEnder = void (*)(int code);

// Ends the process with code; the end's deadline (ArmEndDeadline) is armed
// first, so the process is gone within kEndBound whatever the ender's way
// out does.
[[noreturn]] void EndProcess(int code);
// Null puts the run-time library's exit back.
void SetProcessEnder(ProcessEnder ender);

// How long the rest of an end may take once the program has decided to end
// and saved what it saves: closing the windows, leaving SDL (which joins
// threads of its own), the static objects' destructors.
constexpr std::chrono::milliseconds kEndBound{5000};

// The last resort of an end: from now on the process is gone within `within`.
// Should the orderly end not have ended it by then (a library's shutdown that
// waits forever), a thread of this module ends it with _exit(code), after a
// line on standard error. The first code armed is the one the process ends
// with; a later call can only bring the time nearer. Any thread.
void ArmEndDeadline(int code, std::chrono::milliseconds within = kEndBound);

// For the tests of ends, ZELK_TEST_END holds words separated by commas:
//   block-STEP    the end's step STEP blocks for ever (EndStep): "windows"
//                 (closing the windows), "sdl" (leaving SDL)
//   nodeadline    no deadline is armed: an end that blocks hangs
//   lateinstance  the single instance is given up only by the process's own
//                 end, not when the program decides to end
// Whether the word is there (read once).
bool EndTestFault(const char* word);
// Called before each step of an end named in EndTestFault's list: blocks for
// ever when the test asks it to.
void EndStep(const char* step);

} // namespace plat
