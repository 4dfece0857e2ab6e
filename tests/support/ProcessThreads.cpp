/*
 * Reads this process's threads from /proc: one function lists their ids and names, the other picks
 * one number out of a thread's status file.
 */
#include "ProcessThreads.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>

namespace testsupport {

std::map<long, std::string> ListThreads()
{
    std::map<long, std::string> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (const dirent* e = readdir(dir)) {
        // atol gives 0 for "." and "..", so the test below drops them.
        const long tid = std::atol(e->d_name);
        if (tid <= 0)
            continue;
        std::ifstream comm("/proc/self/task/" + std::string(e->d_name) + "/comm");
        std::string name;
        std::getline(comm, name);
        threads[tid] = name;
    }
    closedir(dir);
    return threads;
}

long ThreadStatusField(long tid, const std::string& field)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    // The field must include its colon, since only the line's start is compared; atol skips the
    // blanks before the number.
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

} // namespace testsupport
