// The HUD over the fixture's layout: lives, the goal and expert pop-ups, the
// bar, the clock frames and the hint ids.
#include "game/flow/EscapeMenu.h"
#include "game/core/LocTable.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiText.h"
#include "tests/game/flow/DayFixture.h"

#include <cmath>

using namespace daytest;

namespace {

class HudTest : public DayTest {
protected:
    void SetUp() override
    {
        DayTest::SetUp();
        MakeScreen();
        hud = screen->GetHud();
    }
    std::string Disabled()
    {
        std::string mask;
        for (const char* name : {"life1", "life2", "life3"})
            mask += hud->FindChild("survival_lives")->FindChild(name)->mDisabled ? '1' : '0';
        return mask;
    }

    HudPanel* hud = nullptr;
};

TEST_F(HudTest, LivesLostAreDisabledAndRegainedOnesEnabled)
{
    ASSERT_NE(hud->FindChild("survival_lives"), nullptr);
    struct Row {
        int from;
        int to;
        const char* disabled;
        int shown;
    } rows[] = {{3, 2, "001", 2}, {3, 0, "111", 0}, {0, 3, "000", 3}, {2, 4, "001", 2}, {2, 2, "001", 2},
                {1, -1, "111", -1}};
    for (const Row& row : rows) {
        hud->SetLives(3);
        for (const char* name : {"life1", "life2", "life3"})
            hud->FindChild("survival_lives")->FindChild(name)->SetDisabled(false);
        hud->SetLives(row.from);
        hud->SetLives(row.to);
        EXPECT_EQ(Disabled(), row.disabled) << row.from << " to " << row.to;
        EXPECT_EQ(hud->GetLivesShown(), row.shown) << row.from << " to " << row.to;
    }
}

TEST_F(HudTest, GoalAndExpertReachedInOneUpdateShowTheirPopUpsOneAfterTheOther)
{
    Day().GetLevelParams().normal = 90;
    Day().GetLevelParams().expert = 150;
    hud->ResetDay();
    UiBar* bar = hud->GetBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMax(), 90);
    // A career counts days; the bar starts from nothing.
    EXPECT_TRUE(hud->FindChild("day")->mVisible);
    EXPECT_FALSE(hud->FindChild("stage")->mVisible);
    EXPECT_EQ(Variable("barfrom"), L"0");
    Day().AddMoney(40);
    hud->Update();
    EXPECT_EQ(bar->GetValue(), 40);
    EXPECT_FALSE(hud->IsGoalReached());

    calls.clear();
    Day().AddMoney(160);
    hud->Update();
    EXPECT_TRUE(hud->IsGoalReached());
    EXPECT_FALSE(hud->IsExpertReached());
    EXPECT_EQ(calls, Log{"sound goal"});
    EXPECT_EQ(bar->GetMax(), 60);
    EXPECT_EQ(bar->GetValue(), 110);
    EXPECT_EQ(bar->GetFill().image, hud->GetImage("bar_ex"));
    // The bar starts again at 0: the text at its start says from where.
    EXPECT_EQ(Variable("barfrom"), L"90");
    EXPECT_TRUE(hud->FindChild("bar_from")->mVisible);
    EXPECT_TRUE(hud->FindChild("goal_dialog")->IsShowInProgress() || hud->FindChild("goal_dialog")->mVisible);
    EXPECT_FALSE(hud->FindChild("expert_dialog")->mVisible);

    hud->Update();
    EXPECT_TRUE(hud->IsExpertReached());
    EXPECT_EQ(calls, (Log{"sound goal", "sound expert"}));
    hud->Update();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(HudTest, TheClockFrameFollowsTheDayProgress)
{
    struct Row {
        int frames;
        float progress;
        int frame;
    } rows[] = {{5, 1.0f, 0}, {5, 0.5f, 2}, {5, 0.0f, 4}, {5, -3.0f, 4}, {5, 7.0f, 0}, {5, NAN, 0}, {1, 0.0f, 0},
                {0, 0.5f, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(HudPanel::ClockFrameOf(row.frames, row.progress), row.frame) << row.frames << " " << row.progress;

    // The fixture's thirteen frames: a day without a clients timeline shows
    // the first.
    EXPECT_EQ(hud->GetClockFrameCount(), 13u);
    hud->ResetDay();
    hud->Update();
    EXPECT_EQ(hud->GetClockFrame(), 0);
}

TEST_F(HudTest, HintIdsAreTheNumbersAfterTutorial)
{
    EXPECT_EQ(HudPanel::HintIdOf("tutorial12"), 12);
    EXPECT_EQ(HudPanel::HintIdOf("tutorial"), 0);
    EXPECT_EQ(HudPanel::HintIdOf("my_tutorial3x"), 3);
    EXPECT_EQ(HudPanel::HintIdOf("menu"), -1);
    EXPECT_FALSE(hud->IsHintShown(99));
    hud->ShowHint(99, true);
    EXPECT_FALSE(hud->IsHintShown(99));
    for (int id = 1; id <= 17; ++id)
        EXPECT_FALSE(hud->IsHintShown(id)) << id;
}

TEST_F(HudTest, ANewSurvivalStageShowsThePopUpOnceAndPublishesTheNextThreshold)
{
    Day().SetSurvival(true);
    SurvivalModel& model = Day().GetSurvivalModel();
    model.stages.resize(3);
    model.stages[0].money = 0;
    model.stages[1].money = 100;
    model.stages[2].money = 300;
    Day().AdvanceStage();
    hud->ResetDay();
    EXPECT_EQ(Variable("normal"), L"100");
    EXPECT_EQ(Variable("barfrom"), L"0");
    EXPECT_FALSE(hud->FindChild("bar_from")->mVisible) << "the bar counts the cash";
    // A run counts stages, not days, and its pop-up says which stage came.
    EXPECT_FALSE(hud->FindChild("day")->mVisible);
    EXPECT_TRUE(hud->FindChild("stage")->mVisible);
    auto* banner = dynamic_cast<UiText*>(hud->FindChild("goal_dialog")->FindChild("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetSourceText(), app->GetLocTable()->Get("hud_stage_reached"));
    hud->Update();
    EXPECT_EQ(hud->GetShownStage(), 0);
    Day().AddMoney(150);
    Day().EnterStagesByMoney();
    hud->Update();
    EXPECT_EQ(hud->GetShownStage(), 1);
    EXPECT_EQ(Variable("normal"), L"300");
    EXPECT_EQ(hud->GetBar()->GetMax(), 200);
    EXPECT_EQ(hud->GetBar()->GetValue(), 50);
    // The bar starts again at 0 while the cash keeps its 150: the text at its
    // start says it counts from the stage's 100.
    EXPECT_EQ(Variable("barfrom"), L"100");
    EXPECT_TRUE(hud->FindChild("bar_from")->mVisible);
    EXPECT_EQ(Variable("currentday"), L"2");
    EXPECT_TRUE(hud->FindChild("goal_dialog")->IsShowInProgress() || hud->FindChild("goal_dialog")->mVisible);
}

// In survival the glow behind the upgrade button shows only while an
// upgrade is pending (the button enabled); a new day starts without one.
TEST_F(HudTest, TheUpgradeGlowShowsOnlyWhileAnUpgradeIsPending)
{
    UiElement* glow = hud->FindChild("upgrade_back");
    UiElement* button = hud->FindChild("upgrade_btn");
    ASSERT_TRUE(glow && button);
    Day().SetSurvival(true);
    auto shown = [&] {
        Ticks(10);
        return glow->mVisible;
    };
    hud->SetUpgradeDisabled(true);
    hud->ResetDay();
    EXPECT_TRUE(button->mVisible);
    EXPECT_FALSE(shown()) << "glows with nothing pending at the day's start";
    hud->SetUpgradeDisabled(false);
    EXPECT_TRUE(shown());
    hud->SetUpgradeDisabled(true);
    EXPECT_FALSE(shown());
    hud->SetUpgradeDisabled(false);
    hud->ResetDay();
    EXPECT_TRUE(shown()) << "a pending upgrade keeps its glow over a new day";
    Day().SetSurvival(false);
    hud->ResetDay();
    hud->SetUpgradeDisabled(false);
    EXPECT_FALSE(shown()) << "the career has no upgrades";
}

} // namespace

namespace {

// The HUD's buttons: "menu" opens the escape menu (the day stands still),
// "upgrade_btn" has the office screen take up its pending upgrade (one whose
// list is empty is used up without an offer); shown, the HUD comes to the
// top of the widget manager.
TEST_F(HudTest, ItsButtonsOpenTheMenuAndAskForTheUpgradeAndItComesToTheTop)
{
    UiElement* menu = hud->FindChild("menu");
    UiElement* upgrade = hud->FindChild("upgrade_btn");
    ASSERT_TRUE(menu && upgrade);
    Day().SetDayRunning(true);
    screen->SetEscapeAllowed(true);
    hud->OnButton(reinterpret_cast<intptr_t>(menu));
    Ticks(1);
    EXPECT_TRUE(screen->GetEscapeMenu()->mVisible);
    EXPECT_FALSE(Day().IsDayRunning());

    Day().SetSurvival(true);
    SurvivalModel& model = Day().GetSurvivalModel();
    model.stages.assign(1, SurvivalStage());
    model.stages[0].upgrade_add = 1;
    model.stageIndex = -1;
    Day().AdvanceStage();
    ASSERT_EQ(Day().GetPendingUpgrades(), std::vector<int32_t>{0});
    ASSERT_FALSE(upgrade->mDisabled);
    hud->OnButton(0);
    EXPECT_EQ(Day().GetPendingUpgrades(), std::vector<int32_t>{0});
    hud->OnButton(reinterpret_cast<intptr_t>(upgrade));
    EXPECT_TRUE(Day().GetPendingUpgrades().empty());
    EXPECT_TRUE(upgrade->mDisabled);

    UiDialog other(nullptr, app.get());
    app->mWidgetManager->AddWidget(&other);
    hud->Hide();
    hud->Show();
    EXPECT_EQ(app->mWidgetManager->mWidgets.back(), hud);
    app->mWidgetManager->RemoveWidget(&other);
}

} // namespace
