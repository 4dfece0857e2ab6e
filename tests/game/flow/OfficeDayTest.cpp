// The office day on its own, with no screen, widget or application: its
// phases from the start to the score and a restart, career and survival
// alike, the clock of each phase, and the rush bonus paying the day it
// belongs to.
#include "game/day/OfficeDay.h"
#include "game/day/OfficeDayView.h"
#include "game/world/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Phase = OfficeDay::Phase;

// What the day showed, one line per call.
class RecordingView : public NullDayView {
public:
    void ShowLives(int32_t lives) override { shown.push_back("lives " + std::to_string(lives)); }
    void EnableUpgrade(bool enabled) override { shown.push_back(enabled ? "upgrade on" : "upgrade off"); }
    void ShowCareerResult(const std::wstring&, DayResult result, bool continueDisabled) override
    {
        shown.push_back(std::string("career ") + DayResultWord(result) + (continueDisabled ? " no continue" : ""));
    }
    void ShowSurvivalResult(const std::wstring&, DayResult result) override
    {
        shown.push_back(std::string("survival ") + DayResultWord(result));
    }
    std::vector<std::string> shown;
};

class OfficeDayTest : public ::testing::Test {
protected:
    void Ticks(OfficeDay& day, int n)
    {
        for (int i = 0; i < n; ++i) {
            day.Tick();
            day.TickFraction(1.0f);
        }
    }
    RecordingView view;
};

// The day of an empty office has no client to wait for: the career end
// countdown (2 s) begins with the start's still update, and a survival day
// ends 5 s after its third life. Each row acts on the day and says what it
// is then; the clock runs where the phase says so.
TEST_F(OfficeDayTest, ItsPhasesRunFromTheStartToTheScoreInBothModes)
{
    struct Row {
        const char* what;
        std::function<void(OfficeDay&)> act;
        Phase phase;
        bool dayOver;
        bool ending;
        const char* shown; // the view's last line so far ("" none)
    };
    auto ticks = [this](int n) { return [this, n](OfficeDay& day) { Ticks(day, n); }; };
    const Row rows[] = {
        {"made", [](OfficeDay&) {}, Phase::NotStarted, false, false, ""},
        {"a career day starts: the countdown waits for the briefing",
         [](OfficeDay& day) {
             day.GetLevelParams().normal = 90;
             day.GetLevelParams().expert = 150;
             day.StartDay();
         },
         Phase::EndingStopped, false, true, "upgrade off"},
        {"standing, the countdown keeps", ticks(500), Phase::EndingStopped, false, true, "upgrade off"},
        {"the briefing closes", [](OfficeDay& day) { day.SetDayRunning(true); }, Phase::Ending, false, true,
         "upgrade off"},
        {"the escape menu over the countdown", [](OfficeDay& day) { day.SetDayRunning(false); },
         Phase::EndingStopped, false, true, "upgrade off"},
        {"closed again, 2 s later the day is scored",
         [this](OfficeDay& day) {
             day.SetDayRunning(true);
             day.AddMoney(100);
             Ticks(day, 201);
         },
         Phase::Over, true, true, "career goal"},
        {"over, its clock still runs", ticks(10), Phase::Over, true, true, "career goal"},
        {"the debriefing leads on", [](OfficeDay& day) { day.StopDay(); }, Phase::OverStopped, true, true,
         "career goal"},
        {"a career restart", [](OfficeDay& day) {
             day.ClearOffice();
             day.StartDay();
         },
         Phase::EndingStopped, false, true, "upgrade off"},
        {"cleared for a survival day", [](OfficeDay& day) { day.ClearOffice(); }, Phase::OverStopped, true, true,
         "upgrade off"},
        {"a survival day starts and runs at once",
         [](OfficeDay& day) {
             day.SetSurvival(true);
             day.StartDay();
         },
         Phase::Running, false, false, "lives 3"},
        {"two lives lost", [](OfficeDay& day) {
             day.LoseLife();
             day.LoseLife();
         },
         Phase::Running, false, false, "lives 1"},
        {"the last life lost", [](OfficeDay& day) { day.LoseLife(); }, Phase::Ending, false, true, "lives 0"},
        {"4.99 s later", ticks(499), Phase::Ending, false, true, "lives 0"},
        {"5 s later the day is scored, and over as a career day is", ticks(2), Phase::Over, true, true,
         "survival failure"},
        {"a life lost after the score leaves it over", [](OfficeDay& day) { day.LoseLife(); }, Phase::Over, true,
         true, "lives 0"},
        {"a survival restart", [](OfficeDay& day) {
             day.ClearOffice();
             day.StartDay();
         },
         Phase::Running, false, false, "lives 3"},
    };

    // A day made without a view (shown nowhere) goes the same way.
    OfficeDay day(nullptr, &view);
    OfficeDay unseen(nullptr, nullptr);
    for (const Row& row : rows) {
        for (OfficeDay* each : {&day, &unseen}) {
            row.act(*each);
            EXPECT_EQ(each->GetPhase(), row.phase) << row.what;
            EXPECT_EQ(each->IsDayOver(), row.dayOver) << row.what;
            EXPECT_EQ(each->IsEnding(), row.ending) << row.what;
            const bool runs = row.phase == Phase::Running || row.phase == Phase::Ending || row.phase == Phase::Over;
            EXPECT_EQ(each->IsDayRunning(), runs) << row.what;
        }
        EXPECT_EQ(view.shown.empty() ? std::string() : view.shown.back(), row.shown) << row.what;
    }
    for (OfficeDay* each : {&day, &unseen}) {
        EXPECT_EQ(each->GetLives(), 3);
        EXPECT_EQ(each->GetMoney(), 0);
    }
}

// A clock standing still in every phase that stands; the pause stops even a
// running clock and keeps the phase.
TEST_F(OfficeDayTest, OnlyARunningClockAdvancesAndThePauseKeepsThePhase)
{
    OfficeDay day(nullptr, &view);
    day.SetSurvival(true);
    day.StartDay();
    Ticks(day, 100);
    EXPECT_NEAR(day.GetLevelClock(), 1.0f, 1e-4);
    day.SetPaused(true);
    Ticks(day, 100);
    EXPECT_NEAR(day.GetLevelClock(), 1.0f, 1e-4);
    EXPECT_EQ(day.GetPhase(), Phase::Running);
    day.SetPaused(false);
    day.StopDay();
    Ticks(day, 100);
    EXPECT_NEAR(day.GetLevelClock(), 1.0f, 1e-4);
    EXPECT_EQ(day.GetFrameDelta(), 0.0f);
    day.SetDayRunning(true);
    for (int i = 0; i < 3; ++i)
        day.LoseLife();
    Ticks(day, 100);
    EXPECT_NEAR(day.GetLevelClock(), 2.0f, 1e-4);
    EXPECT_NEAR(day.GetEndCountdown(), 4.0f, 1e-4);
}

// The rush bonus pays the day whose chain it is, also beside another day; a
// chain of no day pays the day of the object acted on, and nobody without
// one.
TEST_F(OfficeDayTest, TheRushBonusPaysItsOwnDay)
{
    XmlDocument document;
    ASSERT_TRUE(document.LoadText(L"<office><bonus_config rush_timeout=\"5\">"
                                  L"<bonus_stages action=\"1\" bonus=\"7\"/></bonus_config></office>"));
    const XmlNode office = document.Node().SelectSingle(L"office");
    OfficeDay first(nullptr, nullptr);
    first.GetBonusStages().Load(office);
    {
        OfficeDay second(nullptr, nullptr);
        first.AdvanceRushBonus(RushKind::Success, nullptr);
        EXPECT_EQ(first.GetMoney(), 7);
        EXPECT_EQ(second.GetMoney(), 0);
        SceneObject* desk = second.GetWorld().Make<SceneObject>();
        BonusStages loose;
        loose.Load(office);
        loose.Advance(RushKind::Success, desk);
        EXPECT_EQ(second.GetMoney(), 7);
        EXPECT_EQ(first.GetMoney(), 7);
        loose.Advance(RushKind::Success, nullptr);
        EXPECT_EQ(second.GetMoney(), 7);
        EXPECT_EQ(first.GetMoney(), 7);
    }
    first.AdvanceRushBonus(RushKind::Success, nullptr);
    EXPECT_EQ(first.GetMoney(), 14);
}

} // namespace
