// The game played by a script in the real window, for what it costs (see
// PlayCostRun). Run from a copy of the game folder, as the game is:
//   quillmore_autoplay [--windowed] [--seconds S] [--day N] [--day-only] [--no-music] [--stage NAME]...
// Each stage is measured for S seconds (default 10); the career day is N
// (default 60). The first start is full screen; --windowed switches to the
// window once the game has loaded, as the options' screen mode does;
// --day-only measures the career day alone, passing through the front end;
// --no-music pauses every track as the game starts it; with --stage only the
// stages whose names begin with one of the NAMEs given are measured.
// Ends with 0, or 1 when a stage never came.
#include "tools/autoplay/PlayCostRun.h"

#include "platform/app/RunApplication.h"
#include "platform/settings/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool windowed = false;
    bool dayOnly = false;
    bool noMusic = false;
    double seconds = 10.0;
    int day = 60;
    std::vector<std::string> stages;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--windowed") == 0) {
            windowed = true;
        } else if (std::strcmp(argv[i], "--day-only") == 0) {
            dayOnly = true;
        } else if (std::strcmp(argv[i], "--no-music") == 0) {
            noMusic = true;
        } else if (std::strcmp(argv[i], "--stage") == 0 && i + 1 < argc) {
            stages.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--day") == 0 && i + 1 < argc) {
            day = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--windowed] [--seconds S] [--day N] [--day-only] [--no-music] [--stage NAME]...\n", argv[0]);
            return 2;
        }
    }
    if (seconds <= 0 || day < 1 || day > 60) {
        std::fprintf(stderr, "seconds above 0 and a day from 1 to 60, please\n");
        return 2;
    }
    bool succeeded = false;
    const int code = plat::RunRealApplication([&] {
        auto* run = new PlayCostRun(seconds, day, windowed, dayOnly, noMusic, stages);
        gApp = run;
        // As a player who kept the renderer the game chose: at the end the
        // game asks no question about it.
        const uint32_t one = 1;
        run->RegistryWrite("Is3D", plat::REG_DWORD, &one, 4);
        run->Init();
        run->Start();
        succeeded = run->Succeeded();
        delete run;
        gApp = nullptr;
        return 0;
    });
    return code != 0 ? code : succeeded ? 0 : 1;
}
