/*
 * Checks for a session bus by looking only at variables and files, never by connecting.
 * SessionBusReachable stops at the first sign of one and reaches the system only through the
 * probe's three functions; DisableUnreachableSessionBus fills these with real calls and acts on
 * the answer.
 */
#include "platform/window/SessionBus.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Where the bus library itself was told its programs lie.
constexpr const char* kLibraryLauncher = "/usr/bin/dbus-launch";
// The search path an unset PATH stands for.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

} // namespace

bool SessionBusReachable(const SessionBusProbe& probe)
{
    const char* address = probe.lookup("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = probe.lookup("XDG_RUNTIME_DIR");
    if (runtime && *runtime && probe.socket(std::string(runtime) + "/bus"))
        return true;
    if (probe.executable(kLibraryLauncher))
        return true;
    const char* path = probe.lookup("PATH");
    const std::string folders = path ? path : kDefaultPath;
    // "/a::/b" is tried as "/a", "." and "/b"; an empty PATH still gives one entry, ".".
    for (size_t begin = 0;;) {
        const size_t end = folders.find(':', begin);
        std::string folder = folders.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (folder.empty())
            folder = "."; // an empty entry is the current folder
        if (probe.executable(folder + "/dbus-launch"))
            return true;
        if (end == std::string::npos)
            return false;
        // After a trailing colon, begin equals the length, where substr still gives an empty
        // string instead of throwing.
        begin = end + 1;
    }
}

void DisableUnreachableSessionBus()
{
    SessionBusProbe probe;
    probe.lookup = [](const char* name) { return std::getenv(name); };
    // A socket file left behind by a bus that has ended passes too.
    probe.socket = [](const std::string& path) {
        struct stat s;
        return stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode);
    };
    // Folders can carry the execute bit as well, hence the regular file test; stat follows links,
    // so a linked launcher counts.
    probe.executable = [](const std::string& path) {
        struct stat s;
        return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (!SessionBusReachable(probe))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace plat
