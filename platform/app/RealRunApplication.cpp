#include "platform/Platform.h"
#include "platform/app/ExitCodes.h"
#include "platform/app/ProcessEnd.h"
#include "platform/app/RunApplication.h"
#include "platform/audio/RealAudioOutput.h"
#include "platform/clock/RealClock.h"
#include "platform/crash/CrashSignals.h"
#include "platform/crash/ThreadStart.h"
#include "platform/debug/DebugSink.h"
#include "platform/dialog/RealModalDialogHost.h"
#include "platform/folders/Folders.h"
#include "platform/instance/SingleInstance.h"
#include "platform/loop/TerminationSignals.h"
#include "platform/modules/Modules.h"
#include "platform/msgbox/RealMessageBoxProcess.h"
#include "platform/msgbox/RealMessageBoxes.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/text/FreeTypeTextDevice.h"
#include "platform/shell/RealShell.h"
#include "platform/soundlib/SoundLibrary.h"
#include "platform/window/RealDisplayLoss.h"
#include "platform/window/RealWindowSystem.h"
#include "platform/window/SessionBus.h"
#include "platform/window/WindowMessages.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

RealWindowSystem* gWindows = nullptr;
SingleInstance* gInstance = nullptr;
RealAudioOutput* gAudio = nullptr;
std::atomic<bool> gEndClaimed{false};
std::atomic<bool> gEndAsked{false};
std::atomic<int> gEndCode{0};
std::atomic<bool> gAppEnded{false};
std::atomic<bool> gDisplayLost{false};
TerminationSignals* gSignals = nullptr; // the platform's own listener
// How long the application may take to close once the display is gone.
constexpr auto kCloseWithoutDisplay = std::chrono::seconds(20);
// Blocks from this size on are mapped for themselves.
constexpr int kOwnMappingBytes = 128 * 1024;

// A program that has decided to end no longer answers a later copy: it lets
// go of its name at once, so the later copy runs itself instead of handing
// over to a program that will not show.
void GiveUpInstance()
{
    if (!EndTestFault("lateinstance"))
        gInstance->Release();
}

// On the first thread, with the event loop left: close the windows, leave
// SDL and end the process. Static objects are not destroyed: the
// application's thread may still hold any of them. The end's deadline is
// armed: SDL's shutdown joins threads of its own, which this program cannot
// see to.
[[noreturn]] void LeaveAndEnd(int code)
{
    ArmEndDeadline(code);
    GiveUpInstance();
    EndStep("windows");
    gWindows->Close();
    EndStep("sdl");
    // The audio device's keeper closes the device of a quiet program on a
    // thread of its own: it is stopped before SDL closes what is still open,
    // or both would wait for SDL's device thread, and the second such wait is
    // on a thread already gone.
    gAudio->StopForEnd();
    SDL_Quit();
    gInstance->Release();
    fflush(nullptr);
    _exit(code);
}

// A fatal end asked on any thread: the first thread ends the process.
void HandToFirstThread(int code)
{
    // The first end decided is the one the process ends with.
    if (gEndClaimed.exchange(true))
        return; // an end is already on its way
    gEndCode = code;
    gEndAsked = true;
    GiveUpInstance();
    if (gWindows->IsEventThread())
        LeaveAndEnd(code);
    gWindows->Stop();
}

// The X server went away under the running program (on the thread that
// noticed, inside Xlib; only the first thread talks to the X server). The
// program closes as it would on the window's close request, saving what it
// saves then, and the first thread ends the process with its own code once
// the application has returned, from inside the call that failed: nothing
// there may call SDL or Xlib again. Xlib's default would call exit() on this
// thread and destroy static objects under the running threads.
[[noreturn]] void OnDisplayLost()
{
    if (!gDisplayLost.exchange(true)) {
        // The application closes and saves first; whatever hangs after that
        // the process still ends with the code of a lost display.
        ArmEndDeadline(kExitDisplayLost, std::chrono::duration_cast<std::chrono::milliseconds>(kCloseWithoutDisplay) + kEndBound);
        fprintf(stderr, "The connection to the display was lost.\n");
        gWindows->LoseDisplay();
        // Taken as a termination signal by whoever listens for them: the
        // platform closes the application (its first thread, which would
        // post the close, is the one here), a launcher ends.
        TerminationSignals::Request();
        if (gSignals && gSignals->Requested())
            gWindows->Queue().Post({WM_CLOSE, kCloseUnattended, 0});
    }
    if (gWindows->IsEventThread()) {
        const auto limit = std::chrono::steady_clock::now() + kCloseWithoutDisplay;
        while (!gAppEnded && !gEndAsked && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gInstance->Release();
        fflush(nullptr);
        _exit(kExitDisplayLost);
    }
    // Another thread in an X call: it may not return into Xlib. The first
    // thread meets the broken connection at its next pass and ends the
    // process (after the time limit when this is the application's thread).
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

int RunRealApplication(const std::function<int()>& appMain)
{
    // Before any thread starts: it may change the environment.
    DisableUnreachableSessionBus();
    // A copy of this program started to show one message box ends here.
    RunMessageBoxProcessIfAsked();
    // Large blocks (pictures, textures, sounds) are mapped for themselves and
    // given back to the system when freed, so what a level let go leaves the
    // process. By default the allocator raises this threshold after the first
    // such block is freed and keeps the later ones in a heap it seldom
    // shrinks.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    // A write past the file-size limit fails with its error, which the
    // writer reports, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    static RealClock clock;
    static XdgFolders folders;
    static Modules modules;
    static DebugSink debug;
    static FileSettingsStore settings(FileSettingsStore::DefaultPath());
    static SingleInstance instance(folders.RuntimeFolder());
    static RealWindowSystem windows;
    static RealMessageBoxes messageBoxes;
    static RealAudioOutput audio;
    static FreeTypeTextDevice text;
    static RealModalDialogHost dialogs;
    static RealShell shell(&windows);
    static SoundLibrary sound(true);
    // An exit() from anywhere (a library's own handler among them) is an end
    // too: bounded like the program's own, with its status. Registered after
    // the objects above, it runs before their destructors.
    on_exit([](int status, void*) { ArmEndDeadline(status); }, nullptr);

    std::string error;
    if (!windows.Open(error)) {
        fprintf(stderr, "Cannot open a window on this desktop: %s\n", error.c_str());
        return kExitNoDisplay;
    }

    Services s;
    s.clock = &clock;
    s.settings = &settings;
    s.folders = &folders;
    s.modules = &modules;
    s.instance = &instance;
    s.messageBoxes = &messageBoxes;
    s.debug = &debug;
    s.windows = &windows;
    s.audio = &audio;
    s.text = &text;
    s.dialogs = &dialogs;
    s.shell = &shell;
    s.sound = &sound;
    Install(s);
    gWindows = &windows;
    gInstance = &instance;
    gAudio = &audio;
    SetProcessEnder(HandToFirstThread);
    // A shutdown, an interrupt or the end of the session asks the program to
    // close, as the window's close button does.
    TerminationSignals signals([](void* w) { static_cast<RealWindowSystem*>(w)->Wake(); }, &windows);
    gSignals = &signals;
    SetDisplayLostHandler(OnDisplayLost);
    bool closeAsked = false;
    windows.SetEachPass([&] {
        if (signals.Requested() && !closeAsked) {
            closeAsked = true;
            windows.Queue().Post({WM_CLOSE, kCloseUnattended, 0});
        }
    });

    int result = 0;
    std::thread app = StartThread("zelk-app", [&] {
        result = appMain();
        // The program has ended its own work and saved what it saves: what
        // is left (the windows, SDL, the static objects) is bounded.
        ArmEndDeadline(result);
        GiveUpInstance();
        gAppEnded = true;
        windows.Stop();
    });
    windows.RunEventLoop();
    if (gEndAsked)
        LeaveAndEnd(gEndCode);
    app.join();
    SetProcessEnder(nullptr);
    // SDL is left here, before any static object of this platform goes.
    EndStep("windows");
    windows.Close();
    instance.Release();
    gSignals = nullptr;
    return result;
}

} // namespace plat
