// The in-game dialogs belong to one day: the HUD's menu keeps to the Escape
// key's rule, and every way out of a day (leaving the office, restarting,
// the next day) closes whatever dialog of it is up, so the next day starts
// with its own briefing only. Every day of the game is one it plays.
#include "tests/game/flow/DayFixture.h"

#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/UpgradeDialog.h"

namespace dialogtest {
namespace {

class DayDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateMessageBoxes(app.get(), root);
    }
    void TearDown() override
    {
        app->onStep = nullptr;
        DestroyMessageBoxes();
        DialogTest::TearDown();
    }

    // A career day 2 under way (its briefing closed) or a survival day.
    void RunDay(bool survival)
    {
        Day().SetSurvival(survival);
        screen->LoadLevel(2);
        screen->StartDay();
        if (!survival)
            screen->GetBriefing()->Continue();
        Ticks(60);
        ASSERT_TRUE(Day().IsDayRunning());
        ASSERT_TRUE(screen->IsEscapeAllowed());
    }
    // The day scored as its countdown ends, the debriefing up.
    void ScoreDay()
    {
        screen->GetDebriefing()->SetText(L"The day is over.");
        screen->GetDebriefing()->SetResult(DayResult::Failure);
        screen->GetDebriefing()->Show();
        Ticks(60);
    }
    void Press(const char* button)
    {
        screen->GetHud()->OnButton(reinterpret_cast<intptr_t>(screen->GetHud()->FindChild(button)));
    }
    void PressMenu() { Press("menu"); }
    // The names of the dialogs up but the briefing.
    std::string UpButBriefing()
    {
        const std::pair<const char*, UiElement*> dialogs[] = {
            {"debriefing", screen->GetDebriefing()}, {"comic", screen->GetComic()},
            {"escape menu", screen->GetEscapeMenu()}, {"upgrade offer", screen->GetUpgradeDialog()},
            {"question", gMessageBox}, {"help", app->mHelpDialog}, {"options", app->mOptionsDialog}};
        std::string up;
        for (const auto& [name, dialog] : dialogs)
            if (dialog && (dialog->mVisible || dialog->IsShowInProgress()))
                up += std::string(up.empty() ? "" : ", ") + name;
        return up;
    }
    // The point's topmost widget is the element.
    bool OnTop(UiElement* element)
    {
        const Zelk::Point at = element->GetScreenPos();
        return app->mWidgetManager->GetWidgetAtPoint(at.mX + element->mWidth / 2, at.mY + element->mHeight / 2) ==
               element;
    }
};

// The menu button opens the escape menu only where Escape would: over a
// running day, not over the briefing or the debriefing.
TEST_F(DayDialogs, TheHudsMenuOpensTheEscapeMenuOnlyWhereEscapeWould)
{
    screen->LoadLevel(2);
    screen->StartDay();
    Ticks(60);
    const struct {
        const char* over;
        std::function<void()> bring;
        bool opens;
    } rows[] = {
        {"the briefing", [] {}, false},
        {"the running day",
         [&] {
             screen->GetBriefing()->Continue();
             Ticks(60);
         },
         true},
        {"the debriefing", [&] { ScoreDay(); }, false},
    };
    for (const auto& row : rows) {
        row.bring();
        PressMenu();
        Ticks(40);
        EXPECT_EQ(screen->GetEscapeMenu()->IsOpen(), row.opens) << "over " << row.over;
        screen->GetEscapeMenu()->Hide();
        Ticks(40);
    }
}

// A debriefing's "continue" over a survival day does nothing: the survival
// level has no next day, and loading the next endless file would skip its
// lock.
TEST_F(DayDialogs, ContinueOverASurvivalDayLoadsNoOtherLevel)
{
    ASSERT_NO_FATAL_FAILURE(RunDay(true));
    ScoreDay();
    DebriefingDialog* debriefing = screen->GetDebriefing();
    UiElement* proceed = debriefing->FindChild("continue");
    ASSERT_NE(proceed, nullptr);
    const int32_t level = Day().GetLevel();
    debriefing->OnButton(reinterpret_cast<intptr_t>(proceed));
    Ticks(100);
    EXPECT_EQ(Day().GetLevel(), level);
    EXPECT_TRUE(Day().IsSurvival());
    EXPECT_TRUE(debriefing->mVisible);
}

// Two offices side by side: the debriefing of one leaves its own office
// (hidden, out of the widget manager, its day stopped and its level let go)
// and the other office's day runs on where it was.
TEST_F(DayDialogs, TwoOfficesLeaveEachOnTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(RunDay(true));
    // The second office is the application's newest one.
    auto* other = new OfficeScreen(app.get(), root);
    app->mWidgetManager->AddWidget(other);
    other->Show();
    other->GetDay().SetSurvival(true);
    ASSERT_TRUE(other->LoadLevel(2));
    other->StartDay();
    other->GetDay().SetDayRunning(true);
    ASSERT_EQ(app->GetOfficeScreen(), other);

    ScoreDay();
    DebriefingDialog* debriefing = screen->GetDebriefing();
    UiElement* leave = debriefing->FindChild("survival_leave");
    ASSERT_NE(leave, nullptr);
    debriefing->OnButton(reinterpret_cast<intptr_t>(leave));
    Ticks(20);
    EXPECT_FALSE(app->mWidgetManager->HasWidget(screen));
    EXPECT_FALSE(Day().IsDayRunning());
    EXPECT_TRUE(app->mWidgetManager->HasWidget(other));
    EXPECT_TRUE(other->GetDay().IsDayRunning());

    other->GetDay().StopDay();
    app->mWidgetManager->RemoveWidget(other);
    delete other;
}

// Each dialog of a day, up when the day is left, restarted or followed by
// the next: afterwards none of them is up but the new day's briefing, which
// takes the click on its "continue". A modal dialog's loop ends with its day.
TEST_F(DayDialogs, EveryWayOutOfADayClosesTheDialogsOfTheDay)
{
    // The help and the options the escape menu opens, made as the
    // application makes them (it deletes them).
    app->mHelpDialog = new HelpDialog(app.get(), root);
    app->mHelpDialog->SetVisible(false);
    app->mWidgetManager->AddWidget(app->mHelpDialog);
    app->mOptionsDialog = new OptionsDialog(app.get(), root);
    app->mOptionsDialog->SetVisible(false);
    app->mWidgetManager->AddWidget(app->mOptionsDialog);
    // The escape menu opened, then the dialog behind its button, the ticks
    // given after the click (the help opens over a few of them).
    auto fromMenu = [&](const char* button, int ticks, UiElement* dialog) {
        return [this, button, ticks, dialog](const std::function<void()>& out) {
            PressMenu();
            Ticks(60);
            Click(screen->GetEscapeMenu()->FindChild(button));
            Ticks(ticks);
            ASSERT_TRUE(dialog->mVisible || dialog->IsShowInProgress()) << button;
            out();
        };
    };
    struct Up {
        const char* what;
        bool survival;
        // Brings the dialog up; calls out (the way out of the day) from
        // inside the dialog's own loop when it has one.
        std::function<void(const std::function<void()>&)> bring;
    } ups[] = {
        {"briefing", false, [&](auto& out) {
             screen->GetBriefing()->Show();
             Ticks(60);
             out();
         }},
        {"career debriefing", false, [&](auto& out) {
             ScoreDay();
             out();
         }},
        {"survival debriefing", true, [&](auto& out) {
             ScoreDay();
             out();
         }},
        {"comic", false, [&](auto& out) {
             screen->GetComic()->SelectPage(1);
             screen->GetComic()->Show();
             Ticks(60);
             out();
         }},
        {"escape menu", false, [&](auto& out) {
             PressMenu();
             Ticks(60);
             out();
         }},
        {"help of the escape menu, still opening", false, fromMenu("help", 2, app->mHelpDialog)},
        {"options of the escape menu", false, fromMenu("settings", 60, app->mOptionsDialog)},
        {"question of the escape menu", false, [&](auto& out) {
             PressMenu();
             Ticks(60);
             int steps = 0;
             app->onStep = [&] {
                 if (++steps == 60)
                     out();
                 return steps < 2000;
             };
             Click(screen->GetEscapeMenu()->FindChild("restart"));
             app->onStep = nullptr;
             EXPECT_LT(steps, 2000) << "the question's loop outlived its day";
         }},
        {"upgrade offer", true, [&](auto& out) {
             SurvivalModel& model = Day().GetSurvivalModel();
             UpgradeOption option;
             option.name = "coffee";
             option.objects.push_back(StageObject{"plant03", "plain", ""});
             model.upgradeAdd = {option};
             model.stages.assign(1, SurvivalStage());
             model.stages[0].upgrade_add = true;
             model.stageIndex = -1;
             Day().AdvanceStage();
             int steps = 0;
             app->onStep = [&] {
                 if (++steps == 60)
                     out();
                 return steps < 2000;
             };
             Press("upgrade_btn");
             app->onStep = nullptr;
             EXPECT_LT(steps, 2000) << "the offer's loop outlived its day";
         }},
    };
    struct Out {
        const char* what;
        std::function<void()> take;
        bool newDay;
    } outs[] = {
        {"leave", [&] { screen->Leave(); }, false},
        {"restart", [&] { screen->RestartLevel(); }, true},
        {"next day", [&] { screen->NextLevel(); }, true},
    };
    for (const Up& up : ups) {
        for (const Out& out : outs) {
            if (up.survival && std::string(out.what) == "next day")
                continue; // a survival level has no next day
            SCOPED_TRACE(std::string(up.what) + ", then " + out.what);
            if (!app->mWidgetManager->HasWidget(screen))
                app->mWidgetManager->AddWidget(screen);
            screen->Show();
            ASSERT_NO_FATAL_FAILURE(RunDay(up.survival));
            up.bring(out.take);
            Ticks(100);
            if (out.newDay && up.survival) {
                // The survival day runs again at once.
                EXPECT_EQ(UpButBriefing(), "");
                EXPECT_FALSE(screen->GetBriefing()->mVisible);
                EXPECT_TRUE(Day().IsDayRunning());
                continue;
            }
            if (!out.newDay) {
                // Back into the office as the next start brings it.
                EXPECT_FALSE(screen->mVisible);
                app->mWidgetManager->AddWidget(screen);
                Day().SetSurvival(false);
                screen->LoadLevel(2);
                screen->Show();
                Ticks(100);
                EXPECT_EQ(UpButBriefing(), "") << "before the day starts";
                EXPECT_FALSE(screen->GetBriefing()->mVisible) << "before the day starts";
                screen->StartDay();
                Ticks(100);
            }
            EXPECT_EQ(UpButBriefing(), "");
            EXPECT_FALSE(Day().IsDayRunning());
            UiElement* proceed = screen->GetBriefing()->FindChild("continue");
            ASSERT_NE(proceed, nullptr);
            EXPECT_TRUE(screen->GetBriefing()->mVisible);
            EXPECT_TRUE(OnTop(proceed));
            screen->GetBriefing()->Continue();
            Ticks(60);
            EXPECT_TRUE(Day().IsDayRunning());
            EXPECT_TRUE(screen->IsEscapeAllowed());
        }
    }
}

} // namespace
} // namespace dialogtest

namespace dialogtest {
namespace {

// Every day the game has is one it plays: the 60 career days and the three
// survival levels pass the checks that refuse a day that cannot be played.
TEST_F(DialogTest, EveryDayOfTheGameCanBePlayed)
{
    for (bool survival : {false, true})
        for (int level = 1; level <= (survival ? 3 : 60); ++level) {
            screen->GetDay().SetSurvival(survival);
            EXPECT_TRUE(screen->LoadLevel(level)) << (survival ? "survival " : "career ") << level << ": "
                                                  << screen->GetDay().GetLevelProblem();
        }
}

} // namespace
} // namespace dialogtest
