/*
 * Plays the crash windows without drawing them: Open prints a window and records it, and NextEvent
 * makes up what the user would do. The id of a window is its index in mWindows, so entries are
 * only flagged when hidden or destroyed and stay in place until Clear. NextEvent tries a queued
 * answer first, then a timer tick, then the last enabled button. The recorded windows and the
 * queued answers are shared by the methods under mLock.
 */
#include "platform/Platform.h"
#include "platform/crash/CrashSignals.h"
#include "platform/crash/CrashUi.h"
#include "platform/msgbox/MessageBoxes.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<CrashUi*> gCrashUi{nullptr};

} // namespace

// Lines may end in \n or \r\n; the result uses \r\n. Blank lines are dropped only before the first
// line kept; later ones count towards the eight.
std::wstring MessageBoxText(const std::wstring& header, const std::wstring& text)
{
    constexpr size_t kMaxLines = 8, kMaxColumns = 100;
    std::wstring out = header;
    size_t lines = 0, at = 0;
    while (at < text.size() && lines < kMaxLines) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        at = end + 1;
        if (line.empty() && lines == 0)
            continue;
        // A line of 120 characters becomes 97 plus the three dots, exactly kMaxColumns.
        if (line.size() > kMaxColumns)
            line = line.substr(0, kMaxColumns - 3) + L"...";
        // The first line kept is set off from the header by a blank line, the others follow
        // directly.
        out += (out.empty() ? L"" : lines == 0 ? L"\r\n\r\n" : L"\r\n") + line;
        ++lines;
    }
    // Text is left only when the line limit ended the loop. Eight lines with a final newline leave
    // at equal to the size, so no note is added.
    if (at < text.size())
        out += L"\r\n...\r\n" + CrashTextElsewhere();
    return out;
}

std::wstring CrashTextElsewhere()
{
    const std::string file = CrashReportFile();
    if (file.empty())
        return L"The whole report was written to standard error.";
    return L"The whole report was written to standard error and to " + Utf8ToWide(file) + L".";
}

CrashUi& GetCrashUi()
{
    static StandInCrashUi standIn;
    CrashUi* ui = gCrashUi.load();
    return ui ? *ui : standIn;
}

void SetCrashUi(CrashUi* ui) { gCrashUi.store(ui); }

// Takes no lock itself: callers already hold mLock, which is not recursive, and that also keeps
// mLogFile steady.
void StandInCrashUi::Write(const std::string& text)
{
    // Plain writes: the process may be in poor shape.
    ssize_t ignored = write(2, text.data(), text.size());
    (void)ignored;
    if (!mLogFile.empty()) {
        // Opened and closed for each text, so what was written reaches the system even if the
        // process dies right after.
        if (FILE* f = fopen(mLogFile.c_str(), "ab")) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
    }
}

int StandInCrashUi::Open(const CrashWindowDesc& desc)
{
    std::string out = "==== " + WideToUtf8(desc.title) + " ====\n";
    if (!desc.header.empty())
        out += WideToUtf8(desc.header) + "\n";
    if (!desc.text.empty())
        out += WideToUtf8(desc.text) + "\n";
    if (!desc.buttons.empty()) {
        out += "[";
        for (size_t i = 0; i < desc.buttons.size(); ++i) {
            // The separator closes one button and opens the next, giving for example "[Send
            // (disabled)] [Close Now]".
            out += (i ? "] [" : "") + WideToUtf8(desc.buttons[i].label);
            if (!desc.buttons[i].enabled)
                out += " (disabled)";
        }
        out += "]\n";
    }
    std::lock_guard<std::mutex> g(mLock);
    Write(out);
    mWindows.push_back({desc, false, false});
    return int(mWindows.size()) - 1;
}

bool StandInCrashUi::NextEvent(int window, CrashEvent& event)
{
    CrashWindowDesc desc;
    {
        std::lock_guard<std::mutex> g(mLock);
        if (window < 0 || size_t(window) >= mWindows.size() || mWindows[size_t(window)].destroyed)
            return false;
        // Copied so that the sleep and the message box below run without the lock. Taken anew on
        // each call, it includes texts changed by SetText.
        desc = mWindows[size_t(window)].desc;
        if (!mAnswers.empty()) {
            Answer a = mAnswers.front();
            mAnswers.pop_front();
            // A label that matches no enabled button, the empty one included, closes the window.
            event.kind = CrashEvent::Close;
            for (size_t i = 0; i < desc.buttons.size(); ++i) {
                if (desc.buttons[i].label == a.label && desc.buttons[i].enabled) {
                    event.kind = CrashEvent::Button;
                    event.index = int(i);
                }
            }
            // The comment replaces the field's text, where GetText finds it; an answer queued
            // without one empties the field.
            if (desc.editable)
                mWindows[size_t(window)].desc.text = a.comment;
            Write("> " + (event.kind == CrashEvent::Button ? WideToUtf8(a.label) : std::string("(closed)")) + "\n");
            return true;
        }
    }
    if (!desc.timers.empty()) {
        // Nothing scripted: time passes.
        const uint32_t shortest = *std::min_element(desc.timers.begin(), desc.timers.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(shortest));
        const uint64_t tick = ++mTicks;
        event.kind = CrashEvent::Timer;
        event.index = 0;
        // With periods 100 and 1000, every tenth tick reports index 1 and the others index 0.
        for (size_t i = 0; i < desc.timers.size(); ++i)
            if (desc.timers[i] != shortest && tick % std::max<uint32_t>(1, desc.timers[i] / shortest) == 0)
                event.index = int(i);
        return true;
    }
    // Stays -1 when no button is enabled; the event is then Close, with its index held at 0.
    int last = -1;
    for (size_t i = 0; i < desc.buttons.size(); ++i)
        if (desc.buttons[i].enabled)
            last = int(i);
    if (desc.buttons.size() == 1 && mUseMessageBox && Get().messageBoxes)
        Get().messageBoxes->ShowFromCrash(MessageBoxText(desc.header, desc.text), desc.title, MB_OK | MB_ICONERROR);
    event.kind = last >= 0 ? CrashEvent::Button : CrashEvent::Close;
    event.index = std::max(last, 0);
    return true;
}

// Changes the record only and prints nothing. An unknown id is ignored.
void StandInCrashUi::SetText(int window, const std::wstring& text)
{
    std::lock_guard<std::mutex> g(mLock);
    if (window >= 0 && size_t(window) < mWindows.size())
        mWindows[size_t(window)].desc.text = text;
}

// Works for hidden and destroyed windows too; an unknown id gives an empty text.
std::wstring StandInCrashUi::GetText(int window)
{
    std::lock_guard<std::mutex> g(mLock);
    return window >= 0 && size_t(window) < mWindows.size() ? mWindows[size_t(window)].desc.text : std::wstring();
}

// Only sets the flag: NextEvent goes on delivering events for a hidden window.
void StandInCrashUi::Hide(int window)
{
    std::lock_guard<std::mutex> g(mLock);
    if (window >= 0 && size_t(window) < mWindows.size())
        mWindows[size_t(window)].hidden = true;
}

// The entry stays so that the ids of other windows do not shift; NextEvent returns false for it
// from now on.
void StandInCrashUi::Destroy(int window)
{
    std::lock_guard<std::mutex> g(mLock);
    if (window >= 0 && size_t(window) < mWindows.size())
        mWindows[size_t(window)].destroyed = true;
}

// Answers belong to no window: whichever one asks next takes the oldest.
void StandInCrashUi::QueueAnswer(const std::wstring& label, const std::wstring& comment)
{
    std::lock_guard<std::mutex> g(mLock);
    mAnswers.push_back({label, comment});
}

void StandInCrashUi::SetLogFile(const std::string& path)
{
    std::lock_guard<std::mutex> g(mLock);
    mLogFile = path;
}

void StandInCrashUi::SetUseMessageBox(bool use)
{
    std::lock_guard<std::mutex> g(mLock);
    mUseMessageBox = use;
}

// Returns a copy, so the caller can read it without the lock while windows change.
std::vector<StandInCrashUi::Shown> StandInCrashUi::Windows()
{
    std::lock_guard<std::mutex> g(mLock);
    return mWindows;
}

// Ids start again from 0, so those handed out before must not be used. The log file and the
// message box setting are kept.
void StandInCrashUi::Clear()
{
    std::lock_guard<std::mutex> g(mLock);
    mWindows.clear();
    mAnswers.clear();
    mTicks = 0;
}

} // namespace plat
