// Scene objects made from object elements: click polygons and picks, links
// between tables and workers, the idle chain, the effect's item list, reset,
// level states and an animation end handled by playing another animation.
#include "game/effects/Effect.h"
#include "game/effects/ParticleRegistry.h"
#include "game/effects/ParticleSystem.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/SceneObject.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using worldtest::Animation;

// Objects are held by plain pointers into the fixture's world. A table that uses one name for
// several rows deletes its object at the end of each row, so that a lookup by name in the next row
// cannot meet the old one. Times count 100 ticks to the second.
class SceneObjectTest : public worldtest::WorldTest {
protected:
    SceneObject* Make(const std::string& xml) { return CreateObjectFromDefinition(Parse(xml)); }
    SceneObject* MakeItem(const std::string& name, const std::string& attributes = std::string(),
                          const std::string& children = std::string())
    {
        return Make("<object class='item' name='" + name + "' " + attributes + ">" + children + "</object>");
    }
    // Visibility is set by its flag, because SetVisible leaves the showing to an effect that has
    // an onshow message and such an object would stay hidden. Activity goes through SetActive,
    // which does more than set a flag: it also sends the skin to the effect.
    static void Show(SceneObject* object)
    {
        object->SetVisibleFlag(true);
        object->SetActive(true);
    }
    void Tick(int n) { gametest::Ticks(n, [this] { TickWorld(); }); }
};

TEST_F(SceneObjectTest, TheRegionTextGivesTheClickPolygon)
{
    struct Point {
        int x, y;
    };
    const struct {
        const char* rgn;
        // Number of whole coordinate pairs read before the text ends or a number cannot be read.
        // "5 5 7" gives 1, as the 7 has no partner; "0 0 10 0 x 5" gives 2, as reading stops at
        // the x; 99999999999 does not fit an int, so that row keeps just its first pair.
        size_t points;
        // Left and top edges belong to the region, right and bottom ones do not: in the square
        // from 0 to 10 the points 0,0 and 9,9 hit while 10,5 and 5,10 miss. The row with the int
        // limits needs edge arithmetic that does not overflow an int.
        std::vector<Point> hits;
        std::vector<Point> misses;
    } cases[] = {
        {"0 0 10 0 0 10", 3, {{2, 2}, {0, 0}}, {{9, 9}, {-1, 2}}},
        {"5 5 7", 1, {}, {{5, 5}, {6, 6}}},
        {"0 0 10 0 10 10 0 10", 4, {{0, 0}, {9, 9}}, {{10, 5}, {5, 10}}},
        // A star whose centre is wound twice: inside by the winding rule.
        {"50 0 79 90 2 35 98 35 21 90", 5, {{50, 50}, {50, 10}}, {{10, 10}, {90, 80}}},
        {"0 0 10 0 x 5", 2, {}, {{2, 1}}},
        {"0 0 10 0 0 10 7", 3, {{2, 2}}, {}},
        {"0 0 10 0 0 10 ", 3, {{2, 2}}, {}},
        {"\t-5 -5\n5 -5   -5 5", 3, {{-3, -3}}, {{4, 4}}},
        {"0 0 99999999999 0 0 10", 1, {}, {{1, 1}}},
        {"0 0 2147483647 0 -2147483648 2147483647", 3, {{0, 1}}, {}},
        {"", 0, {}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rgn);
        SceneObject* object = MakeItem("desk", std::string("rgn='") + c.rgn + "'");
        // One point is no region; two make one without area.
        EXPECT_EQ(object->GetRegion().Points().size(), c.points > 1 ? c.points : 0u);
        for (const Point& p : c.hits)
            EXPECT_TRUE(object->HitTest({p.x, p.y})) << p.x << "," << p.y;
        for (const Point& p : c.misses)
            EXPECT_FALSE(object->HitTest({p.x, p.y})) << p.x << "," << p.y;
        delete object;
    }
}

TEST_F(SceneObjectTest, AVisibleActivePickTakesTheClick)
{
    // Both picks are named before an object of that name exists. The paper is found when the click
    // is tested, so the order of creation does not matter, and the name gone, which has no object,
    // is passed over instead of blocking the table.
    SceneObject* table = MakeItem("table", "rgn='0 0 100 0 100 100 0 100'", "<picks pick='paper'/><picks pick='gone'/>");
    SceneObject* paper = MakeItem("paper", "rgn='40 40 60 40 60 60 40 60'");
    Show(table);
    Show(paper);
    EXPECT_FALSE(table->HitTest({50, 50}));
    EXPECT_TRUE(table->HitTest({10, 10}));
    EXPECT_TRUE(paper->HitTest({50, 50}));
    // Either flag is enough to take the paper out of the way. It is made visible again before its
    // active flag is cleared, so the last check depends on that flag alone.
    paper->SetVisibleFlag(false);
    EXPECT_TRUE(table->HitTest({50, 50}));
    paper->SetVisibleFlag(true);
    paper->SetActiveFlag(false);
    EXPECT_TRUE(table->HitTest({50, 50}));
}

TEST_F(SceneObjectTest, PicksLyingOnEachOtherEndTheHitTest)
{
    // a names b and itself, b names a, and both cover the same square. Following the picks without
    // a stop would go round for ever. The test has to come back with an answer, and as each object
    // yields to the other, neither takes 50,50.
    SceneObject* a = MakeItem("a", "rgn='0 0 100 0 100 100 0 100'", "<picks pick='b'/><picks pick='a'/>");
    SceneObject* b = MakeItem("b", "rgn='0 0 100 0 100 100 0 100'", "<picks pick='a'/>");
    Show(a);
    Show(b);
    EXPECT_FALSE(a->HitTest({50, 50}));
    EXPECT_FALSE(b->HitTest({50, 50}));
    EXPECT_FALSE(a->HitTest({150, 50}));
}

// Answers every handshake and writes down who asked.
class Answering : public SceneObject {
public:
    using SceneObject::SceneObject;
    // The value written tells the two modes apart, 1 for a trial and 2 for the real call, so a
    // forwarded call that lost its test flag would show. The caller has to pass a place for it.
    Verdict Interact(SceneObject* other, bool test, int* out) override
    {
        asked.push_back(other);
        *out = test ? 1 : 2;
        return Verdict::Accepted();
    }
    std::vector<SceneObject*> asked;
};

TEST_F(SceneObjectTest, TablesAndClientPlacesStandForTheirPeople)
{
    auto* worker = world.Make<Answering>();
    worker->Load(Parse("<object name='worker12'/>"));
    SceneObject* table = MakeItem("table12");
    SceneObject* place = MakeItem("client_place03");
    SceneObject* client = MakeItem("client03");
    SceneObject* cloth = MakeItem("tablecloth");
    SceneObject* window = MakeItem("window");
    // The link swaps the start of the name: table12 leads to worker12 and client_place03 to
    // client03. tablecloth would lead to workercloth, which does not exist yet, so it stands for
    // itself, as does window, whose name has no such start. Once workercloth is made the same
    // cloth finds it, so the link is looked up at each call and not kept from creation.
    EXPECT_EQ(table->FindLinkedObject(), worker);
    EXPECT_EQ(place->FindLinkedObject(), client);
    EXPECT_EQ(cloth->FindLinkedObject(), cloth);
    EXPECT_EQ(window->FindLinkedObject(), window);
    SceneObject* workercloth = MakeItem("workercloth");
    EXPECT_EQ(cloth->FindLinkedObject(), workercloth);

    int out = 0;
    EXPECT_TRUE(table->Interact(window, true, &out).Agreed());
    EXPECT_EQ(out, 1);
    EXPECT_EQ(worker->asked, std::vector<SceneObject*>{window});
    // Linked to nothing else (or to an object linked to nothing): refused.
    out = 0;
    EXPECT_EQ(window->Interact(table, false, &out).GetKind(), Verdict::kRefused);
    EXPECT_EQ(place->Interact(table, false, &out).GetKind(), Verdict::kRefused);
    EXPECT_EQ(out, 0);
}

TEST_F(SceneObjectTest, AnObjectEffectListHoldsFifteenParts)
{
    std::string parts;
    for (int i = 0; i < 16; ++i)
        parts += "<part name='p" + std::to_string(i) + "'/>";
    SceneObject* object = MakeItem("shelf", "", parts);
    ASSERT_EQ(object->GetParts().size(), 16u);
    EffectItemList& list = object->GetItemList();
    // The object keeps all sixteen parts, but its list stops at fifteen and the entry after them
    // stays null. Code that walks the list therefore does not reach every part; the sixteenth is
    // found through its own list.
    EXPECT_EQ(list.count, 15);
    ASSERT_NE(list.ownerActive, nullptr);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(list.items[i].part, object->GetParts()[size_t(i)]);
    EXPECT_EQ(list.items[15].part, nullptr);
    object->SetActiveFlag(true);
    EXPECT_TRUE(*list.ownerActive);
    // A part's own list: its one record, with no owner-active flag.
    EffectItemList& own = object->GetParts()[15]->GetItemList();
    EXPECT_EQ(own.count, 1);
    EXPECT_EQ(own.ownerActive, nullptr);
    EXPECT_EQ(own.items[0].part, object->GetParts()[15]);
}

// The clerk's idle has 10 frames at 10 a second, so frame 4 begins at 0.4 s. player belongs to the
// object's part and must not be used once the object is deleted.
class ChainTest : public SceneObjectTest {
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        WriteAnm("body", Animation("bodyidle", "cycle", 10, 10));
        object = MakeItem("clerk", "", "<part name='body'/>");
        Show(object);
        player = &object->GetParts()[0]->GetPlayer();
    }
    SceneObject* object = nullptr;
    AnmPlayer* player = nullptr;
};

TEST_F(ChainTest, ADelayOfZeroRunsOutOnTheNextUpdateThatMovesTime)
{
    object->SetAnimChain("idle", 4, 0.0f, 0.0f);
    ASSERT_TRUE(object->PlayAnimation("idle"));
    EXPECT_TRUE(object->IsChainArmed());
    EXPECT_EQ(player->GetStopFrame(), 4);
    // The delay is already 0, yet a hundred updates with a step of zero leave the chain armed: it
    // takes an update that moves time to run it out.
    step = 0;
    Tick(100);
    EXPECT_TRUE(object->IsChainArmed());
    EXPECT_EQ(object->GetChainDelay(), 0.0f);
    step = gametest::kTickSeconds;
    Tick(1);
    EXPECT_FALSE(object->IsChainArmed());
    EXPECT_EQ(player->GetStopFrame(), 4);
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PLAYING);
}

TEST_F(ChainTest, TheIdlePausesAtItsStopFrameForTheDrawnTime)
{
    object->SetAnimChain("idle", 4, 0.5f, 0.5f);
    float duration = 0;
    ASSERT_TRUE(object->PlayAnimation("idle", &duration));
    EXPECT_FLOAT_EQ(duration, 1.0f);
    // 41 ticks are just past the start of frame 4. The pause of 0.5 s counts from there and not
    // from the start of the play: after 86 ticks the idle is still paused, after 96 it is past 0.9
    // s and runs again.
    Tick(41);
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PAUSED);
    EXPECT_EQ(player->GetFrameIndex(), 4);
    EXPECT_TRUE(object->IsChainArmed());
    Tick(45);
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PAUSED);
    Tick(10);
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PLAYING);
    EXPECT_FALSE(object->IsChainArmed());
    // Round again to the stop frame, and paused there.
    Tick(100);
    // From frame 4 round the ten frames to frame 4 again takes 1 s. The idle resumed near tick 91
    // and stops near tick 191, so at tick 196 the new pause has just begun and the chain is still
    // armed.
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PAUSED);
    EXPECT_EQ(player->GetFrameIndex(), 4);
    // A hidden object's chain does not run out.
    EXPECT_TRUE(object->IsChainArmed());
    object->SetVisibleFlag(false);
    // These ticks are 2 s, four times the pause, so a chain that still counted would have run out.
    Tick(200);
    EXPECT_TRUE(object->IsChainArmed());
    EXPECT_EQ(player->GetState(), AnmPlayer::STATE_PAUSED);
}

// Plays "idle" whenever "reproach" ends, and writes down each end.
class Reproaching : public SceneObject {
public:
    using SceneObject::SceneObject;
    // The new animation is started from inside the report of the old one's end. That makes the end
    // come in twice, so a handler like this must bear a second call with the same name; here it
    // just plays idle again.
    void OnAnimationEnd(ObjectPart* part, const std::string& name) override
    {
        ends.push_back(name);
        if (name == "reproach")
            PlayAnimation("idle");
    }
    std::vector<std::string> ends;
};

TEST_F(SceneObjectTest, PlayingFromAnEndReportsItTwiceThenTheNewAnimationRuns)
{
    WriteAnm("boss", Animation("bossreproach", "once", 10, 5) + Animation("bossidle", "cycle", 10, 10));
    auto* boss = world.Make<Reproaching>();
    boss->Load(Parse("<object name='boss'/>"));
    auto* part = new ObjectPart(boss);
    part->LoadFromXml(Parse("<part name='boss'/>"));
    boss->AddPart(part);
    Show(boss);
    ASSERT_TRUE(boss->PlayAnimation("reproach"));
    // reproach has 5 frames at 10 a second, so it ends at 0.5 s and tick 51 is just past that. The
    // 35 ticks that follow put idle at about 0.35 s, inside frame 3.
    Tick(51);
    EXPECT_EQ(boss->ends, (std::vector<std::string>{"reproach", "reproach"}));
    EXPECT_EQ(part->GetAnimationName(), "idle");
    EXPECT_EQ(boss->GetAnimationName(), "idle");
    EXPECT_EQ(part->GetPlayer().GetState(), AnmPlayer::STATE_PLAYING);
    Tick(35);
    EXPECT_EQ(part->GetPlayer().GetFrameIndex(), 3);
    EXPECT_EQ(boss->ends.size(), 2u);
}

// A look switched to after a reset (which releases the pictures) is drawn
// with its pictures: an object that is only ever switched (a secretary at
// her desk, a closed door) would otherwise show nothing all day.
TEST_F(SceneObjectTest, ASwitchedLookHasItsPicturesAfterAReset)
{
    WriteAnm("clerk", Animation("clerkidle", "cycle", 10, 4, "images\\idle.png") +
                          Animation("clerkbwalk", "cycle", 10, 4, "images\\walk.png"));
    // A record is found by part name, orientation and animation joined: clerk, b and walk give
    // clerkbwalk, while an empty orientation gives clerkidle.
    const struct {
        const char* orientation;
        const char* animation;
        const char* record;
    } cases[] = {{"", "idle", "clerkidle"}, {"b", "walk", "clerkbwalk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        SceneObject* object = MakeItem("clerk", "", "<part name='clerk'/>");
        Show(object);
        object->Reset();
        object->SetOrientation(c.orientation, false);
        object->SwitchAnimation(c.animation, true);
        ObjectPart* part = object->GetParts()[0];
        AnmRecord* record = part->GetPlayer().GetCurrentAnimation();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name, c.record);
        EXPECT_NE(record->image.GetImage(), nullptr);
        DeleteAllObjects();
    }
}

TEST_F(SceneObjectTest, AResetKeepsTheSkinThatTheNextActivationAppliesAgain)
{
    LoadEffects("<effect name='look'><messages><message name='onsetskin' command='call' timer_id='Msg'/></messages>"
                "</effect>");
    SceneObject* object = MakeItem("shelf", "effect='look' orient='b' pos_x='30'");
    ASSERT_NE(object->GetEffect(), nullptr);
    object->SetItem("paper");
    object->SetSkin("red", false);
    Show(object);
    const int before = MessagesTo(object->GetEffect());
    object->Reset();
    EXPECT_EQ(object->GetSkin(), "red");
    EXPECT_EQ(object->GetOrientWord(), "b");
    EXPECT_EQ(object->GetPosition().mX, 30);
    EXPECT_EQ(object->GetItem(), "");
    EXPECT_FALSE(object->IsVisible());
    EXPECT_FALSE(object->IsActive());
    // The reset itself sends the skin at least once, so the count is taken afresh before the
    // activation, which must add exactly one.
    const int afterReset = MessagesTo(object->GetEffect());
    EXPECT_GT(afterReset, before);
    object->SetActive(true);
    EXPECT_EQ(MessagesTo(object->GetEffect()), afterReset + 1);
    EXPECT_EQ(object->GetSkin(), "red");
}

TEST_F(SceneObjectTest, AnEffectThatShowsTheObjectTakesOverShowing)
{
    LoadEffects("<effect name='fade'><messages><message name='onshow' command='call' timer_id='Msg'/></messages>"
                "</effect>");
    SceneObject* faded = MakeItem("faded", "effect='fade'", "<part name='a'/>");
    SceneObject* plain = MakeItem("plain", "", "<part name='a'/>");
    plain->GetParts()[0]->SetShownFlag(false);
    faded->SetVisible(true);
    plain->SetVisible(true);
    // With an onshow message SetVisible tells the effect and leaves the flag alone. This effect
    // does nothing but record the message, so the object stays hidden.
    EXPECT_FALSE(faded->IsVisible());
    EXPECT_EQ(MessagesTo(faded->GetEffect()), 1);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_TRUE(plain->GetParts()[0]->IsShown());
}

// An effect at rest is passed over by the updates until it has something to
// do again: the object's and its part's effect step on from the update after
// a message started their timer, and the part's animation from the update
// after a timed animation replaced a still; a particle system filed for the
// part's effect is updated with it from then on.
TEST_F(SceneObjectTest, EffectsAtRestStepOnFromTheUpdateAfterTheyAreWoken)
{
    // The world's day lends its objects' effects the registry of their particle systems.
    ParticleRegistry particles;
    worldtest::ParticleScreen screen(&particles);
    world.SetScreen(&screen);
    // The control fires at 0.015 s, between the first and second tick after the start. If a woken
    // effect lost its first update, the call would come a tick late and the checks in each round
    // would fail. The timer's 0.05 s are over well within the ten ticks that end a round.
    LoadEffects("<effect name='pulse'><timers><timer name='t' type='usual' ftime='0.05' direction='forward'>"
                "<control id='1' type='point' starttime='0.015' function='Rec' active='true'/></timer></timers>"
                "<messages><message name='go' command='start' timer_id='t'/></messages></effect>");
    WriteAnm("lamp", Animation("lampblink", "cycle", 10, 4) + Animation("lampstill", "cycle", 0, 1));
    SceneObject* object = MakeItem("desk", "effect='pulse'", "<part name='lamp' effect='pulse'/>");
    Show(object);
    ObjectPart* part = object->GetParts()[0];
    ASSERT_TRUE(object->GetEffect() && part->GetEffect());
    auto fired = [](const Effect* effect) {
        int n = 0;
        for (const RecordedCall& call : Calls())
            n += call.function == "Rec" && call.argument == effect;
        return n;
    };
    Tick(5);
    EXPECT_EQ(fired(object->GetEffect()) + fired(part->GetEffect()), 0);
    for (int round = 1; round <= 2; ++round) {
        object->FireEvent("go");
        Tick(1);
        EXPECT_EQ(fired(object->GetEffect()), round - 1) << round;
        Tick(1);
        EXPECT_EQ(fired(object->GetEffect()), round) << round;
        EXPECT_EQ(fired(part->GetEffect()), round) << round;
        Tick(10); // done: at rest again
        EXPECT_EQ(fired(object->GetEffect()), round) << round;
        EXPECT_EQ(fired(part->GetEffect()), round) << round;
    }

    ASSERT_TRUE(part->PlayAnimation("still", false));
    Tick(20);
    EXPECT_EQ(part->GetPlayer().GetFrameIndex(), 0);
    ASSERT_TRUE(part->PlayAnimation("blink", false));
    Tick(25);
    EXPECT_GT(part->GetPlayer().GetFrameIndex(), 0);

    // The filed system steps as one stepped by hand alongside.
    ParticleEmitterConfig config;
    config.rate = 50;
    config.life = 1;
    // Created for the effect, this system is stepped by the world's updates. The one alongside has
    // no effect and gets a single hand update per tick with the same step, so equal emission times
    // mean that no update was missed or doubled.
    ParticleSystem* system = ParticleSystem::Create(config, part->GetEffect());
    ParticleSystem alongside(nullptr);
    alongside.Init(&config);
    system->Start();
    alongside.Start();
    for (int tick = 0; tick < 30; ++tick) {
        Tick(1);
        alongside.Update(step);
    }
    EXPECT_FLOAT_EQ(system->GetEmissionTime(), alongside.GetEmissionTime());
    EXPECT_EQ(system->GetParticles().size(), alongside.GetParticles().size());
    EXPECT_FALSE(system->GetParticles().empty());
    // The objects go before the registry their effects filed systems in.
    DeleteAllObjects();
}

// Writes down the object changes it is asked for, with the skin the object
// has at that moment.
class RecordingScreen : public NullOfficeScreen {
public:
    explicit RecordingScreen(const OfficeWorld& world) : mWorld(world) {}
    bool IsSurvival() const override { return survival; }
    // The change is written down and not carried out, so the skin and flags checked afterwards are
    // those that ApplyLevelState set by itself.
    void ChangeObjects(const StageObject& change) override
    {
        SceneObject* object = mWorld.Find(change.name);
        changes.push_back(change.name + "/" + change.skin + "/" + change.anim + " at " +
                          (object ? object->GetSkin() : std::string("?")));
    }
    SceneObject* GetHoveredObject() const override { return hovered; }
    bool survival = false;
    SceneObject* hovered = nullptr;
    std::vector<std::string> changes;

private:
    const OfficeWorld& mWorld;
};

TEST_F(SceneObjectTest, ALevelStateSetsTheLookAndTheFlags)
{
    WriteAnm("desk", Animation("deskidle", "cycle", 10, 4) + Animation("deskbluewave", "cycle", 10, 4));
    RecordingScreen screen(world);
    world.SetScreen(&screen);
    // old_skin decides how the new look comes in. With none, the object is left active but hidden,
    // and the screen is asked while the skin is still none, before it turns blue. With red, it
    // stays visible in red and idle, and the new look goes into the request alone. In survival
    // old_skin is passed over and the look is set at once.
    const struct {
        const char* what;
        const char* attributes;
        bool survival;
        const char* skin;
        const char* animation;
        bool visible;
        bool active;
        std::vector<std::string> changes;
    } cases[] = {
        {"no skin", "", false, "", "idle", true, true, {}},
        {"skin and animation", "skin='blue' anim='wave'", false, "blue", "wave", true, true, {}},
        {"stopped", "skin='blue' stop='true'", false, "blue", "idle", false, false, {}},
        {"stop false", "stop='false'", false, "", "idle", true, true, {}},
        {"blinks in", "skin='blue' anim='wave' old_skin='none'", false, "blue", "wave", false, true,
         {"desk/blue/wave at none"}},
        {"blinks from red", "skin='blue' old_skin='red'", false, "red", "idle", true, true, {"desk/blue/ at red"}},
        {"survival", "skin='blue' old_skin='none'", true, "blue", "idle", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* desk = MakeItem("desk", "", "<part name='desk'/>");
        ASSERT_TRUE(desk->PlayAnimation("idle"));
        // Green is expected by no row, so the rows without a skin show that the level state clears
        // an earlier one instead of leaving it.
        desk->SetSkin("green", false);
        screen.survival = c.survival;
        screen.changes.clear();
        desk->ApplyLevelState(Parse(std::string("<object name='desk' ") + c.attributes + "/>"));
        EXPECT_EQ(desk->GetSkin(), c.skin);
        EXPECT_EQ(desk->GetAnimationName(), c.animation);
        EXPECT_EQ(desk->GetParts()[0]->GetAnimationName(), c.animation);
        EXPECT_EQ(desk->IsVisible(), c.visible);
        EXPECT_EQ(desk->IsActive(), c.active);
        EXPECT_EQ(screen.changes, c.changes);
        delete desk;
    }
}

TEST_F(SceneObjectTest, WithoutAnOfficeScreenALevelIsACareerDayWithoutChanges)
{
    SceneObject* desk = MakeItem("desk");
    desk->ApplyLevelState(Parse("<object name='desk' skin='blue' old_skin='none'/>"));
    // The result is that of the row that blinks in, blue but hidden, so a missing screen does not
    // count as survival. There is just nobody to ask for the change.
    EXPECT_EQ(desk->GetSkin(), "blue");
    EXPECT_FALSE(desk->IsVisible());
}

} // namespace
