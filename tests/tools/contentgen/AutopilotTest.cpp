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
#include "game/app/GameApp.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiButton.h"
#include "game/flow/ScreenCalls.h"
#include "game/world/AnmFile.h"
#include "game/world/Boss.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/Worker.h"
#include "platform/NullPlatform.h"
#include "tests/game/GameTicks.h"
#include "tests/support/CurrentFolder.h"
#include "tools/autoplay/ScriptedPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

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
        mPlayer.reset();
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
        gametest::TickApp(*mApp, platform);
        if (mRun) {
            OfficeScreen* office = mApp->GetOfficeScreen();
            for (int32_t lost = mLives - office->GetDay().GetLives(); lost > 0; --lost)
                mRun->livesLost.push_back(office->GetDay().GetLevelClock());
            mLives = office->GetDay().GetLives();
            mRun->best = std::max(mRun->best, office->GetDay().GetMoney());
        }
    }
    void Wait(float seconds)
    {
        for (int tick = 0; tick < int(seconds * 100); ++tick)
            Tick();
    }

    // The game started afresh, with a player's profile.
    void StartGame()
    {
        platform.folders.programPath = *sFolder / "quillmore";
        platform.folders.appData = *sFolder / "player/appdata";
        platform.folders.documents = *sFolder / "player/documents";
        mApp = std::make_unique<GameApp>(0);
        gametest::StartThroughLoading(*mApp);
        EXPECT_TRUE(mApp->CreateProfile(L"Pilot", "man"));
        mPlayer = std::make_unique<ScriptedPlayer>(mApp.get());
    }

    // A click on the object, followed until the boss has set off, got there
    // and acted, and a prompt player's glance after it. False when nothing
    // of the object could be clicked. QUILLMORE_AUTOPILOT_TRACE prints each
    // click with what the player sees after it.
    // The office the player plays, as it reads it.
    const OfficeWorld& World() const { return std::as_const(mApp->GetOfficeScreen()->GetDay()).GetWorld(); }
    SceneObject* TheBoss() const { return World().named.boss; }
    SceneObject* FindObject(const std::string& name) const { return World().Find(name); }

    bool Act(const std::string& name)
    {
        if (name.empty())
            return false;
        OfficeScreen* office = mApp->GetOfficeScreen();
        const float at = office->GetDay().GetLevelClock();
        const std::string held = TheBoss()->GetItem();
        const int32_t money = office->GetDay().GetMoney();
        const bool clicked = mPlayer->Click(name);
        if (clicked) {
            for (int settle = 0; settle < 100 && !TheBoss()->IsBusy(); ++settle)
                Tick();
            for (int walk = 0; walk < 3000 && TheBoss()->IsBusy(); ++walk)
                Tick();
            Wait(0.25f);
        }
        if (std::getenv("QUILLMORE_AUTOPILOT_TRACE")) {
            std::printf("%8.2f  %s%s  holding '%s'  money %d  lives %d |", at, name.c_str(),
                        clicked ? "" : " (not clickable)", held.c_str(), money, office->GetDay().GetLives());
            const ScriptedPlayer::Seen seen = mPlayer->Look();
            for (const ScriptedPlayer::Chair& chair : seen.greet)
                std::printf(" %s:hi:%.0f", chair.name.substr(12).c_str(), chair.patience);
            for (const ScriptedPlayer::Chair& chair : seen.waiting)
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
        mApp->StartOfficeLevel(level);
        OfficeScreen* office = mApp->GetOfficeScreen();
        // A comic page opens days 21 and 41: the player turns it to the
        // briefing and goes on from there.
        if (ComicDialog* comic = office->GetComic(); comic && comic->mVisible)
            Press(comic->GetPageButton(comic->GetCurrentPage() + 1));
        office->GetBriefing()->Continue();
        day.goal = office->GetDay().GetWorld().levelParams.normal;
        Phone* phone = ObjectAs<Phone>(World().named.phone);
        day.phone = phone && phone->IsVisible();
        // Simulated time enough for the longest day.
        for (int tick = 0; tick < 150000 && !office->GetDay().IsDayOver(); ++tick) {
            Tick();
            if (TheBoss()->IsBusy() || ObjectAs<Boss>(TheBoss())->HasPendingTarget())
                continue;
            const std::string click = mPlayer->NextClick();
            if (click.empty())
                continue;
            std::string chosen = click;
            if (delay > 0) {
                // The player looks again after the wait.
                Wait(delay);
                chosen = office->GetDay().IsDayOver() ? std::string() : mPlayer->NextClick();
            }
            if (Act(chosen))
                ++day.actions;
        }
        day.undrawn = mPlayer->Undrawn();
        day.money = office->GetDay().GetMoney();
        day.result = office->GetDay().IsDayOver() ? DayResultWord(office->GetDebriefing()->GetResult()) : "unfinished";
        mPlayer.reset();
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
        office->GetDay().SetSurvival(true);
        // The same draws every run.
        Zelk::SRand(uint32_t(file));
        mApp->StartOfficeLevel(file);
        mRun = &run;
        mLives = office->GetDay().GetLives();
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
            run.stage = office->GetDay().GetStageIndex() + 1;
            run.money = office->GetDay().GetMoney();
            run.seconds = office->GetDay().GetLevelClock();
            run.over = office->GetDay().GetLives() < 1;
            return run.over || run.seconds >= seconds || (done && done(run));
        };
        while (!finished()) {
            Tick();
            if (TheBoss()->IsBusy() || ObjectAs<Boss>(TheBoss())->HasPendingTarget())
                continue;
            if (!office->GetDay().GetPendingUpgrades().empty()) {
                Press(office->GetHud()->FindChild("upgrade_btn"));
                continue;
            }
            if (mPlayer->NextClick().empty())
                continue;
            if (delay > 0)
                Wait(delay); // the player looks again after the wait
            if (!finished())
                Act(mPlayer->NextClick());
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
    std::unique_ptr<ScriptedPlayer> mPlayer;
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
    for (int file = 1; file <= 3; ++file) {
        SCOPED_TRACE("endless" + std::to_string(file));
        UpgradeOption add;
        UpgradeOption skin;
        size_t adds = 0;
        size_t skins = 0;
        const RunResult run = PlaySurvival(file, 0, 1200, [&](const RunResult& now) {
            OfficeScreen* office = mApp->GetOfficeScreen();
            const SurvivalModel& model = office->GetDay().GetSurvivalModel();
            if (adds == 0 && !model.upgradeAdd.empty() && !model.upgradeSkin.empty()) {
                add = model.upgradeAdd.front();
                skin = model.upgradeSkin.front();
                adds = model.upgradeAdd.size();
                skins = model.upgradeSkin.size();
            }
            return now.stage >= 4 && now.offers >= 2 && office->GetDay().GetPendingUpgrades().empty();
        });
        EXPECT_EQ(mPlayer->Undrawn(), std::vector<std::string>()) << "drawn as nothing";
        std::printf("endless%d  stage %d  money %d  offers %d\n", file, run.stage, run.money, run.offers);
        ASSERT_GT(adds, 0u);
        EXPECT_GE(run.stage, 4);
        EXPECT_GE(run.offers, 2);
        // The first option of each kind was taken and left its list.
        const SurvivalModel& model = mApp->GetOfficeScreen()->GetDay().GetSurvivalModel();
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
    for (int file = 1; file <= 3; ++file) {
        SCOPED_TRACE("endless" + std::to_string(file));
        const RunResult run = PlaySurvival(file, 5, 3000, nullptr);
        std::printf("endless%d slow  stage %d  money %d (best %d)  %.0f s  lives lost at", file, run.stage, run.money,
                    run.best, run.seconds);
        for (float at : run.livesLost)
            std::printf(" %.1f", at);
        std::printf("\n");
        if (file == 1) {
            EXPECT_GE(run.stage, 2);
        }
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
