// Walking characters: the two-phase handshake and its call order, dropped
// queues, walks timed by the smooth step with the end raised as event 3,
// scheduled events, the way home and hiding at home, the facing words and
// the carried items.
#include "game/world/Person.h"
#include "game/world/Pickable.h"
#include "tests/game/GameTicks.h"
#include "tests/game/world/WalkFixture.h"

#include <limits>

namespace {

// Runs one walker and its clickable targets through world updates and compares the calls, events
// and positions that result. The recording subclasses append to this single log, so the order of
// calls across both sides can be read as the order of its lines. The fixture builds the walker,
// then the targets, then the walk graph that joins them; a test queues targets or starts a walk
// and advances the world by ticks or single updates. The log outlives a test, so it is emptied
// around each one and again before a repeated run.
std::vector<std::string> gLog;

// Answers from a flag and collects scheduled codes without acting on them, so a test can force a
// refusal or see exactly when a walk ends.
class RecordingWalker : public Person {
public:
    using Person::Person;
    // Logs the word as it arrives, before changing it. Only the perform call zeroes it, so what
    // the target adds in the test phase is still there when the perform phase starts.
    Verdict Interact(SceneObject*, bool test, int* word) override
    {
        gLog.push_back(std::string("walker ") + (test ? "test " : "perform ") + std::to_string(*word));
        if (!test)
            *word = 0;
        return Verdict::Of(answer);
    }
    void OnScheduledEvent(int code) override { events.push_back(code); }
    float GetMoveSpeed() override { return speed; }

    bool answer = true;
    float speed = 200.0f;
    std::vector<int> events;
};

class RecordingTarget : public Pickable {
public:
    using Pickable::Pickable;
    // Adds 7 on every call, so a logged number tells how many target calls came before it: 0 at
    // the target's test, 7 at the walker's test and the target's perform, 14 at the walker's
    // perform.
    Verdict Interact(SceneObject*, bool test, int* word) override
    {
        gLog.push_back(GetName() + (test ? " test " : " perform ") + std::to_string(*word));
        *word += 7;
        return Verdict::Of(answer);
    }
    // Logs before calling the base method, so the line shows the checkmark and the queue as they
    // stood when the unpick arrived, not after it took effect.
    void Unpick() override
    {
        gLog.push_back(GetName() + " unpick, checkmark " + std::to_string(IsCheckmarkShown(0)) + ", queued " +
                       std::to_string(walker ? walker->GetTargets().size() : 0));
        Pickable::Unpick();
    }

    bool answer = true;
    // Used only for the queue length in the unpick line. While it is null that line reports queued
    // 0, so tests that compare the line set it first.
    Person* walker = nullptr;
};

class PersonTest : public walktest::WalkTest {
protected:
    // The order counts. The hook runs before the walker is built so that a derived fixture can
    // write animation files first, and the graph comes after the targets because its edges lead to
    // desk and shelf, whose points are in the targets' markup.
    void SetUp() override
    {
        walktest::WalkTest::SetUp();
        gLog.clear();
        BeforeWalker();
        boss = Build<RecordingWalker>("<object class='boss' name='boss' start_point='home'><part name='boss'/>"
                                      "<part name='held_items'/><part name='held_items'/></object>");
        desk = Target("desk", "<point owner='boss' direction='t' offs_x='99' offs_y='0'/>");
        shelf = Target("shelf", "<point owner='boss' direction='l' offs_x='0' offs_y='50'/>");
        // It has a point for the walker, but the graph below has no edge to it, which makes it the
        // unreachable target.
        island = Target("island", "<point owner='boss' offs_x='500' offs_y='500'/>");
        LoadWalkGraph("boss", walktest::GraphXml("boss", {{"home", 0, 0, "b"}}, {{"home", "desk"}, {"home", "shelf"}}));
        Show(boss);
        for (Pickable* target : {desk, shelf, island})
            Show(target);
    }
    void TearDown() override
    {
        gLog.clear();
        walktest::WalkTest::TearDown();
    }
    virtual void BeforeWalker() {}
    // Two checkmark parts let the same target show two queued clicks at once.
    RecordingTarget* Target(const std::string& name, const std::string& point)
    {
        RecordingTarget* target = Build<RecordingTarget>("<object class='pickable' name='" + name +
                                                         "'><part name='checkmark'/><part name='checkmark'/>" +
                                                         point + "</object>");
        target->walker = nullptr;
        return target;
    }
    void Tick() { TickWorld(); }

    RecordingWalker* boss = nullptr;
    RecordingTarget* desk = nullptr;
    RecordingTarget* shelf = nullptr;
    RecordingTarget* island = nullptr;
};

// The walker already stands at the desk's point, so one update runs the whole handshake. Both
// sides are asked before either acts, and the unpick still sees the entry in the queue, so the
// entry is removed only after that call.
TEST_F(PersonTest, AtTheTargetBothSidesTestThenActObjectFirst)
{
    desk->walker = boss;
    boss->PlaceAtPoint("desk");
    EXPECT_EQ(boss->GetPosition().mX, 99);
    desk->Pick();
    boss->EnqueueTarget(desk);
    EXPECT_TRUE(desk->IsCheckmarkShown(0));
    UpdateAllObjects();
    EXPECT_EQ(gLog, (std::vector<std::string>{"desk test 0", "walker test 7", "desk perform 7", "walker perform 14",
                                              "desk unpick, checkmark 1, queued 1"}));
    EXPECT_FALSE(desk->IsCheckmarkShown(0));
    EXPECT_TRUE(boss->GetTargets().empty());
    EXPECT_EQ(desk->GetPendingClicks(), 0);
    EXPECT_FALSE(boss->IsWalking());
}

TEST_F(PersonTest, TwoClicksRunTwoHandshakes)
{
    boss->PlaceAtPoint("desk");
    boss->EnqueueTarget(desk);
    boss->EnqueueTarget(desk);
    EXPECT_TRUE(desk->IsCheckmarkShown(0) && desk->IsCheckmarkShown(1));
    EXPECT_EQ(boss->GetNextTarget(), desk);
    UpdateAllObjects();
    EXPECT_TRUE(desk->IsCheckmarkShown(0));
    EXPECT_FALSE(desk->IsCheckmarkShown(1));
    EXPECT_EQ(boss->GetTargets().size(), 1u);
    // The next target is the entry behind the front one. With a single entry left it is null
    // although the queue is not empty.
    EXPECT_EQ(boss->GetNextTarget(), nullptr);
    UpdateAllObjects();
    EXPECT_FALSE(desk->IsCheckmarkShown(0));
    EXPECT_TRUE(boss->GetTargets().empty());
    // Two equal lines show that the second handshake started from 0 again. A word left at 14 would
    // have been logged as 28 the second time.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "walker perform 14"), 2);
}

// When the object refuses, the walker is not even asked, and in neither case is anything
// performed. The unpick lines report queued 2 for desk and shelf alike, so every target is
// unpicked before the queue is emptied.
TEST_F(PersonTest, ARefusalDropsTheQueueAndUnpicksEveryObject)
{
    const struct {
        const char* what;
        bool deskAnswer, walkerAnswer;
        std::vector<std::string> log;
    } cases[] = {
        {"the object refuses", false, true, {"desk test 0", "desk unpick, checkmark 1, queued 2",
                                             "shelf unpick, checkmark 1, queued 2"}},
        {"the walker refuses", true, false, {"desk test 0", "walker test 7", "desk unpick, checkmark 1, queued 2",
                                             "shelf unpick, checkmark 1, queued 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gLog.clear();
        desk->walker = shelf->walker = boss;
        desk->answer = c.deskAnswer;
        boss->answer = c.walkerAnswer;
        boss->PlaceAtPoint("desk");
        boss->EnqueueTarget(desk);
        boss->EnqueueTarget(shelf);
        // Gives shelf a pending click, so the zero expected below proves that a target further
        // back in the queue was really unpicked.
        shelf->Pick();
        UpdateAllObjects();
        EXPECT_EQ(gLog, c.log);
        EXPECT_TRUE(boss->GetTargets().empty());
        EXPECT_FALSE(desk->IsCheckmarkShown(0) || shelf->IsCheckmarkShown(0));
        EXPECT_EQ(shelf->GetPendingClicks(), 0);
    }
}

// Unlike a refusal, a missing path calls no unpick: the checkmarks go, but both click counts stay
// at 1 and the log stays empty. The reachable desk is dropped as well, because it waits behind
// island.
TEST_F(PersonTest, AnUnreachableTargetDropsTheQueueButKeepsTheClicks)
{
    island->Pick();
    desk->Pick();
    boss->EnqueueTarget(island);
    boss->EnqueueTarget(desk);
    Tick();
    EXPECT_TRUE(boss->GetTargets().empty());
    EXPECT_FALSE(island->IsCheckmarkShown(0) || desk->IsCheckmarkShown(0));
    EXPECT_EQ(island->GetPendingClicks(), 1);
    EXPECT_EQ(desk->GetPendingClicks(), 1);
    EXPECT_FALSE(boss->IsWalking());
    EXPECT_TRUE(gLog.empty());
}

TEST_F(PersonTest, AWalkEndsOnTheStepThatPassesItsLength)
{
    boss->EnqueueTarget(desk);
    int step = 0;
    // The bound on steps turns a walk that never ends into a failed expectation instead of an
    // endless loop.
    while (boss->events.empty() && step < 1000) {
        Tick();
        ++step;
        if (step == 1) {
            EXPECT_TRUE(boss->IsWalking());
            EXPECT_TRUE(boss->IsBusy());
            EXPECT_EQ(boss->GetCurrentPoint(), "desk"); // the target at once
            // A speed of 200 moves the walker 2 units in one tick, which matches a step of 0.01.
            EXPECT_EQ(boss->GetPosition().mX, 2);
            EXPECT_EQ(boss->GetFacing(), "r");
        }
    }
    // After 49 ticks the distance is 98, still short of 99. The 50th would give 100, so the walk
    // ends there and the position is held at 99 rather than overshooting.
    EXPECT_EQ(step, 50);
    EXPECT_EQ(boss->events, std::vector<int>{Person::kWalkEnded});
    EXPECT_FALSE(boss->IsWalking());
    EXPECT_EQ(boss->GetPosition().mX, 99);
    EXPECT_EQ(boss->GetPosition().mY, 0);
    // It faces the object at the approach point.
    EXPECT_EQ(boss->GetFacing(), "t");
    // Every part, the held ones included, gets a base line centred on the walker: 99 - 20, 99 and
    // 99 + 20, all at height 0.
    for (ObjectPart* part : boss->GetParts()) {
        const ObjectPart::BasePoint* line = part->GetBaseLine();
        EXPECT_EQ(line[0].x, 79);
        EXPECT_EQ(line[1].x, 99);
        EXPECT_EQ(line[2].x, 119);
        EXPECT_EQ(line[0].y, 0);
        EXPECT_EQ(line[2].y, 0);
    }
    EXPECT_TRUE(gLog.empty());
    // Arriving and acting are separate updates: the log was still empty on the tick that ended the
    // walk. The five lines are two tests, two performs and the unpick, and no second end event is
    // raised.
    Tick(); // the handshake on the next update
    EXPECT_EQ(gLog.size(), 5u);
    EXPECT_EQ(boss->events.size(), 1u);
}

TEST_F(PersonTest, AWalkWithoutSpeedEndsAtOnce)
{
    boss->speed = 0;
    // With zero speed a walk could never cover its length, so it must still be accepted and then
    // finished by the first smooth update, with the usual end event.
    EXPECT_TRUE(boss->WalkTo("shelf", 0));
    UpdateAllObjectsSmooth(1.0f);
    EXPECT_FALSE(boss->IsWalking());
    EXPECT_EQ(boss->GetPosition().mY, 50);
    EXPECT_EQ(boss->events, std::vector<int>{Person::kWalkEnded});
    EXPECT_EQ(boss->GetFacing(), "mr"); // the end word "l"
    // No walk to where it stands, and none while switched off.
    EXPECT_FALSE(boss->WalkTo("shelf", 100));
    boss->SetActive(false);
    EXPECT_FALSE(boss->WalkTo("desk", 100));
    // Without its walk graphs a walker neither walks nor jumps.
    boss->SetActive(true);
    world.walkGraphs.erase("boss");
    EXPECT_FALSE(boss->WalkTo("desk", 100));
    boss->PlaceAtPoint("desk");
    // The walker last stood at shelf, so home shows both that it was put back at its start point
    // and that the jump to desk had no effect.
    EXPECT_EQ(boss->GetCurrentPoint(), "home");
}

// With ticks of 0.01 a delay of 0.495 has not run out after 49 ticks, at 0.49, and has after 50,
// at 0.50.
TEST_F(PersonTest, ScheduledEventsFireWhenTheirDelayRunsOut)
{
    boss->ScheduleEvent(0.495f, 7);
    EXPECT_TRUE(boss->IsBusy());
    int step = 0;
    while (boss->events.empty() && step < 1000) {
        Tick();
        ++step;
    }
    EXPECT_EQ(step, 50);
    EXPECT_EQ(boss->events, std::vector<int>{7});
    EXPECT_EQ(boss->GetEventDelay(), 0.0f);
    EXPECT_FALSE(boss->HasScheduledEvent());

    // None of these delays can be counted down in the normal way: subtracting a step from infinity
    // leaves infinity, and comparisons with NaN are false. Each must fire on the next tick instead
    // of keeping the walker busy for good.
    for (float delay : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(delay);
        boss->events.clear();
        boss->ScheduleEvent(delay, 9);
        // Even a zero delay counts as scheduled until the tick, so the delay alone cannot tell
        // whether an event is pending.
        EXPECT_TRUE(boss->HasScheduledEvent());
        Tick();
        EXPECT_EQ(boss->events, std::vector<int>{9});
        EXPECT_EQ(boss->GetEventDelay(), 0.0f);
    }
    // Switching on drops a pending event.
    boss->events.clear();
    boss->ScheduleEvent(0, 9);
    boss->SetActive(true);
    Tick();
    EXPECT_TRUE(boss->events.empty());
}

// Each row sets the two options, a place and what keeps the walker occupied, then runs one update.
// Switching on first drops the event a former row left behind.
TEST_F(PersonTest, WalkersGoHomeAndHideThereAsTheyAreSet)
{
    const struct {
        const char* what;
        bool returnHome, hideAtHome;
        const char* at;
        bool pending, event;
        bool walking, visible;
    } cases[] = {
        {"home again", true, false, "desk", false, false, true, true},
        {"the boss stays", false, false, "desk", false, false, false, true},
        {"busy, not yet", true, false, "desk", false, true, false, true},
        {"hidden at home", false, true, "home", false, false, false, false},
        {"a pending target shows it", false, true, "home", true, false, false, true},
        {"an event shows it", false, true, "home", false, true, false, true},
        {"away it shows", false, true, "desk", false, false, false, true},
        {"on its way home it shows", true, true, "desk", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boss->SetActive(true);
        boss->SetReturnHome(c.returnHome);
        boss->SetHideAtHome(c.hideAtHome);
        boss->PlaceAtPoint(c.at);
        // For walkers that hide at home the flag starts as the opposite of the expected result, so
        // the update has to change it; a row cannot pass by leaving it alone. The others start
        // visible and must stay so.
        boss->SetVisibleFlag(c.hideAtHome ? !c.visible : true);
        if (c.pending)
            boss->SetPendingTarget(desk);
        // A delay of 5 is far longer than the single update, so the event is still pending when
        // the row is checked.
        if (c.event)
            boss->ScheduleEvent(5, 1);
        boss->Update(step);
        EXPECT_EQ(boss->IsWalking(), c.walking);
        if (c.walking) {
            EXPECT_EQ(boss->GetCurrentPoint(), "home");
        }
        EXPECT_EQ(boss->IsVisible(), c.visible);
    }
    // A new pending target unpicks the one before.
    desk->Pick();
    boss->SetPendingTarget(desk);
    // The call hands back the target it replaces, and that target loses its clicks.
    EXPECT_EQ(boss->SetPendingTarget(shelf), desk);
    EXPECT_EQ(desk->GetPendingClicks(), 0);
    EXPECT_TRUE(boss->HasPendingTarget());
}

// The vertical axis points down, so a negative dy faces t. Leftward words are the right-hand ones
// with an m in front, as in mr for straight left.
TEST_F(PersonTest, TheFacingFollowsTheBearingInEightWords)
{
    // Sectors are 45 degrees wide, so t ends 22.5 degrees from vertical. The pair 2,-5 lies at
    // about 21.8 degrees and stays t, while 5,-12 lies at about 22.6 and becomes tr. The last row
    // uses the int limits, where negating or squaring in 32 bits would overflow.
    const struct {
        int dx, dy;
        const char* word;
    } cases[] = {
        {0, -1, "t"},   {1, -1, "tr"},  {1, 0, "r"},     {1, 1, "br"},   {0, 1, "b"},     {-1, 1, "mbr"},
        {-1, 0, "mr"},  {-1, -1, "mtr"}, {2, -5, "t"},   {5, -12, "tr"}, {-2, -5, "t"},   {-5, -12, "mtr"},
        {2147483647, -2147483647 - 1, "tr"},
    };
    // A held part keeps its empty orientation while the walker turns, because held parts are
    // oriented by the held item update instead.
    ObjectPart* held = boss->GetParts()[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        boss->FaceDirection({c.dx, c.dy});
        EXPECT_EQ(boss->GetFacing(), c.word);
        EXPECT_EQ(boss->GetOrientWord(), c.word);
        EXPECT_EQ(held->GetOrientation(), "");
    }
    // No direction changes nothing at all.
    boss->FaceDirection({3, 3});
    const std::string bodyOrientation = boss->GetParts()[0]->GetOrientation();
    // A word no bearing produces, so any rewrite by the zero direction would be noticed.
    boss->SetOrientWord("x");
    boss->FaceDirection({0, 0});
    EXPECT_EQ(boss->GetFacing(), "br");
    EXPECT_EQ(boss->GetOrientWord(), "x");
    EXPECT_EQ(boss->GetParts()[0]->GetOrientation(), bodyOrientation);
}

// Adds item animations and a placement record to the walker, so that its two held parts can be
// shown.
class HeldItemsTest : public PersonTest {
protected:
    // Must run before the walker is built, hence the hook. Animations exist only for orientation
    // b, which is why every entry in the record below names b for the held part.
    void BeforeWalker() override
    {
        std::string text;
        for (const char* word : {"0103", "0200", "money", "0", "02", "0203", "0101"})
            text += worldtest::Animation(std::string("held_itemsb") + word, "cycle", 1, 1);
        WriteAnm("held_items", text);
    }
    void SetUp() override
    {
        PersonTest::SetUp();
        // The record is keyed by facing word. Each entry gives the orientation for the held parts
        // and their offset, and it has to be in the world before the walker is bound to it.
        PersParams record;
        record.name = "boss:man";
        record.orientations["b"] = {"b", "b", 3, 4};
        record.orientations["l"] = {"l", "b", -7, 2};
        record.orientations["t"] = {"t", "b", 0, -5};
        world.persParams["boss:man"] = record;
        boss->BindPersParams("boss:man");
        held1 = boss->GetHeldPart(0);
        held2 = boss->GetHeldPart(1);
        body = boss->GetBodyPart();
    }

    ObjectPart* held1 = nullptr;
    ObjectPart* held2 = nullptr;
    ObjectPart* body = nullptr;
};

// A four-character item that does not start with 01 is split over both parts: 0203 gives 0103 in
// the first, from its last two characters, and 0200 in the second, from its first two. Other words
// go unchanged to the first part alone. Without an item, a record or an entry for the facing, or
// while an event is pending, both parts are hidden.
TEST_F(HeldItemsTest, ItemsShowInOneOrTwoHeldParts)
{
    ASSERT_TRUE(held1 && held2 && body);
    ASSERT_NE(held1, held2);
    EXPECT_EQ(body->GetPartName(), "boss");
    const struct {
        const char* what;
        std::string item, orient, record;
        bool event;
        bool shown1;
        std::string anim1;
        int offsX;
        bool shown2;
        std::string anim2;
    } cases[] = {
        {"a split item", "0203", "b", "boss:man", false, true, "0103", 3, true, "0200"},
        {"a first-kind item", "0103", "b", "boss:man", false, true, "0103", 3, false, ""},
        {"money", "money", "b", "boss:man", false, true, "money", 3, false, ""},
        {"a word too short to split", "0", "b", "boss:man", false, true, "0", 3, false, ""},
        {"two characters", "02", "b", "boss:man", false, true, "02", 3, false, ""},
        {"nothing carried", "", "b", "boss:man", false, false, "", 0, false, ""},
        {"no record", "0203", "b", "nobody", false, false, "", 0, false, ""},
        {"left looks up l", "0103", "mr", "boss:man", false, true, "0103", -7, false, ""},
        {"no entry for the word", "0103", "tr", "boss:man", false, false, "", 0, false, ""},
        {"a pending event", "0203", "b", "boss:man", true, false, "", 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boss->SetActive(true);
        boss->BindPersParams(c.record);
        // Both parts start shown with an animation that no row expects, so a part the update
        // forgets to hide or change fails the row.
        held1->SetShownFlag(true);
        held2->SetShownFlag(true);
        held1->PlayAnimation("0101", false);
        held2->PlayAnimation("0101", false);
        boss->SetItem(c.item);
        boss->SetOrientWord(c.orient);
        if (c.event)
            boss->ScheduleEvent(1, 1);
        boss->UpdateHeldItems();
        EXPECT_EQ(held1->IsShown(), c.shown1);
        if (c.shown1) {
            EXPECT_EQ(held1->GetAnimationName(), c.anim1);
            // Facing mr finds the entry for l, so its offset is -7, while the part's orientation
            // is still the b named in that entry.
            EXPECT_EQ(held1->GetOffsetX(), c.offsX);
            EXPECT_EQ(held1->GetOrientation(), "b");
        }
        EXPECT_EQ(held2->IsShown(), c.shown2);
        if (c.shown2) {
            EXPECT_EQ(held2->GetAnimationName(), c.anim2);
        }
    }
}

// The list is in drawing order, so what comes later covers what comes before. The order depends on
// the facing word alone: br and tr have no placement entry, yet the parts are still ordered for
// them.
TEST_F(HeldItemsTest, ItemsAreDrawnInFrontOrBehindByTheOrientation)
{
    world.zOrder.RegisterPart(body, true);
    boss->SetItem("0203");
    for (const char* word : {"b", "br", "bl", "r", "l", "mr", "mbr"}) {
        SCOPED_TRACE(word);
        boss->SetOrientWord(word);
        boss->UpdateHeldItems();
        EXPECT_EQ(world.zOrder.GetDrawList(), (std::vector<ObjectPart*>{body, held1, held2}));
    }
    // Seen from behind, the first held part goes under the body and the second leaves the list
    // altogether, although the loop above had put it there.
    for (const char* word : {"t", "tr", "mtr"}) {
        SCOPED_TRACE(word);
        boss->SetOrientWord(word);
        boss->UpdateHeldItems();
        EXPECT_EQ(world.zOrder.GetDrawList(), (std::vector<ObjectPart*>{held1, body}));
    }
}

} // namespace
