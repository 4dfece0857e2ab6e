// Client spawning and orders: the career gating, the day's end, the survival
// stages and weighted draws, the order choice and the client place table.
#include "game/flow/BriefingDialog.h"
#include "tests/game/flow/DayFixture.h"

#include <cmath>

#include <climits>

using namespace daytest;

namespace {

// The base for tests that drive spawning by hand. SetUp leaves one fake client at place 0 and a
// client type the level knows; a test then fills the schedule or the survival stages and calls the
// day's spawn methods directly, so each call is one update.
class SpawnTest : public DayTest {
protected:
    void SetUp() override
    {
        DayTest::SetUp();
        MakeScreen();
        // The next line reads the first entry, so an empty table has to stop here. A fatal failure
        // in SetUp also keeps the test's body from running.
        ASSERT_FALSE(World().clientParams.empty());
        type = World().clientParams.begin()->first;
        client = World().Make<FakeClient>();
        ASSERT_TRUE(World().RegisterClient(client, 0));
    }
    // A schedule entry with a single order. The event carries the client's type, or a plain letter
    // where only the sorting matters.
    TimePoint Record(float time, const std::string& event)
    {
        TimePoint point;
        point.time = time;
        point.event = event;
        point.orders = {"0101"};
        return point;
    }
    // Replaces the survival model with stages that have nothing but their money thresholds. It
    // does not start the day: a test calls AdvanceStage or StartDay afterwards, once it has added
    // what else the stages need.
    void Stages(std::initializer_list<int> money)
    {
        SurvivalModel& model = Day().GetSurvivalModel();
        model.Clear();
        for (int m : money) {
            model.stages.emplace_back();
            model.stages.back().money = m;
        }
    }

    std::string type;
    // Holds place 0. The tests open or close that place by changing this client's state and its
    // visible and active flags.
    FakeClient* client = nullptr;
};

TEST_F(SpawnTest, CareerClientsComeOnlyWhenEverythingAllows)
{
    FakePhone phone(World());
    FakeTutorial& tutorial = UseTutorial<FakeTutorial>();
    World().named.phone = &phone;
    // A spawn sets the timer to minus this delay, hence the -3 in the first row.
    Day().GetLevelParams().events_delay_timeout = 3.0f;
    struct Row {
        bool freePlace;
        bool ringing;
        bool forbidSpawn;
        float timer;
        float due; // the record's time (the clock stands at 0)
        bool spawned;
        // A negative timer climbs towards 0 by one tick, -0.5 to -0.49, but only while a place is
        // free, the phone is silent and the tutorial allows it; otherwise it stands still. At 0 a
        // due record spawns, and a blocked or early one leaves the timer at 0.
        float timerAfter;
    } rows[] = {
        {true, false, false, 0.0f, 0.0f, true, -3.0f},
        {true, false, false, -0.5f, 0.0f, false, -0.49f},
        {false, false, false, -0.5f, 0.0f, false, -0.5f},
        {true, true, false, -0.5f, 0.0f, false, -0.5f},
        {true, false, true, -0.5f, 0.0f, false, -0.5f},
        {true, false, false, 0.0f, 5.0f, false, 0.0f},
        {false, false, false, 0.0f, 0.0f, false, 0.0f},
        {true, true, false, 0.0f, 0.0f, false, 0.0f},
    };
    int n = 0;
    for (const Row& row : rows) {
        client->spawns.clear();
        // A free place needs both the free state and a client that is not visible, so the two are
        // set together.
        client->SetState(row.freePlace ? Client::kPlaceFree : Client::kJustArrived);
        client->SetVisibleFlag(!row.freePlace);
        phone.ringing = row.ringing;
        tutorial.forbidden = row.forbidSpawn ? 2 : 0;
        Day().SetSpawnTimer(row.timer);
        // The record at 9 is not due at clock 0. It keeps the schedule from running empty when the
        // first one is taken, which would otherwise let the day end and upset the IsEnding check.
        World().levelTimelines.clientsWorking = {Record(row.due, type), Record(9, type)};
        Day().SpawnScheduledClient(gametest::kTickSeconds);
        EXPECT_EQ(client->spawns.size(), row.spawned ? 1u : 0u) << "row " << n;
        EXPECT_FLOAT_EQ(Day().GetSpawnTimer(), row.timerAfter) << "row " << n;
        EXPECT_EQ(World().levelTimelines.clientsWorking.size(), row.spawned ? 1u : 2u) << "row " << n;
        EXPECT_FALSE(Day().IsEnding()) << "row " << n;
        ++n;
    }
}

TEST_F(SpawnTest, TheCareerDayEndsWhenNobodyIsLeftToComeOrToServe)
{
    World().levelTimelines.clientsWorking.clear();
    // Each step leaves just one reason to go on: an active client, then a visible one, then a
    // record still to come. The day may end only when all three are gone.
    client->SetActiveFlag(true); // still paying
    Day().SpawnScheduledClient(gametest::kTickSeconds);
    EXPECT_FALSE(Day().IsEnding());
    client->SetActiveFlag(false);
    client->SetVisibleFlag(true); // leaving
    Day().SpawnScheduledClient(gametest::kTickSeconds);
    EXPECT_FALSE(Day().IsEnding());
    client->SetVisibleFlag(false);
    // Not due for a long time, yet its presence alone holds off the end.
    World().levelTimelines.clientsWorking = {Record(50, type)};
    Day().SpawnScheduledClient(gametest::kTickSeconds);
    EXPECT_FALSE(Day().IsEnding());
    World().levelTimelines.clientsWorking.clear();
    Day().SpawnScheduledClient(gametest::kTickSeconds);
    EXPECT_TRUE(Day().IsEnding());
    EXPECT_FLOAT_EQ(Day().GetEndCountdown(), 2.0f);
}

TEST_F(SpawnTest, StagesFollowTheirThresholdsAndThenTheLastStep)
{
    Stages({0, 100, 300});
    std::vector<int> next;
    for (int i = 0; i < 4; ++i) {
        Day().AdvanceStage();
        next.push_back(Day().GetNextStageMoney());
    }
    // The table gives 100 and 300. Beyond it the last step repeats: 300 - 100 = 200, so 500 and
    // then 700.
    EXPECT_EQ(next, (std::vector<int>{100, 300, 500, 700}));
    EXPECT_EQ(Day().GetStageStartMoney(), 500);
    // The shown day counts from 1, so the fourth stage, index 3, reads 4.
    EXPECT_EQ(Variable("currentday"), L"4");

    // A jump past two thresholds in one update enters both stages.
    Stages({0, 100, 300});
    Day().GetSurvivalModel().stages[1].upgrade_add = 1;
    Day().GetSurvivalModel().stages[1].objects = {{"plant01", "a", ""}};
    Day().GetSurvivalModel().stages[2].upgrade_skin = 1;
    Day().GetSurvivalModel().stages[2].objects = {{"plant02", "b", ""}};
    Day().SetSurvival(true);
    // The day's start enters stage 0, so the stages must be complete before this call.
    screen->StartDay();
    EXPECT_EQ(Day().GetStageIndex(), 0);
    // 350 passes 100 and 300 but not the following threshold of 500, so one update must stop at
    // index 2.
    Day().AddMoney(350);
    Day().SpawnSurvivalClient(gametest::kTickSeconds);
    EXPECT_EQ(Day().GetStageIndex(), 2);
    // One entry for each stage entered: 0 for the added upgrade of stage 1, then 1 for the skin
    // upgrade of stage 2.
    EXPECT_EQ(Day().GetPendingUpgrades(), (std::vector<int32_t>{0, 1}));
    // Both stages' objects came in at once, in their skins.
    for (const auto& [name, skin] : {std::pair<std::string, std::string>{"plant01", "a"}, {"plant02", "b"}}) {
        SceneObject* object = FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetSkin(), skin) << name;
        EXPECT_TRUE(object->IsVisible()) << name;
    }
    EXPECT_EQ(Day().GetNextStageMoney(), 500);
}

TEST_F(SpawnTest, ThresholdsThatDoNotGrowEndWithoutAFurtherStage)
{
    Day().SetSurvival(true);
    struct Case {
        std::vector<int> money;
        // A single threshold gives no step, equal ones a step of 0 and falling ones a negative
        // step, so the stages end with the table. No stages at all leave the index at -1. The 0
        // beside {0, 1} is not compared, as that growing case has its own branch below.
        int index;
    } cases[] = {{{100}, 0}, {{100, 100}, 1}, {{300, 100}, 1}, {{0, 1}, 0}, {{}, -1}};
    for (const Case& c : cases) {
        SurvivalModel& model = Day().GetSurvivalModel();
        model.Clear();
        for (int m : c.money) {
            model.stages.emplace_back();
            model.stages.back().money = m;
        }
        screen->StartDay();
        Day().AddMoney(INT_MAX);
        // The second sum would overflow a plain int. The checks below need the money to stay at
        // the top of the range instead of turning negative.
        Day().AddMoney(INT_MAX);
        // Repeated updates must not move the stage on once no further threshold exists.
        for (int i = 0; i < 3; ++i)
            Day().SpawnSurvivalClient(gametest::kTickSeconds);
        if (c.money.size() == 2 && c.money[1] > c.money[0]) {
            // Step 1 past the last stage: every threshold up to the largest
            // money is passed, none is looped through one by one.
            EXPECT_EQ(Day().GetNextStageMoney(), INT_MAX);
            EXPECT_GT(Day().GetStageIndex(), 1000000);
        } else {
            EXPECT_EQ(Day().GetStageIndex(), c.index);
            if (!c.money.empty()) {
                EXPECT_EQ(Day().GetNextStageMoney(), INT_MAX);
            }
        }
    }
}

TEST_F(SpawnTest, SurvivalTypesAreDrawnByWeight)
{
    Day().SetSurvival(true);
    Stages({0});
    // The reference is read again after the draw, so the stages must not be rebuilt in between.
    std::vector<ClientTemplate>& templates = Day().GetSurvivalModel().stages[0].clients;
    templates.resize(4);
    for (ClientTemplate& t : templates) {
        t.name = type;
        // Equal bounds leave no chance in the wait, which is why the timer can be compared with
        // exactly 1 below.
        t.client_time_spawn_min = 1;
        t.client_time_spawn_max = 1;
    }
    screen->StartDay();
    Ticks(1); // the first running update takes the timer below 0
    Day().SpawnSurvivalClient(gametest::kTickSeconds);
    for (const ClientTemplate& t : templates)
        EXPECT_FLOAT_EQ(t.probability_spawn, 0.25f);
    ASSERT_NE(Day().GetPendingTemplate(), nullptr);
    EXPECT_EQ(Day().GetPendingPlace(), 0);
    EXPECT_FLOAT_EQ(Day().GetSpawnTimer(), 1.0f);

    // A draw of exactly the total chooses nobody; a later update does.
    screen->StartDay();
    Ticks(1);
    SeedWhere([] { return Zelk::Rand() == 32767; });
    Day().SpawnSurvivalClient(gametest::kTickSeconds);
    EXPECT_EQ(Day().GetPendingTemplate(), nullptr);
    // With nobody chosen the timer is not reset, so the next update draws again.
    EXPECT_LT(Day().GetSpawnTimer(), 0);
    Zelk::SRand(5);
    Day().SpawnSurvivalClient(gametest::kTickSeconds);
    EXPECT_NE(Day().GetPendingTemplate(), nullptr);
}

TEST_F(SpawnTest, OrdersAreDrawnByWeightAndExtendedOrdersTakeAStageDigit)
{
    // Entries are written as order, then weight, but stored the other way round.
    auto list = [](std::initializer_list<std::pair<const char*, float>> entries) {
        OrderList result;
        for (const auto& e : entries)
            result.orders.push_back({e.second, e.first});
        return result;
    };
    // RandomInt (2, 4) gives 2 when the second draw is low.
    SeedWhere([] {
        Zelk::Rand();
        return Zelk::Rand() < 10000;
    });
    EXPECT_EQ(Day().PickOrder(list({{"0101", 1}}), {}, 0.5f), "0201");
    // With a chance of 0 the order stays as listed, whatever the draws are.
    EXPECT_EQ(Day().PickOrder(list({{"0101", 1}}), {}, 0), "0101");
    // With a chance of 1 every draw extends "0101", its second digit becoming 2, 3 or 4. "1101"
    // and the one-character "0" come back unchanged even so.
    for (int i = 0; i < 50; ++i) {
        const std::string extended = Day().PickOrder(list({{"0101", 1}}), {}, 1);
        EXPECT_TRUE(extended == "0201" || extended == "0301" || extended == "0401") << extended;
        EXPECT_EQ(Day().PickOrder(list({{"1101", 1}}), {}, 1), "1101");
        EXPECT_EQ(Day().PickOrder(list({{"0", 1}}), {}, 1), "0");
    }
    // A draw of exactly the total takes the last entry of positive weight;
    // negative and non-numbers weigh nothing.
    SeedWhere([] { return Zelk::Rand() == 32767; });
    // The positive weights add up to 3. A draw of 3 is not below the running sums 1 and 3, so the
    // choice falls back to "0102" and not to the weightless entries after it.
    EXPECT_EQ(Day().PickOrder(list({{"0101", 1}, {"0102", 2}, {"0103", 0}, {"0104", -5}}), {}, 0), "0102");
    EXPECT_EQ(Day().PickOrder(list({{"0101", 0}, {"0102", NAN}}), {}, 0), "");
    // A list that can only repeat a chosen order ends with that order.
    EXPECT_EQ(Day().PickOrder(list({{"0101", 1}}), {"0101"}, 0), "0101");

    // One or two orders by probability_multi_order.
    OrderTemplate orders;
    orders.name = "t";
    orders.lists = {list({{"0101", 1}}), list({{"0102", 1}})};
    Day().GetSurvivalModel().orderTemplates = {orders};
    // Hides the fixture's client of the same name for the rest of the test.
    ClientTemplate client;
    client.order_template = "t";
    std::vector<std::string> out;
    // Above 1, so the second order is certain: one from each list, in the order of the lists.
    client.probability_multi_order = 2;
    Day().PickOrders(client, out);
    EXPECT_EQ(out, (std::vector<std::string>{"0101", "0102"}));
    out.clear();
    // A single order comes from the second list when there is one, and from the only list
    // otherwise.
    client.probability_multi_order = 0;
    Day().PickOrders(client, out);
    EXPECT_EQ(out, std::vector<std::string>{"0102"});
    out.clear();
    Day().GetSurvivalModel().orderTemplates[0].lists.resize(1);
    Day().PickOrders(client, out);
    EXPECT_EQ(out, std::vector<std::string>{"0101"});
    out.clear();
    // With no order of positive weight nothing is added, not even an empty string.
    Day().GetSurvivalModel().orderTemplates[0].lists[0] = list({{"0101", 0}});
    Day().PickOrders(client, out);
    EXPECT_TRUE(out.empty());
}

// The fixture's survival level: the first stage on the day's start, the
// first client chosen on the second running update and brought in with
// orders of its template, the next stage and its upgrade by money.
TEST_F(DayTest, AFixtureSurvivalDayRunsThroughItsStages)
{
    MakeScreen();
    Day().SetSurvival(true);
    screen->LoadLevel(1);
    ASSERT_EQ(Day().GetSurvivalModel().stages.size(), 3u);
    screen->StartDay();
    EXPECT_TRUE(Day().IsDayRunning());
    EXPECT_EQ(Day().GetStageIndex(), 0);
    EXPECT_EQ(Variable("currentday"), L"1");
    EXPECT_EQ(Day().GetNextStageMoney(), 150);
    Ticks(1);
    EXPECT_EQ(Day().GetPendingTemplate(), nullptr);
    Ticks(1);
    ASSERT_NE(Day().GetPendingTemplate(), nullptr);
    const int place = Day().GetPendingPlace();
    Client* client = World().GetClient(place);
    ASSERT_NE(client, nullptr);
    // A tick is 0.01 s, so 601 of them make 6.01 s, just past that wait.
    Ticks(601); // the longest wait of the first stage's types is 6 s
    EXPECT_TRUE(client->IsVisible());
    EXPECT_FALSE(client->GetTypeName().empty());
    ASSERT_FALSE(client->GetOrders().empty());
    for (const std::string& order : client->GetOrders())
        EXPECT_TRUE(order == "0101" || order == "0102") << order;

    // Exactly the next threshold read above: reaching it is enough, it need not be passed.
    Day().AddMoney(150);
    Ticks(1);
    EXPECT_EQ(Day().GetStageIndex(), 1);
    EXPECT_EQ(Day().GetPendingUpgrades(), std::vector<int32_t>{0});
    EXPECT_EQ(Variable("normal"), L"400");
}

// The fixture's day 3: its clients come by the schedule, sorted by time,
// each after the last by the office's delay, while places are free.
TEST_F(DayTest, AFixtureCareerDayBringsItsClientsBySchedule)
{
    MakeScreen();
    screen->LoadLevel(3);
    const std::vector<TimePoint>& clients = World().levelTimelines.clients;
    ASSERT_EQ(clients.size(), 5u);
    screen->StartDay();
    // Progress is the share of clients still to come: 4 of 5 here, and 3 of 5 once the second has
    // arrived.
    EXPECT_FLOAT_EQ(Day().DayProgress(), 0.8f); // the first came at once
    screen->GetBriefing()->Continue();
    Ticks(1000);
    EXPECT_FLOAT_EQ(Day().DayProgress(), 0.6f); // two places: both taken
    int shown = 0;
    // A place may have no client, so the pointer is tested before its visibility.
    for (int i = 0; i < 8; ++i)
        shown += World().GetClient(i) && World().GetClient(i)->IsVisible();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(Day().IsEnding());
    EXPECT_EQ(screen->GetHud()->GetClockFrame(), 4); // trunc(12 x 0.4)
}

TEST_F(SpawnTest, SchedulesSortStablyAndThePlaceTableKeepsItsBounds)
{
    std::vector<TimePoint>& clients = World().levelTimelines.clients;
    clients = {Record(5, "a"), Record(1, "b"), Record(5, "c"), Record(1, "d"), Record(0, "e")};
    Day().SortSchedules();
    std::string order;
    for (const TimePoint& point : World().levelTimelines.clientsWorking)
        order += point.event;
    // Times 0, 1, 1, 5, 5: b stays before d and a before c, as they were listed.
    EXPECT_EQ(order, "ebdac");
    EXPECT_FLOAT_EQ(Day().DayProgress(), 1.0f);
    TimePoint out;
    EXPECT_TRUE(OfficeDay::TakeDueClient(World().levelTimelines.clientsWorking, 0, out));
    EXPECT_EQ(out.event, "e");
    // The next record is due at 1, so at 0.5 nothing is taken and four of the five remain, which
    // gives 0.8.
    EXPECT_FALSE(OfficeDay::TakeDueClient(World().levelTimelines.clientsWorking, 0.5f, out));
    EXPECT_FLOAT_EQ(Day().DayProgress(), 0.8f);
    clients.clear();
    // With no clients in the full schedule there is nothing to divide by, and progress counts as 1
    // even though the working list still has entries.
    EXPECT_FLOAT_EQ(Day().DayProgress(), 1.0f);

    FakeClient other(World());
    // The table has places 0 to 7, so 8 is the first index past its end. A refused client must
    // leave the table as it was.
    for (int index : {8, -1, 100})
        EXPECT_FALSE(World().RegisterClient(&other, index)) << index;
    EXPECT_EQ(World().GetClient(8), nullptr);
    EXPECT_EQ(World().GetClient(-1), nullptr);
    EXPECT_EQ(World().GetClient(0), client);
    EXPECT_EQ(Client::PlaceIndexOf("client03"), 2);
    // Names count from 1 and places from 0, so "client10" would be place 9, outside the table.
    EXPECT_EQ(Client::PlaceIndexOf("client10"), -1);
    // The fixture's clients sit at their places.
    ASSERT_NE(World().GetClient(2), nullptr);
    EXPECT_EQ(World().GetClient(2)->GetName(), "client03");
    EXPECT_EQ(World().FindFreeClientPlace(), 0);
}

} // namespace
