#pragma once
// What /proc tells of this process's threads: their names, and the numbers
// of their status files (context switches, resident memory). The play-cost
// program and the tests that count a thread's wakes read them alike.
#include <initializer_list>
#include <map>
#include <string>

namespace procstatus {

// The threads of this process by id, with the names the system lists for
// them (empty when /proc cannot be read).
std::map<long, std::string> ListThreads();

// The status file of one thread of this process.
std::string ThreadStatusPath(long tid);

// The sum of the numbers of these fields of a status file of /proc
// ("voluntary_ctxt_switches:", "VmRSS:"); false, with a sum of 0, when the
// file cannot be read or holds none of them.
bool StatusFields(const std::string& path, std::initializer_list<const char*> fields, long long& sum);

// How often each thread of this process was put back on a processor so far
// (each wake-up after a wait or sleep, and each preemption): its context
// switches, summed by the thread's name.
std::map<std::string, long long> SwitchesByName();

// The switches a second of every thread name since from (SwitchesByName
// then, seconds ago) as " name=n.n" each, a space in a name written "_";
// all: those of every thread a second.
std::string SwitchesPerSecondSince(const std::map<std::string, long long>& from, double seconds, double* all);

} // namespace procstatus

namespace procstatus {

// The processor time (user and system, in seconds) another process has
// used so far, from its /proc stat file; -1 when it cannot be read.
double ProcessSeconds(long pid);

// The X server's process, as the virtual server's script names it
// (ZELK_XSERVER_PID); 0 when none is named.
long XServerPid();

} // namespace procstatus
