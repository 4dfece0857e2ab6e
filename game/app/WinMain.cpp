/*
 * Runs the application object from construction to deletion, then launches two shell targets and
 * returns an exit code that tells whether the last save failed.
 */
#include "game/app/GameApp.h"

#include "platform/Platform.h"
#include "platform/app/ExitCodes.h"
#include "platform/shell/Shell.h"

int WinMain(uintptr_t instance, uintptr_t previousInstance, const std::string& commandLine, int showCommand)
{
    gLastSaveFailed = false;
    gApp = new GameApp(instance);
    gApp->Init();
    gApp->Start();
    if (gApp)
        delete gApp;

    // After the game: the product page and the second launcher. Neither
    // result matters.
    if (plat::Shell* shell = plat::Get().shell) {
        shell->Execute("OPEN", "play.url", "", "", plat::SW_SHOWNA);
        shell->Execute("OPEN", ".\\fscommand\\Dunmarl.exe", "", "", plat::SW_SHOWNA);
    }
    // Read after the delete, so a flag set during teardown still counts.
    return gLastSaveFailed ? plat::kExitNotSaved : 0;
}
