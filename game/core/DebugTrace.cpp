#include "game/core/DebugTrace.h"

#include "framework/base/StringUtil.h"
#include "platform/debug/DebugSink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace {
std::atomic<DebugTraceHook> gHook{nullptr};
}

void SetDebugTraceHook(DebugTraceHook hook) { gHook.store(hook); }

void DebugTrace(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), size_t(length));
    }
    va_end(args);
    if (DebugTraceHook hook = gHook.load())
        hook(line);
    // Every trace is a line of the log.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    plat::OutputDebugString(line);
}

namespace {

std::mutex gReportedLock;
std::set<std::string>& Reported()
{
    static std::set<std::string> files;
    return files;
}

} // namespace

void ReportFileProblem(const std::string& file, const std::string& reason)
{
    {
        std::lock_guard<std::mutex> hold(gReportedLock);
        if (!Reported().insert(Zelk::StringToUpper(file)).second)
            return;
    }
    DebugTrace("%s: %s\n", file.c_str(), reason.c_str());
}

void ForgetFileProblems()
{
    std::lock_guard<std::mutex> hold(gReportedLock);
    Reported().clear();
}
