/*
 * Holds the generated game data to the names and ids these tests expect the game to ask for. The
 * suite writes the generated folder to a temporary place once and registers its archives. The
 * tests then load the XML configuration files through the game's own loader, gather attribute
 * values or count nodes by XPath, and compare the result with lists spelled out here or taken from
 * the generator's tables. The tests share that folder and archive layer and only read from them,
 * so they do not depend on each other's order.
 */
#include "GeneratedData.h"

#include "Tables.h"
#include "Validator.h"
#include "game/core/PakInterface.h"
#include "game/core/XmlFunctions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace contentgentest;

// Widens char by char without decoding, so it suits only ASCII text such as the element and effect
// names put into XPath here.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The format must take exactly one int, since it is chosen at run time: "hint_%02d" with 3 gives
// "hint_03". A result longer than 95 characters would be cut off by snprintf, not overflow the
// buffer.
std::string Format(const char* format, int value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The generated folder, read through the game's archive layer and XML
// functions.
class ContentContract : public ::testing::Test {
protected:
    // Runs once for the whole suite. Both pointers are set before the first assertion, so the
    // teardown can delete them even when an archive fails to register. A failed ASSERT returns at
    // once and leaves the remaining archives unregistered.
    static void SetUpTestSuite()
    {
        sDir = new testsupport::TempDir();
        WriteFolder(Generated(), false, *sDir);
        sPak = new PakInterface();
        for (const char* archive : {"loc.pak", "data.pak", "mod.pak"})
            ASSERT_TRUE(sPak->AddPakFile(*sDir / archive));
    }
    // Releases in the reverse order of creation: the archive layer goes before the folder that
    // holds its archives.
    static void TearDownTestSuite()
    {
        delete sPak;
        delete sDir;
    }

    // Uses EXPECT because ASSERT works only in functions returning void. After a failed load the
    // test is marked failed but goes on with whatever the document holds, so further failures may
    // follow from the first one.
    static XmlDocument Load(const std::string& name)
    {
        XmlDocument document;
        EXPECT_TRUE(XmlCreateDocument(document));
        EXPECT_TRUE(XmlLoadFile(name, document)) << name;
        return document;
    }

    // Gathers the attribute's distinct values over the nodes the XPath selects. Duplicates
    // collapse into one entry and nodes whose attribute cannot be read add nothing, so the result
    // answers whether a value is present, not how often.
    static std::set<std::string> Values(const XmlDocument& document, const std::wstring& xpath, const wchar_t* attribute)
    {
        struct Context {
            const wchar_t* attribute;
            std::set<std::string>* out;
        };
        std::set<std::string> values;
        Context context{attribute, &values};
        // The callback captures nothing and gets the attribute name and the output set through the
        // first context pointer. Both live on this function's stack, which is enough because the
        // set is complete when the call returns.
        XmlForEachNode(
            document.Node(), xpath,
            [](const XmlNode& node, void* c1, void*) {
                auto* ctx = static_cast<Context*>(c1);
                std::string value;
                if (XmlGetAttrString(node, ctx->attribute, value))
                    ctx->out->insert(value);
                return true;
            },
            &context, nullptr);
        return values;
    }

    static testsupport::TempDir* sDir;
    static PakInterface* sPak;
};

testsupport::TempDir* ContentContract::sDir = nullptr;
PakInterface* ContentContract::sPak = nullptr;

// The children each screen looks up by name, as paths below its layout.
TEST_F(ContentContract, EveryLayoutHasTheChildrenItsScreenLooksUp)
{
    // A path such as "profile_dlg/profile" means a direct child of a direct child, not a
    // descendant at any depth. The order of the entries matters: the loops below add numbered
    // children to a layout by its position in this list.
    std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
        {"global_bkg", {"logo"}},
        {"main_menu",
         {"main_menu_dlg/career", "main_menu_dlg/survival", "main_menu_dlg/hiscores", "main_menu_dlg/options",
          "main_menu_dlg/help", "main_menu_dlg/quit", "profile_dlg/profile", "profile_dlg/profile_text1",
          "profile_dlg/profile_text2", "boss1", "boss2", "select_profile/list", "select_profile/list/scroll/up",
          "select_profile/list/scroll/down", "select_profile/list/scroll/slider", "select_profile/create",
          "select_profile/select", "select_profile/delete", "create_profile/entername_text", "create_profile/bossman_btn",
          "create_profile/bosswoman_btn", "create_profile/check_bossman", "create_profile/check_bosswoman",
          "create_profile/cancel", "create_profile/create", "nameplate"}},
        {"career", {"boss_icon", "info", "mark", "restart", "back", "start"}},
        {"survival", {"boss_icon", "text", "back", "start"}},
        {"options",
         {"sndvol_slider/back", "sndvol_slider/bar", "sndvol_slider/thumb", "musvol_slider/back", "musvol_slider/bar",
          "musvol_slider/thumb", "mute_checkbox", "fullscreen_checkbox", "cancel", "apply"}},
        {"help", {"prev_btn", "next_btn", "close"}},
        {"hiscores", {"career_scores", "survival_scores", "prev_btn", "next_btn", "close"}},
        {"load_screen", {"spinner", "text", "tip"}},
        {"splash", {"page_studio", "page_version", "page_title"}},
        {"hud",
         {"bg_hud", "money_text", "bar", "goal", "goal_value", "expert", "expert_value", "day", "hud_clock", "menu",
          "survival_lives/life1", "survival_lives/life2", "survival_lives/life3", "upgrade_back", "upgrade_btn",
          "goal_dialog/banner", "expert_dialog/banner"}},
        {"briefing", {"title", "boss", "briefing_text", "goals", "context_help", "callendar_mark", "newflash", "continue"}},
        {"debriefing",
         {"boss", "bosspanel", "moneypanel", "result_text", "debriefing_text", "continue", "goal_value", "expert_value",
          "calendar", "score", "score_ghost", "calendar_mark", "replay", "survival_replay", "survival_leave"}},
        {"escape_menu", {"resume", "restart", "settings", "help", "quit"}},
        {"upgrade", {"description_text", "sel_upgrade_text", "upgrade"}},
        {"comix", {"comix2/prev_btn"}},
        {"dialogbox_2button", {"icon", "text1", "text2", "btn_yes", "btn_no"}},
    };
    // Position 9 is "hud", counting from 0. The reference stays valid because the outer vector
    // does not grow after this point; only the inner lists do.
    auto& hud = layouts[9].second;
    for (int n = 1; n <= 17; ++n)
        hud.push_back(Format("tutorial%d", n));
    // Position 2 is "career" and, further down, position 3 is "survival". The month names differ
    // between them: career has "month1_pic", survival has "month_pic1".
    auto& career = layouts[2].second;
    for (int level = 1; level <= 60; ++level)
        career.push_back(Format("career_day%d", level));
    for (int m = 1; m <= 3; ++m) {
        career.push_back(Format("month%d_pic", m));
        career.push_back(Format("month%d_text", m));
        layouts[3].second.push_back(Format("month_pic%d", m));
        layouts[3].second.push_back(Format("month_check%d", m));
    }
    // Position 5 is "help": four pages with two children each add eight paths, from "page1/pic" to
    // "page4/text".
    for (int k = 1; k <= 4; ++k)
        for (const char* child : {"/pic", "/text"})
            layouts[5].second.push_back(Format("page%d", k) + child);
    // Position 6 is "hiscores". Its lines count from 0, so the ten rows are "line0" to "line9",
    // unlike the other numbered children here, which start at 1. Two pages of ten lines with four
    // children add 80 paths.
    for (const char* page : {"career_scores", "survival_scores"})
        for (int i = 0; i < 10; ++i)
            for (const char* child : {"/back", "/rank", "/text1", "/text2"})
                layouts[6].second.push_back(std::string(page) + Format("/line%d", i) + child);
    // Position 13 is "upgrade". "pic1/pic" is a child called "pic" inside the option's own element
    // "pic1".
    for (int k = 1; k <= 3; ++k)
        for (const char* child : {"/pic", "/text", "/check"})
            layouts[13].second.push_back(Format("pic%d", k) + child);
    // Position 14 is "comix". Every page needs its caption, text and button, while "prev_btn" is
    // asked only of "comix2", in the list above.
    for (int k = 1; k <= 5; ++k)
        for (const char* child : {"/caption", "/text1", "/btn"})
            layouts[14].second.push_back(Format("comix%d", k) + child);

    const XmlDocument ui = Load("cfg\\ui.xml");
    // A reminder for the positions used above: adding or removing a layout changes this count, and
    // the indices must then be checked again. Reordering the entries does not show here.
    ASSERT_EQ(layouts.size(), 16u);
    for (const auto& layout : layouts) {
        const std::wstring top = L"root/element[@name='" + Wide(layout.first) + L"']";
        // Exactly one match is required, so a layout defined twice fails just as a missing one
        // does.
        EXPECT_EQ(XmlCountNodes(ui.Node(), top), 1) << layout.first;
        for (const std::string& path : layout.second) {
            std::wstring xpath = top;
            size_t start = 0;
            // Turns each part of the path into one XPath step. For "survival_lives/life1" under
            // "hud" the slash is at 14, so the first step is "survival_lives"; start becomes 15,
            // no further slash is found, and "life1" is added as the last step before the loop
            // ends.
            while (start <= path.size()) {
                const size_t slash = path.find('/', start);
                const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                xpath += L"/element[@name='" + Wide(name) + L"']";
                if (slash == std::string::npos)
                    break;
                start = slash + 1;
            }
            // Counts over the whole path, so a duplicate parent that has the same child is caught
            // as well as a duplicate child.
            EXPECT_EQ(XmlCountNodes(ui.Node(), xpath), 1) << layout.first << "/" << path;
        }
    }
}

// Screens find some children by a part of their name: that part appears in
// no other child of the same parent.
TEST_F(ContentContract, NamesScannedBySubstringAppearOnlyWhereMeant)
{
    // An empty pattern, as for "scores", asks only that some child contains the part; the shape of
    // the matching names is then not checked.
    const struct {
        const char* parent;
        const char* part;
        const char* pattern;  // what every match looks like: a prefix followed by digits (and "_digits")
    } scans[] = {{"hud", "tutorial", "tutorial"},          {"help", "page", "page"},
                 {"hiscores", "scores", ""},                {"upgrade", "pic", "pic"},
                 {"main_menu", "boss", "boss"},             {"career", "career_day", "career_day"},
                 {"career", "episode", "episode"},          {"survival", "month_pic", "month_pic"},
                 {"survival", "month_check", "month_check"}};
    const XmlDocument ui = Load("cfg\\ui.xml");
    for (const auto& scan : scans) {
        // The XPath ends in a single "/element", so only direct children of the layout are
        // compared; deeper ones may contain the part freely.
        const std::set<std::string> names =
            Values(ui, L"root/element[@name='" + Wide(scan.parent) + L"']/element", L"name");
        int matches = 0;
        for (const std::string& name : names) {
            if (name.find(scan.part) == std::string::npos)
                continue;
            ++matches;
            if (*scan.pattern) {
                // With the pattern "tutorial", "tutorial12" leaves "12" and passes, while
                // "tutorial_box" leaves "_box" and fails on its letters. A name that has the part
                // elsewhere, such as "old_tutorial3", is kept whole and fails too.
                const std::string rest = name.substr(0, std::string(scan.pattern).size()) == scan.pattern
                                             ? name.substr(std::string(scan.pattern).size())
                                             : name;
                EXPECT_EQ(rest.find_first_not_of("0123456789_"), std::string::npos)
                    << scan.parent << ": " << name << " would be caught by the scan for " << scan.part;
            }
        }
        // Without this, a scan whose part matches no child at all would pass with nothing checked.
        EXPECT_GT(matches, 0) << scan.parent << " " << scan.part;
    }
}

// Checks one direction only: an id in the list must be registered, but a registered id that is not
// listed is no failure. The image behind an id is not looked at.
TEST_F(ContentContract, EveryTextureIdTheCodeFormsIsRegistered)
{
    std::vector<std::string> ids = {"hud_goal", "hud_expert", "bar", "bar_ex", "fx_goal_star_small",
                                    "fx_goal_star_big", "fx_work_smoke"};
    for (int k = 0; k <= 12; ++k)
        ids.push_back(Format("hud_clock%d", k));
    // The ids join a prefix, the skin and sometimes a suffix, giving for example "db06_bossman",
    // "db07_bosswoman_goal" and "comix3_man". Both skins need the full set.
    for (const char* skin : {"man", "woman"}) {
        for (const char* prefix : {"db06_boss", "mn01_boss", "mn04_boss"})
            ids.push_back(std::string(prefix) + skin);
        for (const char* kind : {"_expert", "_goal", "_failure"})
            ids.push_back(std::string("db07_boss") + skin + kind);
        for (int k = 1; k <= 5; ++k)
            ids.push_back(Format("comix%d_", k) + skin);
    }
    for (int k = 1; k <= 3; ++k) {
        ids.push_back(Format("brief_calendar%d", k));
        ids.push_back(Format("db07_calendar%d", k));
    }
    // Only these ten levels need a briefing picture of their own.
    for (int level : {5, 6, 7, 10, 12, 16, 21, 24, 26, 41})
        ids.push_back(Format("brief_l%d", level));
    for (const char* day : {"work", "normal", "expert", "weekend"})
        ids.push_back(std::string("mn04_calendar_day_") + day);
    for (const char* kind : {"expert", "goal", "failure"}) {
        ids.push_back(std::string("db07_bosspanel_") + kind);
        ids.push_back(std::string("db07_moneypanel_") + kind);
    }
    for (const char* kind : {"restlvl", "exitmenu", "delcareer", "quit", "delprof"})
        ids.push_back(std::string("db01_icon_") + kind);
    // The same "db08_" id is needed twice for an upgrade option: as a texture here and as a text
    // in the next test. A new option in the generator's table is therefore checked in both places.
    for (const std::string& option : contentgen::UpgradeOptions())
        ids.push_back("db08_" + option);

    // The temporary document lives until the end of this statement, and Values returns copied
    // strings, so the set may outlive it.
    const std::set<std::string> registered = Values(Load("cfg\\ui.xml"), L"root/texture", L"id");
    for (const std::string& id : ids)
        EXPECT_TRUE(registered.count(id)) << id;
}

TEST_F(ContentContract, EveryTextIdTheCodeFormsHasAText)
{
    std::vector<std::string> ids = {"app_title", "db07_expert", "db07_goal", "db07_failure", "db07_infinity_expert",
                                    "db07_infinity_goal", "db07_infinity_failure", "debreif_endlessp",
                                    "debreif_endlessg", "debreif_endlessb", "hint_close", "cx_next", "cx_start",
                                    "cx_menu", "cx_back"};
    // These numbers are padded to two digits, "record_career_name_01" to "record_career_name_10",
    // whereas the level ids below are not: "lvl1_brief", not "lvl01_brief".
    for (int i = 1; i <= 10; ++i)
        for (const char* family : {"record_survival_name_%02d", "record_survival_value_%02d", "record_career_name_%02d",
                                   "record_career_value_%02d"})
            ids.push_back(Format(family, i));
    for (const char* kind : {"restlvl", "exitmenu", "delcareer", "quit", "delprof"})
        for (const char* family : {"db01_text1_", "db01_text2_", "db01_btnyes_", "db01_btnno_"})
            ids.push_back(std::string(family) + kind);
    for (int level = 1; level <= 60; ++level) {
        for (const char* family : {"lvl%d_brief", "lvl%d_bad", "lvl%d_good", "lvl%d_perfect", "cal_day_%d"})
            ids.push_back(Format(family, level));
    }
    for (const std::string& option : contentgen::UpgradeOptions())
        ids.push_back("db08_" + option);
    // As many hints as the "tutorial1" to "tutorial17" children asked of the hud, but numbered
    // with two digits: "tutorial3" stands beside "hint_03".
    for (int k = 1; k <= 17; ++k)
        ids.push_back(Format("hint_%02d", k));
    for (int k = 1; k <= 31; ++k)
        ids.push_back(Format("cal_num_%d", k));
    for (int k = 1; k <= 7; ++k)
        ids.push_back(Format("weekday_%d", k));
    for (int k = 1; k <= 3; ++k) {
        ids.push_back(Format("month_name_%d", k));
        ids.push_back(Format("rush_%d", k));
    }
    for (int k = 1; k <= 5; ++k)
        ids.push_back(Format("cx%d_text", k));

    const XmlDocument loc = Load("cfg\\loc.xml");
    // The XPath drops entries whose text is empty or missing, so an id that exists without any
    // text counts as absent.
    const std::set<std::string> present = Values(loc, L"root/loc[string-length(@text) > 0]", L"id");
    for (const std::string& id : ids)
        EXPECT_TRUE(present.count(id)) << id;
    // Comparing whole sets also fails if the title were listed twice with different texts.
    const std::set<std::string> title = Values(loc, L"root/loc[@id='app_title']", L"text");
    EXPECT_EQ(title, std::set<std::string>{"Quillmore"});
}

TEST_F(ContentContract, EffectsBindOnlyExportedNamesAndEveryUiEffectAnswersShowAndHide)
{
    const XmlDocument effects = Load("cfg\\effect.xml");
    const std::vector<std::string>& exported = contentgen::ExportedCallbackNames();
    // The count is pinned so that a change to the export table is noticed here and in the next
    // test.
    ASSERT_EQ(exported.size(), 49u);
    const std::set<std::string> known(exported.begin(), exported.end());
    // An effect can name a callback in two ways: in a control's "function" attribute, or in the
    // "timer_id" attribute of a message whose command is "call". Both must be gathered, or a
    // misspelt name in one of them would go unnoticed.
    std::set<std::string> bound = Values(effects, L"//control", L"function");
    for (const std::string& name : Values(effects, L"//message[@command='call']", L"timer_id"))
        bound.insert(name);
    for (const std::string& name : bound)
        EXPECT_TRUE(known.count(name)) << name;
    // Takes effects from elements at any depth of the layouts, not only from the top ones.
    const std::set<std::string> used = Values(Load("cfg\\ui.xml"), L"//element[@effect]", L"effect");
    // Guards the loop below, which would check nothing if no element named an effect.
    EXPECT_FALSE(used.empty());
    for (const std::string& effect : used) {
        // The effect must be defined under the name the element uses. An unknown effect yields no
        // messages, so it fails both counts below; several messages of one kind are allowed.
        const std::wstring messages = L"/effects/effect[@name='" + Wide(effect) + L"']/messages/message";
        EXPECT_GT(XmlCountNodes(effects.Node(), messages + L"[@name='onshow']"), 0) << effect;
        EXPECT_GT(XmlCountNodes(effects.Node(), messages + L"[@name='onhide']"), 0) << effect;
    }
}

// Every one of the 49 callbacks the game exports is bound by some effect, as
// a control's function or a message's call.
TEST_F(ContentContract, All49CallbacksAreUsed)
{
    const XmlDocument effects = Load("cfg\\effect.xml");
    std::set<std::string> bound = Values(effects, L"//control", L"function");
    for (const std::string& name : Values(effects, L"//message[@command='call']", L"timer_id"))
        bound.insert(name);
    const std::vector<std::string>& exported = contentgen::ExportedCallbackNames();
    ASSERT_EQ(exported.size(), 49u);
    // The opposite direction to the test before: there a bound name must be exported, here an
    // exported name must be bound. Together they require the two sets to be equal.
    for (const std::string& name : exported)
        EXPECT_TRUE(bound.count(name)) << name << " is bound by no effect";
}

// Requires 0 < normal < expert on each of the 60 levels; equal goals fail.
TEST_F(ContentContract, EveryLevelGivesItsExpertMoney)
{
    for (int level = 1; level <= 60; ++level) {
        const XmlDocument document = Load(Format("cfg\\l%d.xml", level));
        // Starting at -1 keeps a value that was never filled in from passing: normal must be above
        // 0 and expert above normal.
        int expert = -1;
        int normal = -1;
        const XmlNode params = document.Node().SelectSingle(L"//params");
        // A level without a params node ends the whole test, since there is nothing to read from.
        // The checks after it only record a failure, so the remaining levels are still examined.
        ASSERT_FALSE(params.IsEmpty()) << level;
        EXPECT_TRUE(XmlGetAttrInt(params, L"expert", expert)) << level;
        EXPECT_TRUE(XmlGetAttrInt(params, L"normal", normal)) << level;
        EXPECT_GT(expert, normal) << level;
        EXPECT_GT(normal, 0) << level;
    }
}

TEST_F(ContentContract, TheOfficeNamesEverySoundAndTrackThePlayerHears)
{
    // The skip leaves the test at once, so with an empty sound table neither the sounds nor the
    // music streams are checked.
    if (contentgen::SoundTable().empty())
        GTEST_SKIP() << "the sounds are still placeholders";
    const XmlDocument office = Load("cfg\\office.xml");
    const std::set<std::string> sounds = Values(office, L"/office/sounds/sound", L"name");
    for (const char* name :
         {"button_hover", "button_click", "briefing_show", "good_debriefing_show", "bad_debriefing_show", "click", "goal",
          "expert", "wake_up", "boss_take_money", "client_spawn", "client_ready", "client_positiv", "client_negativ",
          "client_scandal", "hp_up_coffee", "hp_up_presentation", "coffeemashine", "conditioner_broke", "make_trash",
          "boss_give_money", "take_paper", "worker_finish", "boss_conference", "boss_steps", "phone_ring",
          "worker_snore"})
        EXPECT_TRUE(sounds.count(name)) << name;
    // Unlike the sounds, where further names are allowed, the music streams must be exactly these
    // two.
    EXPECT_EQ(Values(office, L"/office/music/stream", L"name"), (std::set<std::string>{"level", "main_menu"}));
}

} // namespace
