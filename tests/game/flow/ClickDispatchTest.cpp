// Clicks on the office: picked and queued once per object in a row, handed
// out once per update to the secretary, the engineer or the boss by the
// object's name, held while the day ends or the tutorial forbids it; a click
// the day would drop is refused as it is made.
#include "game/flow/BriefingDialog.h"
#include "game/world/Door.h"
#include "game/world/PeriodItem.h"
#include "game/world/Person.h"
#include "tests/game/flow/DayFixture.h"

#include <functional>
#include <set>

using namespace daytest;

namespace {

class RecordingPerson : public Person {
public:
    RecordingPerson(OfficeWorld& world, Log* log, const std::string& who) : Person(world), mLog(log), mWho(who) {}
    bool IsBusy() override { return busy; }
    void EnqueueTarget(Pickable* target) override { mLog->push_back(mWho + " " + target->GetName()); }
    bool busy = false;
    Log* mLog;
    std::string mWho;
};

class RecordingDoor : public Door {
public:
    RecordingDoor(OfficeWorld& world, Log* log) : Door(world), mLog(log) {}
    void OpenIfIdle() override { mLog->push_back("door opens"); }
    Log* mLog;
};

// A tutorial double that forbids one name.
class FakeTutorialNames : public TutorialScript {
public:
    FakeTutorialNames() : TutorialScript(nullptr) {}
    bool IsNameAllowed(const std::string& name) const override { return name != forbidden; }
    std::string forbidden;
};

class ClickTest : public DayTest {
protected:
    void SetUp() override
    {
        DayTest::SetUp();
        MakeScreen();
        WriteLevel("cfg/l5.xml", "<level><params normal=\"10\" expert=\"20\"/><objects><object name=\"client03\"/>"
                                 "<object name=\"client_place03\" skin=\"plain\" anim=\"idle\"/>"
                                 "<object name=\"table04a\" skin=\"plain\" anim=\"idle\"/></objects>"
                                 "<events_queue><clients_timeline><time_point time=\"500\" event=\"student\"/>"
                                 "</clients_timeline></events_queue></level>");
        screen->LoadLevel(5);
        screen->StartDay();
        screen->GetBriefing()->Continue();
    }
    // An object of the kind in the screen's office (a staff member a test
    // puts in the world's named slots leaves them when the office deletes
    // it), named, shown and switched on, covering a 20 x 20 square at
    // (x, y).
    template <class Kind, class... Args>
    Kind* Make(const std::string& name, int x, int y, Args... args)
    {
        Kind* object = World().Make<Kind>(args...);
        documents.emplace_back();
        const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + 20),
                          y1 = std::to_string(y + 20);
        documents.back().LoadText(Zelk::StringToWString("<object name='" + name + "' pos_x='" + x0 + "' pos_y='" + y0 +
                                                        "' rgn='" + x0 + " " + y0 + " " + x1 + " " + y0 + " " + x1 +
                                                        " " + y1 + " " + x0 + " " + y1 + "'/>"));
        object->Load(documents.back().Node().SelectSingle(L"object"));
        object->SetVisibleFlag(true);
        object->SetActiveFlag(true);
        return object;
    }
    // Clicks at the centre of each object's square, then one update.
    void ClickAll(std::initializer_list<SceneObject*> objects)
    {
        for (SceneObject* object : objects) {
            const Zelk::Point at = object->GetPosition();
            Day().Click(at.mX + 10, at.mY + 10);
        }
        Ticks(1);
    }

    // The staff, recording where they are sent in the log, and what they
    // are sent to, each in its named slot of the world; a table, and
    // client05's place with its client.
    struct Office {
        RecordingPerson* boss;
        RecordingPerson* secretary;
        RecordingPerson* engineer;
        PeriodItem* coffee;
        PeriodItem* presentation;
        PeriodItem* stereo;
        RecordingDoor* door;
        Pickable* table;
        Pickable* place;
        FakeClient* client;
    };
    Office MakeOffice(Log* log)
    {
        const Office office{Make<RecordingPerson>("boss", 700, 10, log, std::string("boss")),
                            Make<RecordingPerson>("secretary", 730, 10, log, std::string("secretary")),
                            Make<RecordingPerson>("engineer", 760, 10, log, std::string("engineer")),
                            Make<PeriodItem>("coffeemachine", 10, 560),
                            Make<PeriodItem>("presentation_place", 40, 560),
                            Make<PeriodItem>("stereo_system", 70, 560),
                            Make<RecordingDoor>("door03", 100, 560, log),
                            Make<Pickable>("table09", 130, 560),
                            Make<Pickable>("client_place05", 160, 560),
                            Make<FakeClient>("client05", 190, 560)};
        NamedObjects& named = World().named;
        named.boss = office.boss;
        named.secretary = office.secretary;
        named.engineer = office.engineer;
        named.coffeeMachine = office.coffee;
        named.presentationPlace = office.presentation;
        named.stereoSystem = office.stereo;
        return office;
    }

    std::vector<XmlDocument> documents;
};

TEST_F(ClickTest, TwoClicksOnOneObjectQueueItOnceAndPickItTwice)
{
    UseTutorial<FakeTutorial>().forbidden = 3; // the queue stays to be looked at
    Pickable* table = Make<Pickable>("table09", 10, 560);
    Pickable* other = Make<Pickable>("table08", 40, 560);
    calls.clear();
    ClickAll({table, table, other, table});
    EXPECT_EQ(table->GetPendingClicks(), 3);
    EXPECT_EQ(Day().GetClickQueue(), (std::vector<Pickable*>{table, other, table}));
    EXPECT_EQ(Count("sound click"), 3);
    Day().Click(5, 5); // nothing there
    EXPECT_EQ(Day().GetClickQueue().size(), 3u);
    Day().SetTutorial(nullptr);
    Ticks(1);
    EXPECT_TRUE(Day().GetClickQueue().empty());
}

TEST_F(ClickTest, ClicksGoToTheStaffByName)
{
    Log log;
    const Office office = MakeOffice(&log);
    RecordingPerson* secretary = office.secretary;
    PeriodItem* coffee = office.coffee;
    Pickable* place = office.place;
    Pickable* table = office.table;
    Pickable* door = office.door;
    auto* lonely = Make<Pickable>("client_place07", 400, 560);

    // A place whose client shows no status takes no click: nobody walks
    // there for nothing, and her coffee waits for a client.
    struct Row {
        const char* what;
        bool secretaryBusy;
        bool clientStatus;
        std::vector<SceneObject*> clicks;
        Log expected;
        bool pendingAfter = false;
    } rows[] = {
        {"coffee while she is busy, then a waiting client", true, true, {coffee, place},
         {"boss client_place05"}},
        {"coffee, then a waiting client", false, true, {coffee, place},
         {"secretary coffeemachine", "secretary client_place05"}},
        {"coffee, then a client showing no status", false, false, {coffee, place}, {"secretary coffeemachine"}, true},
        {"a client place without a client", false, true, {lonely}, {"boss client_place07"}},
        {"the door, then a table", false, true, {door, table}, {"door opens", "boss table09"}},
    };
    for (const Row& row : rows) {
        log.clear();
        secretary->busy = row.secretaryBusy;
        secretary->SetPendingTarget(nullptr);
        office.client->SetState(row.clientStatus ? Client::kWaitingForBoss : Client::kPlaceFree);
        for (SceneObject* object : row.clicks) {
            const Zelk::Point at = object->GetPosition();
            Day().Click(at.mX + 10, at.mY + 10);
            Ticks(1);
        }
        EXPECT_EQ(log, row.expected) << row.what;
        EXPECT_EQ(secretary->HasPendingTarget(), row.pendingAfter) << row.what;
    }

    // Without a boss a click is dropped.
    World().named.boss = nullptr;
    log.clear();
    ClickAll({table});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Day().GetClickQueue().empty());
}

TEST_F(ClickTest, ClicksWaitWhileTheDayEndsOrTheTutorialForbidsAndANewDayForgetsThem)
{
    Log log;
    auto* boss = Make<RecordingPerson>("boss", 700, 10, &log, std::string("boss"));
    World().named.boss = boss;
    Pickable* table = Make<Pickable>("table09", 10, 560);

    FakeTutorial& tutorial = UseTutorial<FakeTutorial>();
    tutorial.forbidden = 3;
    ClickAll({table});
    Ticks(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Day().GetClickQueue().size(), 1u);
    tutorial.forbidden = 0;
    Ticks(1);
    EXPECT_EQ(log, Log{"boss table09"});
    Day().SetTutorial(nullptr);

    // The day's end: the clients are gone, the countdown runs.
    World().levelTimelines.clientsWorking.clear();
    Ticks(1);
    ASSERT_TRUE(Day().IsEnding());
    log.clear();
    ClickAll({table});
    Ticks(100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Day().GetClickQueue().size(), 1u);
    screen->StartDay();
    EXPECT_TRUE(Day().GetClickQueue().empty());
}

// A click the queue's hand-out would drop is refused as it is made: no
// "click", no pick, no queue entry, and the object is not hovered; the
// clicks taken stay queued in order while the tutorial holds them.
class HeldQueueNames : public TutorialScript {
public:
    HeldQueueNames() : TutorialScript(nullptr) {}
    bool IsActionAllowed(int32_t action) const override { return action != int32_t(TutorialAction::ClicksDispatched); }
    bool IsNameAllowed(const std::string& name) const override { return name != forbidden; }
    std::string forbidden;
};

TEST_F(ClickTest, AClickTheDayWouldDropIsRefusedAsItIsMade)
{
    Log log;
    const Office office = MakeOffice(&log);
    RecordingPerson *secretary = office.secretary, *engineer = office.engineer;
    PeriodItem *coffee = office.coffee, *presentation = office.presentation, *stereo = office.stereo;
    Pickable *door = office.door, *table = office.table, *place = office.place;
    FakeClient* client = office.client;
    HeldQueueNames& tutorial = UseTutorial<HeldQueueNames>();

    struct Row {
        const char* what;
        Pickable* clicked;
        std::function<void()> set;
        bool taken;
    } rows[] = {
        {"a table", table, [] {}, true},
        {"a table the tutorial forbids", table, [&] { tutorial.forbidden = "table09"; }, false},
        {"the door, the engineer free", door, [] {}, true},
        {"the door, the engineer out", door, [&] { engineer->busy = true; }, false},
        {"the stereo he was sent for", stereo, [&] { engineer->SetPendingTarget(door); stereo->SetReady(true); },
         true},
        {"the stereo, not sent for", stereo, [&] { stereo->SetReady(true); }, false},
        {"the stereo sent for, working", stereo, [&] { engineer->SetPendingTarget(door); }, false},
        {"the coffee, ready", coffee, [&] { coffee->SetReady(true); }, true},
        {"the coffee, not ready", coffee, [] {}, false},
        {"the coffee, she is out", coffee, [&] { coffee->SetReady(true); secretary->busy = true; }, false},
        {"the presentation, ready", presentation, [&] { presentation->SetReady(true); }, true},
        {"the presentation, she is out", presentation, [&] { presentation->SetReady(true); secretary->busy = true; },
         false},
        {"a place whose client waits", place, [&] { client->SetState(Client::kWaitingForBoss); }, true},
        {"a place whose client shows nothing", place, [&] { client->SetState(Client::kPlaceFree); }, false},
    };
    for (const Row& row : rows) {
        tutorial.forbidden.clear();
        engineer->busy = secretary->busy = false;
        engineer->SetPendingTarget(nullptr);
        for (PeriodItem* item : {coffee, presentation, stereo})
            item->SetReady(false);
        client->SetState(Client::kPlaceFree);
        row.set();
        Day().StartDay(); // an empty queue
        Day().SetDayRunning(true);
        const int32_t picked = row.clicked->GetPendingClicks();
        calls.clear();
        const Zelk::Point at = row.clicked->GetPosition();
        screen->MouseMove(at.mX + 10, at.mY + 10);
        EXPECT_EQ(Day().GetHoveredObject() == row.clicked, row.taken) << row.what;
        Day().Click(at.mX + 10, at.mY + 10);
        EXPECT_EQ(Count("sound click"), row.taken ? 1 : 0) << row.what;
        EXPECT_EQ(row.clicked->GetPendingClicks(), picked + (row.taken ? 1 : 0)) << row.what;
        EXPECT_EQ(Day().GetClickQueue(), row.taken ? std::vector<Pickable*>{row.clicked} : std::vector<Pickable*>{})
            << row.what;
    }
    // Taken clicks wait in order while the tutorial holds the queue.
    Day().StartDay();
    Day().SetDayRunning(true);
    client->SetState(Client::kWaitingForBoss);
    tutorial.forbidden = "table09";
    ClickAll({place, table, door, place});
    EXPECT_EQ(Day().GetClickQueue(), (std::vector<Pickable*>{place, door, place}));
}

// A refused click flashes what was clicked: left out of the drawing and
// drawn again every tenth of a second of day time, drawn for good after
// 0.6 s; the object itself stays visible to the day. Another refused click
// starts the flash again, and a new day ends it.
TEST_F(ClickTest, ARefusedClickFlashesTheObjectAndItComesBack)
{
    Log log;
    const Office office = MakeOffice(&log);
    office.engineer->busy = true; // the door is refused
    Pickable* door = office.door;
    const Zelk::Point at = door->GetPosition();
    auto sample = [&](int ticks) {
        std::string seen;
        for (int tick = 0; tick < ticks; ++tick) {
            if (tick % 10 == 5)
                seen += Day().IsFlashedOut(door) ? '-' : 'o';
            EXPECT_TRUE(door->IsVisible());
            Ticks(1);
        }
        return seen;
    };
    Day().Click(at.mX + 10, at.mY + 10);
    EXPECT_EQ(sample(70), "-o-o-oo");
    EXPECT_TRUE(Day().GetRefusalFlashes().empty());
    Day().Click(at.mX + 10, at.mY + 10);
    EXPECT_EQ(sample(20), "-o");
    Day().Click(at.mX + 10, at.mY + 10);
    EXPECT_EQ(sample(20), "-o");
    EXPECT_EQ(Day().GetRefusalFlashes().size(), 1u);
    Day().StartDay();
    EXPECT_FALSE(Day().IsFlashedOut(door));
    EXPECT_TRUE(Day().GetRefusalFlashes().empty());
}

// Day 4 teaches the two-desk order: the desk takes the paper only once the
// boss holds it, so a click on it made before he has taken the paper from
// the shelf is refused, and one made after is taken. The refusal brings up
// what comes first, the shelf's hint, where no hint is up (day 1 shows it at
// that moment already), until the day moves on.
class RecordingHints : public NullTutorialHints {
public:
    void ShowHint(int32_t id, bool on) override
    {
        if (on)
            shown.insert(id);
        else
            shown.erase(id);
    }
    bool IsHintShown(int32_t id) const override { return shown.count(id) != 0; }
    std::set<int32_t> shown;
};

class HintedTutorial : public TutorialScript {
public:
    explicit HintedTutorial() : TutorialScript(&hints) {}
    RecordingHints hints;
};

TEST_F(ClickTest, TheTeachingDayRefusesTheDeskUntilTheBossHoldsThePaperAndSaysWhatComesFirst)
{
    struct Case {
        int32_t level;
        std::vector<TutorialEvent> events; // to the boss on his way to the shelf
        std::set<int32_t> afterRefusal;
        std::set<int32_t> afterThePaper;
    };
    const Case cases[] = {
        {2,
         {TutorialEvent::ClientBroughtIn, TutorialEvent::ClientPlaceClicked, TutorialEvent::BossReachedClient,
          TutorialEvent::ClientOrderedFew},
         {4},
         {}},
        {1,
         {TutorialEvent::ClientBroughtIn, TutorialEvent::ClientPlaceClicked, TutorialEvent::BossReachedClient,
          TutorialEvent::ClientOrderedFew},
         {4},
         {5}},
    };
    Log log;
    World().named.boss = Make<RecordingPerson>("boss", 700, 10, &log, std::string("boss"));
    auto* shelf = Make<Pickable>("shelving01", 10, 560);
    auto* desk = Make<Pickable>("table04a", 40, 560);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        log.clear();
        Day().StartDay();
        Day().SetDayRunning(true);
        HintedTutorial& tutorial = UseTutorial<HintedTutorial>();
        tutorial.Start(c.level);
        for (TutorialEvent event : c.events)
            tutorial.OnEvent(int32_t(event));
        // The order's hint goes: its wait ends and the shelf opens.
        tutorial.hints.shown.clear();
        Ticks(1);
        calls.clear();
        ClickAll({shelf});
        const std::set<int32_t> before = tutorial.hints.shown;
        ClickAll({desk});
        EXPECT_EQ(log, Log{"boss shelving01"});
        EXPECT_EQ(Count("sound click"), 1);
        EXPECT_EQ(tutorial.hints.shown, c.afterRefusal);
        EXPECT_EQ(tutorial.GetRefusalHint() != 0, before.empty());
        tutorial.OnEvent(int32_t(TutorialEvent::BossTookFromShelving));
        EXPECT_EQ(tutorial.hints.shown, c.afterThePaper);
        Ticks(70); // the desk's flash is over
        ClickAll({desk});
        EXPECT_EQ(log, (Log{"boss shelving01", "boss table04a"}));
        EXPECT_EQ(Count("sound click"), 2);
    }
}

// The mouse over the office: the first hoverable clickable object under it
// is the hovered one and the cursor says so; a name the tutorial forbids is
// not hovered; while the day stands still nothing changes.
TEST_F(ClickTest, TheHoveredObjectIsTheFirstHoverableUnderTheMouse)
{
    Pickable* table = Make<Pickable>("table09", 10, 560);
    Pickable* above = Make<Pickable>("table08", 10, 560);
    calls.clear();
    screen->MouseMove(15, 565);
    EXPECT_EQ(Day().GetHoveredObject(), table);
    screen->MouseMove(5, 5);
    EXPECT_EQ(Day().GetHoveredObject(), nullptr);
    EXPECT_EQ(calls, (Log{"cursor active", "cursor normal"}));

    UseTutorial<FakeTutorialNames>().forbidden = "table09";
    screen->MouseMove(15, 565);
    EXPECT_EQ(Day().GetHoveredObject(), above);
    Day().SetTutorial(nullptr);

    Day().StopDay();
    screen->MouseMove(5, 5);
    EXPECT_EQ(Day().GetHoveredObject(), above);
}

// While the tutorial runs, a clicked client place whose client shows its
// status sends event 2 and a clicked table event 8, each only when the
// tutorial allows the name (a forbidden one does not reach the boss either).
class RecordingTutorial : public TutorialScript {
public:
    RecordingTutorial() : TutorialScript(nullptr) {}
    void OnEvent(int32_t event) override
    {
        events.push_back(event);
        TutorialScript::OnEvent(event);
    }
    std::vector<int32_t> events;
};

TEST_F(ClickTest, TheTutorialHearsClientPlacesAndTablesItAllows)
{
    Log log;
    World().named.boss = Make<RecordingPerson>("boss", 700, 10, &log, std::string("boss"));
    auto* place = Make<Pickable>("client_place05", 70, 560);
    auto* forbidden = Make<Pickable>("client_place03", 100, 560);
    auto* table = Make<Pickable>("table09", 130, 560);
    auto* client = Make<FakeClient>("client05", 160, 560);
    client->SetState(Client::kWaitingForBoss);
    Make<FakeClient>("client03", 190, 560)->SetState(Client::kWaitingForBoss);

    RecordingTutorial& tutorial = UseTutorial<RecordingTutorial>();
    tutorial.Start(1);
    tutorial.events.clear();
    ClickAll({place, forbidden, table});
    EXPECT_EQ(tutorial.events, (std::vector<int32_t>{2, 8}));
    EXPECT_EQ(log, (Log{"boss client_place05", "boss table09"}));

    // Without the tutorial running no event is sent.
    tutorial.Reset();
    tutorial.events.clear();
    ClickAll({place, table});
    EXPECT_TRUE(tutorial.events.empty());
}

} // namespace
