// The level model and loader: file names, the survival model in document
// order, the career and survival texts, a missing file, and the levels whose
// day cannot be played.
#include "game/core/LocTable.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/LoadingScreen.h"
#include "tests/game/flow/DayFixture.h"

#include <cstring>

using namespace daytest;

namespace {

// The stages are split over two <stages> blocks with an upgrade list between them, so the five
// stages come out right only if the reader carries on over siblings. The odd spellings matter too:
// "Window_day" with a capital and "x" are window names the model does not know, "true" and "1" are
// two ways to set a flag, and the attributes left out show which defaults the model takes.
const char* const kSurvivalLevel =
    "<level>"
    "<stages>"
    "<stage money=\"0\" window_event=\"window_morning\">"
    "<clients name=\"c_a\" vip=\"1\" client_time_spawn_min=\"1.5\" client_time_spawn_max=\"3\" probability_spawn=\"2\""
    " probability_ext_order=\"0.25\" probability_multi_order=\"0.5\" order_template=\"t1\"/>"
    "<clients name=\"c_b\" probability_spawn=\"1\" order_template=\"t2\"/>"
    "<object name=\"plant01\" skin=\"s\" anim=\"a\"/><object name=\"plant02\"/>"
    "</stage>"
    "<stage window_event=\"window_day\" upgrade_add=\"true\"/>"
    "</stages>"
    "<upgrade_add_list name=\"coffee\"><object_list name=\"coffeemachine\" skin=\"x\"/></upgrade_add_list>"
    "<stages><stage money=\"300\" window_event=\"Window_day\" upgrade_skin=\"1\"/><stage money=\"500\" window_event=\"x\"/>"
    "<stage money=\"700\"/></stages>"
    "<upgrade_skin_list name=\"gold\"><object_list name=\"table02a\" skin=\"gold\" anim=\"idle\"/>"
    "<object_list name=\"table04a\"/></upgrade_skin_list>"
    "<order_template template=\"t1\"><order_list probability=\"0.5\"><orders probability=\"1\" order=\"0101\"/>"
    "<orders order=\"0102\"/></order_list><order_list><orders probability=\"3\" order=\"0103\"/></order_list>"
    "</order_template>"
    "</level>";

// Shared by the tests further down, also the one outside the unnamed namespaces. Each test gets
// its own fixture object, so whatever a test changes in the day, the world or the call log has to
// be undone only within that same test.
class LevelTest : public DayTest {
protected:
    // The level's objects and model over the fixture office.
    void SetUp() override
    {
        // This override hides the base SetUp, so it is called by hand, and it comes first because
        // MakeScreen builds on the fixture.
        DayTest::SetUp();
        // The tests use screen directly, so it has to be there before any test body runs.
        MakeScreen();
    }
};

// One load of kSurvivalLevel, then the model is compared field by field with the text. What
// LoadLevel returns is not looked at: the level names no boss, and here it matters what was read
// and not whether the day can be played.
TEST_F(LevelTest, TheSurvivalModelIsReadInDocumentOrder)
{
    // The name has to match the flag and the number used below: a survival day looks for level 2
    // in cfg/endless2.xml.
    WriteLevel("cfg/endless2.xml", kSurvivalLevel);
    // Set before the load, because LoadLevel picks the file by this flag.
    Day().SetSurvival(true);
    screen->LoadLevel(2);
    const SurvivalModel& model = Day().GetSurvivalModel();
    // -1 stands for no stage entered yet. Loading reads the stages without starting the first one;
    // that is left to AdvanceStage.
    EXPECT_EQ(model.stageIndex, -1);
    // An assertion and not an expectation, since the lines below index the vector. Two stages come
    // from the first block and three from the second.
    ASSERT_EQ(model.stages.size(), 5u);
    // The second stage has no money attribute and reads as -1, which keeps it apart from a
    // threshold written as 0.
    const int money[] = {0, -1, 300, 500, 700};
    // window_morning gives 1 and window_day gives 2. "Window_day", "x" and no attribute at all
    // give 0, so names are matched by case and an unknown one is no error.
    const int window[] = {1, 2, 0, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(model.stages[i].money, money[i]) << i;
        EXPECT_EQ(model.stages[i].window_event, window[i]) << i;
    }
    // Written as "true" in the level, and it still reads as 1.
    EXPECT_EQ(model.stages[1].upgrade_add, 1);
    EXPECT_EQ(model.stages[2].upgrade_skin, 1);
    // The first stage sets neither flag, so both fall back to 0.
    EXPECT_EQ(model.stages[0].upgrade_add + model.stages[0].upgrade_skin, 0);

    const std::vector<ClientTemplate>& clients = model.stages[0].clients;
    // The second client kind is there for its defaults: it gives only a name, a spawn weight and a
    // template.
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].name, "c_a");
    EXPECT_EQ(clients[0].vip, 1);
    EXPECT_FLOAT_EQ(clients[0].client_time_spawn_min, 1.5f);
    EXPECT_FLOAT_EQ(clients[0].client_time_spawn_max, 3.0f);
    EXPECT_FLOAT_EQ(clients[0].probability_spawn, 2.0f);
    EXPECT_FLOAT_EQ(clients[0].probability_ext_order, 0.25f);
    EXPECT_FLOAT_EQ(clients[0].probability_multi_order, 0.5f);
    EXPECT_EQ(clients[0].order_template, "t1");
    // From here on, attributes that "c_b" leaves out: they read as 0 and do not take over the
    // values of "c_a" before it.
    EXPECT_EQ(clients[1].vip, 0);
    EXPECT_EQ(clients[1].probability_multi_order, 0.0f);
    EXPECT_EQ(clients[1].client_time_spawn_min, 0.0f);
    // <object> entries of a stage are kept apart from its <clients>, though both are children of
    // the same <stage>.
    ASSERT_EQ(model.stages[0].objects.size(), 2u);
    EXPECT_EQ(model.stages[0].objects[0].name, "plant01");
    EXPECT_EQ(model.stages[0].objects[0].skin, "s");
    EXPECT_EQ(model.stages[0].objects[0].anim, "a");
    // plant02 names no skin, which gives an empty string and not the "s" of plant01.
    EXPECT_EQ(model.stages[0].objects[1].skin, "");

    // This list stands between the two <stages> blocks, so it would be lost if the reader expected
    // all the stages first.
    ASSERT_EQ(model.upgradeAdd.size(), 1u);
    EXPECT_EQ(model.upgradeAdd[0].name, "coffee");
    ASSERT_EQ(model.upgradeAdd[0].objects.size(), 1u);
    EXPECT_EQ(model.upgradeAdd[0].objects[0].name, "coffeemachine");
    // Skin lists have a vector of their own: "gold" must not turn up among the lists that add
    // objects.
    ASSERT_EQ(model.upgradeSkin.size(), 1u);
    ASSERT_EQ(model.upgradeSkin[0].objects.size(), 2u);
    EXPECT_EQ(model.upgradeSkin[0].objects[1].name, "table04a");

    ASSERT_EQ(model.orderTemplates.size(), 1u);
    // A template holds lists and a list holds orders, two levels that both carry a probability.
    // The checks take one value from each level to show they are not mixed up.
    const OrderTemplate& orders = model.orderTemplates[0];
    EXPECT_EQ(orders.name, "t1");
    ASSERT_EQ(orders.lists.size(), 2u);
    EXPECT_FLOAT_EQ(orders.lists[0].probability, 0.5f);
    ASSERT_EQ(orders.lists[0].orders.size(), 2u);
    EXPECT_EQ(orders.lists[0].orders[1].order, "0102");
    // An order without a probability reads as 0, not 1. That has weight: an order at 0 is not
    // drawn, as the refusal cases at the end show.
    EXPECT_EQ(orders.lists[0].orders[1].probability, 0.0f);
    EXPECT_EQ(orders.lists[1].orders[0].order, "0103");

    // The texts of every survival level, spelled as the table has them.
    const LocTable& texts = *app->GetLocTable();
    // The level text has no briefing or debriefing attributes, so these three texts come from
    // fixed ids in the table and are the same whichever survival level is loaded.
    EXPECT_EQ(Day().GetExpertText(), texts.Get("debreif_endlessp"));
    EXPECT_EQ(Day().GetGoalText(), texts.Get("debreif_endlessg"));
    EXPECT_EQ(Day().GetFailureText(), texts.Get("debreif_endlessb"));
}

// Loads a full level and then a small one. Whatever the second file does not mention has to be
// empty afterwards, so a load that added to the old model would show up here.
TEST_F(LevelTest, EveryLoadStartsTheModelAfresh)
{
    WriteLevel("cfg/endless1.xml", kSurvivalLevel);
    // One stage and no lists at all. It begins at money 5, which the refusal test below reports as
    // unplayable; the model is read from it all the same.
    WriteLevel("cfg/endless2.xml", "<level><stages><stage money=\"5\"/></stages></level>");
    Day().SetSurvival(true);
    screen->LoadLevel(1);
    // Moved by hand to a stage that exists in the first level but not in the second. Kept over the
    // load, 3 would point past the end of a one-stage vector.
    Day().GetSurvivalModel().stageIndex = 3;
    screen->LoadLevel(2);
    const SurvivalModel& model = Day().GetSurvivalModel();
    EXPECT_EQ(model.stageIndex, -1);
    // With the stages added to the old ones this would be six.
    ASSERT_EQ(model.stages.size(), 1u);
    EXPECT_EQ(model.stages[0].money, 5);
    EXPECT_TRUE(model.upgradeAdd.empty());
    EXPECT_TRUE(model.upgradeSkin.empty());
    EXPECT_TRUE(model.orderTemplates.empty());
}

// Two loads in one test: a level with texts, then a number without a file, to see what the second
// leaves alone.
TEST_F(LevelTest, CareerTextsComeFromTheLevelAndAMissingFileKeepsThem)
{
    // The level gives a text for failure and for the expert result but none for the goal, so one
    // load covers both a named and an unnamed text.
    WriteLevel("cfg/l7.xml", "<level briefing=\"lvl1_brief\" debriefing_bad=\"lvl1_bad\""
                             " debriefing_perfect=\"lvl1_perfect\"><params normal=\"10\" expert=\"20\"/></level>");
    // The day is a career unless SetSurvival says otherwise, so 7 reads cfg/l7.xml.
    screen->LoadLevel(7);
    const LocTable& texts = *app->GetLocTable();
    // If the table gave nothing for this id, the comparison below could match two empty texts and
    // prove nothing.
    ASSERT_FALSE(texts.Get("lvl1_brief").empty());
    EXPECT_EQ(screen->GetBriefing()->GetText(), texts.Get("lvl1_brief"));
    EXPECT_EQ(Day().GetFailureText(), texts.Get("lvl1_bad"));
    // No id in the level means an empty text.
    EXPECT_EQ(Day().GetGoalText(), L"");
    EXPECT_EQ(Day().GetExpertText(), texts.Get("lvl1_perfect"));
    EXPECT_EQ(Day().GetLevelParams().normal, 10);

    // A level that has no file: nothing loaded, the texts stay.
    screen->LoadLevel(60);
    // The number moves on to 60 even though nothing was loaded, so GetLevel does not tell whether
    // the texts belong to that level.
    EXPECT_EQ(Day().GetLevel(), 60);
    EXPECT_EQ(Day().GetFailureText(), texts.Get("lvl1_bad"));
    EXPECT_EQ(screen->GetBriefing()->GetText(), texts.Get("lvl1_brief"));
    EXPECT_TRUE(World().levelTimelines.clients.empty());
}

// The loading screen shown once and hidden once around each load, and the
// level numbers naming their files.
class RecordingLoading : public LoadingScreen {
public:
    // The base class gets the same app and layout as a real loading screen would. The log is only
    // pointed to, not owned, so it has to outlive this object.
    RecordingLoading(GameApp* app, const XmlNode& root, Log* log) : LoadingScreen(app, root), mLog(log) {}
    // Neither override calls the base class: nothing is drawn, and the log holds just the order of
    // the calls.
    void Show() override { mLog->push_back("show loading"); }
    void Hide() override { mLog->push_back("hide loading"); }
    Log* mLog;
};

// Runs three loads with a recording screen in place. The third has no file, to show that the
// loading screen is hidden again on that path too.
TEST_F(LevelTest, LevelNumbersNameTheirFilesAndTheLoadingScreenCoversTheLoad)
{
    RecordingLoading loading(app.get(), root, &calls);
    // The app gets a plain pointer to a local object, which is why the last line of the test takes
    // it back.
    app->mLoadingScreen = &loading;
    // A career level is named by "l" and its number, a survival level by "endless" and its number.
    // A null file marks the case where none is written.
    struct Case {
        bool survival;
        int level;
        const char* file;
    } cases[] = {{false, 60, "cfg/l60.xml"}, {true, 2, "cfg/endless2.xml"}, {false, 59, nullptr}};
    for (const Case& c : cases) {
        // The goal is three times the level number, 180 for level 60 and 6 for level 2, so the
        // value read back tells which file was used.
        if (c.file)
            WriteLevel(c.file, "<level><params normal=\"" + std::to_string(c.level * 3) + "\"/></level>");
        Day().SetSurvival(c.survival);
        // Drops what the earlier cases logged, so that the comparison sees the calls of this load
        // alone.
        calls.clear();
        screen->LoadLevel(c.level);
        // The exact list is compared: a second Show, a Hide left out or the two swapped would all
        // fail.
        EXPECT_EQ(calls, (Log{"show loading", "hide loading"})) << c.level;
        // Without a file there is no new goal to compare.
        if (c.file) {
            EXPECT_EQ(Day().GetLevelParams().normal, c.level * 3) << c.file;
        }
    }
    // The local screen dies at the end of this function and the app must not keep its address. The
    // checks above do not leave the test when they fail, so this line is reached in any case.
    app->mLoadingScreen = nullptr;
}

} // namespace

namespace {

// A career day over the fixture office: its shelf of paper, a worker making
// 0102 and one making 0101 of it at their tables, two client places and two
// clients, who pay 130 at most (a student's 30 and a clerk's twice 50).
const char* const kCareerDay =
    "<level><params normal=\"10\" expert=\"20\"/><objects>"
    "<object name=\"boss\"/><object name=\"shelving01\"/>"
    "<object name=\"worker02a\" skin=\"w1\" transform_from=\"paper\" transform_to=\"0102\"/>"
    "<object name=\"worker04a\" skin=\"w2\" transform_from=\"paper\" transform_to=\"0101\"/>"
    "<object name=\"table02a\"/><object name=\"table04a\"/><object name=\"client03\"/><object name=\"client04\"/>"
    "<object name=\"client_place03\"/><object name=\"client_place04\"/>"
    "</objects><events_queue><clients_timeline>"
    "<time_point time=\"1\" event=\"student\"><orders><order name=\"0101\"/></orders></time_point>"
    "<time_point time=\"5.5\" event=\"clerk\"><orders><order name=\"0102\"/><order name=\"0101\"/></orders></time_point>"
    "</clients_timeline></events_queue></level>";

// A survival level over the same office: two stages; the second list of the
// template holds an order nobody makes, at weight 0.
const char* const kSurvivalDay =
    "<level><objects>"
    "<object name=\"boss\"/><object name=\"shelving01\"/>"
    "<object name=\"worker02a\" skin=\"w1\" transform_from=\"paper\" transform_to=\"0102\"/>"
    "<object name=\"worker04a\" skin=\"w2\" transform_from=\"paper\" transform_to=\"0101\"/>"
    "<object name=\"table02a\"/><object name=\"table04a\"/><object name=\"client03\"/><object name=\"client04\"/>"
    "<object name=\"client_place03\"/><object name=\"client_place04\"/>"
    "</objects><stages>"
    "<stage money=\"0\"><clients name=\"student\" client_time_spawn_min=\"1\" client_time_spawn_max=\"2\""
    " probability_spawn=\"1\" probability_ext_order=\"0\" probability_multi_order=\"0\" order_template=\"t\"/></stage>"
    "<stage money=\"100\"><clients name=\"clerk\" client_time_spawn_min=\"2\" client_time_spawn_max=\"2\""
    " probability_spawn=\"0\" probability_ext_order=\"0\" probability_multi_order=\"0.5\" order_template=\"t\"/>"
    "<clients name=\"lady\" client_time_spawn_min=\"0.5\" client_time_spawn_max=\"4\" probability_spawn=\"2\""
    " probability_ext_order=\"0\" probability_multi_order=\"1\" order_template=\"t\"/></stage>"
    "</stages><order_template template=\"t\">"
    "<order_list><orders probability=\"1\" order=\"0101\"/></order_list>"
    "<order_list><orders probability=\"1\" order=\"0102\"/><orders probability=\"0\" order=\"9999\"/></order_list>"
    "</order_template></level>";

// The text with each pair of its first occurrence replaced.
std::string Changed(std::string text, std::initializer_list<std::pair<const char*, const char*>> changes)
{
    // The changes are made in the order given, and each searches the text the ones before it left.
    // Only the first occurrence changes: probability_ext_order="0" stands three times in the
    // survival day, and replacing it alters the student of stage 1 and leaves the clerk and the
    // lady as they were.
    for (const auto& change : changes) {
        const size_t at = text.find(change.first);
        // A pattern that no longer occurs fails the test; otherwise the row would quietly check
        // the unchanged level. An ASSERT cannot be used here, as it returns no value.
        EXPECT_NE(at, std::string::npos) << change.first;
        // std::string::replace throws when it is given npos as its position.
        if (at != std::string::npos)
            text.replace(at, std::strlen(change.first), change.second);
    }
    return text;
}

} // namespace

// Levels whose day not even a perfect player could win are refused when
// they are loaded, with why: numbers their readers would wrap, no boss, no
// client that can come or no place to serve one, a client past the day's
// end, without an order or of a kind the office lacks, orders no chain of
// desks at their tables makes, a VIP without the phone, goals the clients
// cannot pay; survival stages out of order, with weights, times and
// probabilities out of their range, clients who come later than a stage
// waits, templates the level lacks or that give no order, and clients who
// pay nothing; in both, clients whose patience runs out before a perfect
// player can bring them an order.
TEST_F(LevelTest, ALevelWhoseDayCannotBeWonIsRefusedWithWhy)
{
    // Changed takes its text by value, so every row starts from these two whole levels and not
    // from the changes of another row.
    const std::string career = kCareerDay, survival = kSurvivalDay;
    // Shared by two rows. A client with one order draws from the second list of the template: with
    // 0102 there at weight 0, the student has nothing to ask for, although the first list still
    // offers 0101 at weight 1. The first list comes into play for clients with several orders, so
    // a 9999 in it does no harm once the multi-order probabilities are 0.
    const std::string noOrder = "stage 1: \"student\" can come without an order: its template \"t\" has no order of "
                                "weight above 0 in the list it draws one order from";
    // Most rows change one thing in a level that can be won, and several come in pairs on either
    // side of a limit: a goal of 130 is played and 131 refused, a last client at 3600 s is played,
    // a stage client at 3600.5 s is not. A new rule should get both sides as well.
    struct Case {
        const char* what;
        bool survival;
        // Some numbers are chosen for what they would wrap to: 4294967306 is 2^32 + 10 and would
        // read as the usual goal of 10, and 4294967296 would read as 0, a stop flag not set. Desks
        // can also chain: one turning 0100 into 0300 makes 0301 out of the other desk's 0101, but
        // one that needs 0200 finds nothing to start from.
        std::string level;
        // Compared word for word, so changing a message means changing its row. Only the first
        // problem found is told: an unmakeable 9999 in the second list concerns the lady of stage
        // 2 as well, but the message names the student of stage 1.
        std::string why; // empty: the level is played
        // In the career row the student is also turned into a clerk, so both clients pay 0 and the
        // goal of 10 is out of reach. In survival the clerk may pay nothing, because its weight of
        // 0 means it never comes.
        const char* unpaid = nullptr; // a client kind the office lets pay nothing
        // At speed 500 no place can be served in time and the message names client_place03, the
        // first one, with 11.1727 s. At 8.4 that place still works out and client_place04, with
        // 12.0364 s, is the one reported.
        const char* hurried = nullptr; // a client kind whose patience falls at patienceSpeed a second
        // Read only when hurried is set. 8.3 and 8.4 lie close around the limit: over the 12.0364
        // s to the farther place they use up about 99.9 and 101.1 of the patience. Moving a place
        // or changing the boss's speed in the fixture shifts this limit and both rows with it.
        float patienceSpeed = 0;
    } cases[] = {
        {"the career day", false, career, ""},
        {"an order made by a chain of desks", false,
         Changed(career, {{"transform_from=\"paper\" transform_to=\"0102\"", "transform_from=\"0100\" transform_to=\"0300\""},
                          {"order name=\"0102\"", "order name=\"0301\""}}),
         ""},
        {"an order no desk makes", false, Changed(career, {{"order name=\"0102\"", "order name=\"9999\""}}),
         "the order \"9999\" of the client at 5.5 s cannot be made: nothing in the level makes it"},
        {"an order whose chain is broken", false,
         Changed(career, {{"transform_from=\"paper\" transform_to=\"0102\"", "transform_from=\"0200\" transform_to=\"0300\""},
                          {"order name=\"0102\"", "order name=\"0301\""}}),
         "the order \"0301\" of the client at 5.5 s cannot be made: nothing in the level makes it"},
        {"no shelf", false, Changed(career, {{"<object name=\"shelving01\"/>", ""}}),
         "the order \"0101\" of the client at 1 s cannot be made: nothing in the level makes it"},
        {"a kind the office lacks", false, Changed(career, {{"event=\"clerk\"", "event=\"martian\""}}),
         "the client at 5.5 s is of the kind \"martian\", which the office does not have"},
        {"an empty clients timeline", false,
         Changed(career, {{"<time_point time=\"1\" event=\"student\"><orders><order name=\"0101\"/></orders></time_point>", ""},
                          {"<time_point time=\"5.5\" event=\"clerk\"><orders><order name=\"0102\"/><order "
                           "name=\"0101\"/></orders></time_point>",
                           ""}}),
         "no client can come: the clients timeline is empty"},
        {"no client place", false,
         Changed(career, {{"<object name=\"client03\"/>", ""}, {"<object name=\"client04\"/>", ""}}),
         "no client can come: the level has no client place"},
        {"a goal past 32 bits", false, Changed(career, {{"normal=\"10\"", "normal=\"4294967306\""}}),
         "normal=\"4294967306\" in <params> does not fit its field"},
        {"a time past 32 bits", false, Changed(career, {{"time=\"1\"", "time=\"99999999999.5\""}}),
         "time=\"99999999999.5\" in <time_point> does not fit its field"},
        {"a time of ten fraction digits", false, Changed(career, {{"time=\"5.5\"", "time=\"5.3333333333\""}}),
         "time=\"5.3333333333\" in <time_point> does not fit its field"},
        {"a flag past 32 bits", false, Changed(career, {{"<object name=\"boss\"/>", "<object name=\"boss\" stop=\"4294967296\"/>"}}),
         "stop=\"4294967296\" in <object> does not fit its field"},
        {"the least 32-bit goal", false,
         Changed(career, {{"normal=\"10\" expert=\"20\"", "normal=\"-2147483648\" expert=\"20\""}}),
         "the goals cannot be played (goal -2147483648, expert 20)"},
        {"no boss", false, Changed(career, {{"<object name=\"boss\"/>", ""}}), "the boss is not in the level"},
        {"the boss stopped", false, Changed(career, {{"<object name=\"boss\"/>", "<object name=\"boss\" stop=\"true\"/>"}}),
         "the boss is not in the level"},
        {"a client place left out", false, Changed(career, {{"<object name=\"client_place03\"/>", ""}}),
         "clients come to \"client03\", whose place \"client_place03\" is not in the level"},
        {"a client that never comes", false, Changed(career, {{"time=\"5.5\"", "time=\"2000000000\""}}),
         "the client at 2e+09 s comes after the day's end at 3600 s"},
        {"the last client at the day's end", false, Changed(career, {{"time=\"5.5\"", "time=\"3600\""}}), ""},
        {"clients too close at the day's end", false,
         Changed(career, {{"time=\"1\"", "time=\"3599\""}, {"time=\"5.5\"", "time=\"3600\""}}),
         "the client at 3600 s cannot come before 3602 s (a client every 3 s), after the day's end at 3600 s"},
        {"a client without an order", false,
         Changed(career, {{"<orders><order name=\"0101\"/></orders>", "<orders></orders>"}}),
         "the client at 1 s has no order"},
        {"a VIP without a phone", false, Changed(career, {{"event=\"student\"", "event=\"student\" vip=\"1\""}}),
         "the client at 1 s is a VIP, who calls first, and the level has no phone"},
        {"a worker without its table", false, Changed(career, {{"<object name=\"table02a\"/>", ""}}),
         "the order \"0102\" of the client at 5.5 s cannot be made: nothing in the level makes it"},
        {"the goal all the clients pay", false,
         Changed(career, {{"normal=\"10\" expert=\"20\"", "normal=\"130\" expert=\"130\""}}), ""},
        {"a goal above what the clients pay", false,
         Changed(career, {{"normal=\"10\" expert=\"20\"", "normal=\"131\" expert=\"200\""}}),
         "the goal cannot be reached: the day's clients pay 130 at most, the goal is 131"},
        {"an expert money above what the clients pay", false, Changed(career, {{"expert=\"20\"", "expert=\"131\""}}),
         "the expert money cannot be reached: the day's clients pay 130 at most, the expert money is 131"},
        {"a kind that pays nothing", false, Changed(career, {{"event=\"student\"", "event=\"clerk\""}}),
         "the goal cannot be reached: the day's clients pay 0 at most, the goal is 10", "clerk"},

        {"the survival day", true, survival, ""},
        {"a first stage past 0", true, Changed(survival, {{"money=\"0\"", "money=\"5\""}}),
         "stage 1 begins at money 5: the first stage begins at 0"},
        {"a threshold below the one before", true, Changed(survival, {{"money=\"100\"", "money=\"-150\""}}),
         "stage 2 begins at money -150, not above stage 1's 0"},
        {"a threshold past 32 bits", true, Changed(survival, {{"money=\"100\"", "money=\"99999999999\""}}),
         "money=\"99999999999\" in <stage> does not fit its field"},
        {"the first stage's one kind at weight 0", true,
         Changed(survival, {{"probability_spawn=\"1\"", "probability_spawn=\"0\""}}),
         "stage 1 has no client kind with a probability_spawn above 0"},
        {"a negative weight", true, Changed(survival, {{"probability_spawn=\"2\"", "probability_spawn=\"-3\""}}),
         "stage 2: \"lady\" has probability_spawn -3, below 0"},
        {"no weight above 0", true, Changed(survival, {{"probability_spawn=\"2\"", "probability_spawn=\"0\""}}),
         "stage 2 has no client kind with a probability_spawn above 0"},
        {"a spawn time of 0", true, Changed(survival, {{"client_time_spawn_min=\"1\"", "client_time_spawn_min=\"0\""}}),
         "stage 1: \"student\" comes after 0 to 2 s: spawn times are above 0"},
        {"the least spawn time above the most", true,
         Changed(survival, {{"client_time_spawn_min=\"0.5\"", "client_time_spawn_min=\"5\""}}),
         "stage 2: \"lady\" has client_time_spawn_min 5 above its client_time_spawn_max 4"},
        {"a probability above 1", true,
         Changed(survival, {{"probability_multi_order=\"1\"", "probability_multi_order=\"1.5\""}}),
         "stage 2: \"lady\" has probability_multi_order 1.5, outside 0..1"},
        {"a probability below 0", true,
         Changed(survival, {{"probability_ext_order=\"0\"", "probability_ext_order=\"-0.25\""}}),
         "stage 1: \"student\" has probability_ext_order -0.25, outside 0..1"},
        {"a kind the office lacks", true, Changed(survival, {{"name=\"lady\"", "name=\"martian\""}}),
         "stage 2: \"martian\" is a client kind the office does not have"},
        {"an order drawn that no desk makes", true,
         Changed(survival, {{"probability=\"0\" order=\"9999\"", "probability=\"1\" order=\"9999\""}}),
         "the order \"9999\" of stage 1: \"student\" cannot be made: nothing in the level makes it"},
        {"an order of a list never drawn", true,
         Changed(survival, {{"<orders probability=\"1\" order=\"0101\"/>", "<orders probability=\"1\" order=\"9999\"/>"},
                            {"probability_multi_order=\"0.5\"", "probability_multi_order=\"0\""},
                            {"probability_multi_order=\"1\"", "probability_multi_order=\"0\""}}),
         ""},
        {"extended orders no desk makes", true,
         Changed(survival, {{"probability_ext_order=\"0\"", "probability_ext_order=\"1\""}}),
         "the order \"0202\" of stage 1: \"student\" cannot be made: nothing in the level makes it"},
        {"no boss in survival", true, Changed(survival, {{"<object name=\"boss\"/>", ""}}), "the boss is not in the level"},
        {"no client place in survival", true,
         Changed(survival, {{"<object name=\"client_place03\"/><object name=\"client_place04\"/>", ""}}),
         "clients come to \"client03\", whose place \"client_place03\" is not in the level"},
        {"an order template the level lacks", true, Changed(survival, {{"order_template=\"t\"", "order_template=\"x\""}}),
         "stage 1: \"student\" names the order template \"x\", which the level does not have"},
        {"every order of the drawn list at weight 0", true,
         Changed(survival, {{"<orders probability=\"1\" order=\"0102\"/>", "<orders probability=\"0\" order=\"0102\"/>"}}),
         noOrder},
        {"a template without lists", true,
         Changed(survival, {{"<order_template template=\"t\">", "<order_template template=\"t\"></order_template><x>"},
                            {"</order_template></level>", "</x></level>"}}),
         noOrder},
        {"a VIP without a phone in survival", true,
         Changed(survival, {{"<clients name=\"student\"", "<clients name=\"student\" vip=\"1\""}}),
         "stage 1: \"student\" is a VIP, who calls first, and the level has no phone"},
        {"a table only the next stage brings", true,
         Changed(survival, {{"<object name=\"table02a\"/>", ""}, {"<stage money=\"100\">", "<stage money=\"100\"><object name=\"table02a\"/>"}}),
         "the order \"0102\" of stage 1: \"student\" cannot be made: nothing in the level makes it"},
        {"a table the first stage brings", true,
         Changed(survival, {{"<object name=\"table02a\"/>", ""}, {"<stage money=\"0\">", "<stage money=\"0\"><object name=\"table02a\"/>"}}),
         ""},
        {"a first stage whose clients pay nothing", true, survival,
         "stage 1's clients pay nothing: stage 2's money of 100 cannot be reached", "student"},
        {"a last stage whose clients pay nothing", true, survival,
         "stage 2's clients pay nothing: the money cannot grow past it", "lady"},
        {"a kind of weight 0 that pays nothing", true, survival, "", "clerk"},
        {"stage clients who never come", true,
         Changed(survival, {{"client_time_spawn_min=\"1\" client_time_spawn_max=\"2\"",
                             "client_time_spawn_min=\"1000000000\" client_time_spawn_max=\"1000000000\""}}),
         "stage 1: \"student\" comes after 1e+09 to 1e+09 s, and a stage waits at most 3600 s for a client"},
        {"a stage client at most a day's length away", true,
         Changed(survival, {{"client_time_spawn_max=\"2\"", "client_time_spawn_max=\"3600\""}}), ""},
        {"a stage client later than the stage waits", true,
         Changed(survival, {{"client_time_spawn_max=\"4\"", "client_time_spawn_max=\"3600.5\""}}),
         "stage 2: \"lady\" comes after 0.5 to 3600.5 s, and a stage waits at most 3600 s for a client"},
        {"survival clients out of patience before they are served", true, survival,
         "stage 1: \"student\" runs out of patience (client_patience_speed 500) before a perfect player brings the "
         "order \"0102\" to \"client_place03\", 11.1727 s of walks at the boss's speed of 220 and making",
         nullptr, "student", 500},
        {"patience that lasts what the perfect player needs at the farthest place", true, survival, "", nullptr,
         "student", 8.3f},
        {"patience a little short of it there", true, survival,
         "stage 1: \"student\" runs out of patience (client_patience_speed 8.4) before a perfect player brings the "
         "order \"0102\" to \"client_place04\", 12.0364 s of walks at the boss's speed of 220 and making",
         nullptr, "student", 8.4f},
        {"a kind of weight 0 out of patience", true, survival, "", nullptr, "clerk", 500},
        {"career clients out of patience before they are served", false, career,
         "the client at 5.5 s runs out of patience (client_patience_speed 500) before a perfect player brings the "
         "order \"0102\" to \"client_place03\", 11.1727 s of walks at the boss's speed of 220 and making",
         nullptr, "clerk", 500},
    };
    // The rows share one screen, day and world, so each one sets the file, the client kinds and
    // the survival flag anew before it loads.
    for (const Case& c : cases) {
        // Adds the name of the row to any failure below, since the messages alone do not tell the
        // rows apart.
        SCOPED_TRACE(c.what);
        // Each row overwrites the file of the one before. The names belong to the numbers passed
        // to LoadLevel: 1 for survival, 3 for the career.
        WriteLevel(c.survival ? "cfg/endless1.xml" : "cfg/l3.xml", c.level);
        // A full copy and not a reference, because it has to keep the values from before the two
        // changes below.
        std::map<std::string, ClientParams> kinds = World().clientParams;
        // Changed before the load, since the verdict is reached while loading. The name has to be
        // a kind the office has: operator[] would otherwise add a new one, and the office would
        // then no longer lack it.
        if (c.unpaid)
            World().clientParams[c.unpaid].client_money_g = 0;
        // The same for patience: the speed is set for one kind, and the others keep theirs.
        if (c.hurried)
            World().clientParams[c.hurried].client_patience_speed = c.patienceSpeed;
        // Set in every row, as career and survival rows share the day and the flag decides which
        // file is opened.
        screen->GetDay().SetSurvival(c.survival);
        // LoadLevel returns true exactly for the rows without a reason.
        EXPECT_EQ(screen->LoadLevel(c.survival ? 1 : 3), c.why.empty());
        // For a level that is played this has to be empty, so a load must also clear the reason
        // left by a refused level before it, as with the last client at the day's end, which
        // follows a refused row.
        EXPECT_EQ(screen->GetDay().GetLevelProblem(), c.why);
        // Puts back the pay and patience of the kinds; otherwise a clerk who pays nothing would
        // spoil the rows that follow. The checks above do not leave the loop when they fail, so
        // this runs for every row.
        World().clientParams = kinds;
    }
}
