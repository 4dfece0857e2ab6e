/*
 * Keeps a table of live allocations keyed by address and prints what is left in it. AddTrack and
 * RemoveTrack keep the table current, and WriteReport lists it in address order with a total. The
 * destructor writes the report by itself once SetReportAtExit has asked for it.
 */
#include "framework/app/LeakTracker.h"
#include "framework/base/StringUtil.h"
#include "platform/debug/DebugSink.h"

#include <cstdio>
#include <ctime>

namespace Zelk {

LeakTracker::LeakTracker() { mActive = true; }

LeakTracker::~LeakTracker()
{
    // Must come before mActive is cleared, because WriteReport returns at once when the tracker is
    // not active.
    if (mReportAtExit)
        WriteReport();
    mActive = false;
}

LeakTracker& LeakTracker::Get()
{
    static LeakTracker tracker;
    return tracker;
}

void LeakTracker::AddTrack(const void* address, int32_t size, const char* file, int32_t line)
{
    CritSectGuard guard(mLock);
    // Tracking an address again replaces its older entry. A null file becomes "", since a
    // std::string cannot be built from null.
    mEntries[reinterpret_cast<uintptr_t>(address)] = Entry{size, file ? file : "", line};
}

void LeakTracker::RemoveTrack(const void* address)
{
    CritSectGuard guard(mLock);
    mEntries.erase(reinterpret_cast<uintptr_t>(address));
}

size_t LeakTracker::Count()
{
    CritSectGuard guard(mLock);
    return mEntries.size();
}

void LeakTracker::WriteReport(const std::string& path)
{
    if (!mActive)
        return;
    CritSectGuard guard(mLock);
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return;

    auto both = [f](const std::string& text) {
        fputs(text.c_str(), f);
        plat::OutputDebugString(text);
    };

    time_t now = time(nullptr);
    tm local;
    char stamp[64] = "";
    // asctime_r ends its text with a newline, so a blank line follows the header.
    if (localtime_r(&now, &local))
        asctime_r(&local, stamp);
    std::string header = StrFormat("Memory Leak Report for %s\n", stamp);
    fputs(header.c_str(), f);
    plat::OutputDebugString("\n" + header);

    int64_t total = 0;
    for (const auto& [address, e] : mEntries) {
        both(StrFormat("%s(%d) : Leak %d byte%s\n", e.file.c_str(), e.line, e.size, e.size < 2 ? "" : "s"));
        total += e.size;
    }
    both("-----------------------------------------------------------\n");
    // Whole kilobytes, rounded down: 1536 bytes show as 1KB.
    both(StrFormat("Total Unfreed: %lld bytes (%lldKB)\n\n", (long long)total, (long long)(total / 1024)));
    fclose(f);
}

} // namespace Zelk
