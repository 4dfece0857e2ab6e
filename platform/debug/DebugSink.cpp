/*
 * Sends program texts to a log file, a capture buffer or standard error. The two free functions
 * pass text to the installed sink, or straight to standard error when there is none. Write and
 * WriteNotice meet in Put, which appends to the log first and then picks the other destination.
 * One mutex guards the file and capture state.
 */
#include "platform/debug/DebugSink.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
const char kLogFull[] = "(the log is full: further lines are left out)\n";
}

DebugSink::DebugSink()
{
    const char* attached = getenv("ZELK_DEBUGGER_OUTPUT");
    mDebuggerOnTerminal = attached && strcmp(attached, "1") == 0;
}

DebugSink::~DebugSink()
{
    if (mFile)
        fclose(mFile);
}

void DebugSink::CopyToFile(const std::string& path, size_t limit)
{
    std::lock_guard<std::mutex> g(mLock);
    if (mFile)
        fclose(mFile);
    mFile = nullptr;
    mPath.clear();
    mFileBytes = 0;
    mFileLimit = limit;
    if (path.empty())
        return;
    // Must come before fopen, whose "w" mode would empty the existing log.
    rename(path.c_str(), (path + ".old").c_str());
    mFile = fopen(path.c_str(), "we");
    if (mFile)
        mPath = path;
}

std::string DebugSink::LogFile()
{
    std::lock_guard<std::mutex> g(mLock);
    return mPath;
}

// Expects the caller to hold mLock, as Put does.
void DebugSink::AppendToFile(const std::string& text)
{
    if (!mFile || mFileBytes > mFileLimit)
        return;
    // Written at once, so a crash or a kill loses nothing written before;
    // the text that would go past the limit is replaced by the note.
    if (mFileBytes + text.size() <= mFileLimit) {
        mFileBytes += text.size();
        fwrite(text.data(), 1, text.size(), mFile);
    } else {
        // One past the limit marks the log as full, so the check at the top drops later texts.
        // With limit 100 and 90 bytes held, 10 more still fit, but 20 bring the note instead.
        mFileBytes = mFileLimit + 1;
        fputs(kLogFull, mFile);
    }
    fflush(mFile);
}

void DebugSink::Write(const std::string& text) { Put(text, false); }

void DebugSink::WriteNotice(const std::string& text) { Put(text, true); }

void DebugSink::Put(const std::string& text, bool notice)
{
    std::lock_guard<std::mutex> g(mLock);
    AppendToFile(text);
    // A capture replaces standard error only; the log has already received the text.
    if (mCapturing) {
        mCaptured += text;
        return;
    }
    if (notice || !mFile || mDebuggerOnTerminal)
        fwrite(text.data(), 1, text.size(), stderr);
}

void DebugSink::StartCapture()
{
    std::lock_guard<std::mutex> g(mLock);
    mCapturing = true;
    mCaptured.clear();
}

std::string DebugSink::StopCapture()
{
    std::lock_guard<std::mutex> g(mLock);
    mCapturing = false;
    return std::move(mCaptured);
}

std::string DebugSink::Captured()
{
    std::lock_guard<std::mutex> g(mLock);
    return mCaptured;
}

void OutputDebugString(const std::string& text)
{
    if (DebugSink* s = Get().debug)
        s->Write(text);
    else
        fwrite(text.data(), 1, text.size(), stderr);
}

void OutputNotice(const std::string& text)
{
    if (DebugSink* s = Get().debug)
        s->WriteNotice(text);
    else
        fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace plat
