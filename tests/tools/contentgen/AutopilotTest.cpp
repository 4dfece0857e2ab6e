// A scripted player on the generated data: the game runs on the null
// platform in simulated time (updates, no drawing), and the player clicks
// the office through the window as a person would, reading only what a
// person sees: who waits at which chair and what their bubble asks for, what
// the boss holds, which desk is busy or shows a finished product, and whether
// the phone rings. A prompt player reaches every career day's goal; one who
// waits five seconds before every action reaches it on the days before the
// phone and fails from the phone on. In survival the prompt player reaches
// the fourth stage of each file and the waiting one gets past endless1's
// first stage and loses his lives one at a time.
#include "CurveRules.h"
#include "GeneratedData.h"
#include "XmlRead.h"

#include "framework/app/Random.h"
#include "framework/base/Utf16.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/GameApp.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiButton.h"
#include "game/world/AnmFile.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/NamedObjects.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/SceneObjectList.h"
#include "game/world/Shelving.h"
#include "game/world/Worker.h"
#include "platform/NullPlatform.h"
#include "platform/window/InputTranslator.h"
#include "tests/support/CurrentFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace contentgentest;

// A button pressed as its click would press it.
void Press(UiElement* element)
{
    auto* button = dynamic_cast<UiButton*>(element);
    if (button && button->GetListener() && !button->mDisabled)
        button->GetListener()->OnButtonClick(button->GetId());
}

struct DayResult {
    int32_t money = 0;
    int32_t goal = 0;
    std::string result; // the debriefing's kind, or "unfinished"
    int actions = 0;
    bool phone = false; // the office has its phone that day
    std::vector<std::string> undrawn; // at the day's end (Undrawn)
};

class Autopilot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = new testsupport::TempDir();
        WriteFolder(Generated(), false, *sFolder);
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(mFolder.Remember()); }
    void TearDown() override
    {
        mApp.reset();
        mFolder.Restore();
    }

    // A survival run as it went: the stage and money reached, and when each
    // life was lost.
    struct RunResult {
        int stage = 0; // the stages entered: 1 while the first holds
        int32_t money = 0;
        int32_t best = 0; // the most money at any time
        std::vector<float> livesLost; // day clock at each life lost
        bool over = false; // the last life is lost
        float seconds = 0;
        int offers = 0;
    };

    void Tick()
    {
        mApp->PumpWindowMessages();
        mApp->DispatchQueuedMessage(false);
        mApp->UpdateOnce();
        mApp->PassUpdateFraction(1.0f);
        platform.clock.Advance(10);
        if (mRun) {
            OfficeScreen* office = mApp->GetOfficeScreen();
            for (int32_t lost = mLives - office->GetLives(); lost > 0; --lost)
                mRun->livesLost.push_back(office->GetLevelClock());
            mLives = office->GetLives();
            mRun->best = std::max(mRun->best, office->GetMoney());
        }
    }
    void Wait(float seconds)
    {
        for (int tick = 0; tick < int(seconds * 100); ++tick)
            Tick();
    }

    // A left click where the player sees the object: a point of its click
    // region that no widget above the office covers.
    bool ClickOn(const std::string& name)
    {
        SceneObject* object = FindObject(name);
        if (!object || object->GetRegion().Points().empty())
            return false;
        const auto& points = object->GetRegion().Points();
        int left = points[0].x, top = points[0].y, right = left, bottom = top;
        for (const auto& point : points) {
            left = std::min(left, int(point.x));
            right = std::max(right, int(point.x));
            top = std::min(top, int(point.y));
            bottom = std::max(bottom, int(point.y));
        }
        for (int y = (top + bottom) / 2, step = 0; step < 2 * (bottom - top); ++step) {
            const int py = step % 2 ? y + step / 2 * 4 : y - step / 2 * 4;
            for (int px = (left + right) / 2, k = 0; k < right - left; k += 4) {
                const int x = k % 8 ? px + k / 2 : px - k / 2;
                if (object->HitTest({x, py}) && mApp->mWidgetManager->GetWidgetAtPoint(x, py) == mApp->GetOfficeScreen()) {
                    const intptr_t packed = plat::InputTranslator::PackPoint(x, py);
                    platform.windows.Queue().Post({plat::WM_MOUSEMOVE, 0, packed});
                    platform.windows.Queue().Post({plat::WM_LBUTTONDOWN, 1, packed});
                    platform.windows.Queue().Post({plat::WM_LBUTTONUP, 0, packed});
                    return true;
                }
            }
        }
        return false;
    }

    // What the player sees of the office now: who waits at which chair, how
    // patient (its meter) and for what (its bubble), and the desks.
    struct Chair {
        std::string name;
        std::string wants; // empty while the client waits to be greeted
        float patience = 0;
    };
    struct Seen {
        std::vector<Chair> greet, waiting; // the least patient first
        std::vector<Worker*> workers;
    };
    Seen Look()
    {
        Seen seen;
        for (int i = 0; i < OfficeWorld::kClientPlaces; ++i) {
            Client* client = GetClient(i);
            if (!client || !client->IsVisible())
                continue;
            char chair[32];
            std::snprintf(chair, sizeof chair, "client_place%02d", i + 1);
            if (client->GetState() == Client::kWaitingForBoss)
                seen.greet.push_back({chair, std::string(), client->GetPatience()});
            else if (client->GetState() == Client::kWaitingForOrder && !client->GetItem().empty())
                seen.waiting.push_back({chair, client->GetItem(), client->GetPatience()});
        }
        auto leastPatient = [](const Chair& a, const Chair& b) { return a.patience < b.patience; };
        std::stable_sort(seen.greet.begin(), seen.greet.end(), leastPatient);
        std::stable_sort(seen.waiting.begin(), seen.waiting.end(), leastPatient);
        for (SceneObject* object : mApp->GetOfficeScreen()->GetWorld().sceneObjects)
            if (Worker* worker = ObjectAs<Worker>(object); worker && worker->IsVisible())
                seen.workers.push_back(worker);
        return seen;
    }

    // Order words: "0" stage variant ("0203" is stage 2 of variant 03);
    // shelf things ("paper") have neither.
    static std::string VariantOf(const std::string& word) { return word.size() == 4 ? word.substr(2) : std::string(); }
    static int StageOf(const std::string& word) { return word.size() == 4 ? word[1] - '0' : 0; }
    // What a desk makes of a thing, as its plate shows: a shelf thing
    // becomes its product, a product the desk's stage of the same variant.
    static std::string Makes(Worker* worker, const std::string& thing)
    {
        const std::string to = worker->GetTransformTo();
        return thing.find('0') == std::string::npos ? to : to.substr(0, 2) + thing.substr(2);
    }
    // A desk finished and waiting for its product to be collected.
    static bool ShowsProduct(Worker* worker) { return worker->GetState() == Worker::kIdle && worker->IsWorkDone(); }
    static bool IsFree(Worker* worker) { return worker->GetState() == Worker::kIdle && !worker->IsWorkDone(); }
    // The thing brings the order a step nearer at this desk.
    static bool Serves(Worker* worker, const std::string& thing, const std::string& order)
    {
        if (!worker->CanTransform(thing))
            return false;
        const std::string made = Makes(worker, thing);
        return VariantOf(made) == VariantOf(order) && StageOf(made) <= StageOf(order);
    }

    // The next click of a player who serves the orders in view, the least
    // patient clients first: the phone, then what the boss holds to whom or
    // where it is wanted, finished orders collected, clients greeted,
    // sleepers woken, finished parts carried on, and the shelf for an order
    // nothing is under way for. Empty: nothing to do now.
    std::string NextClick()
    {
        Phone* phone = ObjectAs<Phone>(gPhone);
        if (phone && phone->IsVisible() && phone->IsRinging())
            return "phone";
        const Seen seen = Look();
        const std::string held = gBoss->GetItem();
        if (!held.empty()) {
            for (const Chair& chair : seen.waiting)
                if (chair.wants == held)
                    return chair.name;
            bool deskBusy = false;
            for (const Chair& chair : seen.waiting)
                for (Worker* worker : seen.workers) {
                    if (!Serves(worker, held, chair.wants))
                        continue;
                    // A desk whose worker asks for a break is kept at work
                    // with a click.
                    if (IsFree(worker) || worker->GetState() == Worker::kWantsBreak)
                        return worker->GetTableName();
                    deskBusy = deskBusy || worker->GetState() == Worker::kWorking;
                }
            // Wait by a desk that is still at work on something else.
            return deskBusy ? std::string() : "trash_bin";
        }
        // What is under way at the desks, matched to the orders it will
        // meet (the least patient first): the rest need a shelf trip.
        std::vector<std::string> underway;
        for (Worker* worker : seen.workers) {
            if (ShowsProduct(worker))
                underway.push_back(worker->GetItem());
            else if (worker->GetState() == Worker::kWorking || worker->GetState() == Worker::kAsleep)
                if (!worker->GetItem().empty())
                    underway.push_back(Makes(worker, worker->GetItem()));
        }
        std::vector<const Chair*> uncovered;
        for (const Chair& chair : seen.waiting) {
            auto best = underway.end();
            for (auto it = underway.begin(); it != underway.end(); ++it)
                if (VariantOf(*it) == VariantOf(chair.wants) && StageOf(*it) <= StageOf(chair.wants) &&
                    (best == underway.end() || StageOf(*it) > StageOf(*best)))
                    best = it;
            if (best != underway.end())
                underway.erase(best);
            else
                uncovered.push_back(&chair);
        }
        for (const Chair& chair : seen.waiting)
            for (Worker* worker : seen.workers)
                if (ShowsProduct(worker) && worker->GetItem() == chair.wants)
                    return worker->GetTableName();
        if (!seen.greet.empty())
            return seen.greet.front().name;
        for (Worker* worker : seen.workers)
            if (worker->GetState() == Worker::kAsleep)
                return worker->GetTableName();
        // A finished part goes on once a desk for its next step is free.
        for (Worker* worker : seen.workers) {
            if (!ShowsProduct(worker))
                continue;
            for (const Chair& chair : seen.waiting)
                for (Worker* next : seen.workers)
                    if (next != worker && Serves(next, worker->GetItem(), chair.wants) && IsFree(next))
                        return worker->GetTableName();
        }
        for (const Chair* chair : uncovered)
            for (Worker* worker : seen.workers) {
                if (!IsFree(worker) && worker->GetState() != Worker::kWantsBreak)
                    continue;
                for (SceneObject* object : mApp->GetOfficeScreen()->GetWorld().sceneObjects)
                    if (Shelving* shelf = ObjectAs<Shelving>(object))
                        if (shelf->IsVisible() && Serves(worker, shelf->GetThing(), chair->wants))
                            return IsFree(worker) ? shelf->GetName() : worker->GetTableName();
            }
        // A product nobody wants any more keeps its desk from work.
        for (Worker* worker : seen.workers)
            if (ShowsProduct(worker))
                return worker->GetTableName();
        return std::string();
    }

    // The parts a player should see that are drawn as nothing: shown parts
    // of visible objects whose animation record has no picture.
    std::vector<std::string> Undrawn()
    {
        std::vector<std::string> undrawn;
        for (SceneObject* object : mApp->GetOfficeScreen()->GetWorld().sceneObjects) {
            if (!object->IsVisible())
                continue;
            for (ObjectPart* part : object->GetParts()) {
                AnmRecord* record = part->GetPlayer().GetCurrentAnimation();
                if (part->IsShown() && record && !record->image.GetImage())
                    undrawn.push_back(object->GetName() + ":" + record->name);
            }
        }
        return undrawn;
    }

    // The game started afresh, with a player's profile.
    void StartGame()
    {
        platform.folders.programPath = *sFolder / "quillmore";
        platform.folders.appData = *sFolder / "player/appdata";
        platform.folders.documents = *sFolder / "player/documents";
        mApp = std::make_unique<GameApp>(0);
        mApp->Init();
        mApp->StartLoadingThread();
        mApp->WaitForLoadingThread();
        mApp->UpdateOnce();
        EXPECT_TRUE(mApp->mLoadingCompleteHandled);
        EXPECT_TRUE(mApp->CreateProfile(L"Pilot", "man"));
    }

    // A click on the object, followed until the boss has set off, got there
    // and acted, and a prompt player's glance after it. False when nothing
    // of the object could be clicked. QUILLMORE_AUTOPILOT_TRACE prints each
    // click with what the player sees after it.
    bool Act(const std::string& name)
    {
        if (name.empty())
            return false;
        OfficeScreen* office = mApp->GetOfficeScreen();
        const float at = office->GetLevelClock();
        const std::string held = gBoss->GetItem();
        const int32_t money = office->GetMoney();
        const bool clicked = ClickOn(name);
        if (clicked) {
            for (int settle = 0; settle < 100 && !gBoss->IsBusy(); ++settle)
                Tick();
            for (int walk = 0; walk < 3000 && gBoss->IsBusy(); ++walk)
                Tick();
            Wait(0.25f);
        }
        if (std::getenv("QUILLMORE_AUTOPILOT_TRACE")) {
            std::printf("%8.2f  %s%s  holding '%s'  money %d  lives %d |", at, name.c_str(),
                        clicked ? "" : " (not clickable)", held.c_str(), money, office->GetLives());
            const Seen seen = Look();
            for (const Chair& chair : seen.greet)
                std::printf(" %s:hi:%.0f", chair.name.substr(12).c_str(), chair.patience);
            for (const Chair& chair : seen.waiting)
                std::printf(" %s:%s:%.0f", chair.name.substr(12).c_str(), chair.wants.c_str(), chair.patience);
            std::printf(" |");
            for (Worker* worker : seen.workers)
                std::printf(" %s:%d:%s:%.0f", worker->GetName().substr(6).c_str(), worker->GetState(),
                            worker->GetItem().c_str(), worker->GetStamina());
            std::printf("\n");
        }
        return clicked;
    }

    DayResult PlayDay(int level, float delay)
    {
        DayResult day;
        StartGame();
        if (!mApp || !mApp->GetCurrentProfile())
            return day;
        mApp->GetCurrentProfile()->mLevel = level;
        // The same draws every run.
        Zelk::SRand(uint32_t(level));
        StartOfficeLevel(level);
        OfficeScreen* office = mApp->GetOfficeScreen();
        // A comic page opens days 21 and 41: the player turns it to the
        // briefing and goes on from there.
        if (ComicDialog* comic = office->GetComic(); comic && comic->mVisible)
            Press(comic->GetPageButton(comic->GetCurrentPage() + 1));
        office->GetBriefing()->Continue();
        day.goal = office->GetWorld().levelParams.normal;
        Phone* phone = ObjectAs<Phone>(gPhone);
        day.phone = phone && phone->IsVisible();
        // Simulated time enough for the longest day.
        for (int tick = 0; tick < 150000 && !office->IsDayOver(); ++tick) {
            Tick();
            if (gBoss->IsBusy() || ObjectAs<Boss>(gBoss)->HasPendingTarget())
                continue;
            const std::string click = NextClick();
            if (click.empty())
                continue;
            std::string chosen = click;
            if (delay > 0) {
                // The player looks again after the wait.
                Wait(delay);
                chosen = office->IsDayOver() ? std::string() : NextClick();
            }
            if (Act(chosen))
                ++day.actions;
        }
        day.undrawn = Undrawn();
        day.money = office->GetMoney();
        day.result = office->IsDayOver() ? office->GetDebriefing()->GetResultKind() : "unfinished";
        mApp.reset();
        return day;
    }

    // A survival file played from its start by a player who waits delay
    // seconds before each action, every upgrade offered taken as it comes
    // (the offer's first option), until the last life is lost or until done
    // says the run has shown enough.
    RunResult PlaySurvival(int file, float delay, float seconds, const std::function<bool(const RunResult&)>& done)
    {
        RunResult run;
        StartGame();
        OfficeScreen* office = mApp->GetOfficeScreen();
        if (!office)
            return run;
        office->SetSurvival(true);
        // The same draws every run.
        Zelk::SRand(uint32_t(file));
        StartOfficeLevel(file);
        mRun = &run;
        mLives = office->GetLives();
        // The offer's own loop sleeps between its steps: the player answers
        // there once it is shown.
        UpgradeDialog* dialog = office->GetUpgradeDialog();
        platform.clock.onSleep = [&](uint32_t) {
            if (!dialog->mVisible || dialog->IsShowInProgress() || dialog->IsHideInProgress())
                return;
            UiElement* first = dialog->FindChild("pic1");
            Press(first ? first->FindChild("pic") : nullptr);
            Press(dialog->FindChild("upgrade"));
            ++run.offers;
        };
        auto finished = [&] {
            run.stage = office->GetStageIndex() + 1;
            run.money = office->GetMoney();
            run.seconds = office->GetLevelClock();
            run.over = office->GetLives() < 1;
            return run.over || run.seconds >= seconds || (done && done(run));
        };
        while (!finished()) {
            Tick();
            if (gBoss->IsBusy() || ObjectAs<Boss>(gBoss)->HasPendingTarget())
                continue;
            if (!office->GetPendingUpgrades().empty()) {
                Press(office->GetHud()->FindChild("upgrade_btn"));
                continue;
            }
            if (NextClick().empty())
                continue;
            if (delay > 0)
                Wait(delay); // the player looks again after the wait
            if (!finished())
                Act(NextClick());
        }
        Wait(3); // the blinks end, or the run's end shows
        platform.clock.onSleep = nullptr;
        mRun = nullptr;
        return run;
    }

    // The shortest time between two lives lost, or -1 with fewer than two.
    static float ClosestLosses(const RunResult& run)
    {
        float closest = -1;
        for (size_t i = 1; i < run.livesLost.size(); ++i)
            if (closest < 0 || run.livesLost[i] - run.livesLost[i - 1] < closest)
                closest = run.livesLost[i] - run.livesLost[i - 1];
        return closest;
    }

    plat::NullPlatform platform;
    testsupport::CurrentFolder mFolder;
    std::unique_ptr<GameApp> mApp;
    RunResult* mRun = nullptr; // the run whose lives Tick watches
    int32_t mLives = 0;
    static testsupport::TempDir* sFolder;
};

testsupport::TempDir* Autopilot::sFolder = nullptr;

// A sample of career days, each its own case: a prompt player reaches the
// goal; one who waits 5 s before every action reaches it on the newcomer's
// days before the phone and misses it from the phone on (a VIP's patience
// runs out before such a player has served him, and the later days ask for
// more than such a player makes).
class AutopilotDay : public Autopilot, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotDay, PromptPlayReachesTheGoalAndAWaitingPlayerOnlyBeforeThePhone)
{
    if (AssetsArePlaceholders())
        GTEST_SKIP() << "the game needs the real fonts and pictures";
    const int level = GetParam();
    const DayResult prompt = PlayDay(level, 0);
    std::printf("day %2d  goal %5d  prompt %5d %s\n", level, prompt.goal, prompt.money, prompt.result.c_str());
    EXPECT_GE(prompt.money, prompt.goal);
    EXPECT_EQ(prompt.undrawn, std::vector<std::string>()) << "drawn as nothing at the day's end";
    const DayResult waiting = PlayDay(level, 5);
    std::printf("day %2d  goal %5d  waiting %5d %s\n", level, waiting.goal, waiting.money, waiting.result.c_str());
    if (waiting.phone)
        EXPECT_LT(waiting.money, waiting.goal);
    else
        EXPECT_GE(waiting.money, waiting.goal);
}

INSTANTIATE_TEST_SUITE_P(Career, AutopilotDay, ::testing::Values(3, 4, 6, 10, 20, 21, 26, 30, 40, 41, 50, 60),
                         [](const ::testing::TestParamInfo<int>& info) { return "Day" + std::to_string(info.param); });

// Each survival file played until its fourth stage, every upgrade offered
// taken as it comes (the offer's first option): one of each kind is applied
// and the object the first add option brings stands active after its blink.
TEST_F(Autopilot, SurvivalReachesTheFourthStageAndTakesAnUpgradeOfEachKind)
{
    if (AssetsArePlaceholders())
        GTEST_SKIP() << "the game needs the real fonts and pictures";
    for (int file = 1; file <= 3; ++file) {
        SCOPED_TRACE("endless" + std::to_string(file));
        UpgradeOption add;
        UpgradeOption skin;
        size_t adds = 0;
        size_t skins = 0;
        const RunResult run = PlaySurvival(file, 0, 1200, [&](const RunResult& now) {
            OfficeScreen* office = mApp->GetOfficeScreen();
            const SurvivalModel& model = office->GetSurvivalModel();
            if (adds == 0 && !model.upgradeAdd.empty() && !model.upgradeSkin.empty()) {
                add = model.upgradeAdd.front();
                skin = model.upgradeSkin.front();
                adds = model.upgradeAdd.size();
                skins = model.upgradeSkin.size();
            }
            return now.stage >= 4 && now.offers >= 2 && office->GetPendingUpgrades().empty();
        });
        EXPECT_EQ(Undrawn(), std::vector<std::string>()) << "drawn as nothing";
        std::printf("endless%d  stage %d  money %d  offers %d\n", file, run.stage, run.money, run.offers);
        ASSERT_GT(adds, 0u);
        EXPECT_GE(run.stage, 4);
        EXPECT_GE(run.offers, 2);
        // The first option of each kind was taken and left its list.
        const SurvivalModel& model = mApp->GetOfficeScreen()->GetSurvivalModel();
        EXPECT_EQ(model.upgradeAdd.size(), adds - 1);
        EXPECT_EQ(model.upgradeSkin.size(), skins - 1);
        for (const StageObject& object : add.objects) {
            SceneObject* added = FindObject(object.name);
            if (!added)
                continue; // the option names it, the office lacks it
            EXPECT_TRUE(added->IsVisible() && added->IsActive()) << object.name;
        }
        for (const StageObject& object : skin.objects) {
            SceneObject* changed = FindObject(object.name);
            if (changed && changed->IsVisible()) {
                EXPECT_EQ(changed->GetSkin(), object.skin) << object.name;
            }
        }
        mApp.reset();
    }
}

// A player who waits five seconds before every action, as the slow player of
// the career days does: in endless1 he gets past the first stage before his
// lives run out, and in every file his run ends by a slide a player can
// follow, one life at a time, never several clients' losses in one second.
TEST_F(Autopilot, ASlowSurvivalPlayerPassesTheFirstStageAndLosesHisLivesOneByOne)
{
    if (AssetsArePlaceholders())
        GTEST_SKIP() << "the game needs the real fonts and pictures";
    for (int file = 1; file <= 3; ++file) {
        SCOPED_TRACE("endless" + std::to_string(file));
        const RunResult run = PlaySurvival(file, 5, 3000, nullptr);
        std::printf("endless%d slow  stage %d  money %d (best %d)  %.0f s  lives lost at", file, run.stage, run.money,
                    run.best, run.seconds);
        for (float at : run.livesLost)
            std::printf(" %.1f", at);
        std::printf("\n");
        if (file == 1)
            EXPECT_GE(run.stage, 2);
        EXPECT_TRUE(run.over) << "the slow player's run goes on past " << run.seconds << " s";
        EXPECT_GE(ClosestLosses(run), 2.0f) << "lives lost in a burst";
        mApp.reset();
    }
}

// What a career day's file asks: read from the generated level file.
contentgen::DayMix Mix(int level)
{
    const std::vector<uint8_t>& bytes = Generated().files.at("cfg\\l" + std::to_string(level) + ".xml");
    plat::XmlDocument document;
    EXPECT_TRUE(document.LoadText(Zelk::Utf16LEToWide(bytes.data() + 2, bytes.size() - 2)));
    for (const plat::XmlNode& level : contentgen::Elements(document.Node()))
        return contentgen::ReadDayMix(level);
    return {};
}

// Not a check: scripts/balance runs it to print every day's figures: the
// share of clients with one, two and three orders and of stage-4 orders, the
// goals, and what a prompt player and one who waits 5 s before every action
// make (days 1 and 2 wait for their teaching hints: not played); then what
// both reach in each survival file.
TEST_F(Autopilot, DISABLED_PlaysTheCareerDaysForTuning)
{
    const char* first = std::getenv("QUILLMORE_BALANCE_FIRST");
    const char* last = std::getenv("QUILLMORE_BALANCE_LAST");
    for (int level = first ? std::atoi(first) : 1; level <= (last ? std::atoi(last) : 60); ++level) {
        const contentgen::DayMix mix = Mix(level);
        std::printf("day %2d  clients %2d  1/2/3 orders %3.0f/%3.0f/%3.0f %%  stage-4 orders %3.0f %%  goal %5ld  expert %5ld",
                    level, mix.clients, mix.Share(1) * 100, mix.Share(2) * 100, mix.Share(3) * 100,
                    mix.Stage4Share() * 100, mix.goal, mix.expert);
        if (level < 3) {
            std::printf("  (teaching day: not played)\n");
            continue;
        }
        const DayResult prompt = PlayDay(level, 0);
        const DayResult waiting = PlayDay(level, 5);
        std::printf("  prompt %5d %-10s  waiting %5d %s\n", prompt.money, prompt.result.c_str(), waiting.money,
                    waiting.result.c_str());
    }
    if (std::getenv("QUILLMORE_BALANCE_DAYS_ONLY"))
        return;
    for (int file = 1; file <= 3; ++file)
        for (float delay : {0.0f, 5.0f}) {
            const RunResult run = PlaySurvival(file, delay, 1200, nullptr);
            std::printf("survival endless%d %-7s stage %d  money %5d (best %5d)  %s after %4.0f s  lives lost at", file,
                        delay > 0 ? "waiting" : "prompt", run.stage, run.money, run.best,
                        run.over ? "over" : "still going", run.seconds);
            for (float at : run.livesLost)
                std::printf(" %.1f", at);
            std::printf("\n");
            mApp.reset();
        }
}

} // namespace
