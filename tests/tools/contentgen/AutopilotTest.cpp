// A scripted player on the generated data: the game runs on the null
// platform in simulated time (updates, no drawing), and the player clicks
// the office through the window as a person would, reading only what a
// person sees: who waits at which chair and what their bubble asks for, what
// the boss holds, which desk is busy or shows a finished product, and whether
// the phone rings. A prompt player reaches every career day's goal; one who
// waits five seconds before every action reaches it on the days before the
// phone and fails from the phone on.
#include "GeneratedData.h"

#include "framework/app/Random.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/GameApp.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiButton.h"
#include "game/flow/ScreenCalls.h"
#include "game/world/Boss.h"
#include "game/world/NamedObjects.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/SceneObjectList.h"
#include "game/world/Worker.h"
#include "platform/NullPlatform.h"
#include "tests/support/CurrentFolder.h"
#include "tools/autoplay/ScriptedPlayer.h"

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

    void Tick()
    {
        mApp->PumpWindowMessages();
        mApp->DispatchQueuedMessage(false);
        mApp->UpdateOnce();
        mApp->PassUpdateFraction(1.0f);
        platform.clock.Advance(10);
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
        mPlayer = std::make_unique<ScriptedPlayer>(mApp.get());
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
        const bool clicked = mPlayer->Click(name);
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
            const std::string click = mPlayer->NextClick();
            if (click.empty())
                continue;
            std::string chosen = click;
            if (delay > 0) {
                // The player looks again after the wait.
                Wait(delay);
                chosen = office->IsDayOver() ? std::string() : mPlayer->NextClick();
            }
            if (Act(chosen))
                ++day.actions;
        }
        day.undrawn = mPlayer->Undrawn();
        day.money = office->GetMoney();
        day.result = office->IsDayOver() ? office->GetDebriefing()->GetResultKind() : "unfinished";
        mApp.reset();
        return day;
    }

    plat::NullPlatform platform;
    testsupport::CurrentFolder mFolder;
    std::unique_ptr<GameApp> mApp;
    std::unique_ptr<ScriptedPlayer> mPlayer;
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
        StartGame();
        OfficeScreen* office = mApp->GetOfficeScreen();
        ASSERT_NE(office, nullptr);
        office->SetSurvival(true);
        // The same draws every run.
        Zelk::SRand(uint32_t(file));
        StartOfficeLevel(file);
        const SurvivalModel& model = office->GetSurvivalModel();
        ASSERT_FALSE(model.upgradeAdd.empty());
        ASSERT_FALSE(model.upgradeSkin.empty());
        const UpgradeOption add = model.upgradeAdd.front();
        const UpgradeOption skin = model.upgradeSkin.front();
        const size_t adds = model.upgradeAdd.size();
        const size_t skins = model.upgradeSkin.size();
        int offers = 0;
        // The offer's own loop sleeps between its steps: the player answers
        // there once it is shown.
        UpgradeDialog* dialog = office->GetUpgradeDialog();
        platform.clock.onSleep = [&](uint32_t) {
            if (!dialog->mVisible || dialog->IsShowInProgress() || dialog->IsHideInProgress())
                return;
            UiElement* first = dialog->FindChild("pic1");
            Press(first ? first->FindChild("pic") : nullptr);
            Press(dialog->FindChild("upgrade"));
            ++offers;
        };
        for (int tick = 0; tick < 120000 && !office->IsDayOver(); ++tick) {
            Tick();
            if (office->GetStageIndex() >= 3 && offers >= 2 && office->GetPendingUpgrades().empty())
                break;
            if (office->GetLives() < 1)
                break; // the day ends: the player has lost
            if (gBoss->IsBusy() || ObjectAs<Boss>(gBoss)->HasPendingTarget())
                continue;
            if (!office->GetPendingUpgrades().empty()) {
                Press(office->GetHud()->FindChild("upgrade_btn"));
                if (std::getenv("QUILLMORE_AUTOPILOT_TRACE"))
                    std::printf("upgrade asked at %.1f s: %d pending, %d add options left, offers %d\n",
                                office->GetLevelClock(), int(office->GetPendingUpgrades().size()),
                                int(model.upgradeAdd.size()), offers);
                continue;
            }
            Act(mPlayer->NextClick());
        }
        Wait(3); // the blinks end
        EXPECT_EQ(mPlayer->Undrawn(), std::vector<std::string>()) << "drawn as nothing";
        platform.clock.onSleep = nullptr;
        std::printf("endless%d  stage %d  money %d  offers %d\n", file, office->GetStageIndex() + 1, office->GetMoney(),
                    offers);
        EXPECT_GE(office->GetStageIndex(), 3);
        EXPECT_GE(offers, 2);
        // The first option of each kind was taken and left its list.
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

// Not a check: scripts/balance runs it to print every day's figures.
TEST_F(Autopilot, DISABLED_PlaysTheCareerDaysForTuning)
{
    const char* first = std::getenv("QUILLMORE_BALANCE_FIRST");
    const char* last = std::getenv("QUILLMORE_BALANCE_LAST");
    for (int level = first ? std::atoi(first) : 3; level <= (last ? std::atoi(last) : 60); ++level) {
        const DayResult prompt = PlayDay(level, 0);
        const DayResult waiting = PlayDay(level, 5);
        std::printf("day %2d  goal %5d  prompt %5d %-10s  waiting %5d %s\n", level, prompt.goal, prompt.money,
                    prompt.result.c_str(), waiting.money, waiting.result.c_str());
    }
}

} // namespace
