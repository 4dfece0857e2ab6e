// A random player at the program's window, from a first start. Away from a
// running day it clicks whatever enabled control it sees on top (those that
// lead on more often than those that lead away), presses Escape, Return,
// Alt+Enter, Backspace and Delete, types letters, right-clicks, drags and
// waits. While a day runs it plays the office: in stretches it serves the
// clients as a prompt player does (the scripted player of tools/autoplay),
// in others it clicks any office object, waits and drags about; it takes the
// upgrade when the button lights, clicks or leaves the teaching hints, and
// only now and then opens the HUD's menu. Now and then the window loses the
// focus and gets it back, or is closed mid-day.
//
// After every step the game must be in a state a player can go on from: the
// front end or the office, not both; one dialog of the office's day at a
// time, of the day's mode; the day's clock running unless something stops it;
// on top a control inside the scene that answers a click; nothing still
// moving long after the step. And while the day runs, watched after every
// sleep of the program: its clock moves unless it is paused, and a client
// comes when the day's table lets one come, and a day's end that has begun
// comes to its score. A close ends the game with 0 and pref.dat whole; the
// player starts it again. At the end the program closes and pref.dat reads
// back.
//
// And the game leads on: an office whose day stands or is scored shows
// something that leads on (a dialog of the day, the escape menu, a
// question); the game does not stay in one state (top screen or dialog,
// day's phase, money and clock) for kStandingSteps steps in which the
// player clicked every control it offers; and a click on an enabled button
// changes something a player sees once the step settles (see Seen), but
// for the buttons excused in kExcused; and a running day gets somewhere: with
// nothing in the office to act on, a client comes or something else happens
// within a number of steps and of the day's seconds, or the day ends (see
// GetsNowhere). What a seed reached is noted after
// every step, those taken at once too.
//
// Each seed ends with a line "seed N: passed|failed, reached: <words>", the
// words naming what it got to (see Reached). ZELK_MONKEY_SEEDS
// ("first:count") and ZELK_MONKEY_STEPS choose the run; each seed's steps,
// and after each judged one the updates and the state it led to, are written
// as they are taken to monkey_seed<seed>.txt in the screens folder (another
// name before the seed with ZELK_MONKEY_LOG_NAME), and a failing seed prints
// them. The run is a function of its seed: the game's seed comes from the
// null platform and the player takes the loading screen's steps (a load
// that took any other, or none, fails the seed; see Loads), so the same
// seed and step count replay it, step file for step file.
#include "ProgramPlayer.h"

#include "game/core/WideText.h"
#include "game/day/TutorialScript.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SurvivalScreen.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiScroll.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/Phone.h"
#include "game/world/Pickable.h"
#include "tools/autoplay/ScriptedPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

// The value of the environment variable, or the fallback.
int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The seeds the test command runs when ZELK_MONKEY_SEEDS does not say: each
// gets to a debriefing in the steps it runs by default.
constexpr uint32_t kFirstSeed = 4;
constexpr uint32_t kSeedCount = 2;
// A seed that plays survival within its steps, for the replay.
constexpr uint32_t kReplaySeed = 41000;
constexpr int kReplaySteps = 60;
// A seed that stays in a survival day long enough to find one without clients.
constexpr uint32_t kNoMoreClientsSeed = 41000;
constexpr int kNoMoreClientsSteps = 150;

// Seeds from ZELK_MONKEY_SEEDS "first:count" (those above by default).
std::vector<uint32_t> Seeds()
{
    uint32_t first = kFirstSeed, count = kSeedCount;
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

// What a seed got to: the dialogs and screens it saw and the highest career
// day and survival stage it played, in the words scripts/monkey reads.
class Reached {
public:
    // The words in the order they are told.
    static constexpr const char* kWords[] = {"career-debriefing", "survival-debriefing", "upgrade-offer",
                                             "upgrade-taken",     "hiscore-entry",       "help",
                                             "options",           "hiscores",            "final-comic"};

    // True when the word is new.
    bool Add(const std::string& word) { return mWords.insert(word).second; }
    bool CareerDay(int day) { return Raise(mCareerDay, day); }
    bool SurvivalStage(int stage) { return Raise(mSurvivalStage, stage); }
    bool Has(const std::string& word) const { return mWords.count(word) > 0; }

    std::string Text() const
    {
        std::string text;
        auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
        for (const char* word : kWords)
            if (Has(word))
                add(word);
        if (mCareerDay > 0)
            add("career-day=" + std::to_string(mCareerDay));
        if (mSurvivalStage > 0)
            add("survival-stage=" + std::to_string(mSurvivalStage));
        return text;
    }

private:
    static bool Raise(int& value, int to)
    {
        if (to <= value)
            return false;
        value = to;
        return true;
    }
    std::set<std::string> mWords;
    int mCareerDay = 0;
    int mSurvivalStage = 0;
};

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
    static bool InScene(const Zelk::Point& at) { return at.mX >= 0 && at.mX < 800 && at.mY >= 0 && at.mY < 600; }

    // The controls a player's click reaches: enabled, shown, their middle in
    // the 800 x 600 scene (a control still sliding in from beyond the edge
    // answers, but not yet to a player) and the topmost widget there.
    void Controls(Zelk::WidgetContainer* container, std::vector<UiElement*>& out)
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
                if (InScene(at) && app->mWidgetManager->GetWidgetAtPoint(at.mX, at.mY) == element &&
                    ShownChain(element))
                    out.push_back(element);
            }
            Controls(widget, out);
        }
    }
    std::vector<UiElement*> Controls()
    {
        std::vector<UiElement*> controls;
        Controls(app->mWidgetManager.get(), controls);
        return controls;
    }

    OfficeScreen* ShownOffice() const
    {
        OfficeScreen* office = app->GetOfficeScreen();
        return office && office->mVisible && app->mWidgetManager->HasWidget(office) ? office : nullptr;
    }

    // The office's clickable objects a click reaches, with the point, by name.
    std::vector<std::pair<std::string, Zelk::Point>> OfficeTargets()
    {
        std::vector<std::pair<std::string, Zelk::Point>> targets;
        OfficeScreen* office = ShownOffice();
        if (!office)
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

    // Where every shown element stands, and whether it is half shown or
    // half hidden.
    struct Placed {
        UiElement* element;
        Zelk::Point at;
        int width, height;
        bool changing;
        bool operator==(const Placed& o) const
        {
            return element == o.element && at.mX == o.at.mX && at.mY == o.at.mY && width == o.width &&
                   height == o.height && changing == o.changing;
        }
    };
    static void Placement(Zelk::WidgetContainer* container, std::vector<Placed>& out)
    {
        for (Zelk::Widget* widget : container->mWidgets) {
            if (!widget->mVisible)
                continue;
            if (auto* element = dynamic_cast<UiElement*>(widget))
                out.push_back({element, element->GetScreenPos(), element->mWidth, element->mHeight,
                               element->IsShowInProgress() || element->IsHideInProgress()});
            Placement(widget, out);
        }
    }
    // Until no shown element is half shown or half hidden, none moved or
    // changed its size in the last update and no level is loading (at most
    // limit sleeps); what still moves then, or empty.
    std::string Settle(int limit)
    {
        auto loading = [&] {
            LoadingScreen* screen = app->mLoadingScreen;
            return screen && (screen->mVisible || screen->IsStepping());
        };
        std::vector<Placed> before, now;
        int32_t updates = -1;
        auto still = [&] {
            // Compared across an update: a sleep between two draws moves
            // nothing.
            if (app->mUpdateCount == updates)
                return false;
            updates = app->mUpdateCount;
            now.clear();
            Placement(app->mWidgetManager.get(), now);
            bool same = now == before;
            for (const Placed& placed : now)
                same = same && !placed.changing;
            before.swap(now);
            return same && !loading();
        };
        if (Until(still, limit) || program->Ended())
            return std::string();
        if (loading())
            return "the loading screen";
        for (const Placed& placed : before)
            if (placed.changing)
                return NameOf(placed.element) + (placed.element->IsShowInProgress() ? " (showing)" : " (hiding)");
        for (const Placed& placed : before)
            if (std::find(now.begin(), now.end(), placed) == now.end())
                return NameOf(placed.element) + " (at " + At(placed.at) + ")";
        return "something";
    }

    // --- What a player sees ---

    // What a player sees of the shown elements: where each stands in its
    // owner and its size, as its layout puts them, whether it is enabled, and
    // its text, picture, value or selection; the widget with the keyboard's
    // focus; the office day's phase, money and lives; the pages the desktop
    // was asked to open outside the window. (Whether the mouse is over a
    // control or presses it is no part of it, nor where an effect that plays
    // on by itself, such as a title that breathes, moves or scales it.)
    static void Seen(Zelk::WidgetContainer* container, std::wostringstream& out)
    {
        for (Zelk::Widget* widget : container->mWidgets) {
            if (!widget->mVisible)
                continue;
            if (auto* element = dynamic_cast<UiElement*>(widget)) {
                const Zelk::Rect place = element->GetLayoutRect();
                out << element << L' ' << place.mX << L',' << place.mY << L' ' << place.mWidth << L'x'
                    << place.mHeight << (element->mDisabled ? L" off" : L"");
                if (auto* text = dynamic_cast<UiText*>(element))
                    out << L" \"" << text->GetDisplayText() << L'"';
                if (auto* edit = dynamic_cast<UiEdit*>(element))
                    out << L" \"" << edit->GetText() << L'"';
                if (auto* button = dynamic_cast<UiButton*>(element))
                    out << L" \"" << button->GetLabel() << L"\" " << button->GetPicture(UiButton::NORMAL).image;
                if (auto* check = dynamic_cast<UiCheckBox*>(element))
                    out << (check->IsChecked() ? L" checked" : L" unchecked");
                if (auto* slider = dynamic_cast<UiSlider*>(element))
                    out << L" =" << slider->GetValue();
                if (auto* list = dynamic_cast<UiList*>(element))
                    out << L" row " << list->GetSelected();
                if (auto* scroll = dynamic_cast<UiScroll*>(element))
                    out << L" =" << scroll->GetValue();
                if (auto* bar = dynamic_cast<UiBar*>(element))
                    out << L" =" << bar->GetValue();
                out << L'\n';
            }
            Seen(widget, out);
        }
    }
    std::wstring Seen()
    {
        std::wostringstream out;
        Seen(app->mWidgetManager.get(), out);
        out << L"focus " << app->mWidgetManager->mFocusWidget << L'\n';
        if (OfficeScreen* office = ShownOffice())
            out << L"day " << int(office->GetDay().GetPhase()) << L' ' << office->GetDay().GetMoney() << L' '
                << office->GetDay().GetLives() << L' ' << office->GetDay().GetLevel() << L'\n';
        out << L"desktop " << platform.shell.Requests().size() + platform.shell.OpenedUrls().size() << L'\n';
        return out.str();
    }

    // The creation panel holds no name or no look is marked.
    static bool NoNameOrLook(GameApp* game, const std::string&)
    {
        UiElement* panel = game->mMainMenu ? game->mMainMenu->FindChild("create_profile") : nullptr;
        auto* name = panel ? dynamic_cast<UiEdit*>(panel->FindChild("entername_text")) : nullptr;
        UiElement* man = panel ? panel->FindChild("check_bossman") : nullptr;
        UiElement* woman = panel ? panel->FindChild("check_bosswoman") : nullptr;
        return !name || CleanWideText(name->GetText()).empty() || !man || !woman ||
               (!man->mVisible && !woman->mVisible);
    }

    // The career day or survival month of the button named by its number
    // ("CareerScreen/career_day<K>", "SurvivalScreen/month_pic<K>") is the
    // one chosen.
    static bool DayChosen(GameApp* game, const std::string& name)
    {
        const int k = std::atoi(name.c_str() + name.find_last_not_of("0123456789") + 1);
        if (name.rfind("CareerScreen/", 0) == 0)
            return game->mCareerScreen && game->mCareerScreen->GetSelectedLevel() == k;
        return game->mSurvivalScreen && game->mSurvivalScreen->GetSelectedLevel() == k;
    }

    // The office's Escape key opens nothing now.
    static bool EscapeBarred(GameApp* game, const std::string&)
    {
        OfficeScreen* office = game->GetOfficeScreen();
        return office && !office->IsEscapeAllowed();
    }

    // The upgrade offer's option of the picture "UpgradeDialog/pic<K>/pic"
    // is marked already, or has no picture.
    static bool OptionMarked(GameApp* game, const std::string& name)
    {
        OfficeScreen* office = game->GetOfficeScreen();
        UpgradeDialog* offer = office ? office->GetUpgradeDialog() : nullptr;
        const std::string option = name.substr(name.find('/') + 1, name.rfind('/') - name.find('/') - 1);
        UiElement* mark = offer && offer->FindChild(option) ? offer->FindChild(option)->FindChild("check") : nullptr;
        const int k = std::atoi(option.c_str() + 3) - 1;
        return (mark && mark->mVisible) || (offer && k >= 0 && k < UpgradeDialog::kOptions && offer->GetImageId(k).empty());
    }

    // The buttons a click on which may change nothing a player sees, when
    // and why; nothing else is excused. A button is matched by its name
    // (see NameOf; a name ending in "*" by what comes before it); when is
    // asked as the click is made.
    struct Excuse {
        const char* name;
        bool (*when)(GameApp* game, const std::string& name);
        const char* why;
    };
    static constexpr Excuse kExcused[] = {
        {"MainMenu/create_profile/create", NoNameOrLook,
         "a profile is made only of a name and a look: without them the click does nothing at all"},
        {"UpgradeDialog/pic*", OptionMarked, "choosing the option marked already leaves the mark where it is"},
        {"CareerScreen/career_day*", DayChosen, "choosing the day chosen already leaves the choice where it is"},
        {"SurvivalScreen/month_pic*", DayChosen, "choosing the month chosen already leaves the choice where it is"},
        {"HudPanel/menu", EscapeBarred,
         "the HUD's menu keeps to the Escape key's rule: under the day's own dialog or a question it opens nothing"},
    };
    // Why a click on the named button may do nothing now; null when it may
    // not.
    const char* Excused(const std::string& name) const
    {
        for (const Excuse& excuse : kExcused)
            if ((name == excuse.name ||
                 (excuse.name[std::strlen(excuse.name) - 1] == '*' &&
                  name.compare(0, std::strlen(excuse.name) - 1, excuse.name, std::strlen(excuse.name) - 1) == 0)) &&
                excuse.when(app, name))
                return excuse.why;
        return nullptr;
    }

    // --- What the player sees of the office's day ---

    // The day runs with nothing over it: the player plays the office.
    bool DayInPlay()
    {
        OfficeScreen* office = ShownOffice();
        if (!office || !office->GetDay().IsDayRunning() || office->GetDay().IsPaused() || office->GetDay().IsDayOver())
            return false;
        for (UiElement* dialog :
             {static_cast<UiElement*>(office->GetBriefing()), static_cast<UiElement*>(office->GetDebriefing()),
              static_cast<UiElement*>(office->GetComic()), static_cast<UiElement*>(office->GetEscapeMenu()),
              static_cast<UiElement*>(office->GetUpgradeDialog()), static_cast<UiElement*>(gMessageBox),
              static_cast<UiElement*>(app->mHelpDialog), static_cast<UiElement*>(app->mOptionsDialog)})
            if (Up(dialog))
                return false;
        return true;
    }
    // A control of the HUD by name when a click reaches it.
    UiElement* HudControl(const std::string& name)
    {
        OfficeScreen* office = ShownOffice();
        UiElement* control = office ? office->GetHud()->FindChild(name) : nullptr;
        for (UiElement* reachable : Controls())
            if (reachable == control)
                return control;
        return nullptr;
    }
    // The teaching hints shown, by id.
    std::vector<UiElement*> Hints()
    {
        std::vector<UiElement*> hints;
        OfficeScreen* office = ShownOffice();
        if (!office)
            return hints;
        for (const auto& [name, child] : office->GetHud()->GetChildren())
            if (HudPanel::HintIdOf(name) > 0 && child->mVisible && !child->IsHideInProgress() &&
                InScene(PointOn(child)))
                hints.push_back(child);
        return hints;
    }

    // --- The day watched after every sleep of the program ---

    struct DayWatch {
        bool running = false; // the day ran at the last sleep
        int32_t updates = 0;  // the update count and clock when it began to run
        float clock = 0;
        float lastClock = 0;
        // Career: seconds of day during which the table let the next client
        // come, since the last one came; the clients still to come then.
        float lettingFor = 0;
        size_t toCome = 0;
        // Survival: seconds of day a chosen client was due, or a chair was
        // free with none chosen.
        float dueFor = 0;
        float unchosenFor = 0;
        // Seconds of day the end has counted down.
        float endingFor = 0;
        std::string fault;
    };

    // Whether the office's phone rings.
    static bool PhoneRings(const OfficeWorld& world)
    {
        const Phone* phone = ObjectAs<Phone>(world.named.phone);
        return phone && phone->IsVisible() && phone->IsRinging();
    }

    // On the program's thread after a sleep of its main loop (the player
    // waits meanwhile). The day's clock runs whenever the day runs and is
    // not paused; in a career day a client due by the table comes once a
    // chair is free, the phone silent, the teaching allows it and the pause
    // after the last client has passed; in survival a chosen client comes
    // when its time is up, and a client is chosen as soon as a chair is free.
    void WatchSleep()
    {
        GameApp* game = gGameApp;
        if (!game || !game->mLoadingCompleteHandled || !watch.fault.empty())
            return;
        // While a level loads, the loading screen's steps run the game.
        if (game->mLoadingScreen && game->mLoadingScreen->IsStepping()) {
            watch.running = false;
            return;
        }
        OfficeScreen* office = game->GetOfficeScreen();
        const bool running = office && office->mVisible && game->mWidgetManager->HasWidget(office) &&
                             office->GetDay().IsDayRunning() && !office->GetDay().IsPaused();
        const float clock = office ? office->GetDay().GetLevelClock() : 0;
        if (!running) {
            watch.running = false;
            return;
        }
        const float step = watch.running ? clock - watch.lastClock : 0;
        if (!watch.running || clock != watch.clock) {
            watch.running = true;
            watch.updates = game->mUpdateCount;
            watch.clock = clock;
        } else if (game->mUpdateCount - watch.updates >= 100) {
            watch.fault = "the day's clock stands at " + std::to_string(clock) + " s for " +
                          std::to_string(game->mUpdateCount - watch.updates) +
                          " updates while the day runs and nothing pauses it";
            return;
        }
        watch.lastClock = clock;
        const bool counting = office->GetDay().IsEnding() && !office->GetDay().IsDayOver();
        watch.endingFor = counting ? watch.endingFor + step : 0;
        if (watch.endingFor > OfficeDay::kSurvivalEndDelay + 2) {
            watch.fault = "no way on: the day's end has counted down for " + std::to_string(watch.endingFor) +
                          " s and the day is not scored";
            return;
        }
        if (office->GetDay().IsEnding() || office->GetDay().IsDayOver() || step <= 0)
            return;
        const OfficeWorld& world = office->GetDay().GetWorld();
        const bool chairFree = world.FindFreeClientPlace() >= 0;
        if (!office->GetDay().IsSurvival()) {
            const std::vector<TimePoint>& schedule = world.levelTimelines.clientsWorking;
            if (schedule.size() != watch.toCome) {
                watch.toCome = schedule.size();
                watch.lettingFor = 0;
            }
            const bool allowed = office->GetDay().IsTutorialActionAllowed(TutorialAction::ClientsSpawn);
            if (!allowed || !chairFree || PhoneRings(world))
                return;
            watch.lettingFor += step;
            const float pause = world.levelParams.events_delay_timeout;
            if (!schedule.empty() && schedule.front().time <= clock && watch.lettingFor > pause + 2) {
                watch.fault = "a client due at " + std::to_string(schedule.front().time) + " s has not come by " +
                              std::to_string(clock) + " s, a chair free and the phone silent for " +
                              std::to_string(watch.lettingFor) + " s since the last";
            }
            return;
        }
        const ClientTemplate* pending = office->GetDay().GetPendingTemplate();
        const bool due = pending && office->GetDay().GetSpawnTimer() < 0;
        watch.dueFor = due ? watch.dueFor + step : 0;
        if (watch.dueFor > 1) {
            watch.fault = "a chosen client (" + pending->name + ") due since " +
                          std::to_string(clock - watch.dueFor) + " s has not come by " + std::to_string(clock) + " s";
            return;
        }
        const bool unchosen = !pending && chairFree && !PhoneRings(world) && office->GetDay().GetSpawnTimer() < 0;
        watch.unchosenFor = unchosen ? watch.unchosenFor + step : 0;
        if (watch.unchosenFor > 1) {
            const SurvivalModel& model = office->GetDay().GetSurvivalModel();
            const int stages = int(model.stages.size());
            const int stage = std::min(model.stageIndex, stages - 1);
            if (stage >= 0 && !model.stages[size_t(stage)].clients.empty())
                watch.fault = "no client chosen for " + std::to_string(watch.unchosenFor) +
                              " s with a chair free and the phone silent, at " + std::to_string(clock) + " s";
            watch.unchosenFor = 0;
        }
    }

    // The program started afresh, watched.
    void Start()
    {
        StartProgram();
        if (HasFatalFailure())
            return;
        watch = DayWatch();
        program->Watch([this](uint32_t) { WatchSleep(); });
    }

    // --- The rules of a state to go on from ---

    // The topmost of the shown widgets of the widget manager among these.
    UiElement* Topmost(std::initializer_list<UiElement*> elements)
    {
        UiElement* top = nullptr;
        for (Zelk::Widget* widget : app->mWidgetManager->mWidgets)
            for (UiElement* element : elements)
                if (element && widget == element && Up(element))
                    top = element;
        return top;
    }

    // The screen that should take the player's input now, and what the
    // game's state breaks of the rules (empty: a state to go on from).
    std::string Broken()
    {
        topShown = nullptr;
        topShownName.clear();
        const std::string broken = Broken(topShown, topShownName);
        if (!broken.empty())
            topShown = nullptr;
        return broken;
    }
    std::string Broken(UiElement*& top, std::string& topName)
    {
        OfficeScreen* office = app->GetOfficeScreen();
        const bool inOffice = ShownOffice() != nullptr;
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

        // The question, else the help or the options, whichever is on top
        // (the options may open over a help the main menu opened).
        if (Up(gMessageBox)) {
            top = gMessageBox;
            topName = "question";
        } else if (UiElement* dialog = Topmost({app->mHelpDialog, app->mOptionsDialog})) {
            top = dialog;
            topName = dialog == app->mHelpDialog ? "help" : "options";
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
            if (office->GetDay().IsPaused())
                return "the day stays paused with the window's focus back";
            const bool stopping = Up(briefing) || Up(comic) || Up(upgrade) || Up(escape);
            if (stopping && office->GetDay().IsDayRunning())
                return "the day runs under the " + (up.empty() ? std::string("escape menu") : up);
            // The help and the options open over a day only from the escape
            // menu, which keeps the day stopped until they are gone.
            if ((Up(app->mHelpDialog) || Up(app->mOptionsDialog)) && office->GetDay().IsDayRunning())
                return std::string("the day runs under the ") + (Up(app->mHelpDialog) ? "help" : "options");
            // No way on: a day that stands, or is scored, with nothing up
            // that says why and leads on.
            if (!stopping && !Up(debriefing) && !top &&
                (office->GetDay().IsDayOver() || !office->GetDay().IsDayRunning()))
                return std::string("no way on: the office shows its day ") +
                       (office->GetDay().IsDayOver() ? "scored" : "stopped") + " with nothing up";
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
        return "nothing on the " + topName + " answers a click" + WhyNot(top);
    }

    // The controls of the container that a click does not reach, and why.
    std::string WhyNot(Zelk::WidgetContainer* container)
    {
        std::string why;
        for (Zelk::Widget* widget : container->mWidgets) {
            auto* element = dynamic_cast<UiElement*>(widget);
            if (element && (dynamic_cast<UiButton*>(element) || dynamic_cast<UiCheckBox*>(element) ||
                            dynamic_cast<UiEdit*>(element) || dynamic_cast<UiList*>(element) ||
                            dynamic_cast<UiSlider*>(element))) {
                const Zelk::Point at = PointOn(element);
                Zelk::Widget* there = InScene(at) ? app->mWidgetManager->GetWidgetAtPoint(at.mX, at.mY) : nullptr;
                auto* over = dynamic_cast<UiElement*>(there);
                why += "\n    " + NameOf(element) + " at " + At(at) +
                       (!ShownChain(element) ? " hidden"
                        : element->mDisabled ? " disabled"
                        : !InScene(at)       ? " outside the scene"
                        : there != element   ? " under " + (over ? NameOf(over) : std::string("another widget"))
                                             : "");
            }
            why += WhyNot(widget);
        }
        return why;
    }

    // The state the game stands in: the top screen or dialog, the day's
    // phase, money and clock.
    std::string StateKey()
    {
        std::ostringstream key;
        key << topShownName << ' ' << topShown;
        if (OfficeScreen* office = ShownOffice())
            key << " day " << int(office->GetDay().GetPhase()) << ' ' << office->GetDay().GetMoney() << ' '
                << office->GetDay().GetLevelClock();
        return key.str();
    }

    // The state for a failure's line: the top screen or dialog of the last
    // state judged and the office day's phase, money and clock.
    std::string StateText()
    {
        std::ostringstream text;
        OfficeScreen* office = program && !program->Ended() ? ShownOffice() : nullptr;
        UiElement* top = nullptr;
        std::string name;
        if (program && !program->Ended())
            Broken(top, name);
        text << "on the " << (!name.empty() ? name : office ? "office with nothing up" : "front end");
        if (office) {
            static const char* const kPhases[] = {"not started", "stopped",       "running", "ending, stopped",
                                                  "ending",      "scored, stopped", "scored"};
            text << ", the day " << kPhases[int(office->GetDay().GetPhase())] << ", money "
                 << office->GetDay().GetMoney() << ", clock " << office->GetDay().GetLevelClock() << " s";
        }
        return text.str();
    }

    // The game gets somewhere: while a day runs with nothing in it for the
    // player to act on (no client at any place or calling, the teaching not
    // holding the clients back), something happens within kNowhereSteps
    // judged steps: a client comes, asks for an order, is served or leaves,
    // money moves, a life or a stage goes, or the day ends. So that the pause
    // before a client is not taken for it, the steps must also have taken
    // kNowhereSeconds of the day's clock, longer than any client keeps the
    // next one waiting.
    static constexpr int kNowhereSteps = 30;
    static constexpr float kNowhereSeconds = 60;
    struct Progress {
        std::string key;
        int steps = 0;
        float since = 0;
    } progress;
    std::string GetsNowhere()
    {
        OfficeScreen* office = ShownOffice();
        if (!office || !office->GetDay().IsDayRunning() || office->GetDay().IsEnding()) {
            progress = {};
            return std::string();
        }
        const OfficeDay& day = office->GetDay();
        const OfficeWorld& world = day.GetWorld();
        std::ostringstream key;
        key << day.GetLevel() << ' ' << day.IsSurvival() << ' ' << day.GetMoney() << ' ' << day.GetLives() << ' '
            << day.GetStageIndex();
        bool someone = PhoneRings(world) || !day.IsTutorialActionAllowed(TutorialAction::ClientsSpawn);
        for (Client* client : world.Clients()) {
            const bool here = client && client->IsActive();
            key << ' ' << (here ? client->GetState() : -2);
            someone = someone || here;
        }
        if (key.str() != progress.key || someone) {
            progress = {key.str(), 0, day.GetLevelClock()};
            return std::string();
        }
        ++progress.steps;
        const float quiet = day.GetLevelClock() - progress.since;
        if (progress.steps < kNowhereSteps || quiet < kNowhereSeconds)
            return std::string();
        const std::string which = day.IsSurvival() ? "survival stage " + std::to_string(day.GetStageIndex() + 1)
                                                   : "career day " + std::to_string(day.GetLevel());
        return "the day gets nowhere: for " + std::to_string(progress.steps) + " steps and " + std::to_string(quiet) +
               " s of " + which + " no client came and nothing changed, money " + std::to_string(day.GetMoney()) +
               ", and the day did not end";
    }

    // The player owns the loading screen's steps: each load ended since the
    // last step took some, all given by the player (noted with their count,
    // for two runs of a seed to be compared), and none of its own.
    std::string Loads()
    {
        for (const playtest::Program::Load& load : program->TakeLoads()) {
            remark("a load of " + std::to_string(load.taken) + " steps");
            if (load.given == 0 || load.taken != load.given)
                return "a load not stepped by the player alone: the loading screen took " +
                       std::to_string(load.taken) + " steps, the player gave " + std::to_string(load.given);
        }
        return std::string();
    }

    // The clients of the shown office by place: kind and state.
    std::string ClientsText()
    {
        OfficeScreen* office = ShownOffice();
        if (!office)
            return std::string();
        std::string text;
        const auto& clients = office->GetDay().GetWorld().Clients();
        for (size_t place = 0; place < clients.size(); ++place)
            if (Client* client = clients[place]; client && client->IsActive())
                text += ", " + std::to_string(place) + ": " + client->GetTypeName() + " " +
                        std::to_string(client->GetState());
        return text;
    }

    // No way on: the game stood in one state for kStandingSteps judged
    // steps, and the player clicked every control it offered meanwhile.
    static constexpr int kStandingSteps = 30;
    std::string Stands()
    {
        const std::string key = StateKey();
        if (key != standing.key)
            standing = {key, 0, {}, {}};
        ++standing.steps;
        for (UiElement* control : Controls())
            if (Within(control, topShown))
                standing.offered.insert(NameOf(control));
        if (!tried.empty())
            standing.tried.insert(tried);
        if (standing.steps < kStandingSteps || standing.offered.empty())
            return std::string();
        for (const std::string& control : standing.offered)
            if (!standing.tried.count(control))
                return std::string();
        std::string all;
        for (const std::string& control : standing.offered)
            all += (all.empty() ? "" : ", ") + control;
        return "no way on: the " + topShownName + " stays as it is for " + std::to_string(standing.steps) +
               " steps, every control it offers clicked (" + all + ")";
    }

    // What the player sees now that a seed reaches (each new one noted).
    void Observe()
    {
        auto word = [&](const std::string& what) {
            if (reached.Add(what))
                remark("reached " + what);
        };
        if (Up(app->mHelpDialog))
            word("help");
        if (Up(app->mOptionsDialog))
            word("options");
        if (Up(app->mHiscoresDialog))
            word("hiscores");
        const HiscoreTables& tables = *app->GetHiscoreTables();
        std::vector<std::pair<std::wstring, int32_t>> entries;
        for (bool survival : {false, true})
            for (int i = 0; i < HiscoreTables::kPlaces; ++i)
                entries.push_back({tables.GetTable(survival)[i].mName, tables.GetTable(survival)[i].mScore});
        if (!hiscores.empty() && entries != hiscores)
            word("hiscore-entry");
        hiscores = entries;
        OfficeScreen* office = ShownOffice();
        if (!office)
            return;
        const bool survival = office->GetDay().IsSurvival();
        if (Up(office->GetDebriefing()))
            word(survival ? "survival-debriefing" : "career-debriefing");
        UpgradeDialog* upgrade = office->GetUpgradeDialog();
        if (Up(upgrade)) {
            word("upgrade-offer");
            offerUp = true;
        } else if (offerUp) {
            offerUp = false;
            if (upgrade->GetResult() >= 0)
                word("upgrade-taken");
        }
        if (Up(office->GetComic()) && office->GetComic()->GetCurrentPage() == ComicDialog::kPages)
            word("final-comic");
        if (office->GetDay().IsDayRunning() && !office->GetDay().IsDayOver()) {
            if (!survival && reached.CareerDay(office->GetDay().GetLevel()))
                remark("reached career-day=" + std::to_string(office->GetDay().GetLevel()));
            if (survival && reached.SurvivalStage(office->GetDay().GetStageIndex() + 1))
                remark("reached survival-stage=" + std::to_string(office->GetDay().GetStageIndex() + 1));
        }
    }

    // --- The player's hands ---

    void Post(uint32_t message, uintptr_t w, intptr_t l) { platform.windows.Queue().Post({message, w, l}); }
    void PostKey(int key, bool alt = false)
    {
        Post(alt ? plat::WM_SYSKEYDOWN : plat::WM_KEYDOWN, uintptr_t(key), 0);
        Post(alt ? plat::WM_SYSKEYUP : plat::WM_KEYUP, uintptr_t(key), 0);
    }
    static std::string At(const Zelk::Point& at) { return std::to_string(at.mX) + "," + std::to_string(at.mY); }
    Zelk::Point AnyPoint() { return {int(random() % 800), int(random() % 600)}; }

    // A control, those that lead on into a day more often than those that
    // lead away or take something away.
    UiElement* PickControl(const std::vector<UiElement*>& controls)
    {
        static const std::pair<const char*, int> kWeights[] = {
            {"quit", 1},     {"restart", 1},   {"leave", 1},   {"del", 1},        {"menu", 1},
            {"continue", 8}, {"start", 8},     {"create", 8},  {"upgrade", 8},    {"replay", 6},
            {"career", 5},   {"survival", 5},  {"resume", 4},  {"comix", 6},      {"close", 4}};
        std::vector<int> weights;
        int total = 0;
        for (UiElement* control : controls) {
            const std::string name = NameOf(control);
            const std::string last = name.substr(name.rfind('/') + 1);
            int weight = 3;
            for (const auto& [word, w] : kWeights)
                if (last.find(word) != std::string::npos || (std::string(word) == "comix" && name.find(word) == 0)) {
                    weight = w;
                    break;
                }
            weights.push_back(weight);
            total += weight;
        }
        int pick = int(random() % uint32_t(total));
        for (size_t i = 0; i < controls.size(); ++i) {
            pick -= weights[i];
            if (pick < 0)
                return controls[i];
        }
        return controls.back();
    }

    std::string ClickControl()
    {
        const std::vector<UiElement*> controls = Controls();
        if (controls.empty())
            return WaitFor(int(1 + random() % 30)) + " (no control to click)";
        UiElement* control = PickControl(controls);
        const Zelk::Point at = PointOn(control);
        const std::string name = NameOf(control);
        tried = name;
        if (dynamic_cast<UiButton*>(control) || dynamic_cast<UiCheckBox*>(control)) {
            // The mouse over the button first: what its hover changes is no
            // part of what its click does.
            Post(plat::WM_MOUSEMOVE, 0, plat::InputTranslator::PackPoint(at.mX, at.mY));
            Ticks(2);
            Settle(200);
            const std::vector<UiElement*> now = Controls();
            if (!program->Ended() && std::find(now.begin(), now.end(), control) != now.end() &&
                PointOn(control).mX == at.mX && PointOn(control).mY == at.mY)
                clicked = {name, topShownName, Seen(), Excused(name) != nullptr};
        }
        hands->Press(at);
        return "click " + name + " at " + At(at);
    }
    std::string ClickOfficeObject()
    {
        const auto targets = OfficeTargets();
        if (targets.empty())
            return WaitFor(int(1 + random() % 30)) + " (no office object to click)";
        const auto& target = targets[random() % targets.size()];
        hands->Press(target.second);
        return "click " + target.first + " at " + At(target.second);
    }
    std::string RightClick()
    {
        Zelk::Point at = AnyPoint();
        std::string what = "right click at ";
        const std::vector<UiElement*> controls = Controls();
        const auto targets = OfficeTargets();
        if (!targets.empty() && random() % 2) {
            const auto& target = targets[random() % targets.size()];
            at = target.second;
            what = "right click " + target.first + " at ";
        } else if (!controls.empty() && random() % 2) {
            UiElement* control = controls[random() % controls.size()];
            at = PointOn(control);
            what = "right click " + NameOf(control) + " at ";
        }
        const intptr_t packed = plat::InputTranslator::PackPoint(at.mX, at.mY);
        Post(plat::WM_MOUSEMOVE, 0, packed);
        Post(plat::WM_RBUTTONDOWN, plat::MK_RBUTTON, packed);
        Post(plat::WM_RBUTTONUP, 0, packed);
        return what + At(at);
    }
    // The left button pressed at a control (or anywhere) and let go
    // elsewhere, the mouse moved there in a few steps.
    std::string Drag(bool controlsToo = true)
    {
        Zelk::Point from = AnyPoint();
        std::string what = "drag from ";
        const std::vector<UiElement*> controls = controlsToo ? Controls() : std::vector<UiElement*>();
        const auto targets = controlsToo ? decltype(OfficeTargets())() : OfficeTargets();
        if (!targets.empty() && random() % 4) {
            const auto& target = targets[random() % targets.size()];
            from = target.second;
            what = "drag " + target.first + " from ";
        } else if (!controls.empty() && random() % 4) {
            UiElement* control = controls[random() % controls.size()];
            from = PointOn(control);
            what = "drag " + NameOf(control) + " from ";
        }
        const Zelk::Point to = random() % 2 ? Zelk::Point{std::clamp(from.mX + int(random() % 201) - 100, 0, 799),
                                                          std::clamp(from.mY + int(random() % 41) - 20, 0, 599)}
                                            : AnyPoint();
        Post(plat::WM_MOUSEMOVE, 0, plat::InputTranslator::PackPoint(from.mX, from.mY));
        Post(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::InputTranslator::PackPoint(from.mX, from.mY));
        Ticks(2);
        const int moves = int(2 + random() % 6);
        for (int i = 1; i <= moves; ++i) {
            const int x = from.mX + (to.mX - from.mX) * i / moves, y = from.mY + (to.mY - from.mY) * i / moves;
            Post(plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::InputTranslator::PackPoint(x, y));
            Ticks(1);
        }
        Post(plat::WM_LBUTTONUP, 0, plat::InputTranslator::PackPoint(to.mX, to.mY));
        return what + At(from) + " to " + At(to);
    }
    std::string WaitFor(int ticks)
    {
        Ticks(ticks);
        return "wait " + std::to_string(ticks);
    }
    std::string TypeLetter()
    {
        const char letter = char('a' + random() % 26);
        Post(plat::WM_CHAR, uintptr_t(letter), 0);
        return std::string("type ") + letter;
    }
    std::string EraseKey()
    {
        const bool back = random() % 3 != 0;
        PostKey(back ? plat::VK_BACK : plat::VK_DELETE);
        if (back)
            Post(plat::WM_CHAR, uintptr_t(8), 0);
        return back ? "Backspace" : "Delete";
    }
    bool EditFocused() const { return dynamic_cast<UiEdit*>(app->mWidgetManager->mFocusWidget) != nullptr; }

    // The window loses the focus for a while and gets it back: meanwhile
    // the day stands (paused) and its clock with it.
    std::string FocusAway()
    {
        const int ticks = int(5 + random() % 200);
        OfficeScreen* office = ShownOffice();
        Post(plat::WM_ACTIVATEAPP, 0, 0);
        Ticks(3);
        const bool day = office && office->GetDay().IsDayRunning() && ShownOffice();
        const float clock = office ? office->GetDay().GetLevelClock() : 0;
        Ticks(ticks);
        std::string what = "the focus lost for " + std::to_string(ticks) + " and back";
        if (day && !program->Ended()) {
            if (!office->GetDay().IsPaused())
                focusFault = "the day is not paused while the window has lost the focus";
            else if (office->GetDay().GetLevelClock() != clock)
                focusFault = "the day's clock moved while the window had lost the focus";
        }
        Post(plat::WM_ACTIVATEAPP, 1, 0);
        return what;
    }

    // The window's close: the game ends at once with 0, any question it
    // asks at its end answered yes or no, and pref.dat whole.
    std::string CloseWindow()
    {
        const bool yes = random() % 2;
        platform.messageBoxes.Clear();
        for (int i = 0; i < 2; ++i)
            platform.messageBoxes.QueueAnswer(yes ? plat::IDYES : plat::IDNO);
        Post(plat::WM_CLOSE, 0, 0);
        Until([] { return false; }, 2000);
        return "the window closed (" + std::to_string(platform.messageBoxes.Log().size()) + " questions at its end, " +
               "answered " + (yes ? "yes" : "no") + ")";
    }

    // The scripted player's next click, followed until the boss has set off,
    // got there and acted, and a glance after it.
    std::string Serve()
    {
        OfficeScreen* office = ShownOffice();
        Boss* boss = office ? ObjectAs<Boss>(office->GetDay().GetWorld().named.boss) : nullptr;
        if (!boss)
            return WaitFor(10) + " (no boss)";
        Until([&] { return !DayInPlay() || (!boss->IsBusy() && !boss->HasPendingTarget()); }, 300);
        if (!DayInPlay())
            return "serve: the day stopped";
        ScriptedPlayer player(app);
        const std::string next = player.NextClick();
        int x = 0, y = 0;
        if (next.empty() || !player.ClickPoint(next, x, y))
            return "serve: " + WaitFor(int(30 + random() % 120)) + (next.empty() ? "" : " (" + next + " hidden)");
        hands->Press({x, y});
        Until([&] { return !DayInPlay() || boss->IsBusy(); }, 100);
        Until([&] { return !DayInPlay() || !boss->IsBusy(); }, 3000);
        Ticks(25);
        return "serve " + next + " at " + std::to_string(x) + "," + std::to_string(y);
    }

    // --- The steps ---

    // A step of a player in a running day: serving in a competent stretch,
    // trying things in a random one; the upgrade taken when it lights, the
    // hints clicked now and then, the HUD's menu seldom.
    std::string DayStep(int roll)
    {
        if (UiElement* lit = HudControl("upgrade_btn"); lit && roll < 60) {
            hands->Press(PointOn(lit));
            return "click the lit upgrade at " + At(PointOn(lit));
        }
        if (roll < 1 && random() % 2) {
            if (UiElement* menu = HudControl("menu")) {
                hands->Press(PointOn(menu));
                return "click the HUD's menu at " + At(PointOn(menu));
            }
        }
        const std::vector<UiElement*> hints = Hints();
        if (!hints.empty() && roll % 10 == 0) {
            UiElement* hint = hints[random() % hints.size()];
            hands->Press(PointOn(hint));
            return "click the hint " + NameOf(hint) + " at " + At(PointOn(hint));
        }
        const int pick = int(random() % 100);
        if (competent) {
            if (pick < 90)
                return Serve();
            if (pick < 95)
                return ClickOfficeObject();
            return WaitFor(int(50 + random() % 250));
        }
        if (pick < 40)
            return ClickOfficeObject();
        if (pick < 70)
            return WaitFor(int(50 + random() % 450));
        if (pick < 78)
            return RightClick();
        if (pick < 86)
            return Drag(false);
        if (pick < 92)
            return Serve();
        return TypeLetter();
    }

    // A step anywhere else: mostly a click on a control.
    std::string OtherStep()
    {
        const int pick = int(random() % 100);
        if (EditFocused() && pick < 25)
            return pick < 18 ? TypeLetter() : EraseKey();
        if (pick < 68)
            return ClickControl();
        if (pick < 72) {
            PostKey(EscapeMenu::kEscapeKey);
            return "Escape";
        }
        if (pick < 75) {
            PostKey(plat::VK_RETURN);
            return "Return";
        }
        if (pick < 79)
            return TypeLetter();
        if (pick < 81)
            return EraseKey();
        if (pick < 84)
            return RightClick();
        if (pick < 88)
            return Drag();
        if (pick < 99)
            return WaitFor(int(1 + random() % 60));
        return WaitFor(int(500 + random() % 1500));
    }

    // One step: rare ones anywhere, else what the place calls for.
    std::string Step()
    {
        const int rare = int(random() % 1000);
        const bool office = ShownOffice() != nullptr;
        if (rare < 4 && office)
            return CloseWindow();
        if (rare < 10)
            return FocusAway();
        if (rare < 16) {
            PostKey(plat::VK_RETURN, true);
            return "Alt+Enter";
        }
        if (rare < 26) {
            PostKey(EscapeMenu::kEscapeKey);
            return "Escape";
        }
        if (app->mSplashScreen && app->mSplashScreen->mVisible) {
            // A key skips a page; a click or a letter typed does not.
            const int pick = int(random() % 10);
            if (pick < 6) {
                const int key = pick < 3 ? ' ' : pick < 5 ? plat::VK_RETURN : EscapeMenu::kEscapeKey;
                PostKey(key);
                return "press " + std::string(key == ' ' ? "Space" : key == plat::VK_RETURN ? "Return" : "Escape");
            }
            if (pick < 7)
                return random() % 2 ? TypeLetter() : RightClick();
            return WaitFor(int(1 + random() % 100));
        }
        if (DayInPlay() || (ShownOffice() && ShownOffice()->GetDay().IsEnding() && !Up(ShownOffice()->GetDebriefing()))) {
            // Stretches: competent ones last longer for a seed of more
            // skill, random ones for a seed of less.
            const int turn = int(random() % 1000);
            if (competent ? turn < int(40 * (1 - skill)) : turn < int(120 * skill)) {
                competent = !competent;
                remark(competent ? "a competent stretch" : "a random stretch");
            }
            return DayStep(int(random() % 100));
        }
        return OtherStep();
    }

    // A step taken, numbered; a remark about the last one, not.
    void note(const std::string& step)
    {
        ++stepsTaken;
        taken.push_back(std::to_string(stepsTaken) + ": " + step);
        log << taken.back() << std::endl;
    }
    void remark(const std::string& what)
    {
        taken.push_back("  (" + what + ")");
        log << taken.back() << std::endl;
    }
    std::string StepsSoFar() const
    {
        std::string text;
        for (const std::string& line : taken)
            text += "  " + line + "\n";
        return text;
    }

    // One seed's run: its steps, then the program closed and pref.dat read.
    void Play(uint32_t seed, int steps)
    {
        random.seed(seed);
        // A seed's skill: how much of its play is competent.
        skill = 0.3 + 0.65 * double(random() % 1000) / 1000.0;
        mkdir(SCREENS_FOLDER, 0755);
        logPath = std::string(SCREENS_FOLDER) + "/" + logName + std::to_string(seed) + ".txt";
        log.open(logPath, std::ios::trunc);
        log << "skill " << skill << std::endl;
        Start();
        ASSERT_FALSE(HasFatalFailure());
        int updates = 0, updatesOfThisStart = 0;
        auto fail = [&](const std::string& what) {
            failure = "seed " + std::to_string(seed) + ", after step " + std::to_string(stepsTaken) + " (" +
                      StateText() + "): " + what;
            if (!faultPut)
                ADD_FAILURE() << failure << "\n" << StepsSoFar() << "(also in " << logPath << ")";
            log << "failed: " << what << std::endl;
        };
        for (int step = 0; step < steps; ++step) {
            tried.clear();
            clicked = {};
            const std::string what = Step();
            // Now and then the player acts again at once, on a screen still
            // moving (a dialog half open takes no click, the one under it
            // may); the state is judged once it has settled.
            const bool hurried = random() % 100 < 12 && step + 1 < steps;
            note(what + (hurried ? " (and on at once)" : ""));
            if (!program->Ended())
                Ticks(hurried ? int(1 + random() % 3) : 3);
            if (const std::string load = Loads(); !load.empty())
                return fail(load);
            if (hurried && !program->Ended()) {
                if (!watch.fault.empty())
                    return fail(watch.fault);
                Observe();
                continue;
            }
            const std::string moving = program->Ended() ? std::string() : Settle(1000);
            if (const std::string load = Loads(); !load.empty())
                return fail(load);
            if (program->Ended()) {
                // The player quit or closed the window: the game ended by
                // itself, with 0 and pref.dat whole; the player starts it
                // again.
                updates += updatesOfThisStart;
                updatesOfThisStart = 0;
                program->Release();
                if (program->ExitCode() != 0)
                    return fail("the game ended with " + std::to_string(program->ExitCode()));
                const playtest::Prefs prefs = ReadPrefs();
                if (!prefs.exists)
                    return fail("the game ended without pref.dat");
                platform.messageBoxes.Clear();
                remark("the game ended with 0; started again");
                Start();
                ASSERT_FALSE(HasFatalFailure());
                continue;
            }
            if (what.rfind("the window closed", 0) == 0)
                return fail("the window's close did not end the game");
            updatesOfThisStart = app->mUpdateCount;
            if (!moving.empty())
                return fail(moving + " still moving 1000 sleeps after the step");
            if (!watch.fault.empty())
                return fail(watch.fault);
            if (!focusFault.empty())
                return fail(focusFault);
            Observe();
            const std::string broken = Broken();
            if (!broken.empty())
                return fail(broken);
            if (!clicked.name.empty() && !clicked.excused && Seen() == clicked.seen)
                return fail("a button that does nothing: " + clicked.name + " on the " + clicked.screen +
                            " changed nothing a player sees");
            const std::string stands = Stands();
            if (!stands.empty())
                return fail(stands);
            const std::string nowhere = GetsNowhere();
            if (!nowhere.empty())
                return fail(nowhere);
            // What the step led to, for two runs of the seed to be compared.
            log << "  = " << app->mUpdateCount << " updates, " << StateText() << ClientsText() << std::endl;
        }
        updates += app->mUpdateCount;
        program->Release();
        EXPECT_EQ(program->ExitCode(), 0) << "seed " << seed;
        const playtest::Prefs prefs = ReadPrefs();
        EXPECT_TRUE(prefs.exists) << "seed " << seed;
        log << "seed " << seed << ": " << steps << " steps (" << updates << " updates of the game)" << std::endl;
    }

    // The seed's line, passed or not.
    void Tell(uint32_t seed)
    {
        const std::string line = "seed " + std::to_string(seed) + ": " +
                                 (HasFailure() || !failure.empty() ? "failed" : "passed") + ", reached: " + reached.Text();
        log << line << std::endl;
        std::printf("%s\n", line.c_str());
        if (!failure.empty())
            std::printf("%s\n", failure.c_str());
    }

    // The top screen or dialog of the last state judged, and its name.
    UiElement* topShown = nullptr;
    std::string topShownName;
    // The control the step clicked (K rule), and the button clicked with
    // the screen it was on and what the player saw before (its effect is
    // judged once the step settles).
    std::string tried;
    struct Clicked {
        std::string name, screen;
        std::wstring seen;
        bool excused = false;
    } clicked;
    // The state the game has stood in: the top screen or dialog, the day's
    // phase, money and clock; the steps judged in it, the controls it
    // offered and those the player clicked.
    struct Standing {
        std::string key;
        int steps = 0;
        std::set<std::string> offered, tried;
    } standing;
    // The first rule a step broke.
    std::string failure;
    // Set by a test that puts a fault in: the failure is expected.
    bool faultPut = false;
    // The steps' file: its name before the seed.
    std::string logName = "monkey_seed";

    std::mt19937 random;
    double skill = 0.5;
    bool competent = false;
    Reached reached;
    DayWatch watch;
    std::string focusFault;
    bool offerUp = false;
    std::vector<std::pair<std::wstring, int32_t>> hiscores;
    std::string logPath;
    std::ofstream log;
    std::vector<std::string> taken;
    int stepsTaken = 0;
};

// One test a seed, each from a first start.
class RandomPlayerSeed : public RandomPlayer, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RandomPlayerSeed, EveryStepLeavesAStateThePlayerCanGoOnFrom)
{
    const uint32_t seed = GetParam();
    if (const char* name = std::getenv("ZELK_MONKEY_LOG_NAME"))
        logName = name;
    Play(seed, EnvInt("ZELK_MONKEY_STEPS", 150));
    Tell(seed);
    // The test command's run: each of its seeds plays on to a day's end.
    if (!std::getenv("ZELK_MONKEY_SEEDS") && !std::getenv("ZELK_MONKEY_STEPS")) {
        EXPECT_TRUE(reached.Has("career-debriefing") || reached.Has("survival-debriefing"))
            << "seed " << seed << " of the test command's run reached no debriefing";
    }
}

INSTANTIATE_TEST_SUITE_P(RandomPlayer, RandomPlayerSeed, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// Faults a player would meet as a game that has stopped, put into the game
// through the screens' hook or the environment variable the game reads for
// it: each with a seed that meets it within its steps and the rule the
// seed's failure names.
class RandomPlayerFaults : public RandomPlayer, public ::testing::WithParamInterface<size_t> {
public:
    // The help's buttons only turn its pages: its close turns to the next.
    static bool HelpNeverCloses(UiDialog& dialog, UiDialog::HookEvent event, intptr_t id)
    {
        HelpDialog* help = gGameApp ? gGameApp->mHelpDialog : nullptr;
        if (event != UiDialog::HookEvent::Click || !help || !Within(&dialog, help))
            return true;
        const PageSet& pages = help->GetPages();
        auto* button = reinterpret_cast<UiButton*>(id);
        if (button == pages.GetPrevious() || button == pages.GetNext() || pages.GetPages().empty())
            return true;
        help->SetPage((pages.GetCurrent() + 1) % int(pages.GetPages().size()));
        return false;
    }
    // The briefing's buttons hide it and lead nowhere: the day does not
    // start.
    static bool ContinueLeadsNowhere(UiDialog& dialog, UiDialog::HookEvent event, intptr_t)
    {
        OfficeScreen* office = gGameApp ? gGameApp->GetOfficeScreen() : nullptr;
        if (event != UiDialog::HookEvent::Click || !office || !Within(&dialog, office->GetBriefing()))
            return true;
        office->GetBriefing()->Hide();
        return false;
    }
    // The scored day's debriefing never comes.
    static bool DayNeverEnds(UiDialog& dialog, UiDialog::HookEvent event, intptr_t)
    {
        OfficeScreen* office = gGameApp ? gGameApp->GetOfficeScreen() : nullptr;
        return event != UiDialog::HookEvent::Show || !office || &dialog != office->GetDebriefing();
    }
    // The main menu takes no click.
    static bool MenuTakesNoInput(UiDialog& dialog, UiDialog::HookEvent event, intptr_t)
    {
        return event != UiDialog::HookEvent::Click || !gGameApp || !Within(&dialog, gGameApp->mMainMenu);
    }

    struct Fault {
        const char* name;
        UiDialog::Hook hook;
        uint32_t seed;
        int steps;
        const char* rule;
        const char* variable; // null, or the environment variable that puts the fault in
        const char* where;    // null, or words the failure names where it met the fault
    };
    static constexpr Fault kFaults[] = {
        {"a dialog that cannot be closed", HelpNeverCloses, 7, 60, "no way on: the help stays", nullptr, nullptr},
        {"a Continue that leads nowhere", ContinueLeadsNowhere, 1, 60, "no way on: the office shows its day stopped",
         nullptr, nullptr},
        {"a day that never ends", DayNeverEnds, 4, 120, "no way on: the office shows its day scored", nullptr,
         nullptr},
        {"a screen that takes no input", MenuTakesNoInput, 1, 30, "a button that does nothing: ", nullptr, nullptr},
        {"a day that gets no clients and never ends", nullptr, kNoMoreClientsSeed, kNoMoreClientsSteps,
         "the day gets nowhere: ", "ZELK_FAULT_DAY_NEVER_ENDS", nullptr},
        // A client that keeps its place when it has gone: after the first
        // clients no chair is free, so no more come (the watches wait for a
        // chair) and the day never ends, met in a career day and in survival.
        {"a career day whose clients stop after the first", nullptr, 4, 150,
         "the day gets nowhere: for ", "ZELK_FAULT_PLACE_KEPT", " s of career day 1 no client came"},
        {"a survival run whose clients stop after the first", nullptr, 41001, 200,
         "the day gets nowhere: for ", "ZELK_FAULT_PLACE_KEPT", " s of survival stage 1 no client came"},
    };

    void TearDown() override
    {
        for (const Fault& fault : kFaults)
            if (fault.variable)
                unsetenv(fault.variable);
        UiDialog::SetHook(nullptr);
        RandomPlayer::TearDown();
    }
};

// Each fault makes its seed fail with the rule's line.
TEST_P(RandomPlayerFaults, FailsItsSeedWithItsRule)
{
    const Fault& fault = kFaults[GetParam()];
    faultPut = true;
    logName = "monkey_fault" + std::to_string(GetParam()) + "_seed";
    UiDialog::SetHook(fault.hook);
    if (fault.variable)
        setenv(fault.variable, "1", 1);
    Play(fault.seed, fault.steps);
    UiDialog::SetHook(nullptr);
    if (fault.variable)
        unsetenv(fault.variable);
    std::printf("%s: %s\n", fault.name, failure.empty() ? "the seed passed" : failure.c_str());
    EXPECT_NE(failure.find(fault.rule), std::string::npos) << fault.name << ": " << failure;
    if (fault.where) {
        EXPECT_NE(failure.find(fault.where), std::string::npos) << fault.name << ": " << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RandomPlayerFaults,
                         ::testing::Range(size_t(0), std::size(RandomPlayerFaults::kFaults)));

// A seed replays: one that plays survival, run twice, each time in a
// process of its own as scripts/monkey runs it, writes the same step file,
// the updates and state after every step and each load's steps too, and
// passes. A game seeded from outside the platform
// (ZELK_FAULT_SEED_OUTSIDE_PLATFORM) parts the files; a loading screen's
// thread stepping beside the player (ZELK_FAULT_LOADING_THREAD) takes steps
// the player did not give, or none, and fails the seed (see Loads) however
// its timing falls.
TEST(RandomPlayerReplay, ASurvivalSeedWritesTheSameStepFileTwice)
{
    constexpr uint32_t kSeed = kReplaySeed;
    constexpr int kSteps = kReplaySteps;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string name = "monkey_replay_seed";
    const std::string steps = std::string(SCREENS_FOLDER) + "/" + name + std::to_string(kSeed) + ".txt";
    std::string runs[2];
    for (std::string& run : runs) {
        std::filesystem::remove(steps);
        const std::string command = "ZELK_MONKEY_SEEDS=" + std::to_string(kSeed) + ":1 ZELK_MONKEY_STEPS=" +
                                    std::to_string(kSteps) + " ZELK_MONKEY_LOG_NAME=" + name + " '" + self +
                                    "' --gtest_filter='RandomPlayer/RandomPlayerSeed.*' >/dev/null 2>&1";
        const int code = std::system(command.c_str());
        std::ifstream in(steps);
        run.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string why;
        if (const size_t at = run.find("\nfailed: "); at != std::string::npos)
            why = "\n  " + run.substr(at + 1, run.find('\n', at + 1) - at - 1);
        EXPECT_EQ(code, 0) << command << why;
    }
    if (HasFailure())
        return;
    ASSERT_NE(runs[0].find("(reached survival-stage=1"), std::string::npos) << "seed " << kSeed << " plays no survival";
    if (runs[0] == runs[1])
        return;
    std::istringstream first(runs[0]), second(runs[1]);
    std::string a, b;
    int line = 1;
    while (std::getline(first, a) && std::getline(second, b) && a == b)
        ++line;
    ADD_FAILURE() << "the step files of seed " << kSeed << " part at line " << line << ":\n  " << a << "\n  " << b;
}

} // namespace
