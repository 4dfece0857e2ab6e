/*
 * Reads the kernel's counters for this process's threads, and the processor time of a process
 * given by id, from the text files under /proc. A switch rate takes two steps: the caller keeps a
 * map from SwitchesByName and later hands it to SwitchesPerSecondSince, which takes a fresh map
 * and divides the differences by the seconds between. Nothing is kept between calls, so the caller
 * holds the earlier map and measures the time.
 */
#include "ProcessThreads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace procstatus {

std::map<long, std::string> ListThreads()
{
    std::map<long, std::string> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (const dirent* e = readdir(dir)) {
        const long tid = std::atol(e->d_name);
        // The entries "." and ".." turn into 0 and are passed over here.
        if (tid <= 0)
            continue;
        // A thread that ends after it was listed has no file to open: it stays in the map with an
        // empty name.
        std::ifstream comm("/proc/self/task/" + std::string(e->d_name) + "/comm");
        std::string name;
        std::getline(comm, name);
        threads[tid] = name;
    }
    closedir(dir);
    return threads;
}

std::string ThreadStatusPath(long tid) { return "/proc/self/task/" + std::to_string(tid) + "/status"; }

bool StatusFields(const std::string& path, std::initializer_list<const char*> fields, long long& sum)
{
    sum = 0;
    bool found = false;
    std::ifstream status(path);
    // A field counts only at the start of a line, so "voluntary_ctxt_switches:" does not also take
    // in the "nonvoluntary_ctxt_switches:" line.
    for (std::string line; std::getline(status, line);)
        for (const char* field : fields)
            if (line.rfind(field, 0) == 0) {
                sum += std::strtoll(line.c_str() + std::strlen(field), nullptr, 10);
                found = true;
            }
    return found;
}

std::map<std::string, long long> SwitchesByName()
{
    std::map<std::string, long long> switches;
    for (const auto& [tid, name] : ListThreads()) {
        long long n = 0;
        if (StatusFields(ThreadStatusPath(tid), {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}, n))
            switches[name] += n;
    }
    return switches;
}

std::string SwitchesPerSecondSince(const std::map<std::string, long long>& from, double seconds, double* all)
{
    std::string each;
    long long sum = 0;
    for (const auto& [name, count] : SwitchesByName()) {
        auto before = from.find(name);
        // A name that from does not hold counts from 0. With 100 before, 250 now and 10 seconds
        // between, the name gets 15.0.
        const long long n = count - (before != from.end() ? before->second : 0);
        sum += n;
        std::string word = name;
        std::replace(word.begin(), word.end(), ' ', '_');
        char text[96];
        std::snprintf(text, sizeof text, " %s=%.1f", word.c_str(), double(n) / seconds);
        each += text;
    }
    *all = double(sum) / seconds;
    return each;
}

} // namespace procstatus

namespace procstatus {

double ProcessSeconds(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The name, in parentheses, may hold spaces: the fields are counted from
    // its end, the state (the third field) first. utime and stime are the
    // 14th and 15th.
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int n = 3; n <= 15 && (fields >> field); ++n) {
        if (n == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (n == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    // A line that ends before the 15th field leaves the stream failed, which gives -1 rather than
    // too small a time. At 100 ticks a second, 250 user and 50 system ticks make 3.0 seconds.
    return ticks > 0 && fields ? double(user + system) / double(ticks) : -1;
}

long XServerPid()
{
    const char* pid = std::getenv("ZELK_XSERVER_PID");
    return pid ? std::atol(pid) : 0;
}

} // namespace procstatus
