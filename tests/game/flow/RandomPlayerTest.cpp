// A random player at the program's window, from a first start: it clicks
// whatever enabled control or office object it sees on top, presses Escape,
// Return and Alt+Enter, types letters and waits. After every step the game
// must be in a state a player can go on from: the front end or the office,
// not both; one dialog of the office's day at a time, of the day's mode;
// the day's clock running unless a dialog that stops it is up; and on top a
// control that answers. At the end the program closes and pref.dat reads
// back.
//
// ZELK_MONKEY_SEEDS ("first:count") and ZELK_MONKEY_STEPS choose the run;
// each seed's steps are written as they are taken to
// monkey_seed<seed>.txt in the screens folder, and a failing seed prints them
// (run again with that seed and its step count to replay it).
#include "ProgramPlayer.h"

#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SurvivalScreen.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiSlider.h"
#include "game/world/Pickable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace {

// The value of the environment variable, or the fallback.
int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Seeds from ZELK_MONKEY_SEEDS "first:count" (a handful by default).
std::vector<uint32_t> Seeds()
{
    uint32_t first = 1, count = 2;
    if (const char* value = std::getenv("ZELK_MONKEY_SEEDS")) {
        const std::string text = value;
        const size_t colon = text.find(':');
        first = uint32_t(std::strtoul(text.c_str(), nullptr, 10));
        count = colon == std::string::npos ? 1 : uint32_t(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    }
    std::vector<uint32_t> seeds;
    for (uint32_t k = 0; k < count; ++k)
        seeds.push_back(first + k);
    return seeds;
}

class RandomPlayer : public playtest::ProgramPlayer {
protected:
    // Whether the element and every container above it are shown.
    static bool ShownChain(Zelk::Widget* widget)
    {
        for (Zelk::WidgetContainer* at = widget; at; at = at->mParent) {
            auto* shown = dynamic_cast<Zelk::Widget*>(at);
            if (shown && !shown->mVisible)
                return false;
        }
        return true;
    }
    static bool Within(Zelk::WidgetContainer* widget, Zelk::WidgetContainer* container)
    {
        for (Zelk::WidgetContainer* at = widget; at; at = at->mParent)
            if (at == container)
                return true;
        return false;
    }
    static bool Up(UiElement* element) { return element && (element->mVisible || element->IsShowInProgress()); }

    // The controls a click reaches: enabled, shown, and the topmost widget
    // at their middle; with inScene, only those whose middle lies in the
    // 800 x 600 scene, where a player's pointer can be (a control still
    // sliding in from beyond the edge answers, but not yet to a player).
    void Controls(Zelk::WidgetContainer* container, bool inScene, std::vector<UiElement*>& out)
    {
        for (Zelk::Widget* widget : container->mWidgets) {
            if (!widget->mVisible)
                continue;
            auto* element = dynamic_cast<UiElement*>(widget);
            if (element && !element->mDisabled &&
                (dynamic_cast<UiButton*>(element) || dynamic_cast<UiCheckBox*>(element) ||
                 dynamic_cast<UiEdit*>(element) || dynamic_cast<UiList*>(element) ||
                 dynamic_cast<UiSlider*>(element))) {
                const Zelk::Point at = PointOn(element);
                const bool reachable = !inScene || (at.mX >= 0 && at.mX < 800 && at.mY >= 0 && at.mY < 600);
                if (reachable && app->mWidgetManager->GetWidgetAtPoint(at.mX, at.mY) == element && ShownChain(element))
                    out.push_back(element);
            }
            Controls(widget, inScene, out);
        }
    }
    std::vector<UiElement*> Controls(bool inScene = false)
    {
        std::vector<UiElement*> controls;
        Controls(app->mWidgetManager.get(), inScene, controls);
        return controls;
    }

    // The office's clickable objects a click reaches, with the point, by name.
    std::vector<std::pair<std::string, Zelk::Point>> OfficeTargets()
    {
        std::vector<std::pair<std::string, Zelk::Point>> targets;
        OfficeScreen* office = app->GetOfficeScreen();
        if (!office || !office->mVisible || !app->mWidgetManager->HasWidget(office))
            return targets;
        for (Pickable* object : office->GetDay().GetWorld().Pickables()) {
            Zelk::Point at;
            if (object->IsVisible() && object->IsActive() && peopletest::OfficeHands::OpenPoint(object, at))
                targets.push_back({object->GetName(), at});
        }
        std::sort(targets.begin(), targets.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return targets;
    }

    // A name for the element: its name in its owner and the owners' above.
    static std::string NameOf(UiElement* element)
    {
        std::string path;
        for (UiElement* at = element; at; at = at->GetOwner()) {
            std::string name;
            if (UiElement* owner = at->GetOwner())
                for (const auto& [childName, child] : owner->GetChildren())
                    if (child == at)
                        name = childName;
            const bool screen = name.empty();
            if (screen) {
                // A screen: its class.
                name = typeid(*at).name();
                name.erase(0, name.find_first_not_of("0123456789"));
            }
            path = name + (path.empty() ? "" : "/" + path);
            if (screen)
                break;
        }
        return path;
    }

    // The first shown element half shown or half hidden, null when none.
    static UiElement* Moving(Zelk::WidgetContainer* container)
    {
        for (Zelk::Widget* widget : container->mWidgets) {
            if (!widget->mVisible)
                continue;
            auto* element = dynamic_cast<UiElement*>(widget);
            if (element && (element->IsShowInProgress() || element->IsHideInProgress()))
                return element;
            if (UiElement* inside = Moving(widget))
                return inside;
        }
        return nullptr;
    }
    // Until no shown element is half shown or half hidden and no level is
    // loading (at most limit sleeps); what still moves then, or empty.
    std::string Settle(int limit)
    {
        auto loading = [&] {
            LoadingScreen* screen = app->mLoadingScreen;
            return screen && (screen->mVisible || screen->IsStepping());
        };
        if (Until([&] { return !loading() && !Moving(app->mWidgetManager.get()); }, limit) || program->Ended())
            return std::string();
        return loading() ? "the loading screen" : NameOf(Moving(app->mWidgetManager.get()));
    }

    // The screen that should take the player's input now, and what the
    // game's state breaks of the rules (empty: a state to go on from).
    std::string Broken()
    {
        OfficeScreen* office = app->GetOfficeScreen();
        const bool inOffice = office && app->mWidgetManager->HasWidget(office) && office->mVisible;
        const bool frontEnd = app->mGlobalBackground && app->mGlobalBackground->mVisible;
        if (app->mSplashScreen && app->mSplashScreen->mVisible)
            return std::string();
        if (inOffice && frontEnd)
            return "the front end and the office are both shown";
        if (!inOffice && !frontEnd)
            return "neither the front end nor the office is shown";

        BriefingDialog* briefing = office->GetBriefing();
        DebriefingDialog* debriefing = office->GetDebriefing();
        ComicDialog* comic = office->GetComic();
        EscapeMenu* escape = office->GetEscapeMenu();
        UpgradeDialog* upgrade = office->GetUpgradeDialog();
        const std::pair<const char*, UiElement*> dialogs[] = {
            {"briefing", briefing}, {"debriefing", debriefing}, {"comic", comic}, {"upgrade offer", upgrade}};
        std::string up;
        int count = 0;
        for (const auto& [name, dialog] : dialogs)
            if (Up(dialog)) {
                up += std::string(count ? ", " : "") + name;
                ++count;
            }
        if (!inOffice && (count > 0 || Up(escape)))
            return "a dialog of the office (" + up + (Up(escape) ? " escape menu" : "") + ") over the front end";

        UiElement* top = nullptr;
        std::string topName;
        if (Up(gMessageBox)) {
            top = gMessageBox;
            topName = "question";
        } else if (Up(app->mOptionsDialog)) {
            top = app->mOptionsDialog;
            topName = "options";
        } else if (Up(app->mHelpDialog)) {
            top = app->mHelpDialog;
            topName = "help";
        }

        if (inOffice) {
            if (count > 1)
                return "dialogs of the office over each other: " + up;
            if (Up(escape) && count > 0)
                return "the escape menu over the " + up;
            const bool survival = office->GetDay().IsSurvival();
            const bool scored = survival ? office->GetDay().IsEnding() && office->GetDay().GetEndCountdown() < 0 : office->GetDay().IsDayOver();
            if (Up(debriefing)) {
                if (!scored)
                    return std::string("a debriefing over a ") + (survival ? "survival" : "career") + " day not scored";
                if (Up(debriefing->FindChild("survival_leave")) != survival ||
                    Up(debriefing->FindChild("continue")) == survival)
                    return "a debriefing of the other mode";
            }
            if (Up(briefing) && (survival || office->GetDay().IsDayOver()))
                return "a briefing over a survival or scored day";
            if (Up(comic) && survival)
                return "the comic over a survival day";
            if (Up(upgrade) && !survival)
                return "an upgrade offer over a career day";
            if (!office->GetDay().IsPaused()) {
                const bool stopping = Up(briefing) || Up(comic) || Up(upgrade) || Up(escape);
                if (stopping && office->GetDay().IsDayRunning())
                    return "the day runs under the " + (up.empty() ? std::string("escape menu") : up);
                if (!stopping && !Up(debriefing) && !scored && !office->GetDay().IsDayRunning())
                    return "the day stands still with no dialog up";
            }
            if (!top) {
                if (Up(escape)) {
                    top = escape;
                    topName = "escape menu";
                } else if (count == 1) {
                    for (const auto& [name, dialog] : dialogs)
                        if (Up(dialog)) {
                            top = dialog;
                            topName = name;
                        }
                } else {
                    // The running day: the HUD's menu answers.
                    top = office->GetHud();
                    topName = "HUD";
                }
            }
        } else if (!top) {
            const std::pair<const char*, UiElement*> screens[] = {{"hiscores", app->mHiscoresDialog},
                                                                  {"career screen", app->mCareerScreen},
                                                                  {"survival screen", app->mSurvivalScreen},
                                                                  {"main menu", app->mMainMenu}};
            int shown = 0;
            for (const auto& [name, screen] : screens)
                if (Up(screen)) {
                    ++shown;
                    if (!top) {
                        top = screen;
                        topName = name;
                    }
                }
            // The hiscores open over the main menu; the others replace it.
            if (shown - (Up(app->mHiscoresDialog) && Up(app->mMainMenu) ? 1 : 0) > 1)
                return "front-end screens over each other";
            if (!top)
                return "the front end shows no screen";
        }
        for (UiElement* control : Controls())
            if (Within(control, top))
                return std::string();
        return "nothing on the " + topName + " answers a click";
    }

    // One seed's run: its steps, then the program closed and pref.dat read.
    void Play(uint32_t seed, int steps)
    {
        std::mt19937 random(seed);
        mkdir(SCREENS_FOLDER, 0755);
        const std::string logPath = std::string(SCREENS_FOLDER) + "/monkey_seed" + std::to_string(seed) + ".txt";
        std::ofstream log(logPath, std::ios::trunc);
        std::vector<std::string> taken;
        auto note = [&](const std::string& step) {
            taken.push_back(step);
            log << taken.size() << ": " << step << std::endl;
        };
        auto steps_so_far = [&] {
            std::string text;
            for (size_t i = 0; i < taken.size(); ++i)
                text += "  " + std::to_string(i + 1) + ": " + taken[i] + "\n";
            return text;
        };
        StartProgram();
        ASSERT_FALSE(HasFatalFailure());
        int updates = 0, updatesOfThisStart = 0;
        for (int step = 0; step < steps; ++step) {
            const int roll = int(random() % 100);
            if (roll < 45) {
                const std::vector<UiElement*> controls = Controls(true);
                if (!controls.empty()) {
                    UiElement* control = controls[random() % controls.size()];
                    const Zelk::Point at = PointOn(control);
                    note("click " + NameOf(control) + " at " + std::to_string(at.mX) + "," + std::to_string(at.mY));
                    hands->Press(at);
                } else {
                    note("no control to click");
                }
            } else if (roll < 70) {
                const auto targets = OfficeTargets();
                if (!targets.empty()) {
                    const auto& target = targets[random() % targets.size()];
                    note("click " + target.first + " at " + std::to_string(target.second.mX) + "," +
                         std::to_string(target.second.mY));
                    hands->Press(target.second);
                } else {
                    note("no office object to click");
                }
            } else if (roll < 75) {
                note("Escape");
                platform.windows.Queue().Post({plat::WM_KEYDOWN, uintptr_t(EscapeMenu::kEscapeKey), 0});
                platform.windows.Queue().Post({plat::WM_KEYUP, uintptr_t(EscapeMenu::kEscapeKey), 0});
            } else if (roll < 79) {
                note("Return");
                platform.windows.Queue().Post({plat::WM_KEYDOWN, uintptr_t(plat::VK_RETURN), 0});
                platform.windows.Queue().Post({plat::WM_KEYUP, uintptr_t(plat::VK_RETURN), 0});
            } else if (roll < 81) {
                note("Alt+Enter");
                platform.windows.Queue().Post({plat::WM_SYSKEYDOWN, uintptr_t(plat::VK_RETURN), 0});
                platform.windows.Queue().Post({plat::WM_SYSKEYUP, uintptr_t(plat::VK_RETURN), 0});
            } else if (roll < 86) {
                const char letter = char('a' + random() % 26);
                note(std::string("type ") + letter);
                platform.windows.Queue().Post({plat::WM_CHAR, uintptr_t(letter), 0});
            } else {
                // Mostly short; now and then long enough for the clients of
                // a day to come and go.
                const int ticks = roll < 99 ? int(1 + random() % 60) : int(1000 + random() % 3000);
                note("wait " + std::to_string(ticks));
                Ticks(ticks);
            }
            Ticks(3);
            const std::string moving = Settle(1000);
            if (program->Ended()) {
                // The player quit: the game ended by itself, with 0 and
                // pref.dat whole; the player starts it again.
                updates += updatesOfThisStart;
                updatesOfThisStart = 0;
                program->Release();
                if (program->ExitCode() != 0) {
                    ADD_FAILURE() << "seed " << seed << ", after step " << taken.size() << ": the game ended with "
                                  << program->ExitCode() << "\n"
                                  << steps_so_far() << "(also in " << logPath << ")";
                    return;
                }
                EXPECT_TRUE(ReadPrefs().exists) << "seed " << seed << ", after step " << taken.size();
                note("(the game ended with 0; started again)");
                StartProgram();
                ASSERT_FALSE(HasFatalFailure());
                continue;
            }
            updatesOfThisStart = app->mUpdateCount;
            if (!moving.empty()) {
                taken.back() += " (" + moving + " still moving after it)";
                log << "  (" << moving << " still moving after it)" << std::endl;
            }
            const std::string broken = Broken();
            if (!broken.empty()) {
                ADD_FAILURE() << "seed " << seed << ", after step " << taken.size() << ": " << broken << "\n"
                              << steps_so_far() << "(also in " << logPath << ")";
                return;
            }
        }
        updates += app->mUpdateCount;
        program->Release();
        EXPECT_EQ(program->ExitCode(), 0) << "seed " << seed;
        const playtest::Prefs prefs = ReadPrefs();
        EXPECT_TRUE(prefs.exists) << "seed " << seed;
        const std::string done = "seed " + std::to_string(seed) + ": " + std::to_string(steps) + " steps (" +
                                 std::to_string(updates) + " updates of the game), every one left a state to go on from";
        log << done << std::endl;
        std::printf("%s\n", done.c_str());
    }
};

// One test a seed, each from a first start.
class RandomPlayerSeed : public RandomPlayer, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RandomPlayerSeed, EveryStepLeavesAStateThePlayerCanGoOnFrom)
{
    Play(GetParam(), EnvInt("ZELK_MONKEY_STEPS", 150));
}

INSTANTIATE_TEST_SUITE_P(RandomPlayer, RandomPlayerSeed, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

} // namespace
