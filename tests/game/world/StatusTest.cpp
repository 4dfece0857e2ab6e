// The status indicators' own tables (bindings, segments, tints, bubble
// shapes and order words, the break timer, the meter's blink and the
// product highlight) over animation and effect files each test writes. They
// run in the office world without an office screen: none of them touches
// money, lives, the rush bonus or the tutorial, and the effect messages are
// heard through the recording exports, which the running day's own effect
// file would replace.
#include "game/effects/AnimTrack.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/MiniBar.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/Phone.h"
#include "game/world/StatusBubble.h"
#include "game/world/StatusHp.h"
#include "game/world/Worker.h"
#include "tests/game/world/TestParams.h"
#include "tests/game/world/WorldFixture.h"

#include <climits>
#include <functional>
#include <limits>

namespace peopletest {
namespace {

class IndicatorTest : public worldtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        SetTestParams(world);
    }
    SceneObject* Define(const std::string& kind, const std::string& name, const std::string& children = "")
    {
        return CreateObjectFromDefinition(
            Parse("<object class='" + kind + "' name='" + name + "'>" + children + "</object>"));
    }
};

TEST_F(IndicatorTest, IndicatorsBindByTheirNamesAndTakeTheSourcesPlace)
{
    Worker* seven = ObjectAs<Worker>(Define("worker", "worker07"));
    Worker* seventeen = ObjectAs<Worker>(Define("worker", "worker_17"));
    // The name worker_1 is also the beginning of worker_17, so a lookup that was content with a
    // matching start of worker_17_bubble could bind to the wrong worker.
    Define("worker", "worker_1");
    Client* three = ObjectAs<Client>(Define("client", "client03"));
    Phone* phone = ObjectAs<Phone>(Define("phone", "phone"));
    ASSERT_TRUE(seven && seventeen && three && phone);
    // The worker is placed before its meter is made, because the indicator takes the position over
    // when it is defined. No update runs before the position is checked.
    seven->SetPosition(120, 340);
    const struct {
        const char* kind;
        const char* name;
        SceneObject* source;
    } rows[] = {
        {"status_hp", "worker07_hp", seven},    {"status_bubble", "worker_17_bubble", seventeen},
        {"status_bubble", "client03_bubble", three}, {"status_hp", "phone_hp", phone},
        {"status_hp", "nobody_hp", nullptr},     {"status_bubble", "client05_bubble", nullptr},
    };
    for (const auto& row : rows) {
        SceneObject* indicator = Define(row.kind, row.name);
        StatusHp* meter = ObjectAs<StatusHp>(indicator);
        StatusBubble* bubble = ObjectAs<StatusBubble>(indicator);
        ASSERT_TRUE(meter || bubble) << row.name;
        EXPECT_EQ(meter ? meter->GetSourceObject() : bubble->GetSourceObject(), row.source) << row.name;
        if (row.source == seven) {
            EXPECT_EQ(indicator->GetPosition().mX, 120);
        }
        // One bound to nothing stays hidden and inactive.
        if (!row.source) {
            indicator->Update(step);
            EXPECT_FALSE(indicator->IsVisible()) << row.name;
            EXPECT_FALSE(indicator->IsActive()) << row.name;
        }
    }
}

TEST_F(IndicatorTest, MeterThresholdsAndSegmentsSaturateAtTheIntLimits)
{
    // These levels lie beyond the int range and are cut to its limits. 100 is then below the green
    // level and above the yellow one, so it is yellow. -1e12 is lower than even the lowest int and
    // comes out red, so the value compared is not cut as the levels are.
    world.levelParams.patience_g_level = 1e10f;
    world.levelParams.patience_y_level = -1e10f;
    Define("client", "client03");
    StatusHp* meter = ObjectAs<StatusHp>(Define("status_hp", "client03_hp"));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->TintFor(100), StatusHp::kYellowTint);
    EXPECT_EQ(meter->TintFor(-1e12f), StatusHp::kRedTint);
    // Ten to a segment, 1e12 still gives far more than INT_MAX. Converting such a float, or a NaN,
    // to an int is undefined in C++, so the count has to be limited before the conversion, with
    // NaN counting as 0.
    const struct {
        float value;
        int32_t segments;
    } rows[] = {{1e12f, INT_MAX}, {-1e12f, INT_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& row : rows)
        EXPECT_EQ(meter->SegmentsFor(row.value), row.segments) << row.value;
}

TEST_F(IndicatorTest, MetersCountSegmentsAndTintByBand)
{
    Client* client = ObjectAs<Client>(Define("client", "client03"));
    Phone* phone = ObjectAs<Phone>(Define("phone", "phone"));
    ASSERT_TRUE(client && phone);
    StatusHp* clientMeter = ObjectAs<StatusHp>(Define("status_hp", "client03_hp"));
    StatusHp* phoneMeter = ObjectAs<StatusHp>(Define("status_hp", "phone_hp"));
    // A client's segment stands for 10 and a begun one counts whole: 91 gives 10, 90 gives 9. A
    // phone's stands for 20 and goes to the nearest whole, with this half going down: 50 is 2.5
    // segments and gives 2, 51 is 2.55 and gives 3.
    const struct {
        float value;
        int32_t segments;
    } clientSegments[] = {{95, 10}, {91, 10}, {90, 9}, {0, 0}}, phoneSegments[] = {{50, 2}, {51, 3}, {100, 5}, {0, 0}};
    for (const auto& row : clientSegments)
        EXPECT_EQ(clientMeter->SegmentsFor(row.value), row.segments) << row.value;
    for (const auto& row : phoneSegments)
        EXPECT_EQ(phoneMeter->SegmentsFor(row.value), row.segments) << row.value;
    // Each level belongs to the band above it: 60 is still green and 30 still yellow, and one
    // below it the next tint begins.
    const struct {
        float value;
        uint32_t tint;
    } tints[] = {{61, StatusHp::kGreenTint},
                 {60, StatusHp::kGreenTint},
                 {59, StatusHp::kYellowTint},
                 {30, StatusHp::kYellowTint},
                 {29, StatusHp::kRedTint}};
    for (const auto& row : tints)
        EXPECT_EQ(clientMeter->TintFor(row.value), row.tint) << row.value;
    // The meter follows the client: shown while waiting, with its tint.
    ASSERT_TRUE(SpawnClient("regular", false, 2, {"0102"}));
    client->SetPatience(45);
    clientMeter->Update(step);
    EXPECT_TRUE(clientMeter->IsActive());
    EXPECT_FLOAT_EQ(clientMeter->GetLastValue(), 45);
}

// A meter plays its parts' stills from the start at every update, and
// leaves out a play that would change nothing. Whatever happened to a part
// since the last update, the next one shows what the play gives: both parts
// at the start of their stills, the segments and tint of the value read
// then; and a chain waiting for the bar's end hears it at every update.
TEST_F(IndicatorTest, AMeterShowsAtEveryUpdateWhatPlayingItsStillsGives)
{
    WriteAnm("status_hp", worldtest::Animation("status_hppoint", "cycle", 0, 1) +
                              worldtest::Animation("status_hpother", "cycle", 10, 4));
    WriteAnm("status_hp_back", worldtest::Animation("status_hp_backidle", "cycle", 0, 1));
    Client* client = ObjectAs<Client>(Define("client", "client03"));
    StatusHp* meter = ObjectAs<StatusHp>(
        Define("status_hp", "client03_hp", "<part name='status_hp_back'/><part name='status_hp'/>"));
    ASSERT_TRUE(client && meter && meter->GetBar());
    ObjectPart* bar = meter->GetBar();
    ObjectPart* back = meter->FindPart("status_hp_back", 0);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(SpawnClient("regular", false, 2, {"0102"}));
    // Together these mean that a part stands as if just played: the name, the playing state, frame
    // 0, the track at exactly 0 and no stop frame. The frame alone would not do, since a still has
    // a single frame and shows it wherever its track is.
    auto atStart = [](ObjectPart* part, const std::string& name) {
        AnmPlayer& player = part->GetPlayer();
        return part->GetAnimationName() == name && player.GetState() == AnmPlayer::STATE_PLAYING &&
               player.GetFrameIndex() == 0 && player.GetTrack()->GetPosition() == 0.0 &&
               player.GetStopFrame() == -1;
    };
    // The rows share one meter and run in order, each starting from what the last one left. The
    // first two give the same value to untouched parts, where a play can be left out. The third
    // changes the value alone, from 95 to 15, so segments and tint must be set even then. The
    // others touch a part behind the meter's back.
    const struct {
        const char* what;
        std::function<void()> change;
        float patience;
        int32_t segments;
        uint32_t tint;
    } rows[] = {
        {"nothing", [] {}, 95, 10, StatusHp::kGreenTint},
        {"nothing again", [] {}, 95, 10, StatusHp::kGreenTint},
        {"the value alone", [] {}, 15, 2, StatusHp::kRedTint},
        {"another animation on the bar", [&] { bar->PlayAnimation("other", false); }, 15, 2, StatusHp::kRedTint},
        {"the bar's other animation played on",
         [&] {
             // In 25 updates of 0.01 s the other animation, at 10 frames a second, gets to frame
             // 2. The meter has to take the bar back from the middle of a run.
             bar->PlayAnimation("other", false);
             for (int i = 0; i < 25; ++i)
                 bar->Update(step);
         },
         55, 6, StatusHp::kYellowTint},
        {"the back paused", [&] { back->GetPlayer().Pause(); }, 55, 6, StatusHp::kYellowTint},
        {"the back ended", [&] { back->GetPlayer().End(); }, 55, 6, StatusHp::kYellowTint},
        {"the bar's track moved", [&] { bar->GetPlayer().GetTrack()->SetPosition(0.3); }, 61, 7,
         StatusHp::kGreenTint},
        {"the bar's skin given again", [&] { bar->SetSkin(""); }, 61, 7, StatusHp::kGreenTint},
        {"the back's orientation given again", [&] { back->SetOrientation("", false); }, 100, 10,
         StatusHp::kGreenTint},
    };
    for (const auto& row : rows) {
        row.change();
        client->SetPatience(row.patience);
        meter->Update(step);
        EXPECT_TRUE(atStart(bar, "point")) << row.what;
        EXPECT_TRUE(atStart(back, "idle")) << row.what;
        EXPECT_EQ(bar->GetRepeatBlock().count, row.segments) << row.what;
        EXPECT_EQ(bar->GetRepeatBlock().tint, row.tint) << row.what;
        EXPECT_FLOAT_EQ(meter->GetLastValue(), row.patience) << row.what;
    }
    // A chain of the bar's still is armed afresh by its end at every update:
    // its pause never runs down.
    meter->SetAnimChain("point", 0, 5, 5);
    for (int tick = 0; tick < 3; ++tick) {
        meter->Update(step);
        EXPECT_TRUE(meter->IsChainArmed()) << tick;
        EXPECT_FLOAT_EQ(meter->GetChainDelay(), 5) << tick;
    }
}

// The files hold records for the shapes and words the tests expect. There is a production record
// for 0102, 0300 and 0105 but none for 0302, which has to be split to be shown.
class BubbleTest : public IndicatorTest {
protected:
    void SetUp() override
    {
        IndicatorTest::SetUp();
        std::string bubble, type, production;
        for (const char* shape : {"cloud", "right", "multi_right", "aggro"})
            bubble += worldtest::Animation(std::string("status_bubble") + shape, "cycle", 10, 1);
        for (const char* word : {"ready", "01", "0a02", "snore", "sleep", "scandal", "regular", "timer00", "timer01", "timer02", "timer03", "timer04"})
            type += worldtest::Animation(std::string("status_type") + word, "cycle", 10, 1);
        for (const char* word : {"0102", "0300", "0105"})
            production += worldtest::Animation(std::string("status_production") + word, "cycle", 10, 1);
        WriteAnm("status_bubble", bubble);
        WriteAnm("status_type", type);
        WriteAnm("status_production", production);
    }
    // The two production parts share a name and are told apart by the index given to
    // GetProductionPart. The timer test reads the offsets of -6 and -100 back, so they have to
    // change together.
    StatusBubble* MakeBubble(const std::string& name)
    {
        return ObjectAs<StatusBubble>(
            Define("status_bubble", name,
                   "<part name='status_bubble' offs_x='-6' offs_y='-100'/><part name='status_type' offs_x='-6' "
                   "offs_y='-100'/><part name='status_production' offs_x='-6' offs_y='-100'/>"
                   "<part name='status_production' offs_x='-6' offs_y='-100'/>"));
    }
};

TEST_F(BubbleTest, ContentPicksTheShapeAndSplitsOrderWords)
{
    Define("client", "client03");
    Define("worker", "worker01");
    Define("phone", "phone");
    // An order word goes to the production parts and leaves the type part empty: 0302 splits into
    // 0102 and 0300, while 0102 and 0105 need one picture. The other words are played on the type
    // part and leave both production parts empty. The shape is right for last content and
    // multi_right otherwise, but scandal and snore take aggro and sleep takes cloud.
    const struct {
        const char* bubble;
        bool last;
        const char* word;
        const char* shape;
        const char* type;
        const char* production0;
        const char* production1;
    } rows[] = {
        {"client03_bubble", true, "0302", "right", "", "0102", "0300"},
        {"client03_bubble", false, "0105", "multi_right", "", "0105", ""},
        {"client03_bubble", true, "ready", "right", "ready", "", ""},
        {"client03_bubble", true, "01", "right", "01", "", ""},     // too short for an order word
        {"client03_bubble", true, "0a02", "right", "0a02", "", ""}, // no digit where the trade goes
        {"client03_bubble", true, "scandal", "aggro", "scandal", "", ""},
        {"worker01_bubble", true, "snore", "aggro", "snore", "", ""},
        {"worker01_bubble", true, "sleep", "cloud", "sleep", "", ""},
        {"worker01_bubble", true, "0102", "right", "", "0102", ""},
        {"phone_bubble", true, "regular", "right", "regular", "", ""},
    };
    for (const auto& row : rows) {
        // A fresh bubble each row: parts start without an animation.
        StatusBubble* bubble = MakeBubble(row.bubble);
        ASSERT_NE(bubble, nullptr) << row.bubble;
        bubble->ShowContent(row.last, row.word);
        EXPECT_EQ(bubble->GetBubblePart()->GetAnimationName(), row.shape) << row.bubble << " " << row.word;
        EXPECT_EQ(bubble->GetTypePart()->GetAnimationName(), row.type) << row.bubble << " " << row.word;
        EXPECT_EQ(bubble->GetProductionPart(0)->GetAnimationName(), row.production0) << row.bubble << " " << row.word;
        EXPECT_EQ(bubble->GetProductionPart(1)->GetAnimationName(), row.production1) << row.bubble << " " << row.word;
        delete bubble;
    }
}

TEST_F(BubbleTest, AWorkerOnBreakShowsTheTimerAdvancing)
{
    SceneObject* bar = CreateObjectFromDefinition(Parse("<object class='mini_bar' name='mini_bar'/>"));
    ASSERT_EQ(bar, world.named.miniBar);
    bar->SetActive(true);
    bar->SetVisibleFlag(true);
    Worker* worker = ObjectAs<Worker>(Define("worker", "worker01"));
    StatusBubble* bubble = MakeBubble("worker01_bubble");
    StatusHp* meter = ObjectAs<StatusHp>(Define("status_hp", "worker01_hp"));
    worker->SetActive(true);
    worker->SetState(Worker::kWantsBreak);
    worker->SetState(Worker::kOnBreak);
    ASSERT_EQ(worker->GetState(), Worker::kOnBreak);
    std::vector<std::string> seen;
    // Set when the meter is active while the break is still on. The state is asked again after the
    // updates, because the last round ends the break inside the loop body and a meter shown from
    // then on is no mistake.
    bool meterShown = false;
    int ticks = 0;
    // The bar is updated first, so bubble and meter see the break as it stands in this tick. The
    // worker gets no update of its own, and the break ends all the same. The limit of 2000 ticks,
    // 20 s, lets a break that does not end fail the checks below instead of hanging the test.
    for (; worker->GetState() == Worker::kOnBreak && ticks < 2000; ++ticks) {
        bar->Update(step);
        bubble->Update(step);
        meter->Update(step);
        // A countdown has no meter.
        meterShown |= worker->GetState() == Worker::kOnBreak && meter->IsActive();
        const std::string& shown = bubble->GetTypePart()->GetAnimationName();
        // A picture is noted when it differs from the last one noted, so some 800 ticks shrink to
        // the five steps, and a step back would add a sixth entry.
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"timer00", "timer01", "timer02", "timer03", "timer04"}));
    auto XY = [](const Zelk::Point& p) { return std::make_pair(p.mX, p.mY); };
    // The timer moves the cloud and its picture by their effect offset and
    // scale point; the bubble's own offsets stay those of the office file.
    for (ObjectPart* part : {bubble->GetBubblePart(), bubble->GetTypePart()}) {
        EXPECT_EQ(XY(part->GetEffectOffset()), XY({-31, 51})) << part->GetPartName();
        EXPECT_EQ(XY(part->GetEffectScalePoint()), XY({25, -25})) << part->GetPartName();
    }
    // Other content after the timer has to clear the effect offset and scale point, or the next
    // picture would be drawn shifted. This is checked on all four parts, with the offsets from the
    // definition left as they were.
    bubble->ShowContent(true, "sleep");
    for (ObjectPart* part : bubble->GetParts()) {
        EXPECT_EQ(XY(part->GetEffectOffset()), XY({0, 0})) << part->GetPartName();
        EXPECT_EQ(XY(part->GetEffectScalePoint()), XY({0, 0})) << part->GetPartName();
        EXPECT_EQ(part->GetOffsetX(), -6) << part->GetPartName();
        EXPECT_EQ(part->GetOffsetY(), -100) << part->GetPartName();
        EXPECT_EQ(XY(part->GetScalePoint()), XY({0, 0})) << part->GetPartName();
    }
    EXPECT_FALSE(meterShown);
    // At 0.01 s a tick, 8 s are 800 ticks. The tolerance of one takes up the rounding of summed
    // float steps.
    EXPECT_NEAR(ticks, 801, 1); // back after 8 s
    EXPECT_EQ(worker->GetState(), Worker::kIdle);
    EXPECT_TRUE(worker->IsVisible());
    EXPECT_FLOAT_EQ(worker->GetStamina(), 100);
}

// Effect messages: the first named one calls "Msg", the second "Both", so
// the two are counted apart.
class EffectIndicatorTest : public IndicatorTest {
protected:
    void LoadTwoMessages(const std::string& effect, const std::string& first, const std::string& second)
    {
        LoadEffects("<effect name='" + effect + "'><messages><message name='" + first +
                    "' command='call' timer_id='Msg'/><message name='" + second +
                    "' command='call' timer_id='Both'/></messages></effect>");
    }
    // Counts the calls of all effects together, unlike MessagesTo, which is given one effect. The
    // tests therefore compare with a count taken before their rows.
    static int BothCalls()
    {
        int n = 0;
        for (const RecordedCall& call : Calls())
            n += call.function == "Both";
        return n;
    }
};

TEST_F(EffectIndicatorTest, TheMeterBlinksOnceAtTheRedThresholdAndStopsAboveIt)
{
    LoadTwoMessages("meter", "on_blink_hp", "off_blink_hp");
    Client* client = ObjectAs<Client>(Define("client", "client03"));
    StatusHp* meter = ObjectAs<StatusHp>(
        CreateObjectFromDefinition(Parse("<object class='status_hp' name='client03_hp' effect='meter'/>")));
    ASSERT_TRUE(client && meter && meter->GetEffect());
    ASSERT_TRUE(SpawnClient("regular", false, 2, {"0102"}));
    // The counts run on from row to row, so the order matters. Falling from 50 to 10 sends the
    // first message once, and 9 and 5 add nothing. 11 sends the second one, 12 is silent again,
    // and the return to 10 starts a new blink. Messages go out at a crossing of 10 and not at each
    // update.
    const struct {
        float patience;
        int on;
        int off;
    } rows[] = {{50, 0, 0}, {10, 1, 0}, {9, 1, 0}, {5, 1, 0}, {11, 1, 1}, {12, 1, 1}, {10, 2, 1}};
    meter->Update(step); // switched on at 100
    // The update at full patience may already have sent the message that stops the blink, so the
    // later ones are counted from here.
    const int offAtStart = BothCalls();
    for (const auto& row : rows) {
        client->SetPatience(row.patience);
        meter->Update(step);
        EXPECT_EQ(MessagesTo(meter->GetEffect()), row.on) << row.patience;
        EXPECT_EQ(BothCalls() - offAtStart, row.off) << row.patience;
    }
}

TEST_F(EffectIndicatorTest, TheProductHighlightFollowsTheBossesItem)
{
    LoadTwoMessages("bubble", "product_highlight", "hide_product_highlight");
    Boss* boss = ObjectAs<Boss>(Define("boss", "boss"));
    Client* client = ObjectAs<Client>(Define("client", "client03"));
    StatusBubble* bubble = ObjectAs<StatusBubble>(
        CreateObjectFromDefinition(Parse("<object class='status_bubble' name='client03_bubble' effect='bubble'/>")));
    ASSERT_TRUE(client && bubble && bubble->GetEffect());
    ASSERT_TRUE(SpawnClient("regular", false, 2, {"0102"}));
    client->Update(step);
    int word = 0;
    // The trial has to agree before the real call is made. After that the client needs updates to
    // move on, and the 203 ticks, about 2 s, bring it to waiting for its order, which is asserted
    // before the rows begin.
    ASSERT_TRUE(client->Interact(boss, true, &word).Agreed());
    client->Interact(boss, false, &word);
    for (int tick = 0; tick < 203; ++tick)
        client->Update(step);
    ASSERT_EQ(client->GetState(), Client::kWaitingForOrder);
    const int hideAtStart = BothCalls();
    // The client ordered 0102, so taking up that item sends one highlight, and holding it for
    // another update sends none. Changing to 0101 hides the highlight once, the empty hand after
    // it adds nothing, and 0102 shows it again. Each row builds on the item of the row before.
    const struct {
        const char* carried;
        int shown;
        int hidden;
    } rows[] = {{"", 0, 0}, {"0102", 1, 0}, {"0102", 1, 0}, {"0101", 1, 1}, {"", 1, 1}, {"0102", 2, 1}};
    for (const auto& row : rows) {
        boss->SetItem(row.carried);
        bubble->Update(step);
        EXPECT_EQ(MessagesTo(bubble->GetEffect()), row.shown) << row.carried;
        EXPECT_EQ(BothCalls() - hideAtStart, row.hidden) << row.carried;
    }
    // The last row left the ordered 0102 with the boss, so the order check agrees with the
    // highlight just shown.
    EXPECT_TRUE(client->CheckOrder());
}

} // namespace
} // namespace peopletest
