#pragma once
#include <map>
#include <string>

namespace testsupport {

// The threads of this process by id, with the names the system lists for
// them (empty when /proc cannot be read).
std::map<long, std::string> ListThreads();

// A number field of a thread's status in /proc ("voluntary_ctxt_switches:",
// say), or -1 when the thread or the field is not there.
long ThreadStatusField(long tid, const std::string& field);

} // namespace testsupport
