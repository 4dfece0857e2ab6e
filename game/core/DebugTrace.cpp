/*
 * Formats printf-style text and passes it first to the optional hook, then to the debugger output
 * or, for problems, to the notice output. ReportFileProblem puts a locked set of file names in
 * front of this, so a file is told once until ForgetFileProblems empties the set.
 */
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

namespace {

std::string Format(const char* format, va_list args)
{
    // Measuring uses up an argument list, so the first pass runs on a copy and leaves args for the
    // second.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // One more than the text for vsnprintf's terminator: "abc" measures 3 and needs 4.
        std::vector<char> buffer(size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), size_t(length));
    }
    return line;
}

// Every text is a line of the log: a debugger-output line, or a notice that
// standard error shows as well.
void Emit(const char* format, va_list args, bool notice)
{
    if (!format)
        return;
    std::string line = Format(format, args);
    // The hook sees the text as formatted, before a line break is added.
    if (DebugTraceHook hook = gHook.load())
        hook(line);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    if (notice)
        plat::OutputNotice(line);
    else
        plat::OutputDebugString(line);
}

} // namespace

void DebugTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(format, args, false);
    va_end(args);
}

void ReportProblem(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(format, args, true);
    va_end(args);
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
        // Held for the set only, so a hook may itself report a file without deadlock. Upper-casing
        // makes names differing only in case count as one file.
        std::lock_guard<std::mutex> hold(gReportedLock);
        if (!Reported().insert(Zelk::StringToUpper(file)).second)
            return;
    }
    ReportProblem("%s: %s\n", file.c_str(), reason.c_str());
}

void ForgetFileProblems()
{
    std::lock_guard<std::mutex> hold(gReportedLock);
    Reported().clear();
}
