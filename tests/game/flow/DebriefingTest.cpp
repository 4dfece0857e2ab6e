/*
 * Shows the end-of-day dialog over the demo game's office screen and checks what the player would
 * see, hear and be able to press. A test sets the outcome through ShowFor, which loads a level,
 * fixes the day's money, hands over the result and shows the dialog; it then reads child elements,
 * string variables, texture reference counts and the recorded sound calls. These live in the
 * fixture and carry over between rounds of a loop, so most rounds end with a hide and some ticks
 * that let the hide finish before the next show.
 */
#include "tests/game/flow/DayFixture.h"

#include "game/flow/BriefingDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/ui/UiText.h"

namespace dialogtest {
namespace {

class DebriefingTest : public DialogTest {
protected:
    DebriefingDialog* Debriefing() { return screen->GetDebriefing(); }
    UiElement* Child(const std::string& name) { return Debriefing()->FindChild(name); }
    // The day scored as the office screen hands it over.
    void ShowFor(int level, const std::string& kind, bool survival = false, int32_t money = 0)
    {
        // Survival is set before the level loads, and the result before Show, so that both the
        // load and the dialog find the mode and outcome in place.
        Day().SetSurvival(survival);
        screen->LoadLevel(level);
        // Adding the difference makes the day's money exactly the wanted sum, whatever the level
        // starts with: from 200, a wanted 0 adds -200.
        Day().AddMoney(money - Day().GetMoney());
        Debriefing()->SetText(L"The day");
        // Continue is barred after a failed career day alone; a survival day leaves that button's
        // state untouched, since it is hidden there.
        if (!survival)
            Debriefing()->SetContinueDisabled(kind == "failure");
        Debriefing()->SetResult(daytest::ResultNamed(kind));
        Debriefing()->Show();
    }
    // A child missing from the layout counts as not shown, so a negative check passes for it too.
    bool Shown(const std::string& name) { return Child(name) && Child(name)->mVisible; }
};

TEST_F(DebriefingTest, AWonCareerDayIsMarkedOnItsMonthsPage)
{
    // The offsets are the mark's place relative to the calendar. They fit columns 18 apart that
    // begin at -2: 16 is the second column and 70 the fifth (-2 + 4 * 18). Levels 21 and 40 share
    // the second page, at its first and last rows here.
    struct Row {
        int level;
        int dx, dy;
        const char* page;
    } const rows[] = {{1, 70, -2, "db07_calendar1"},
                      {21, -2, -2, "db07_calendar2"},
                      {40, 16, 114, "db07_calendar2"},
                      {60, 70, 114, "db07_calendar3"}};
    UiElement* calendar = Child("calendar");
    UiElement* mark = Child("calendar_mark");
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(mark, nullptr);
    for (const Row& row : rows) {
        for (const char* kind : {"goal", "expert"}) {
            ShowFor(row.level, kind);
            EXPECT_EQ(Debriefing()->GetCalendarImageId(), row.page) << row.level;
            EXPECT_TRUE(mark->mVisible) << row.level;
            EXPECT_EQ(mark->GetLayoutX(), calendar->GetLayoutX() + row.dx) << row.level;
            EXPECT_EQ(mark->GetLayoutY(), calendar->GetLayoutY() + row.dy) << row.level;
            EXPECT_EQ(Count("sound good_debriefing_show"), 1) << row.level;
            // The log is emptied so that the next round's count of 1 means its own sound and not
            // the sum of the rounds.
            calls.clear();
            Debriefing()->Hide();
            Ticks(100);
        }
    }
}

TEST_F(DebriefingTest, AFailedDayOffersOnlyTheReplay)
{
    ShowFor(21, "failure");
    Ticks(300);
    // The page rings the day the result is for, won or not.
    EXPECT_TRUE(Shown("calendar_mark"));
    // Level 21 lies at -2, -2 on its page, the same place as in the table of the won days.
    EXPECT_EQ(Child("calendar_mark")->GetLayoutX(), Child("calendar")->GetLayoutX() - 2);
    EXPECT_EQ(Child("calendar_mark")->GetLayoutY(), Child("calendar")->GetLayoutY() - 2);
    EXPECT_EQ(Count("sound bad_debriefing_show"), 1);
    EXPECT_EQ(Count("sound good_debriefing_show"), 0);
    ASSERT_TRUE(Shown("continue"));
    // The button stays in view but cannot be pressed, unlike in survival, where it is hidden.
    EXPECT_TRUE(Child("continue")->mDisabled);
    EXPECT_TRUE(Shown("replay"));
    EXPECT_TRUE(Shown("goal_value"));
    EXPECT_FALSE(Shown("survival_replay"));
    EXPECT_FALSE(Shown("survival_leave"));
    EXPECT_FALSE(screen->IsEscapeAllowed());
    EXPECT_EQ(dynamic_cast<UiText*>(Child("result_text"))->GetSourceText(), app->GetLocTable()->Get("db07_failure"));
    EXPECT_EQ(dynamic_cast<UiText*>(Child("debriefing_text"))->GetSourceText(), L"The day");
}

TEST_F(DebriefingTest, ASurvivalDayOffersReplayAndLeaveOnly)
{
    for (const char* kind : {"failure", "goal", "expert"}) {
        ShowFor(2, kind, true);
        EXPECT_FALSE(Shown("calendar_mark")) << kind;
        // A run shows no career calendar but the office and the stage it
        // reached.
        EXPECT_FALSE(Shown("calendar")) << kind;
        EXPECT_FALSE(Shown("calendar_heads")) << kind;
        EXPECT_TRUE(Shown("run_text")) << kind;
        // The office's name reaches the text through a string variable, taken from the text table
        // by level number.
        EXPECT_EQ(Variable("survivaloffice"), app->GetLocTable()->Get("sv_level_2")) << kind;
        EXPECT_FALSE(Shown("goal_value")) << kind;
        EXPECT_FALSE(Shown("expert_value")) << kind;
        EXPECT_FALSE(Shown("continue")) << kind;
        EXPECT_FALSE(Shown("replay")) << kind;
        EXPECT_TRUE(Shown("survival_replay")) << kind;
        EXPECT_TRUE(Shown("survival_leave")) << kind;
        // The page's picture is still chosen by level although the calendar is hidden.
        EXPECT_EQ(Debriefing()->GetCalendarImageId(), "db07_calendar1") << kind;
        EXPECT_EQ(dynamic_cast<UiText*>(Child("result_text"))->GetSourceText(),
                  app->GetLocTable()->Get(std::string("db07_infinity_") + kind))
            << kind;
        Debriefing()->Hide();
        Ticks(100);
    }
}

// The month's page marks the days won as the career screen does: an expert
// day (money at least its expert target) in one picture, another won day in
// the other, the days not played (the one just failed too) in none.
TEST_F(DebriefingTest, ThePageMarksTheDaysWonAsTheCareerScreenDoes)
{
    // With targets of 100, the best sums 150 and 100 make days 1 and 2 expert days, while 99
    // leaves day 3 an ordinary win; a sum equal to the target is enough.
    WinTheFirstThreeDays();
    struct Row {
        int level;
        const char* kind;
        bool survival;
    } const rows[] = {{4, "failure", false}, {3, "goal", false}, {4, "expert", true}};
    // The career rows differ in level and outcome yet expect the same cells, because the marks
    // come from the profile's best sums and not from the result being shown. The survival row
    // expects none.
    for (const Row& row : rows) {
        ShowFor(row.level, row.kind, row.survival);
        const CalendarResults& results = Debriefing()->GetResults();
        // Days 1, 4 and 5 of the month (levels 1 to 3) lie in cells 4, 7, 8.
        EXPECT_EQ(ShownCells(results), row.survival ? "" : "4 7 8 ") << row.kind;
        if (!row.survival) {
            EXPECT_NE(results.GetCell(4)->GetFrameImage(0), nullptr);
            EXPECT_EQ(results.GetCell(4)->GetFrameImage(0), results.GetCell(7)->GetFrameImage(0)) << "both expert days";
            EXPECT_NE(results.GetCell(8)->GetFrameImage(0), results.GetCell(4)->GetFrameImage(0)) << "a day won below";
            EXPECT_TRUE(Shown("calendar_heads"));
            // One reference per picture, though two cells share the expert one.
            EXPECT_EQ(Refs("db07_day_expert"), 1);
            EXPECT_EQ(Refs("db07_day_played"), 1);
        }
        Debriefing()->Hide();
        Ticks(100);
    }
    Debriefing()->ReleaseResources();
    EXPECT_EQ(Refs("db07_day_expert"), 0);
    EXPECT_EQ(Refs("db07_day_played"), 0);
}

TEST_F(DebriefingTest, TheMoneyCountsUpInASecondAndAHalf)
{
    // 1000 over 150 updates is about 6.67 an update, cut to whole numbers: 6 after the first.
    // Updates 75 and 150 come out just short of 500 and 1000, hence 499 and 999, and update 151
    // settles the full sum.
    ShowFor(3, "goal", false, 1000);
    struct Row {
        int updates;
        int32_t shown;
    } const rows[] = {{1, 6}, {75, 499}, {150, 999}, {151, 1000}, {400, 1000}};
    // The rows give totals since the show, so the count runs on from row to row and the rows must
    // ascend.
    int done = 0;
    for (const Row& row : rows) {
        for (; done < row.updates; ++done)
            Debriefing()->Update();
        EXPECT_EQ(Variable("earnings"), std::to_wstring(row.shown)) << row.updates;
    }
    // A day without money shows 0 throughout.
    Debriefing()->Hide();
    ShowFor(3, "failure", false, 0);
    for (int k = 1; k <= 200; ++k) {
        Debriefing()->Update();
        ASSERT_EQ(Variable("earnings"), L"0") << k;
    }
    // Through the update walk: counted up, it rests; shown again, it counts
    // from the start.
    for (int round = 0; round < 2; ++round) {
        Debriefing()->Hide();
        ShowFor(3, "goal", false, 1000);
        Ticks(2);
        EXPECT_NE(Variable("earnings"), L"1000") << round;
        // 200 ticks reach past the 151 updates the count needs.
        Ticks(200);
        EXPECT_EQ(Variable("earnings"), L"1000") << round;
        // The dialog's stamp of its last walk differs from the manager's counter once the walk
        // passes it by.
        EXPECT_NE(Debriefing()->mLastWMUpdateCount, app->mWidgetManager->mUpdateCnt) << "walked while counted up";
    }
}

TEST_F(DebriefingTest, PicturesFollowTheLookAndTheKindAndGoBack)
{
    for (const char* skin : {"man", "woman"}) {
        for (const char* kind : {"failure", "goal", "expert"}) {
            // The look is set before the show, which picks the boss's picture by it, such as
            // db07_bosswoman_goal.
            app->GetCurrentProfile()->mFigure = skin;
            ShowFor(5, kind);
            const std::string boss = std::string("db07_boss") + skin + "_" + kind;
            EXPECT_EQ(Debriefing()->GetBossImageId(), boss);
            EXPECT_EQ(Debriefing()->GetBossPanelImageId(), std::string("db07_bosspanel_") + kind);
            EXPECT_EQ(Debriefing()->GetMoneyPanelImageId(), std::string("db07_moneypanel_") + kind);
            for (const std::string& id : {boss, std::string("db07_bosspanel_") + kind,
                                          std::string("db07_moneypanel_") + kind, std::string("db07_calendar1")}) {
                EXPECT_EQ(Refs(id), 1) << id;
                EXPECT_NE(app->GetTextureRegistry()->Get(id), nullptr) << id;
                // Get takes a reference of its own; without giving it back, the counts below would
                // be one too high.
                app->GetTextureRegistry()->Release(id);
            }
            // Shown again without a hide: the same references, once.
            Debriefing()->Show();
            EXPECT_EQ(Refs(boss), 1);
            Ticks(300);
            Debriefing()->Hide();
            Ticks(100);
            // The pictures go back once the hide has run its course, so the count is read after
            // the ticks.
            EXPECT_EQ(Refs(boss), 0);
            EXPECT_EQ(Refs("db07_calendar1"), 0);
        }
    }
}

TEST_F(DebriefingTest, TheButtonsLeadOn)
{
    ShowFor(4, "goal");
    Click(Child("replay"));
    // The dialog may close at once or over some ticks; either is accepted.
    EXPECT_TRUE(!Debriefing()->mVisible || Debriefing()->IsHideInProgress());
    EXPECT_EQ(Day().GetLevel(), 4);
    EXPECT_TRUE(screen->IsEscapeAllowed() || screen->GetBriefing()->mVisible);

    ShowFor(4, "goal");
    Click(Child("continue"));
    // Continue moves on from level 4 to 5, where the replay above kept 4.
    EXPECT_EQ(Day().GetLevel(), 5);

    ShowFor(2, "goal", true);
    Click(Child("survival_replay"));
    EXPECT_EQ(Day().GetLevel(), 2);
    EXPECT_TRUE(app->mWidgetManager->HasWidget(screen));

    // Leaving comes last because it takes the screen out of the widget manager. The screen object
    // itself lives on, so its visibility can still be read, and TearDown deletes it.
    ShowFor(2, "goal", true);
    Click(Child("survival_leave"));
    EXPECT_FALSE(app->mWidgetManager->HasWidget(screen));
    EXPECT_FALSE(screen->mVisible);
}

} // namespace
} // namespace dialogtest
