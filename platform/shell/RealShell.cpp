/*
 * Connects the shell interface to xdg-open and SDL. Execute leaves the decisions to
 * ExecuteOnDesktop and lends it OpenUrl for whatever is not a program. Clipboard calls are sent to
 * the window system's event thread and bring their result back through captured locals.
 */
#include "platform/shell/RealShell.h"
#include "platform/crash/ThreadStart.h"
#include "platform/shell/ShellExecute.h"

#include "platform/text/Utf8.h"
#include "platform/window/RealWindowSystem.h"

#include <SDL.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace plat {

bool RealShell::OpenUrl(const std::string& url)
{
    // The address is one argument of xdg-open: no shell sees it.
    std::string program = "xdg-open";
    // The argument array takes pointers to writable characters, hence local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // What this program ignores, the opener gets as the system gives it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Without this flag the signal set given below has no effect.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so it has to be reset explicitly.
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // Success means only that the opener started; its exit status is collected but not examined.
    if (spawned != 0)
        return false;
    // Reap the opener whenever it ends.
    StartThread("zelk-reaper", [pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool RealShell::Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                        const std::string& folder, int showCommand)
{
    return ExecuteOnDesktop(verb, file, parameters, folder, [this](const std::string& what) { return OpenUrl(what); });
}

bool RealShell::SetClipboardText(const std::wstring& text)
{
    const std::string utf8 = WideToUtf8(text);
    bool ok = false;
    // The lambda writes to locals by reference, so it must have finished before this method goes
    // on. SDL reports success as 0.
    mWindows->RunOnEventThread([&] { ok = SDL_SetClipboardText(utf8.c_str()) == 0; });
    return ok;
}

bool RealShell::GetClipboardText(std::wstring& text)
{
    bool ok = false;
    mWindows->RunOnEventThread([&] {
        // Leaving early keeps ok false and the caller's text unchanged.
        if (!SDL_HasClipboardText())
            return;
        // SDL hands over ownership of this buffer, so it is converted first and then released with
        // SDL_free.
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return;
        text = Utf8ToWide(utf8);
        SDL_free(utf8);
        ok = true;
    });
    return ok;
}

} // namespace plat

namespace plat {

namespace {

bool IsRunningProgram(const std::string& path)
{
    char self[PATH_MAX];
    // readlink adds no terminator; the byte held back leaves room for one.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0 || path.empty())
        return false;
    self[n] = 0;
    char given[PATH_MAX];
    // realpath resolves links and relative parts, so different spellings of the same file compare
    // equal. It fails for a path that does not exist.
    return realpath(path.c_str(), given) && strcmp(given, self) == 0;
}

} // namespace

uint32_t RealShell::VersionInfoSize(const std::string& path)
{
    return IsRunningProgram(path) ? uint32_t(sizeof(ZELK_BUILD_VERSION)) : 0;
}

bool RealShell::VersionValue(const std::string& path, const std::string& subBlock, std::string& value)
{
    const std::string key = "ProductVersion";
    if (!IsRunningProgram(path) || subBlock.size() < key.size() ||
        subBlock.compare(subBlock.size() - key.size(), key.size(), key) != 0)
        return false;
    value = ZELK_BUILD_VERSION;
    return true;
}

} // namespace plat
