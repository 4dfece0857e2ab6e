#pragma once
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace plat {

// Where developer messages go (the debugger output of the system): standard
// error by default; a test can capture them instead. A program may keep a
// copy in a log file of its own.
class DebugSink {
public:
    ~DebugSink();
    void Write(const std::string& text);
    void StartCapture();
    std::string StopCapture();
    std::string Captured();

    // From now on every text is also appended to the file at path, made anew
    // (a file there before is kept as path + ".old"), until it holds about
    // limit bytes; the last line then says that the rest is left out. An
    // empty path, or a file that cannot be made, ends the copy.
    void CopyToFile(const std::string& path, size_t limit);

private:
    void AppendToFile(const std::string& text);

    std::mutex mLock;
    bool mCapturing = false;
    std::string mCaptured;
    FILE* mFile = nullptr;
    size_t mFileBytes = 0;
    size_t mFileLimit = 0;
};

void OutputDebugString(const std::string& text);

} // namespace plat
