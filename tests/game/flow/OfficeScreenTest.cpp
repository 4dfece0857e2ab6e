// The office screen's day over the fixture office: money and lives, the
// day's start, its scoring and saving, pause, the last level, and what the
// screen leaves behind.
#include "game/core/HiscoreTables.h"
#include "game/core/DebugTrace.h"
#include "game/core/LevelCalendar.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/world/ObjectPart.h"
#include "game/effects/EffectWorld.h"
#include "tests/game/flow/DayFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <climits>

using namespace daytest;

namespace {

// Each test on this fixture starts with prefs read, a profile chosen and an office screen open.
// The test about an unwritable pref.dat uses DayTest directly because it needs the state before
// the prefs are read.
class ScreenTest : public DayTest {
protected:
    void SetUp() override
    {
        DayTest::SetUp();
        // Until the prefs have been read a scored day is not written to pref.dat, so the tests
        // that load saved scores back depend on this call.
        app->LoadPrefs();
        ASSERT_TRUE(app->CreateProfile(L"Ada", "woman"));
        MakeScreen();
    }
    // A career day of a level without clients, run to its score.
    void CareerDay(int level, const std::string& params, int money)
    {
        // The level file is written anew on each call, so one level number can be played again
        // with other goals.
        WriteLevel("cfg/l" + std::to_string(level) + ".xml", "<level>" + params + "</level>");
        Day().SetSurvival(false);
        screen->LoadLevel(level);
        screen->StartDay();
        // StartDay leaves a career day standing behind its briefing; this sets the clock going
        // without the dialog.
        Day().SetDayRunning(true);
        Day().AddMoney(money);
        // With no client to wait for, the 2 s end countdown is already on. 201 ticks of 0.01 s
        // make 2.01 s, just past the scoring.
        Ticks(201);
    }
};

TEST_F(ScreenTest, MoneyNeverLeavesItsRangeAndLivesEndOnlyASurvivalDay)
{
    Day().AddMoney(20);
    // AddMoney returns the new total, held between 0 and INT_MAX: 20 - 50 would be -30 and gives
    // 0.
    EXPECT_EQ(Day().AddMoney(-50), 0);
    EXPECT_EQ(Variable("money"), L"0");
    EXPECT_EQ(Day().AddMoney(INT_MAX), INT_MAX);
    // A second INT_MAX on top of the first stays at the limit and does not wrap to a negative
    // total.
    EXPECT_EQ(Day().AddMoney(INT_MAX), INT_MAX);
    // INT_MAX + INT_MIN is -1, which is raised to 0 like any other negative total.
    EXPECT_EQ(Day().AddMoney(INT_MIN), 0);

    // Survival has not been switched on yet, so a lost life does not begin the ending.
    Day().LoseLife();
    EXPECT_FALSE(Day().IsEnding());

    WriteLevel("cfg/endless1.xml", "<level><stages><stage money=\"0\"/></stages></level>");
    Day().SetSurvival(true);
    screen->LoadLevel(1);
    screen->StartDay();
    EXPECT_EQ(Day().GetLives(), 3);
    Day().LoseLife();
    Day().LoseLife();
    EXPECT_FALSE(Day().IsEnding());
    EXPECT_EQ(screen->GetHud()->GetLivesShown(), 1);
    Day().LoseLife();
    EXPECT_TRUE(Day().IsEnding());
    EXPECT_EQ(screen->GetHud()->GetLivesShown(), 0);
    // The third lost life begins a 5 s countdown. 499 ticks reach 4.99 s, where the debriefing has
    // no result yet; two more reach 5.01 s and the day is scored.
    Ticks(499);
    EXPECT_EQ(screen->GetDebriefing()->GetResult(), DayResult::None);
    Ticks(2);
    EXPECT_NE(screen->GetDebriefing()->GetResult(), DayResult::None);
}

// The days meant to be played over the fixture office reach a running day:
// its own level files, and the level fuzz target's seeds of a day (the
// first byte odd: cfg\l3.xml, else cfg\endless1.xml; the rest the file).
// The other seeds are files for its reader: they name no office objects.
TEST_F(ScreenTest, DaysMeantToPlayReachARunningDay)
{
    // The rows with the fixture's own files must stay first: a seed row overwrites cfg/l3.xml or
    // cfg/endless1.xml, and the later rows then find the seed there.
    struct Row {
        const char* seed; // empty: the fixture office's own file
        bool survival;
        int level;
    } rows[] = {{"", false, 1},           {"", false, 3},           {"", true, 1},
                {"career_day", false, 3}, {"fixture_l3", false, 3},
                {"survival_day", true, 1}, {"fixture_endless1", true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.seed ? row.seed : "the fixture's own file");
        if (*row.seed) {
            std::ifstream in(std::string(ZELK_FIXTURES) + "/../../fuzz/flow/corpus/level_day/" + row.seed,
                             std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A seed needs its choosing byte and at least one byte of level text; this also makes
            // reading bytes[0] below valid.
            ASSERT_GT(bytes.size(), 1u);
            // The row must agree with the seed's own choice: an odd first byte gives 1 for the low
            // bit, so the negation is false and the day is a career day.
            ASSERT_EQ(!(bytes[0] & 1), row.survival);
            game.dir.Write(row.survival ? "cfg/endless1.xml" : "cfg/l3.xml", bytes.substr(1));
        }
        Day().SetSurvival(row.survival);
        ASSERT_TRUE(screen->LoadLevel(row.level)) << Day().GetLevelProblem();
        screen->StartDay();
        // Only a career day waits for its briefing; a survival day runs from StartDay on.
        if (!row.survival)
            screen->GetBriefing()->Continue();
        Ticks(10);
        EXPECT_TRUE(Day().IsDayRunning());
        EXPECT_GT(Day().GetLevelClock(), 0);
        // A day with no client to wait for would already be counting down to its end, so this also
        // shows that the file's clients were accepted.
        EXPECT_FALSE(Day().IsEnding());
        // The dialogs are closed and the day stopped and cleared, so that the next row does not
        // load over a day still being played.
        screen->CloseDayDialogs();
        Day().StopDay();
        Day().ClearOffice();
    }
}

TEST_F(ScreenTest, CareerDaysScoreAgainstGoalAndExpert)
{
    // The amounts sit on the edges: 89 misses the goal of 90, while exactly 90 and exactly 150
    // reach theirs. Without params even 0 money is expert, which also shows that the 150 of the
    // row before does not linger.
    struct Row {
        const char* params;
        int money;
        const char* kind;
        bool continueDisabled;
    } rows[] = {{"<params normal=\"90\" expert=\"150\"/>", 89, "failure", true},
                {"<params normal=\"90\" expert=\"150\"/>", 90, "goal", false},
                {"<params normal=\"90\" expert=\"150\"/>", 150, "expert", false},
                {"", 0, "expert", false}};
    for (const Row& row : rows) {
        CareerDay(5, row.params, row.money);
        EXPECT_TRUE(Day().IsDayOver()) << row.money;
        EXPECT_EQ(screen->GetDebriefing()->GetResult(), ResultNamed(row.kind)) << row.money;
        EXPECT_EQ(screen->GetDebriefing()->IsContinueDisabled(), row.continueDisabled) << row.money;
    }
}

TEST_F(ScreenTest, ProgressGrowsOnTheProfilesLevelAndResultsOnlyUpwards)
{
    ProfileRecord* profile = app->GetCurrentProfile();
    // The profile stands at level 3, so winning day 2 leaves it there, while winning day 3 moves
    // it on to 4.
    profile->mLevel = 3;
    CareerDay(2, "<params normal=\"10\" expert=\"20\"/>", 15);
    EXPECT_EQ(profile->mLevel, 3);
    // mBestMoney counts from 0: day 2 is kept at index 1.
    EXPECT_EQ(profile->mBestMoney[1], 15);
    CareerDay(3, "<params normal=\"10\" expert=\"20\"/>", 30);
    EXPECT_EQ(profile->mLevel, 4);
    EXPECT_EQ(profile->mBestMoney[2], 30);
    // 12 reaches the goal of 10 but is less than the 30 already earned, so the better result
    // stays.
    CareerDay(3, "<params normal=\"10\" expert=\"20\"/>", 12);
    EXPECT_EQ(profile->mLevel, 4);
    EXPECT_EQ(profile->mBestMoney[2], 30);
    // 5 misses the goal of 10: the level does not move on and no money is recorded for day 4.
    CareerDay(4, "<params normal=\"10\" expert=\"20\"/>", 5);
    EXPECT_EQ(profile->mLevel, 4);
    EXPECT_EQ(profile->mBestMoney[3], 0);

    // pref.dat holds the day's score.
    *app->GetHiscoreTables() = HiscoreTables();
    // The tables in memory were just emptied, so the 30 found below can only come from the file.
    app->LoadPrefs();
    EXPECT_EQ(app->GetHiscoreTables()->GetTable(false)[0].mScore, 30);
    EXPECT_EQ(app->GetHiscoreTables()->GetTable(false)[0].mName, L"Ada");
}

TEST_F(ScreenTest, SurvivalPlacesDecideTheKindAndTheScoreIsSaved)
{
    WriteLevel("cfg/endless1.xml", "<level><stages><stage money=\"0\"/></stages></level>");
    struct Row {
        // The rows must run downwards, because each score is placed among those before it: 1000000
        // takes the first place and is expert, 1 comes second and is goal, and 0 gets no place and
        // is a failure.
        int money;
        const char* kind;
    } rows[] = {{1000000, "expert"}, {1, "goal"}, {0, "failure"}};
    for (const Row& row : rows) {
        Day().SetSurvival(true);
        screen->LoadLevel(1);
        screen->StartDay();
        Day().AddMoney(row.money);
        for (int i = 0; i < 3; ++i)
            Day().LoseLife();
        Ticks(501);
        EXPECT_EQ(screen->GetDebriefing()->GetResult(), ResultNamed(row.kind)) << row.money;
        // Scored is over, as a scored career day is.
        EXPECT_TRUE(Day().IsDayOver());
        // The countdown is left below zero after scoring: 5 s less 501 ticks of 0.01 s is about
        // -0.01.
        EXPECT_LT(Day().GetEndCountdown(), 0);
    }
    *app->GetHiscoreTables() = HiscoreTables();
    app->LoadPrefs();
    const HiscoreEntry* table = app->GetHiscoreTables()->GetTable(true);
    EXPECT_EQ(table[0].mScore, 1000000);
    EXPECT_EQ(table[1].mScore, 1);
    EXPECT_EQ(table[2].mName, L"");
}

TEST_F(ScreenTest, StartDayPublishesTheDayAndWaitsForTheBriefing)
{
    WriteLevel("cfg/l25.xml", "<level><params normal=\"70\" expert=\"120\"/></level>");
    screen->LoadLevel(25);
    screen->StartDay();
    EXPECT_EQ(Variable("currentday"), std::to_wstring(LevelCalendarDay(25)));
    // The day is also written out as a number, so a mistake inside LevelCalendarDay cannot hide by
    // being on both sides of the comparison.
    EXPECT_EQ(Variable("currentday"), L"8");
    EXPECT_EQ(Variable("currentmonth"), L"2");
    EXPECT_EQ(Variable("currentmonthname"), L"Ambermonth"); // as the calendars name it
    EXPECT_EQ(Variable("goal"), L"70");
    EXPECT_EQ(Variable("normal"), L"70");
    EXPECT_EQ(Variable("expert"), L"120");
    EXPECT_FALSE(Day().IsDayRunning());
    // A dialog may still be on its way in right after StartDay, so either flag counts as shown.
    EXPECT_TRUE(screen->GetBriefing()->mVisible || screen->GetBriefing()->IsShowInProgress());
    EXPECT_FALSE(screen->GetComic()->mVisible || screen->GetComic()->IsShowInProgress());
    const float clock = Day().GetLevelClock();
    Ticks(10);
    EXPECT_EQ(Day().GetLevelClock(), clock);
    screen->GetBriefing()->Continue();
    EXPECT_TRUE(Day().IsDayRunning());
    Ticks(10);
    // 10 ticks give 0.1 s in all, so the ticks spent behind the briefing added nothing.
    EXPECT_NEAR(Day().GetLevelClock(), 0.1f, 1e-4);

    // Days 1, 21 and 41 open with their comic pages.
    struct Row {
        // pageSet counts from 1 and GetCurrentPage from 0, hence the + 1 below: day 21 expects
        // page set 3, which is index 2.
        int level;
        int pageSet;
    } rows[] = {{1, 1}, {21, 3}, {41, 4}};
    for (const Row& row : rows) {
        WriteLevel("cfg/l" + std::to_string(row.level) + ".xml", "<level/>");
        screen->LoadLevel(row.level);
        screen->StartDay();
        EXPECT_EQ(screen->GetComic()->GetCurrentPage() + 1, row.pageSet); // the index of the page set shown
    }
}

TEST_F(ScreenTest, AClientDueAtTheStartComesBeforeTheBriefingCloses)
{
    // The client due at 4 stands before the one due at 0 in the file, so the right one comes only
    // if the time decides and not the order of the file.
    WriteLevel("cfg/l9.xml", "<level><objects><object name=\"client03\"/><object name=\"client04\"/></objects>"
                             "<events_queue><clients_timeline>"
                             "<time_point time=\"4\" event=\"clerk\"><orders><order name=\"0102\"/></orders></time_point>"
                             "<time_point time=\"0\" event=\"student\"><orders><order name=\"0101\"/></orders></time_point>"
                             "</clients_timeline></events_queue></level>");
    screen->LoadLevel(9);
    ASSERT_EQ(World().levelTimelines.clients.size(), 2u);
    screen->StartDay();
    EXPECT_FALSE(Day().IsDayRunning());
    Client* first = nullptr;
    for (int i = 0; i < 8; ++i)
        if (World().GetClient(i) && World().GetClient(i)->IsVisible())
            first = World().GetClient(i);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOrders(), std::vector<std::string>{"0101"});
    EXPECT_EQ(static_cast<Client*>(first)->GetTypeName(), "student");
    // The working list holds the clients still to come, while the level's own list keeps both: one
    // has arrived, so 2 - 1 = 1 is left.
    EXPECT_EQ(World().levelTimelines.clientsWorking.size(),
              World().levelTimelines.clients.size() - 1);
}

TEST_F(ScreenTest, APausedScreenStandsStillAndEscapeNeedsItsPermission)
{
    WriteLevel("cfg/l5.xml", "<level><params normal=\"70\"/></level>");
    screen->LoadLevel(5);
    screen->StartDay();
    Day().SetDayRunning(true);
    Ticks(5);
    const float clock = Day().GetLevelClock();
    Day().SetPaused(true);
    Ticks(50);
    EXPECT_EQ(Day().GetLevelClock(), clock);
    // A pause holds the level clock but leaves the frame delta at a full tick, unlike a stopped
    // day, whose delta is 0.
    EXPECT_EQ(Day().GetFrameDelta(), gametest::kTickSeconds);
    Day().SetPaused(false);

    screen->SetEscapeAllowed(false);
    // 27 is the Escape key. Without permission it neither opens the menu nor stops the day.
    screen->KeyUp(27);
    Ticks(1);
    EXPECT_FALSE(screen->GetEscapeMenu()->mVisible);
    EXPECT_TRUE(Day().IsDayRunning());
    screen->SetEscapeAllowed(true);
    screen->KeyUp(27);
    // The day stops with the key itself, before the next tick; the menu is looked for only after
    // one. A second Escape sets the day running again.
    EXPECT_FALSE(Day().IsDayRunning());
    Ticks(1);
    EXPECT_TRUE(screen->GetEscapeMenu()->mVisible);
    screen->KeyUp(27);
    EXPECT_TRUE(Day().IsDayRunning());
}

TEST_F(ScreenTest, PastTheLastLevelTheFinalComicShowsAndNothingLoads)
{
    WriteLevel("cfg/l60.xml", "<level><params normal=\"600\"/></level>");
    screen->LoadLevel(60);
    screen->StartDay();
    const size_t objects = World().Objects().size();
    screen->NextLevel();
    // The level number moves on to 61 although no such level is loaded; the goal of 600 and the
    // object count are still those of level 60.
    EXPECT_EQ(Day().GetLevel(), 61);
    EXPECT_EQ(screen->GetComic()->GetCurrentPage() + 1, 5);
    EXPECT_EQ(Day().GetLevelParams().normal, 600);
    EXPECT_EQ(World().Objects().size(), objects);
}

TEST_F(ScreenTest, ADestroyedScreenClearsWhatItSetAndASecondOneWorks)
{
    screen->LoadLevel(1);
    screen->StartDay();
    // The screen is destroyed with a dialog open, so the removal is tried on more than an idle
    // screen.
    screen->GetEscapeMenu()->Show();
    const Zelk::Widget* hud = screen->GetHud();
    ASSERT_EQ(hud->mParent, app->mWidgetManager.get());
    DeleteScreen();
    // The HUD with the day's dialogs left the widget tree with the screen.
    const auto& left = app->mWidgetManager->mWidgets;
    // The HUD went with its screen, so the old pointer is only compared as an address here and
    // must not be followed.
    EXPECT_EQ(std::find(left.begin(), left.end(), hud), left.end());
    EXPECT_EQ(app->mOfficeScreen, nullptr);
    // No office lives: the effects see none.
    EXPECT_EQ(GetEffectWorld(), nullptr);

    MakeScreen();
    EXPECT_EQ(app->mOfficeScreen, screen);
    screen->LoadLevel(1);
    screen->StartDay();
    screen->GetBriefing()->Continue();
    Ticks(100);
    EXPECT_NEAR(Day().GetLevelClock(), 1.0f, 1e-3);
    EXPECT_NE(FindObject("boss"), nullptr);
}

namespace {

// Trace is a free function with no test to write to, so a test lends its list through this
// pointer; while it is null, lines are dropped.
std::vector<std::string>* gTraced = nullptr;
void Trace(const std::string& line)
{
    if (gTraced)
        gTraced->push_back(line);
}

// Before pref.dat has been read nothing may be written: the day is scored
// all the same, and the debug output says the file was not written (the
// folder beside it holds the game's log, no pref.dat).
TEST_F(DayTest, ADayEndsAlsoWhenPrefDatCannotBeWritten)
{
    std::vector<std::string> traced;
    gTraced = &traced;
    SetDebugTraceHook(Trace);
    // No LoadPrefs comes before this, which is the condition the test is about.
    MakeScreen();
    WriteLevel("cfg/l5.xml", "<level><params normal=\"10\" expert=\"20\"/></level>");
    screen->LoadLevel(5);
    screen->StartDay();
    Day().SetDayRunning(true);
    Day().AddMoney(12);
    Ticks(201);
    // The hook and the pointer are taken back before the test returns, since both lead to the
    // local list, which ends with it.
    SetDebugTraceHook(nullptr);
    gTraced = nullptr;
    EXPECT_TRUE(Day().IsDayOver());
    EXPECT_EQ(screen->GetDebriefing()->GetResult(), DayResult::Goal);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "pref.dat was not written after the day\n"), 1);
    // With an error code a missing folder gives an empty walk instead of an exception, so the test
    // also passes when nothing was written at all.
    std::error_code missing;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(game.dir / "documents", missing)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().filename(), "quillmore.log") << entry.path();
        }
    }
}

} // namespace

// The window shows the morning light at the start of every day, however the
// day before it ended: its two light parts fade out with the day's window
// events and come back with the next level.
TEST_F(ScreenTest, EveryDayStartsInTheMorningLight)
{
    // One client, due long after the test: the day runs on.
    WriteLevel("cfg/l9.xml", "<level><objects><object name=\"window\" anim=\"idle\"/></objects><events_queue>"
                             "<clients_timeline><time_point time=\"100000\" event=\"student\"><orders>"
                             "<order name=\"0101\"/></orders></time_point></clients_timeline></events_queue></level>");
    // The part is looked up by name at each use, so no pointer is carried over from one loaded day
    // to the next. Null means that the window or the part is missing.
    auto light = [&](const char* name) -> ObjectPart* {
        SceneObject* window = FindObject("window");
        if (!window)
            return nullptr;
        for (ObjectPart* part : window->GetParts())
            if (part->GetPartName() == name)
                return part;
        return nullptr;
    };
    // The second round is the real check: it begins after the first has faded both parts out.
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        screen->LoadLevel(9);
        screen->StartDay();
        screen->GetBriefing()->Continue();
        Ticks(2);
        for (const char* name : {"window_morning", "window_day"}) {
            ObjectPart* part = light(name);
            ASSERT_NE(part, nullptr) << name;
            EXPECT_TRUE(part->IsShown()) << name;
            // Full opacity is asked for as well, since a part caught in the middle of a fade could
            // still be shown.
            EXPECT_FLOAT_EQ(part->GetOpacity(), 1) << name;
        }
        for (const char* name : {"window_morning", "window_day"}) {
            // The event has the name of the part it fades. 310 ticks give it 3.1 s, after which
            // the part must be hidden.
            Day().PlayWindowEvent(name);
            Ticks(310);
            EXPECT_FALSE(light(name)->IsShown()) << name << " faded out";
        }
    }
}

} // namespace
