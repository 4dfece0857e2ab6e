#pragma once
// SDL asks for the desktop's session bus as it starts. With none to be found,
// the bus library forks the whole program to run the bus launcher (which
// looks for a bus started with the X display, or starts one) and waits for
// that copy; where no launcher is installed the copy can only fail, and the
// start loses tens of milliseconds to it. Named "disabled:", an absent bus is
// known at once, to this program and to the programs it starts, which would
// have looked for one and failed the same way.
#include <functional>
#include <string>

namespace plat {

// Whether a session bus may be found: one named in the environment, one at
// the user's runtime folder, or a launcher the bus library would run (its own
// folder's, or one on the search path). lookup reads a variable (null when
// unset); socket and executable tell what is at a path.
struct SessionBusProbe {
    std::function<const char*(const char*)> lookup;
    std::function<bool(const std::string&)> socket;
    std::function<bool(const std::string&)> executable;
};
bool SessionBusReachable(const SessionBusProbe& probe);

// Names the session bus "disabled:" when none may be found. It changes the
// environment: called before the program starts any thread.
void DisableUnreachableSessionBus();

} // namespace plat
