#pragma once
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace plat {

// Where the program's texts go. Two kinds:
// - the debugger output of the system (traces, statistics, focus changes):
//   the program's log while it keeps one (CopyToFile), else standard error,
//   where the developer who started it reads it; with ZELK_DEBUGGER_OUTPUT=1
//   in the environment it goes to standard error as well, as to an attached
//   debugger;
// - notices for the person who started the program (why it ends, a data file
//   it does without, a save that failed): standard error and the log.
// A test can capture both instead of standard error.
class DebugSink {
public:
    DebugSink();
    ~DebugSink();
    // The debugger output.
    void Write(const std::string& text);
    // A notice.
    void WriteNotice(const std::string& text);
    void StartCapture();
    std::string StopCapture();
    std::string Captured();

    // From now on every text is also appended to the file at path, made anew
    // (a file there before is kept as path + ".old"), until it holds about
    // limit bytes; the last line then says that the rest is left out. An
    // empty path, or a file that cannot be made, ends the copy.
    void CopyToFile(const std::string& path, size_t limit);
    // The log's path while one is kept, else empty.
    std::string LogFile();

private:
    void Put(const std::string& text, bool notice);
    void AppendToFile(const std::string& text);

    std::mutex mLock;
    bool mCapturing = false;
    bool mDebuggerOnTerminal = false;
    std::string mCaptured;
    FILE* mFile = nullptr;
    std::string mPath;
    size_t mFileBytes = 0;
    size_t mFileLimit = 0;
};

// The debugger output.
void OutputDebugString(const std::string& text);
// A notice for the person who started the program.
void OutputNotice(const std::string& text);

} // namespace plat
