// The first frame of each screen beside a frame of the same screen drawn
// whole, in the game as it starts on the null platform (the generated data
// of the build's game folder, the 3D renderer, an 800 x 600 window), led by
// its own controls as a player leads it: the front end (the main menu and
// the screens of its buttons), a career day 60 (the office's first frame,
// under its briefing; the escape menu) and the debriefing at the day's end.
// The escape menu's question is left out: it waits for its answer in a loop
// of its own, which the null platform's clock would never end.
//
// A screen's first frame is the first frame drawn once the screen is
// visible: it draws the screen's pictures for the first time. The frame it
// is set beside is one drawn after the screen has settled, with the whole
// frame drawn again (as after a change of the overlay): the same drawing,
// without anything done for the first time. Each frame is timed on the
// thread's processor clock.
//
// Every tour plays the whole way in a game of its own, so each screen's
// first frame is truly its first. A repetition of the rows (FirstFrame/<screen>,
// WholeFrame/<screen>) reads one round, played when the first of its rows
// asks for it: ZELK_FIRST_FRAME_TOURS tours (3; 1 when the program does not
// judge), each screen's first frame the least of its tours' and its whole
// frame the least of its tours' too (each tour's the middle of three drawn
// one after the other), so that a frame the loaded machine disturbed in one
// tour does not count. The table at the end gives
// each screen's first frame over its whole frame (goal: at most 2) and the
// same ratio in each round. With ZELK_FIRST_FRAME_UNPREPARED=1 every texture
// is dropped (untimed) just before each first frame, which then makes them
// again: a first frame as it was before the pictures were made ready as they
// load.
//
// Under callgrind (--collect-atstart=no) only the frames are counted, and
// each is written out on its own, named "first <screen>" or "whole <screen>":
// scripts/firstframes reads them into a table of instruction counts.
#include "bench/common/RatioReporter.h"
#include "bench/game/GeneratedDay.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/ProfileRecord.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiElement.h"
#include "platform/NullPlatform.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/WindowSystem.h"
#include "tools/autoplay/ElementPath.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace bench {

// The frames timed, each a function of its own so that an instruction count
// can be taken of them alone (callgrind's --toggle-collect).
__attribute__((noinline)) void DrawFirstFrame(GameApp& app) { app.Draw(); }
__attribute__((noinline)) void DrawWholeFrame(GameApp& app)
{
    app.mWidgetManager->MarkOverlayDirty();
    app.Draw();
}

} // namespace bench

namespace {

constexpr int kDay = 60;
constexpr int kEscapeKey = 27;
// Refreshes a screen may take to come or to settle before the tour gives up.
constexpr int kPatience = 600;
// Whole frames drawn in each visit; the middle one counts.
constexpr int kWholeFrames = 3;

// The screens in the order the tour shows them.
const std::vector<std::string>& Screens()
{
    static const std::vector<std::string> screens = {"main menu", "career", "survival", "hiscores", "options",
                                                     "help", "office briefing", "escape menu",
                                                     "debriefing"};
    return screens;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct ScreenFrames {
    double first = 0.0; // seconds of the thread's processor time
    double whole = 0.0;
};

// The tours of a round: ZELK_FIRST_FRAME_TOURS, else 3, or 1 where the
// program does not judge (a test that it runs).
int Tours()
{
    if (const char* tours = std::getenv("ZELK_FIRST_FRAME_TOURS"); tours && std::atoi(tours) > 0)
        return std::atoi(tours);
    const char* noJudge = std::getenv("ZELK_BENCH_NO_JUDGE");
    return noJudge && std::string(noJudge) == "1" ? 1 : 3;
}

// One round: a game of its own led through every screen.
class Tour {
public:
    explicit Tour(plat::NullPlatform& platform) : mDay(platform, kDay, true, 0, false) {}

    // Each screen's two frames, or why the tour could not go on.
    bool Play(std::map<std::string, ScreenFrames>& frames, std::string& problem)
    {
        GameApp& app = mDay.App();
        auto menu = [&app](const std::string& path) { return FindElement(app.mMainMenu, path); };
        app.ShowFrontEnd();
        if (!Visit("main menu", [&] { return menu("main_menu_dlg/career"); }, frames, problem))
            return false;
        struct Door {
            const char* screen;
            const char* button;
            std::function<UiElement*()> there, back;
        };
        const std::vector<Door> doors = {
            {"career", "main_menu_dlg/career", [&] { return FindElement(app.mCareerScreen, "start"); },
             [&] { return FindElement(app.mCareerScreen, "back"); }},
            {"survival", "main_menu_dlg/survival", [&] { return FindElement(app.mSurvivalScreen, "back"); },
             [&] { return FindElement(app.mSurvivalScreen, "back"); }},
            {"hiscores", "main_menu_dlg/hiscores", [&] { return FindElement(app.mHiscoresDialog, "close"); },
             [&] { return FindElement(app.mHiscoresDialog, "close"); }},
            {"options", "main_menu_dlg/options", [&] { return FindElement(app.mOptionsDialog, "cancel"); },
             [&] { return FindElement(app.mOptionsDialog, "cancel"); }},
            {"help", "main_menu_dlg/help", [&] { return FindElement(app.mHelpDialog, "close"); },
             [&] { return FindElement(app.mHelpDialog, "close"); }},
        };
        for (const Door& door : doors) {
            Click(menu(door.button));
            if (!Visit(door.screen, door.there, frames, problem))
                return false;
            Click(door.back());
            if (!Await([&] { return Shown(menu("main_menu_dlg/career")); })) {
                problem = std::string("the main menu did not come back from ") + door.screen;
                return false;
            }
        }

        // Career day 60: the profile has come that far.
        if (ProfileRecord* profile = app.GetCurrentProfile())
            profile->mLevel = kDay;
        Click(menu("main_menu_dlg/career"));
        if (!Await([&] { return Shown(FindElement(app.mCareerScreen, "start")); })) {
            problem = "the career screen did not come";
            return false;
        }
        Click(FindElement(app.mCareerScreen, "start"));
        auto briefing = [&app]() -> UiElement* {
            return app.GetOfficeScreen() ? FindElement(app.GetOfficeScreen()->GetBriefing(), "continue") : nullptr;
        };
        if (!Visit("office briefing", briefing, frames, problem))
            return false;
        Click(briefing());
        OfficeScreen* office = app.GetOfficeScreen();
        if (!Await([&] { return office->GetDay().IsDayRunning(); })) {
            problem = "the day did not begin";
            return false;
        }
        for (int n = 0; n < 60; ++n)
            Step();

        auto escape = [office](const std::string& name) { return FindElement(office->GetEscapeMenu(), name); };
        Key(kEscapeKey);
        if (!Visit("escape menu", [&] { return escape("resume"); }, frames, problem))
            return false;
        Click(escape("resume"));
        // The day is played to its end unwatched (no frames), then the
        // debriefing comes.
        for (int n = 0; n < 100000 && !office->GetDebriefing()->mVisible; ++n)
            mDay.Refresh();
        // Its way on: "continue" after a day won, "replay" after one lost.
        auto onwards = [office]() -> UiElement* {
            UiElement* next = FindElement(office->GetDebriefing(), "continue");
            return next && next->mVisible ? next : FindElement(office->GetDebriefing(), "replay");
        };
        if (!Visit("debriefing", onwards, frames, problem))
            return false;
        return true;
    }

private:
    // The updates of a refresh and its frame.
    void Step()
    {
        mDay.Refresh();
        mDay.App().Draw();
    }
    // One frame of the screen, timed; whole: the whole frame drawn again.
    double Frame(const std::string& screen, bool whole)
    {
        CALLGRIND_TOGGLE_COLLECT;
        const double from = ThreadSeconds();
        if (whole)
            bench::DrawWholeFrame(mDay.App());
        else
            bench::DrawFirstFrame(mDay.App());
        const double seconds = ThreadSeconds() - from;
        CALLGRIND_TOGGLE_COLLECT;
        const std::string name = (whole ? "whole " : "first ") + screen;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        return seconds;
    }
    // Steps until ready holds; false when it never does.
    bool Await(const std::function<bool()>& ready)
    {
        for (int n = 0; n < kPatience; ++n) {
            if (ready())
                return true;
            Step();
        }
        return ready();
    }
    // The screen of element: its first frame as soon as it is visible, then,
    // once it has settled, a whole frame.
    bool Visit(const std::string& screen, const std::function<UiElement*()>& element,
               std::map<std::string, ScreenFrames>& frames, std::string& problem)
    {
        int n = 0;
        for (; n < kPatience && !Visible(element()); ++n)
            mDay.Refresh();
        if (!Visible(element())) {
            problem = "the " + screen + " did not come";
            return false;
        }
        if (mUnprepared)
            mDay.App().FreeAllNativeImageData();
        frames[screen].first = Frame(screen, false);
        if (!Await([&] { return Settled(element()); })) {
            problem = "the " + screen + " did not settle";
            return false;
        }
        double wholes[kWholeFrames];
        for (double& whole : wholes) {
            Step();
            whole = Frame(screen, true);
        }
        std::nth_element(wholes, wholes + kWholeFrames / 2, wholes + kWholeFrames);
        frames[screen].whole = wholes[kWholeFrames / 2];
        return true;
    }
    // Visible: the element and its owners are visible.
    static bool Visible(UiElement* element)
    {
        if (!element)
            return false;
        for (Zelk::WidgetContainer* at = element; at; at = at->mParent)
            if (auto* widget = dynamic_cast<Zelk::Widget*>(at); widget && !widget->mVisible)
                return false;
        return true;
    }
    // Visible, with no show or hide under way, placed as its layout says.
    static bool Settled(UiElement* element)
    {
        if (!Visible(element))
            return false;
        for (Zelk::WidgetContainer* at = element; at; at = at->mParent) {
            auto* ui = dynamic_cast<UiElement*>(at);
            if (ui && (ui->IsShowInProgress() || ui->IsHideInProgress() || ui->mX != ui->GetLayoutX() ||
                       ui->mY != ui->GetLayoutY()))
                return false;
        }
        return true;
    }
    // Settled where the player can click it: the topmost widget at its
    // middle too.
    bool Shown(UiElement* element)
    {
        if (!Settled(element))
            return false;
        const Zelk::Point at = element->GetScreenPos();
        return mDay.App().mWidgetManager->GetWidgetAtPoint(at.mX + element->mWidth / 2,
                                                           at.mY + element->mHeight / 2) == element;
    }
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        if (plat::WindowSystem* windows = plat::Get().windows)
            windows->Queue().Post({message, wParam, lParam});
    }
    void Click(UiElement* element)
    {
        if (!element)
            return;
        const Zelk::Point at = element->GetScreenPos();
        const intptr_t point =
            plat::InputTranslator::PackPoint(at.mX + element->mWidth / 2, at.mY + element->mHeight / 2);
        Post(plat::WM_MOUSEMOVE, 0, point);
        Post(plat::WM_LBUTTONDOWN, 1, point);
        Post(plat::WM_LBUTTONUP, 0, point);
    }
    void Key(int key)
    {
        Post(plat::WM_KEYDOWN, uintptr_t(key), 0);
        Post(plat::WM_KEYUP, uintptr_t(key), 0);
    }

    GeneratedDay mDay;
    const bool mUnprepared = std::getenv("ZELK_FIRST_FRAME_UNPREPARED") != nullptr;
};

std::unique_ptr<plat::NullPlatform> gPlatform;
std::vector<std::map<std::string, ScreenFrames>> gRounds;
std::string gProblem;

// The round of this call's repetition: the n-th call of a row reads round n,
// each screen's frames the least of its tours'.
const std::map<std::string, ScreenFrames>* Round(const std::string& row)
{
    static std::map<std::string, size_t> calls;
    const size_t round = calls[row]++;
    while (gProblem.empty() && gRounds.size() <= round) {
        if (!gPlatform)
            gPlatform = std::make_unique<plat::NullPlatform>();
        std::map<std::string, ScreenFrames> least;
        for (int tour = 0; tour < Tours() && gProblem.empty(); ++tour) {
            std::map<std::string, ScreenFrames> frames;
            Tour way(*gPlatform);
            if (!way.Play(frames, gProblem))
                break;
            for (const auto& [screen, f] : frames) {
                auto [at, isNew] = least.emplace(screen, f);
                at->second.first = std::min(at->second.first, f.first);
                at->second.whole = std::min(at->second.whole, f.whole);
            }
        }
        if (!gProblem.empty())
            break;
        gRounds.push_back(std::move(least));
    }
    return round < gRounds.size() ? &gRounds[round] : nullptr;
}

void ScreenFrame(benchmark::State& state, const std::string& screen, bool first)
{
    const auto* round = Round((first ? "first " : "whole ") + screen);
    if (!round)
        bench::CannotRun(state, (first ? "FirstFrame/" : "WholeFrame/") + screen, "the tour stopped: " + gProblem);
    const ScreenFrames& frames = round->at(screen);
    for (auto _ : state)
        state.SetIterationTime(first ? frames.first : frames.whole);
}

} // namespace

int main(int argc, char** argv)
{
    for (const std::string& screen : Screens()) {
        benchmark::RegisterBenchmark(("FirstFrame/" + screen).c_str(),
                                     [screen](benchmark::State& s) { ScreenFrame(s, screen, true); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("WholeFrame/" + screen).c_str(),
                                     [screen](benchmark::State& s) { ScreenFrame(s, screen, false); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    const int result = bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("a screen's first frame / a frame of it drawn whole");
        for (const std::string& screen : Screens())
            r.PrintOwnRatio(screen, "FirstFrame/" + screen + "/iterations:1/manual_time",
                            "WholeFrame/" + screen + "/iterations:1/manual_time", 2.0);
        // The spread: the ratio in each round.
        std::printf("\n%-52s %s\n", "the same in each round", "rounds in order");
        for (const std::string& screen : Screens()) {
            std::printf("%-52s", screen.c_str());
            for (const auto& round : gRounds)
                if (auto at = round.find(screen); at != round.end() && at->second.whole > 0.0)
                    std::printf(" %6.2f", at->second.first / at->second.whole);
            std::printf("\n");
        }
    });
    gRounds.clear();
    gPlatform.reset();
    return result;
}
