/*
 * Checks when a session bus counts as reachable and what happens to the process's environment when
 * it doesn't. The first test answers the probe's questions from an in-memory desktop, so its
 * results don't depend on the machine. The second works on real environment variables and the real
 * file system, so it puts back each variable it changes and skips where a launcher is installed.
 */
#include "platform/window/SessionBus.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

using namespace plat;

namespace {

// A desktop made of variables, sockets and programs.
struct Desktop {
    std::map<std::string, std::string> variables;
    std::set<std::string> sockets;
    std::set<std::string> programs;

    // The probe's callbacks read this object's own containers, and the pointers lookup returns
    // stay valid because nothing changes the map during the call. An absent name gives null, as
    // getenv does, which keeps it distinct from an empty value.
    bool Reachable() const
    {
        SessionBusProbe probe;
        probe.lookup = [this](const char* name) -> const char* {
            auto it = variables.find(name);
            return it == variables.end() ? nullptr : it->second.c_str();
        };
        probe.socket = [this](const std::string& path) { return sockets.count(path) != 0; };
        probe.executable = [this](const std::string& path) { return programs.count(path) != 0; };
        return SessionBusReachable(probe);
    }
};

// A variable set for the life of the object, then put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : mName(name)
    {
        // Copied before the change below, since setenv or unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    // Empty when the variable wasn't set at all, so the destructor unsets it and doesn't leave it
    // as an empty string.
    std::optional<std::string> mOld;
};

} // namespace

TEST(SessionBus, IsReachableThroughAnAddressASocketOrALauncherOnly)
{
    const std::string path = "/opt/tools:/usr/local/bin";
    // Each desktop lists its variables, then sockets, then programs. /usr/bin isn't on the path
    // used here, so the third case passes only if that launcher is looked for on its own.
    struct Case {
        const char* what;
        Desktop desktop;
        bool reachable;
    } cases[] = {
        {"an address", {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/bus"}, {"PATH", path}}, {}, {}}, true},
        {"the runtime folder's bus", {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"PATH", path}}, {"/run/user/7/bus"}, {}},
         true},
        {"the library's own launcher", {{{"PATH", path}}, {}, {"/usr/bin/dbus-launch"}}, true},
        {"a launcher on the path", {{{"PATH", path}}, {}, {"/usr/local/bin/dbus-launch"}}, true},
        {"a launcher in the current folder, an empty entry", {{{"PATH", "/opt/tools::/sbin"}}, {}, {"./dbus-launch"}},
         true},
        {"a launcher on the path an unset PATH stands for", {{}, {}, {"/bin/dbus-launch"}}, true},
        {"nothing", {{{"PATH", path}}, {}, {}}, false},
        {"an empty address and a runtime folder without a bus",
         {{{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/run/user/7"}, {"PATH", path}}, {"/run/user/7/other"},
          {"/opt/tools/other-launch"}},
         false},
        {"a bus socket with no runtime folder named", {{{"PATH", path}}, {"/bus"}, {}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.desktop.Reachable(), c.reachable) << c.what;
}

TEST(SessionBus, AnUnreachableBusIsNamedDisabledAndAnyOtherLeftAlone)
{
    struct stat s;
    if (stat("/usr/bin/dbus-launch", &s) == 0)
        GTEST_SKIP() << "this machine has the bus launcher: a bus is always reachable here";
    // One empty folder serves as both PATH and runtime folder, so neither a launcher nor a bus
    // socket can be found there. It is declared first and so outlives the variables that name it.
    testsupport::TempDir empty;
    ScopedVariable path("PATH", empty.Path().c_str());
    ScopedVariable runtime("XDG_RUNTIME_DIR", empty.Path().c_str());
    {
        // An address that is already set must stay as it is, even if no bus answers there.
        ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/7/bus");
        DisableUnreachableSessionBus();
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/7/bus");
    }
    // Unset for the last check; the destructor later restores the value from before the test,
    // overwriting the one written by the call below.
    ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", nullptr);
    DisableUnreachableSessionBus();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
}
