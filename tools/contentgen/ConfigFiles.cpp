/*
 * Builds the game's XML files as element trees: the resource manifest, the texts, the office
 * settings, the career levels and the survival levels. The number tables have two uses:
 * BuildOfficeFile writes them out, while OfficeParam and WorkerLookValue hand the same values to
 * the tool's own calculations, so the balance model reckons with what the file says. Records and
 * attributes come out in the order of their tables. Goal and expert money come from the tutorial
 * figures below level 3 and from the designed day after that.
 */
#include "ConfigFiles.h"

#include "ClientKinds.h"
#include "LevelDesigner.h"
#include "OfficeModel.h"
#include "ProductKinds.h"
#include "SurvivalFiles.h"
#include "Tables.h"
#include "XmlRead.h"
#include "game/world/ProductTints.h"

namespace contentgen {

XmlElement BuildManifest()
{
    XmlElement root("ResourceManifest");
    XmlElement& init = root.Add("Resources");
    init.Set("id", "Init");
    init.Add("Font").Set("id", "FONT_ARIAL10").Set("path", "!sys:Arial").Set("size", 10);
    init.Add("Font").Set("id", "FONT_ARIAL8").Set("path", "!sys:Arial").Set("size", 8).Set("bold", 1);
    init.Add("Font").Set("id", "FONT_ARIAL6").Set("path", "fonts\\tiny.txt").Set("tags", "outline");
    // FONT_DEFAULT points to FONT_ARIAL10 by its id, so renaming that font means changing this
    // line too.
    init.Add("Font").Set("id", "FONT_DEFAULT").Set("path", "!ref:FONT_ARIAL10");
    init.Add("SetDefaults").Set("path", "images\\office\\").Set("idprefix", "GFX_");
    init.Add("Image").Set("id", "GAME_GROUND").Set("path", "ground");
    return root;
}

XmlElement BuildLocFile(const TextTable& texts)
{
    XmlElement root("root");
    for (const auto& text : texts.All())
        root.Add("loc").Set("id", text.first).Set("text", text.second);
    return root;
}

namespace {

// The tuning parameters in the order the office loader declares them.
const std::pair<const char*, double> kParams[] = {
    {"patience_g_level", 60}, {"patience_y_level", 30}, {"patience_r_level", 15}, {"patience_critical", 5},
    {"scandal_effect", 3}, {"service_timeout", 45}, {"coffeemachine_reload_timeout", 12},
    {"air_conditioner_timeout_min", 35}, {"air_conditioner_timeout_max", 70}, {"air_conditioner_effect", 2.0},
    {"stereo_system_effect", 0.6}, {"ring_timeout", 15}, {"ring_losses_money", 40},
    {"conference_reload_timeout", 40}, {"presentation_reload_timeout", 35}, {"presentation_timeout", 4},
    {"safe_reload_timeout", 20}, {"cupboatd_reload_timeout", 30}, {"disruption_effect", 8},
    {"stamina_g_level", 60}, {"stamina_y_level", 30}, {"stamina_r_level", 12}, {"fear_time_period", 5},
    {"events_delay_timeout", 3}, {"bubble_show_time", 2}, {"hover_scale_factor", 1.05}, {"blink_time", 0.5},
    {"blink_min_alpha", 0.3}, {"blink_max_alpha", 1.0}, {"engineer_move_speed", 170}, {"boss_move_speed", 220},
    {"boss_move_speed_mod", 1.5}, {"boss_move_speed_mod_timeout", 10}, {"boss_conference_timeout", 4},
    {"boss_interaction_timeout", 1}, {"boss_reproof_effect", 25}, {"worker_money_immortality", 12},
    {"worker_conference_immortality", 10}, {"worker_break_intent_timeout", 6},
    {"worker_break_duration_timeout", 10}, {"worker_showtime_zzz", 1.5}, {"worker_alpha_blend_time", 0.5},
    {"client_reminder_timeout", 20}, {"client_alpha_blend_time", 0.5}, {"secretary_move_speed", 190}};

// The numbers are tied to kWorkerAttributes by position alone. A row with too few of them still
// compiles and ends in zeros, so a new attribute needs a number in each row.
struct WorkerType {
    const char* name;
    double values[16];
};
// Index 2 is worker_work_time_g, so the rows below give it as 4, 3, 5 and 4 for w1 to w4.
const char* const kWorkerAttributes[16] = {
    "worker_stamina_up_speed", "worker_stamina_down_speed", "worker_work_time_g", "worker_work_time_y",
    "worker_work_time_r", "worker_disruption_timeout", "worker_conference_effect", "worker_bonus_effect",
    "worker_break_high", "worker_break_low", "worker_disruption_start_timeout",
    "worker_disruption_period_timeout", "worker_done_break_frame", "idle_stop_frame", "idle_rastart_time_min",
    "idle_rastart_time_max"};
// w2 and w3 are opposites: w2 has the shortest work times (3, 4.5 and 7) and the highest stamina
// down speed, 4.5; w3 has the longest (5, 7 and 10) and the lowest, 2. Changing one side alone
// shifts that balance.
const WorkerType kWorkers[] = {
    {"w1", {2.5, 3.0, 4, 6, 9, 6, 40, 30, 80, 50, 4, 6, 3, 0, 3, 6}},
    {"w2", {2.0, 4.5, 3, 4.5, 7, 5, 35, 30, 70, 45, 3, 5, 3, 0, 2, 5}},
    {"w3", {3.0, 2.0, 5, 7, 10, 8, 45, 25, 90, 60, 5, 8, 3, 0, 3, 7}},
    {"w4", {2.5, 3.0, 4, 6, 9, 5, 40, 35, 45, 25, 3, 5, 3, 0, 2, 4}}};

struct Orientation {
    const char* key;
    const char* actual;
    int x;
    int y;
};
// The keys bl, l and tl name an actual orientation other than their own: mbr, mr and mtr. They
// still have their own x offsets, -26 or -34 where br, r and tr have 6 or 14.
const Orientation kOrientations[] = {{"b", "b", -14, -58},  {"br", "br", 6, -58},  {"r", "r", 14, -60},
                                     {"bl", "mbr", -26, -58}, {"l", "mr", -34, -60}, {"t", "t", -14, -66},
                                     {"tr", "tr", 6, -64},  {"tl", "mtr", -26, -64}};

// One record per worker look: its name, then its numbers under
// the attribute names in declaration order.
template <typename Type, size_t TypeCount, size_t Count>
void AddTypeRecords(XmlElement& list, const char* element, const Type (&types)[TypeCount],
                    const char* const (&attributes)[Count])
{
    for (const Type& type : types) {
        XmlElement& record = list.Add(element);
        record.Set("name", type.name);
        // Count is taken from the attribute array, so the type's values must hold at least that
        // many numbers.
        for (size_t i = 0; i < Count; ++i)
            record.SetFloat(attributes[i], type.values[i]);
    }
}

// The attribute's number of the named type, or 0.
template <typename Type, size_t TypeCount, size_t Count>
double TypeValue(const Type (&types)[TypeCount], const char* const (&attributes)[Count], const std::string& name,
                 const std::string& attribute)
{
    // Names are compared exactly, case included. For w2 and worker_work_time_g the search ends in
    // the second row at index 2 and gives 3.
    for (const Type& type : types)
        if (name == type.name)
            for (size_t i = 0; i < Count; ++i)
                if (attribute == attributes[i])
                    return type.values[i];
    return 0;
}

} // namespace

// The name must be spelled just as in the table, odd spellings included, because a miss gives 0
// without any report. For boss_move_speed that would be worst, since the balance model divides by
// it.
double OfficeParam(const std::string& name)
{
    for (const auto& param : kParams)
        if (name == param.first)
            return param.second;
    return 0;
}

double WorkerLookValue(const std::string& look, const std::string& attribute)
{
    return TypeValue(kWorkers, kWorkerAttributes, look, attribute);
}

const std::vector<std::string>& SoundNamesPlayed()
{
    // Built on the first call and kept, so the returned reference stays good while the program
    // runs.
    static const std::vector<std::string> names = {
        "button_hover", "button_click", "briefing_show", "good_debriefing_show", "bad_debriefing_show", "click",
        "goal", "expert", "wake_up", "boss_take_money", "client_spawn", "client_ready", "client_positiv",
        "client_negativ", "client_scandal", "hp_up_coffee", "hp_up_presentation", "coffeemashine",
        "conditioner_broke", "make_trash", "boss_give_money", "take_paper", "worker_finish", "boss_conference",
        "boss_steps", "phone_ring", "worker_snore"};
    return names;
}

const std::vector<std::string>& MusicNamesPlayed()
{
    static const std::vector<std::string> names = {"main_menu", "level"};
    return names;
}

XmlElement BuildOfficeFile(const std::vector<SoundEntry>& sounds)
{
    // Music and effects may come mixed in the list, but the file keeps them in two sections; both
    // are filled in one pass and moved into the root afterwards.
    XmlElement music("music");
    XmlElement effects("sounds");
    for (const SoundEntry& sound : sounds) {
        if (sound.music)
            music.Add("stream").Set("name", sound.name).Set("path", sound.file);
        else
            effects.Add("sound").Set("name", sound.name).Set("group", sound.group).Set("path", sound.file).SetBool("loop", sound.loop);
    }
    XmlElement root("office");
    root.Add(std::move(music));
    root.Add(std::move(effects));
    // Here and below, each reference is finished with before its parent gets another child. Keep
    // to that order, since a new sibling could move the elements if they are stored side by side.
    XmlElement& params = root.Add("params");
    for (const auto& param : kParams)
        params.SetFloat(param.first, param.second);
    root.Add("objects");
    XmlElement& clients = root.Add("clients");
    for (const ClientKind& kind : ClientKinds()) {
        XmlElement& record = clients.Add("client");
        record.Set("name", kind.name);
        // The names come from the game's own field table and the values follow its order, so a
        // field inserted there shifts the numbers of each kind.
        for (size_t i = 0; i < kClientParamCount; ++i)
            record.SetFloat(Narrow(kClientParamFields[i].name), kind.values[i]);
    }
    XmlElement& products = root.Add("products");
    // A product carries two colours, one for the six-letter skin and one for the other skins.
    for (const ProductKind& kind : ProductKinds())
        products.Add("product")
            .Set("name", kind.word)
            .SetColour(Narrow(kProductColor), kind.deskTint.otherSkins)
            .SetColour(Narrow(kProductSixLetterSkinColor), kind.deskTint.sixLetterSkin);
    AddTypeRecords(root.Add("workers"), "worker", kWorkers, kWorkerAttributes);
    XmlElement& perses = root.Add("perses");
    for (const char* name : {"boss:man", "boss:woman", "secretary"}) {
        XmlElement& pers = perses.Add("pers");
        pers.Set("name", name).Set("idle_stop_frame", 0).Set("idle_rastart_time_min", 2).Set("idle_rastart_time_max", 5);
        for (const Orientation& o : kOrientations)
            pers.Add("orientations").Set("orientation", o.key).Set("actual_orientation", o.actual).Set("ofs_x", o.x).Set("ofs_y", o.y);
    }
    root.Add("graphs");
    root.Add("system").Set("z_order_id", 1);
    XmlElement& bonus = root.Add("bonus_config");
    bonus.Set("rush_timeout", 4);
    const int stages[3][2] = {{3, 10}, {5, 20}, {8, 40}};
    // Writes rush_1 for action 3 with bonus 10, rush_2 for 5 with 20 and rush_3 for 8 with 40; the
    // ids count from 1 although k starts at 0.
    for (int k = 0; k < 3; ++k)
        bonus.Add("bonus_stages").Set("action", stages[k][0]).Set("bonus", stages[k][1]).Set("loc_str", "rush_" + std::to_string(k + 1));
    return root;
}

// GoalShare's first line begins at day 3, so the levels before it take their money from the
// tutorial instead.
int LevelGoal(int level) { return level < 3 ? TutorialGoal(level) : DesignDay(level).goal; }

int LevelExpert(int level) { return level < 3 ? TutorialExpert(level) : DesignDay(level).expert; }

XmlElement BuildLevelFile(int level)
{
    const std::string n = std::to_string(level);
    XmlElement root("level");
    // These are text ids, not the texts themselves: level 7 gives lvl7_brief, lvl7_bad, lvl7_good
    // and lvl7_perfect.
    root.Set("briefing", "lvl" + n + "_brief").Set("debriefing_bad", "lvl" + n + "_bad");
    root.Set("debriefing_good", "lvl" + n + "_good").Set("debriefing_perfect", "lvl" + n + "_perfect");
    // From level 3 on, the two calls each ask DesignDay anew, so goal and expert belong together
    // only as long as it gives the same day for the same level.
    root.Add("params").Set("normal", LevelGoal(level)).Set("expert", LevelExpert(level));
    AddLevelOffice(level, root);
    return root;
}

XmlElement BuildSurvivalFile(int level)
{
    XmlElement root("level");
    // The objects are those of level 1 whatever the survival level; the level number counts only
    // in the money limits of the stages.
    AddLevelObjects(1, root);
    // Stages by money: student and clerk at first, then the lady with two
    // orders and an extra desk on offer, then walnut desks and the day's
    // light; the survival level number makes every stage dearer.
    // Every client type orders from the "desk" template.
    auto type = [](const char* name, float min, float max, float weight, float multi) {
        // The last field ties the client to the order_template of the same name further down, so
        // the two must be renamed together.
        return SurvivalClient{name, false, min, max, weight, 0, multi, "desk"};
    };
    XmlElement& list = root.Add("stages");
    AddSurvivalStage(list, 0, false, false, "window_morning",
                     {type("student", 3, 5, 3, 0.1f), type("clerk", 3, 6, 1, 0.2f)});
    // The limits grow in proportion to the level: 150 and 400 on level 1, 450 and 1200 on level 3.
    // The first stage starts at 0 on each level.
    AddSurvivalStage(list, 150 * level, true, false, nullptr,
                     {type("student", 3, 4, 2, 0.2f), type("clerk", 2.5f, 5, 2, 0.3f), type("lady", 4, 7, 1, 0.6f)});
    // The student drops out here, and the clerk's max has come down from 6 to 5 and now to 4.
    AddSurvivalStage(list, 400 * level, false, true, "window_day",
                     {type("clerk", 2.5f, 4, 2, 0.3f), type("lady", 3, 6, 2, 0.6f)});
    root.Add("upgrade_add_list").Set("name", "extra_desk").Add("object_list").Set("name", "plant03").Set("anim", "idle");
    XmlElement& walnut = root.Add("upgrade_skin_list").Set("name", "walnut_tables");
    for (const char* table : {"table02a", "table04a"})
        walnut.Add("object_list").Set("name", table).Set("skin", "plain");
    XmlElement& desk = root.Add("order_template").Set("template", "desk");
    XmlElement& first = desk.Add("order_list").SetFloat("probability", 1);
    // The probabilities in a list need not add up to 1: 0101 stands at 2 against 1 for 0102. Both
    // are one-stage orders by their second digit, as OrderSeconds reads it.
    first.Add("orders").SetFloat("probability", 2).Set("order", "0101");
    first.Add("orders").SetFloat("probability", 1).Set("order", "0102");
    // The second list holds the same two orders at equal probability, so it favours neither.
    XmlElement& second = desk.Add("order_list").SetFloat("probability", 1);
    second.Add("orders").SetFloat("probability", 1).Set("order", "0102");
    second.Add("orders").SetFloat("probability", 1).Set("order", "0101");
    return root;
}

} // namespace contentgen
