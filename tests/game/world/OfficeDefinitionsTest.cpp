// cfg\office.xml into objects and records, and level files applied to them.
#include "game/effects/EffectWorld.h"
#include "game/world/Bin.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/Door.h"
#include "game/world/Engineer.h"
#include "game/world/ItemBonus.h"
#include "game/world/MiniBar.h"
#include "game/world/ObjectFactory.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/PeriodItem.h"
#include "game/world/Phone.h"
#include "game/world/SceneObject.h"
#include "game/world/Secretary.h"
#include "game/world/Shelving.h"
#include "game/world/TradePlate.h"
#include "game/world/StatusBubble.h"
#include "game/world/StatusHp.h"
#include "game/world/Worker.h"
#include "tests/game/world/WorldFixture.h"

#include <cstring>
#include <functional>
#include <set>
#include <typeinfo>

namespace {

class OfficeDefinitionsTest : public worldtest::WorldTest {
protected:
    // The checks run after the base teardown, so each test here also proves that these pointers do
    // not outlive their objects, whatever the test left behind.
    void TearDown() override
    {
        worldtest::WorldTest::TearDown();
        EXPECT_EQ(world.named.boss, nullptr);
        EXPECT_EQ(world.named.bonus, nullptr);
    }
    // The result is null when the class word is not known, so tests that go on to use the object
    // must expect a valid word.
    SceneObject* Make(const std::string& xml) { return CreateObjectFromDefinition(Parse(xml)); }
};

TEST_F(OfficeDefinitionsTest, EachClassWordMakesItsKind)
{
    // The rows follow the factory's own order, because each is compared with the table row of the
    // same index. Where a plain object or a plain pickable is wanted, typeid asks for the exact
    // type; ObjectAs alone would let a derived kind pass.
    const struct {
        const char* word;
        std::function<bool(SceneObject*)> is;
    } cases[] = {
        {"boss", [](SceneObject* o) { return ObjectAs<Boss>(o) && ObjectAs<Person>(o); }},
        {"client", [](SceneObject* o) { return ObjectAs<Client>(o) && ObjectAs<Pickable>(o) && dynamic_cast<StatusSource*>(o); }},
        {"door", [](SceneObject* o) { return ObjectAs<Door>(o) && ObjectAs<Pickable>(o); }},
        {"engineer", [](SceneObject* o) { return ObjectAs<Engineer>(o) && ObjectAs<Person>(o); }},
        {"item", [](SceneObject* o) { return typeid(*o) == typeid(SceneObject); }},
        {"mini_bar", [](SceneObject* o) { return ObjectAs<MiniBar>(o) != nullptr; }},
        {"period_item", [](SceneObject* o) { return ObjectAs<PeriodItem>(o) && ObjectAs<Pickable>(o); }},
        {"pickable", [](SceneObject* o) { return typeid(*o) == typeid(Pickable); }},
        {"secretary", [](SceneObject* o) { return ObjectAs<Secretary>(o) && ObjectAs<Person>(o); }},
        {"shelving", [](SceneObject* o) { return ObjectAs<Shelving>(o) && ObjectAs<Pickable>(o); }},
        {"phone", [](SceneObject* o) { return ObjectAs<Phone>(o) && ObjectAs<Pickable>(o) && dynamic_cast<StatusSource*>(o); }},
        {"bin", [](SceneObject* o) { return ObjectAs<Bin>(o) && ObjectAs<Pickable>(o); }},
        {"worker", [](SceneObject* o) { return ObjectAs<Worker>(o) && !ObjectAs<Pickable>(o) && dynamic_cast<StatusSource*>(o); }},
        {"status_hp", [](SceneObject* o) { return ObjectAs<StatusHp>(o) != nullptr; }},
        {"status_bubble", [](SceneObject* o) { return ObjectAs<StatusBubble>(o) != nullptr; }},
        {"specialization", [](SceneObject* o) { return ObjectAs<Specialization>(o) && ObjectAs<Pickable>(o); }},
        {"item_bonus", [](SceneObject* o) { return ObjectAs<ItemBonus>(o) != nullptr; }},
    };
    int rows = 0;
    const ObjectFactory::Row* table = ObjectFactory::Rows(rows);
    // This must hold before the loop, which indexes the factory's table by the cases' count. A new
    // kind needs a row in both places and a new number here and at the end.
    ASSERT_EQ(rows, 17);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(cases[i].word);
        EXPECT_STREQ(table[i].classWord, cases[i].word);
        SceneObject* object = Make(std::string("<object class='") + cases[i].word + "' name='thing'/>");
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(cases[i].is(object));
        EXPECT_EQ(object->GetName(), "thing");
    }
    // All seventeen were given the name 'thing', so a repeated name neither replaces an object nor
    // stops a new one.
    EXPECT_EQ(world.Objects().size(), 17u);
}

TEST_F(OfficeDefinitionsTest, AnUnknownClassWordMakesNothing)
{
    // An object is bound to the name first, so that a failed definition of the same name can be
    // seen to leave the binding alone.
    SceneObject* boss = Make("<object class='item' name='boss'/>");
    // Class words must match exactly: another case, a plural, a trailing space and the empty word
    // are all refused. The part in the definition makes no difference, and the object count stays
    // at 1.
    for (const char* word : {"Item", "", "items", "boss "}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(Make(std::string("<object class='") + word + "' name='boss'><part name='a'/></object>"), nullptr);
        EXPECT_EQ(world.Objects().size(), 1u);
        EXPECT_EQ(world.named.boss, boss);
    }
    // A definition with no class attribute is treated like one with an unknown word.
    EXPECT_EQ(Make("<object name='boss'/>"), nullptr);
}

TEST_F(OfficeDefinitionsTest, NamedObjectsAreBoundWhateverTheirKindAndForgottenWithThem)
{
    // Binding goes by the name alone, so even a plain item becomes world.named.boss. Code that
    // needs the real kind has to cast with ObjectAs and expect null.
    SceneObject* plain = Make("<object class='item' name='boss'/>");
    EXPECT_EQ(world.named.boss, plain);
    EXPECT_EQ(ObjectAs<Boss>(world.named.boss), nullptr);
    SceneObject* boss = Make("<object class='boss' name='boss'/>");
    // The later object of a name takes the binding over from the earlier one, which goes on living
    // unbound.
    EXPECT_EQ(world.named.boss, boss);
    EXPECT_NE(ObjectAs<Boss>(world.named.boss), nullptr);
    // An object that goes must clear the pointer only if it is the one bound. Clearing by name
    // would lose the second boss here, while the first is being deleted.
    delete plain;
    EXPECT_EQ(world.named.boss, boss);
    delete boss;
    EXPECT_EQ(world.named.boss, nullptr);

    // These words pair by index with the pointers below, and the loop counts to a literal 13, so a
    // new named object must be added to both lists at the same place and to the count.
    const char* const names[] = {"boss", "secretary", "engineer", "phone", "mini_bar", "safe", "coffeemachine",
                                 "air_conditioner", "conference_place", "cupboard", "presentation_place",
                                 "stereo_system", "bonus"};
    NamedObjects& named = world.named;
    SceneObject** const pointers[] = {&named.boss,         &named.secretary,       &named.engineer, &named.phone,
                                      &named.miniBar,      &named.safe,            &named.coffeeMachine,
                                      &named.airConditioner, &named.conferencePlace, &named.cupboard,
                                      &named.presentationPlace, &named.stereoSystem, &named.bonus};
    for (int i = 0; i < 13; ++i) {
        SceneObject* object = Make(std::string("<object class='pickable' name='") + names[i] + "'/>");
        EXPECT_EQ(*pointers[i], object) << names[i];
    }
    Make("<object class='item' name='Boss'/>");
    DeleteAllObjects();
    for (SceneObject** pointer : pointers)
        EXPECT_EQ(*pointer, nullptr);
}

TEST_F(OfficeDefinitionsTest, ChildrenAreReadKindByKindBeforeTheObjectsOwnAttributes)
{
    // The children are mixed on purpose: points stand before and after parts, one select_block has
    // no pair item and one pick is empty. Each kind must still keep its own order, whatever stands
    // between.
    SceneObject* table = Make(
        "<object class='pickable' name='table01a' pos_x='150' pos_y='265' offs_x='2' orient='br' rgn='0 0 9 0 9 9'>"
        "<point owner='boss' direction='t' offs_x='200' offs_y='285'/>"
        "<part name='table'/>"
        "<select_block pair_item='table01a'/><select_block/><select_block pair_item='worker01a'/>"
        "<picks pick='paper'/><picks pick=''/>"
        "<point owner='secretary' offs_x='1'/>"
        "<part name='checkmark' offs_x='-3'/>"
        "</object>");
    ASSERT_EQ(table->GetParts().size(), 2u);
    EXPECT_EQ(table->GetParts()[0]->GetPartName(), "table");
    EXPECT_EQ(table->GetParts()[1]->GetPartName(), "checkmark");
    EXPECT_TRUE(table->GetParts()[1]->IsCheckmark());
    EXPECT_EQ(table->FindPart("checkmark", 0), table->GetParts()[1]);
    // The index counts among parts of the same name, so 1 is already past the only checkmark,
    // although the object has two parts.
    EXPECT_EQ(table->FindPart("checkmark", 1), nullptr);
    Zelk::Point point;
    std::string direction;
    ASSERT_TRUE(table->GetApproachPoint("boss", point, direction));
    EXPECT_EQ(point.mX, 200);
    EXPECT_EQ(point.mY, 285);
    EXPECT_EQ(direction, "t");
    ASSERT_TRUE(table->GetApproachPoint("secretary", point, direction));
    EXPECT_EQ(point.mX, 1);
    // The variable still holds "t" from the boss's point, so a point without a direction must
    // write an empty one and not leave the caller's string alone.
    EXPECT_EQ(direction, "");
    EXPECT_FALSE(table->GetApproachPoint("engineer", point, direction));
    EXPECT_EQ(table->GetPosition().mX, 150);
    EXPECT_EQ(table->GetOffset().mX, 2);
    EXPECT_EQ(table->GetOrientWord(), "br");

    // The worker is made after the table that names it, so the pair is a name until both exist,
    // and the table is activated only then.
    SceneObject* worker = Make("<object class='worker' name='worker01a'/>");
    table->SetActive(true);
    int count = 0;
    EXPECT_TRUE(table->GetPairItem(&count, nullptr));
    // With no place for an item, GetPairItem writes the number of pairs. It is 2 out of three
    // blocks, as the one without a name does not count.
    ASSERT_EQ(count, 2);
    SceneObject* item = nullptr;
    // With a place for the item, the same argument is an index from 0: the table itself is pair 0,
    // the worker pair 1, and 2 is refused as past the end.
    int index = 1;
    ASSERT_TRUE(table->GetPairItem(&index, &item));
    EXPECT_EQ(item, worker);
    index = 2;
    EXPECT_FALSE(table->GetPairItem(&index, &item));
}

TEST_F(OfficeDefinitionsTest, TheOfficeGivesItsTuningValuesAndFirstRecords)
{
    // The attribute is read under its odd spelling, cupboatd_reload_timeout, and the properly
    // spelled one beside it has no effect on the 12.25. Changing the spelling on one side only
    // would leave the value at 0.
    const std::string params =
        "<params patience_g_level='1.5' cupboatd_reload_timeout='12.25' secretary_move_speed='90' "
        "worker_alpha_blend_time='0.5' normal='700' expert='900' cupboard_reload_timeout='3'/>";
    // Several names appear twice with different values, and the first is the one kept throughout:
    // 10 and not 99 for the student, 7 and not 1 for w1, "mb" and not "t" for orientation b.
    XmlNode office = Parse(
        "<office>" + params +
        "<objects><object class='item' name='a'><part name='top'/></object><object class='nothing' name='b'/>"
        "<object class='item' name='c'/>"
        "</objects>"
        "<clients><client name='student' client_money_g='10' idle_stop_frame='4.5'/>"
        "<client name='student' client_money_g='99'/><client name='clerk' client_coffee_effect='2'/></clients>"
        "<workers><worker name='w1' worker_done_break_frame='7' idle_rastart_time_max='3'/>"
        "<worker name='w1' worker_done_break_frame='1'/></workers>"
        "<perses><pers name='boss' idle_stop_frame='3' idle_rastart_time_min='1' idle_rastart_time_max='2'>"
        "<orientations orientation='b' actual_orientation='mb' ofs_x='4' ofs_y='-2'/>"
        "<orientations orientation='b' actual_orientation='t'/><orientations orientation='tr'/></pers>"
        "<pers name='boss' idle_stop_frame='9'/></perses>"
        "<products><product name='0102' color='FF00E18E' six_letter_skin_color='ff5bc9a0'/>"
        "<product name='0102' color='FF000001'/><product name='0300' color='FFC2D1D1'/></products>"
        "</office>");
    LoadOfficeDefinitions(office);
    // The object of unknown class between the two good ones is passed over and reading goes on
    // behind it, so 'c' is still made.
    ASSERT_EQ(world.Objects().size(), 2u);
    EXPECT_EQ(world.Objects().back()->GetName(), "c");
    const LevelParams& p = world.levelParams;
    EXPECT_EQ(p.patience_g_level, 1.5f);
    EXPECT_EQ(p.cupboatd_reload_timeout, 12.25f);
    EXPECT_EQ(p.secretary_move_speed, 90.0f);
    EXPECT_EQ(p.worker_alpha_blend_time, 0.5f);
    // A value the params do not give stays at 0.
    EXPECT_EQ(p.service_timeout, 0.0f);
    // The goal and expert money come from level files only.
    EXPECT_EQ(p.normal, 0);
    EXPECT_EQ(p.expert, 0);

    // The size is asserted before the lookups because operator[] adds an empty record for a name
    // it does not find.
    ASSERT_EQ(world.clientParams.size(), 2u);
    EXPECT_EQ(world.clientParams["student"].client_money_g, 10.0f);
    EXPECT_EQ(world.clientParams["student"].idle_stop_frame, 4.5f);
    EXPECT_EQ(world.clientParams["clerk"].client_coffee_effect, 2.0f);
    EXPECT_EQ(world.workerParams["w1"].worker_done_break_frame, 7.0f);
    EXPECT_EQ(world.workerParams["w1"].idle_rastart_time_max, 3.0f);
    const PersParams& boss = world.persParams["boss"];
    EXPECT_EQ(boss.idle_stop_frame, 3);
    EXPECT_EQ(boss.idle_rastart_time_max, 2.0f);
    ASSERT_EQ(boss.orientations.size(), 2u);
    EXPECT_EQ(boss.orientations.at("b").actual_orientation, "mb");
    EXPECT_EQ(boss.orientations.at("b").ofs_y, -2);
    // An orientation without an actual one is still recorded, with an empty word, so finding the
    // entry does not mean there is something to replace it with.
    EXPECT_EQ(boss.orientations.at("tr").actual_orientation, "");

    // The desks' tints, as the effect callbacks find them in the office of a
    // part: a colour the record leaves out is no tint.
    EffectWorld* effects = GetEffectWorld();
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(world.Objects().front()->GetParts().size(), 1u);
    // The tint lookup starts from a part and not from the world, so the test needs an object with
    // at least one.
    ObjectPart* part = world.Objects().front()->GetParts()[0];
    const struct {
        const char* word;
        // Being found and having a tint are separate answers: "0300" is found although its
        // six-letter colour is 0, while "0101" is not found and both colours are 0. Colours are
        // read in either case of letters.
        bool found;
        uint32_t sixLetterSkin, otherSkins;
    } tints[] = {{"0102", true, 0xFF5BC9A0u, 0xFF00E18Eu}, {"0300", true, 0, 0xFFC2D1D1u}, {"0101", false, 0, 0}};
    for (const auto& row : tints) {
        // A new tint for each row keeps the zeros of a later row from being left-overs of an
        // earlier one.
        ProductTint tint;
        EXPECT_EQ(effects->FindProductTint(part, row.word, tint), row.found) << row.word;
        EXPECT_EQ(tint.sixLetterSkin, row.sixLetterSkin) << row.word;
        EXPECT_EQ(tint.otherSkins, row.otherSkins) << row.word;
    }
}

TEST_F(OfficeDefinitionsTest, EveryTuningValueIsReadByItsOwnName)
{
    // The order is that of the record's fields, not an alphabet, because the values are later
    // compared by position. A new value must go in at the same place here and in the record.
    const char* const names[] = {
        "patience_g_level", "patience_y_level", "patience_r_level", "patience_critical", "scandal_effect",
        "service_timeout", "coffeemachine_reload_timeout", "air_conditioner_timeout_min",
        "air_conditioner_timeout_max", "air_conditioner_effect", "stereo_system_effect", "ring_timeout",
        "ring_losses_money", "conference_reload_timeout", "presentation_reload_timeout", "presentation_timeout",
        "safe_reload_timeout", "cupboatd_reload_timeout", "disruption_effect", "stamina_g_level", "stamina_y_level",
        "stamina_r_level", "fear_time_period", "events_delay_timeout", "bubble_show_time", "hover_scale_factor",
        "blink_time", "blink_min_alpha", "blink_max_alpha", "engineer_move_speed", "boss_move_speed",
        "boss_move_speed_mod", "boss_move_speed_mod_timeout", "boss_conference_timeout", "boss_interaction_timeout",
        "boss_reproof_effect", "worker_money_immortality", "worker_conference_immortality",
        "worker_break_intent_timeout", "worker_break_duration_timeout", "worker_showtime_zzz",
        "worker_alpha_blend_time", "client_reminder_timeout", "client_alpha_blend_time", "secretary_move_speed"};
    ASSERT_EQ(sizeof(names) / sizeof(names[0]), 45u);
    std::string attributes;
    // Each name gets a number of its own, from 1 to 45, so two values read into each other's
    // fields would show, which equal numbers would hide.
    for (int i = 0; i < 45; ++i)
        attributes += std::string(names[i]) + "='" + std::to_string(i + 1) + "' ";
    LoadOfficeDefinitions(Parse("<office><params " + attributes + "/></office>"));
    // The record holds the values in this order, the goal and expert money
    // (untouched) before the last three.
    static_assert(sizeof(LevelParams) == 47 * 4, "45 floats and two int32");
    // The record is copied out as raw words to check the fields by position, which works because
    // it consists of 4-byte values only. The two integers land in slots 42 and 43 and are not
    // looked at as floats.
    float values[47];
    std::memcpy(values, &world.levelParams, sizeof values);
    // From index 42 on the slot is two further along, past the integers: name 42 is looked for in
    // slot 44 with the value 43, and the last, name 44, in slot 46.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(values[i < 42 ? i : i + 2], float(i + 1)) << names[i];
    EXPECT_EQ(world.levelParams.normal, 0);
    EXPECT_EQ(world.levelParams.expert, 0);
}

// Writes down which objects the level reached.
class Recording : public SceneObject {
public:
    using SceneObject::SceneObject;
    // The skin is noted first and the base class then does the real work, without which the checks
    // of skin and visibility below would fail. A node without a skin is noted as an empty string.
    void ApplyLevelState(const XmlNode& node) override
    {
        std::string skin;
        XmlGetAttrString(node, L"skin", skin);
        applied.push_back(skin);
        SceneObject::ApplyLevelState(node);
    }
    // There is one entry for each call, so comparing the whole list also proves that an object was
    // reached only once.
    std::vector<std::string> applied;
};

TEST_F(OfficeDefinitionsTest, ALevelFindsItsObjectsByNameAtAnyDepth)
{
    auto make = [this](const std::string& name) {
        // The name is put into a single-quoted attribute, where a bare apostrophe would end it.
        // Only the two quote characters are escaped, so names with & or < would need more.
        std::string escaped;
        for (char c : name)
            escaped += c == '"' ? std::string("&quot;") : c == '\'' ? std::string("&apos;") : std::string(1, c);
        // No class word makes a Recording, so it is made in the world directly and given its name
        // through Load.
        auto* object = world.Make<Recording>();
        object->Load(Parse("<object name='" + escaped + "'/>"));
        EXPECT_EQ(object->GetName(), name);
        return object;
    };
    Recording* nested = make("nested");
    Recording* quoted = make("say \"hi\"");
    Recording* apostrophe = make("o'clock");
    Recording* unnamed = make("other");
    Recording* twice = make("twice");
    Recording* outside = make("outside");
    // All start shown and active, so that being hidden afterwards is the level's doing and not the
    // state they were made in.
    for (Recording* object : {nested, quoted, apostrophe, unnamed, twice, outside}) {
        object->SetVisibleFlag(true);
        object->SetActive(true);
    }
    // 'outside' stands next to the objects blocks and not in one, 'nested' lies two elements
    // deeper, and 'twice' is named three times: beside others, inside itself and in a second
    // block. Only the first in document order is to be applied.
    XmlNode level = Parse("<level>"
                          "<object name='outside' skin='no'/>"
                          "<objects><group><deeper><object name='nested' skin='deep'/></deeper></group>"
                          "<object name='say &quot;hi&quot;' skin='q'/>"
                          "<object name=\"o'clock\" skin='a'/>"
                          "<object name='twice' skin='first'><object name='twice' skin='inner'/></object></objects>"
                          "<objects><object name='twice' skin='second'/></objects>"
                          "</level>");
    LoadLevelObjects(level);
    EXPECT_EQ(nested->applied, std::vector<std::string>{"deep"});
    EXPECT_EQ(quoted->applied, std::vector<std::string>{"q"});
    EXPECT_EQ(apostrophe->applied, std::vector<std::string>{"a"});
    EXPECT_EQ(twice->applied, std::vector<std::string>{"first"});
    EXPECT_TRUE(unnamed->applied.empty());
    // An object node outside the objects blocks counts as not there: nothing is applied, and the
    // object is hidden like the one the level never names.
    EXPECT_TRUE(outside->applied.empty());
    EXPECT_TRUE(nested->IsVisible());
    EXPECT_EQ(nested->GetSkin(), "deep");
    // Every object is first taken out of play by the level, and only those it names come back;
    // otherwise things from the level before would stay on screen.
    EXPECT_FALSE(unnamed->IsVisible());
    EXPECT_FALSE(unnamed->IsActive());
    EXPECT_FALSE(outside->IsVisible());
}

TEST_F(OfficeDefinitionsTest, ALevelSetsTheMoneyAndTheTimelines)
{
    LevelParams& p = world.levelParams;
    LoadLevelObjects(Parse("<level><params normal='500' expert='800'/></level>"));
    EXPECT_EQ(p.normal, 500);
    EXPECT_EQ(p.expert, 800);
    // Params that leave a value out keep the earlier one, so expert is still 800 from the call
    // before. These three loads build on each other and cannot be reordered.
    LoadLevelObjects(Parse("<level><params normal='600'/></level>"));
    EXPECT_EQ(p.normal, 600);
    EXPECT_EQ(p.expert, 800);
    LoadLevelObjects(Parse("<level/>"));
    // A level with no params at all is different from one that omits a value: both sums become -1,
    // so the old amounts do not carry over.
    EXPECT_EQ(p.normal, -1);
    EXPECT_EQ(p.expert, -1);

    LoadLevelObjects(Parse(
        "<level><events_queue><clients_timeline>"
        "<time_point time='1.5' event='student' vip='1'><orders><order name='0101'/><order name='0102'/></orders>"
        "</time_point><time_point time='3' event='clerk' window_event='window_morning'/>"
        "</clients_timeline><stereosystem_timeline><time_point time='40' event='break'/></stereosystem_timeline>"
        "<clients_timeline><time_point event='late'><orders><order name='0201'/></orders></time_point>"
        "</clients_timeline></events_queue></level>"));
    const LevelTimelines& t = world.levelTimelines;
    // The queue has two clients_timeline elements, and their points are joined in document order:
    // two from the first and one from the second make three, with 'late' at index 2.
    ASSERT_EQ(t.clients.size(), 3u);
    EXPECT_EQ(t.clients[0].time, 1.5f);
    EXPECT_EQ(t.clients[0].event, "student");
    EXPECT_EQ(t.clients[0].vip, 1);
    EXPECT_EQ(t.clients[0].orders, (std::vector<std::string>{"0101", "0102"}));
    EXPECT_EQ(t.clients[1].window_event, "window_morning");
    EXPECT_TRUE(t.clients[1].orders.empty());
    // A point without a time gets 0 and keeps its place in the list, so the points are not sorted
    // by time.
    EXPECT_EQ(t.clients[2].time, 0.0f);
    EXPECT_EQ(t.clients[2].orders, std::vector<std::string>{"0201"});
    EXPECT_TRUE(t.airConditioner.empty());
    ASSERT_EQ(t.stereoSystem.size(), 1u);
    EXPECT_EQ(t.stereoSystem[0].event, "break");

    // The next level starts from empty timelines.
    world.levelTimelines.clientsWorking = t.clients;
    LoadLevelObjects(Parse("<level/>"));
    EXPECT_TRUE(t.clients.empty());
    EXPECT_TRUE(t.clientsWorking.empty());
    EXPECT_TRUE(t.stereoSystem.empty());
}

// Before its day a level holds the pictures the day may show: of each
// object it names, in each skin it gives it (a change's old one and new), in
// any orientation, and a walker's carried items; of its clients, the kinds
// it brings. An object it leaves out, a skin no object takes and a kind it
// does not bring are not read for it; the next level lets go of them.
TEST_F(OfficeDefinitionsTest, ALevelHoldsThePicturesItsDayMayShowAndNoOthers)
{
    using worldtest::Animation;
    // Red has pictures for two orientations, and both must be held though the level names no
    // orientation. Blue is wanted only as the old skin, and green is in the file but in no level
    // entry.
    WriteAnm("desk", Animation("deskredbidle", "cycle", 10, 2, "images\\red_b.png") +
                         Animation("deskredtridle", "cycle", 10, 2, "images\\red_tr.png") +
                         Animation("deskbluebidle", "cycle", 10, 2, "images\\blue.png") +
                         Animation("deskgreenbidle", "cycle", 10, 2, "images\\green.png"));
    WriteAnm("lamp", Animation("lampbidle", "cycle", 10, 2, "images\\lamp.png"));
    // The client's object has no skin in the level, so which of these two is held depends on the
    // list given to HoldPictures, which names only 'lady'.
    WriteAnm("client", Animation("clientladybidle", "cycle", 10, 2, "images\\lady.png") +
                           Animation("clientvipbidle", "cycle", 10, 2, "images\\vip.png"));
    WriteAnm("secretary", Animation("secretaryw1bidle", "cycle", 10, 2, "images\\w1.png") +
                              Animation("secretaryw2bidle", "cycle", 10, 2, "images\\w2.png"));
    // The carried item's record has no skin from the level in its name, yet its picture is held
    // because the secretary who has the part is in the level.
    WriteAnm("held_items", Animation("held_itemsb0101", "cycle", 1, 1, "images\\held.png"));
    Make("<object class='item' name='desk'><part name='desk'/></object>");
    Make("<object class='item' name='lamp'><part name='lamp'/></object>");
    Make("<object class='client' name='client01'><part name='client'/></object>");
    Make("<object class='secretary' name='secretary'><part name='secretary'/><part name='held_items'/></object>");
    LoadLevelObjects(Parse("<level><objects><object name='desk' skin='red' old_skin='blue'/>"
                           "<object name='client01'/><object name='secretary' skin='w1'/></objects></level>"));
    // The level's objects are loaded and activated before pictures are held, so that HoldPictures
    // can go by what is in play.
    ActivateVisibleObjects();
    world.HoldPictures({"lady"});
    // Six of the ten pictures remain, listed by name and each once. Left out are green, the lamp,
    // 'vip' and 'w2': a skin not given, an object not named, a kind not brought and another skin
    // not given.
    EXPECT_EQ(world.HeldPictureNames(),
              (std::vector<std::string>{"images\\blue.png", "images\\held.png", "images\\lady.png", "images\\red_b.png",
                                        "images\\red_tr.png", "images\\w1.png"}));

    // The reset alone must let go of all of them, without a new level being loaded first.
    ResetAllObjects();
    EXPECT_TRUE(world.HeldPictureNames().empty());
}

} // namespace
