/*
 * Tests the content validator by building small data sets in memory, changing one thing and
 * matching the findings that come back by file, id and message. SmallSet keeps its XML as text
 * fragments in members, and Build() joins them into a DataSet; so a case edits the members first,
 * and whatever has no member is added to the finished DataSet before Validate runs. Some tests
 * skip Validate and hand made-up input straight to a single rule, such as CheckProductsApart or
 * CheckResultWords. Others run it over the fixture office and the generated data, which have to
 * pass without a finding.
 */
#include "ClientKindRules.h"
#include "DataSet.h"
#include "FileFormRules.h"
#include "GeneratedData.h"
#include "assets/ImageFiles.h"
#include "Generator.h"
#include "ProductRules.h"
#include "ResultWordsRule.h"
#include "SplashRule.h"
#include "XmlRead.h"
#include "framework/base/StringUtil.h"
#include "Validator.h"
#include "XmlWriter.h"
#include "assets/ArtKit.h"
#include "assets/Assets.h"
#include "synth/SoundFiles.h"
#include "tools/makeanm/AnmText.h"
#include "tools/makeanm/AnmWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using contentgen::DataSet;
using contentgen::Finding;

// Changes the first occurrence and leaves later ones as they are, so from has to be long enough to
// hit the intended place. It must return void because ASSERT_NE leaves through a bare return.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Stops a case from passing or failing on unchanged data after a fragment was reworded. The
    // assertion leaves this helper but not its caller: the test is marked failed and the case
    // still runs on the unedited set.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// An animation file from makeanm's text.
std::vector<uint8_t> Anm(const std::string& text)
{
    // Both steps share one error string, which is printed with whichever step fails.
    makeanm::AnmFile file;
    std::string error;
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because this function returns a value and ASSERT's bare return would
    // not compile here. After a failure the caller still gets whatever bytes hold, and the test is
    // already marked failed.
    EXPECT_TRUE(makeanm::ParseAnmText(text, file, error)) << error;
    EXPECT_TRUE(makeanm::WriteAnm(file, bytes, error)) << error;
    return bytes;
}

// Takes the characters as they are, with no terminating NUL and no UTF-16 mark. The cases use it
// for contents that only pretend to be a picture or a sound, such as a PNG signature followed by
// the word garbage.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Puts the little-endian byte order mark FF FE before the text, which the validator demands of the
// XML files. The letters "ab" become FF FE 61 00 62 00. The font descriptions go through
// Utf8ToUtf16LE alone and so carry no mark.
std::vector<uint8_t> Utf16Xml(const std::string& text)
{
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = contentgen::Utf8ToUtf16LE(text);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// A small data set that obeys every rule of the files: one text, one effect,
// one texture, a layout with a button, an edit field and a list.
struct SmallSet {
    // The box's button shows the text "ok", so a case that replaces the whole string has to keep
    // that id. Several cases insert further texts by searching for the start of the "ok" entry,
    // which therefore has to keep its spelling.
    std::string loc = "<root><loc id=\"title\" text=\"Title\"/><loc id=\"ok\" text=\"OK\"/></root>";
    // The string has to end with the closing effects tag, as Build() inserts the office's effects
    // before it. One case cuts out the onhide message as exactly 56 characters counted from its
    // opening bracket, so a change to that element's wording has to change the count as well.
    std::string effect =
        "<effects><effect name=\"fade\"><timers>"
        "<timer name=\"show\" type=\"usual\" ftime=\"0.2\" direction=\"forward\">"
        "<control id=\"0\" starttime=\"0\" endtime=\"0\" function=\"DlgShow\" type=\"point\" active=\"true\"/></timer>"
        "<timer name=\"hide\" type=\"usual\" ftime=\"0.2\" direction=\"forward\">"
        "<control id=\"0\" starttime=\"0.2\" endtime=\"0.2\" function=\"DlgHide\" type=\"point\" active=\"true\"/></timer>"
        "</timers><messages>"
        "<message name=\"onshow\" command=\"start\" timer_id=\"show\"/>"
        "<message name=\"onhide\" command=\"start\" timer_id=\"hide\"/>"
        "</messages></effect></effects>";
    // The id "panel" is what the box's normal picture refers to, and the path has to equal the
    // name under which Build() adds the panel's bytes. The cases that break either link expect the
    // finding under the id "panel".
    std::string textureLine = "<texture id=\"panel\" file=\"images\\ui\\panel.png\"/>";
    // The button's text colour as AARRGGBB, eight hexadecimal digits. FFFFFF, with its alpha left
    // out, is refused.
    std::string colour = "FFFFFFFF";
    // Pasted into an attribute as it stands, so special characters must be escaped here. A case
    // gives o&quot;k and gets a finding whose id is the parsed name, o"k.
    std::string buttonName = "ok";
    // The edit field needs more than its normal layer: the case that leaves out stroke and shadow
    // is refused under box/name. Their alpha is 00, so in the passing set they are present without
    // being visible.
    std::string editLayers =
        "<textattr id=\"normal\" color=\"FFF4F1E8\" font=\"sys\"/><textattr id=\"stroke\" color=\"00000000\" font=\"sys\"/>"
        "<textattr id=\"shadow\" color=\"00000000\" font=\"sys\"/>";
    // The effect bound to the dialog "box". It has to be one that effect.xml defines; "zoom" is
    // not, and the finding then names the box and not the effect.
    std::string effectName = "fade";
    // Wide enough for the 13 characters the field takes in its font.
    std::string editWidth = "180";
    // Exactly as large as the 100 x 100 box that shows it from u 0, v 0. A picture only 4 pixels
    // wide leaves the box's region reaching past it, which is one of the cases.
    std::vector<uint8_t> panel = contentgen::EncodePng(contentgen::Picture(100, 100, 0xFF2B3A55));
    // Files beside the layouts: pictures of every kind the game reads, a
    // sound, a font with its picture; a case may replace any of them.
    std::map<std::string, std::vector<uint8_t>> media = {
        {"images\\ui\\photo.jpg", contentgen::EncodeJpeg(contentgen::Picture(8, 8, 0xFF806040))},
        {"images\\ui\\help.jp2", contentgen::EncodeJp2(contentgen::Picture(8, 8, 0xFF806040))},
        {"images\\ui\\icon.gif", contentgen::EncodeGif(contentgen::Picture(8, 8, 0xFF806040))},
        {"images\\ui\\mark.tga", contentgen::EncodeTga(contentgen::Picture(8, 8, 0xFF806040))},
        {"sounds\\click.wav", contentgen::EncodeWave(contentgen::Pcm(1, 0.05))},
        {"fonts\\tiny.txt", contentgen::Utf8ToUtf16LE("Define Chars (\"a\");\nCreateLayer MAIN;\n"
                                                       "LayerSetImage MAIN 'tiny.png';\nLayerSetImageMap MAIN Chars Rects;\n")},
        {"fonts\\tiny.png", contentgen::EncodePng(contentgen::Picture(8, 8, 0xFFFFFFFF))},
    };
    // More registry entries and layouts under "root".
    std::string extraRegistry;
    // Follows the box inside the root element, so these layouts are its siblings and are drawn
    // after it. HudWithHint5 assigns this member while WithLayout appends to it, so a case using
    // both has to call HudWithHint5 first.
    std::string extraLayouts;
    // A part's animations (makeanm's text) over an 8 x 4 picture; odd values
    // on top of the text, when set, are written as given.
    std::string anm = "animation images\\anm\\p.png pidle 4 cycle 4\n"
                      "frame 0 0 4 4 0 -4\n"
                      "frame 4 0 4 4 0 -4\n"
                      "animation images\\anm\\p.png pidle_long 4 once 8\n"
                      "frame 0 0 4 4 0 -4\n"
                      "frame 4 0 4 4 0 -4\n"
                      "animation images\\anm\\p.png pstill 4 cycle 0\n"
                      "frame 0 0 4 4 0 -4\n";
    // Called by Build() on the parsed animations, before they are written. It makes files the text
    // cannot express, such as a name of 64 bytes without a NUL, an empty name, or a count of 4
    // over three records.
    std::function<void(makeanm::AnmFile&)> oddAnm;
    // A small office: anchor, window, phone, a shelf, three workers, a desk,
    // a door; the boss's graph reaches the desk only through the levels'
    // edge. Day 1 and a survival file of two stages use it.
    std::string effects =
        "<effect name=\"add_fx\"><timers><timer name=\"add\" type=\"usual\" ftime=\"1.0\" direction=\"forward\">"
        "<control id=\"0\" starttime=\"0\" endtime=\"1.0\" function=\"UpgradeEffectBlink\" type=\"range\" active=\"true\"/>"
        "</timer></timers><messages><message name=\"add_object\" command=\"start\" timer_id=\"add\"/></messages></effect>";
    // Each base line is given by three points from left to right, and two of them must not cross.
    // The anchor's lies at y 45 across the whole width and the window's at 150; a case lifts the
    // window's left end to 30, so that its line falls from 30 to 150 and cuts 45. The boss's
    // approach points stand 20 pixels below the base lines of the shelf and the desk: 152 and 172,
    // 265 and 285.
    std::string office =
        "<object class=\"item\" name=\"anchor\"><part name=\"anchor\" order0_x=\"0\" order0_y=\"45\" order1_x=\"400\""
        " order1_y=\"45\" order2_x=\"799\" order2_y=\"45\"/></object>"
        "<object class=\"item\" name=\"window\"><part name=\"window\" order0_x=\"20\" order0_y=\"150\" order1_x=\"75\""
        " order1_y=\"150\" order2_x=\"130\" order2_y=\"150\"/><part name=\"window_day\" parent_z=\"window:window\"/></object>"
        "<object class=\"item\" name=\"phone\"><part name=\"phone\" parent_z=\"window:window\"/></object>"
        "<object class=\"shelving\" name=\"shelving01\" thing=\"paper\" effect=\"add_fx\"><part name=\"shelving\""
        " order0_x=\"150\" order0_y=\"152\" order1_x=\"175\" order1_y=\"152\" order2_x=\"200\" order2_y=\"152\"/>"
        "<point owner=\"boss\" direction=\"t\" offs_x=\"175\" offs_y=\"172\"/></object>"
        "<object class=\"worker\" name=\"worker01a\"/><object class=\"worker\" name=\"worker02a\" effect=\"add_fx\"/>"
        "<object class=\"worker\" name=\"worker03a\"/>"
        "<object class=\"pickable\" name=\"table01a\"><part name=\"table\" order0_x=\"250\" order0_y=\"265\""
        " order1_x=\"300\" order1_y=\"265\" order2_x=\"350\" order2_y=\"265\"/>"
        "<point owner=\"boss\" direction=\"t\" offs_x=\"300\" offs_y=\"285\"/></object>"
        "<object class=\"boss\" name=\"boss\"/><object class=\"engineer\" name=\"engineer\"/>"
        "<object class=\"door\" name=\"door03\" type=\"manual\"><target object=\"engineer\"/></object>";
    // An edge may end at a point of the graph or at an object, as the one from "aisle" to
    // shelving01 does. The desk table01a is left out on purpose: the way to it comes from the
    // level's own graph.
    std::string bossGraph =
        "<graph name=\"boss\"><points><point name=\"boss_home\" x=\"400\" y=\"500\"/><point name=\"aisle\" x=\"175\""
        " y=\"300\"/></points><edges><edge p1=\"boss_home\" p2=\"aisle\"/><edge p1=\"aisle\" p2=\"shelving01\"/></edges></graph>";
    // Adds the edge that makes the desk reachable, and is put into day 1, the survival file and
    // the days made by Day(). Pointing it at the shelf instead leaves table01a without a way from
    // boss_home, which is what one case does.
    std::string dayGraph = "<graphs><graph name=\"boss\"><edges><edge p1=\"aisle\" p2=\"table01a\"/></edges></graph></graphs>";
    // Shared by day 1, the survival file and the career days built from it, so an edit here
    // reaches all of them. worker01a turns paper into 0101 and worker03a turns it into 0102; paper
    // comes from shelving01, so without that shelf neither product can be made.
    std::string levelObjects =
        "<object name=\"window\" anim=\"idle\"/><object name=\"phone\"/>"
        "<object name=\"shelving01\" skin=\"paper\" anim=\"idle\"/><object name=\"table01a\" skin=\"plain\" anim=\"idle\"/>"
        "<object name=\"worker01a\" skin=\"w3\" transform_from=\"paper\" transform_to=\"0101\"/>"
        "<object name=\"worker03a\" skin=\"w4\" transform_from=\"paper\" transform_to=\"0102\"/>";
    // The order 0201 takes two desks: worker01a makes 0101 from paper and worker02a carries it on
    // to 0201. The second client is a VIP with a window event, so this day needs both the phone
    // and the window among its objects; findings call that client "time_point 9.5".
    std::string day =
        "<time_point time=\"1\" event=\"student\" vip=\"0\"><orders><order name=\"0101\"/></orders></time_point>"
        "<time_point time=\"9.5\" event=\"vip\" vip=\"1\" window_event=\"window_morning\">"
        "<orders><order name=\"0201\"/><order name=\"0102\"/></orders></time_point>";
    // The worker of the second stage as a career day has it, present from the start, so that 0201
    // can be ordered at once.
    std::string stageWorker = "<object name=\"worker02a\" skin=\"w1\" transform_from=\"0100\" transform_to=\"0200\"/>";
    // The same worker with stop="true": the survival file names it, but it does not count as
    // present until a stage or an upgrade brings it. That is why the template "two_step" is
    // refused when stage 1 uses it.
    std::string survivalWorker =
        "<object name=\"worker02a\" skin=\"w1\" transform_from=\"0100\" transform_to=\"0200\" stop=\"true\"/>";
    // The clients come at least 9 seconds apart. A case on scandals lowers this to 5 by searching
    // for the attribute, so its spelling and value matter there.
    std::string firstStage =
        "<stage money=\"0\"><clients name=\"student\" vip=\"0\" client_time_spawn_min=\"9\" client_time_spawn_max=\"13\""
        " probability_spawn=\"3\" probability_ext_order=\"0\" probability_multi_order=\"0.05\" order_template=\"easy\"/></stage>";
    // Its threshold of 200 has to lie above the first stage's 0. It brings worker02a before its
    // clients order 0201 and 0202, and its VIPs and window event need the phone and the window of
    // levelObjects.
    std::string secondStage =
        "<stage money=\"200\" window_event=\"window_morning\"><object name=\"worker02a\"/>"
        "<clients name=\"vip\" vip=\"1\" client_time_spawn_min=\"20\" client_time_spawn_max=\"30\" probability_spawn=\"0.5\""
        " probability_ext_order=\"0\" probability_multi_order=\"0\" order_template=\"two_step\"/></stage>";
    // Each template has two order lists, and the second must offer more than one word. In "easy"
    // it offers 0101 and 0102; a case turns that 0102 into 0101, and the finding says the list can
    // run out.
    std::string templates =
        "<order_template template=\"easy\"><order_list probability=\"1\"><orders probability=\"1\" order=\"0101\"/>"
        "</order_list><order_list probability=\"1\"><orders probability=\"2\" order=\"0101\"/>"
        "<orders probability=\"1\" order=\"0102\"/></order_list></order_template>"
        "<order_template template=\"two_step\"><order_list probability=\"1\"><orders probability=\"1\" order=\"0102\"/>"
        "</order_list><order_list probability=\"1\"><orders probability=\"1\" order=\"0201\"/>"
        "<orders probability=\"1\" order=\"0202\"/></order_list></order_template>";
    // The upgrade brings the same worker as the second stage. Whatever a stage or an upgrade
    // brings has to have an effect that blinks it in on the message add_object, here add_fx;
    // worker01a has no effect, so naming it instead is refused.
    std::string upgrades = "<upgrade_add_list name=\"coffee\"><object_list name=\"worker02a\"/></upgrade_add_list>";
    // office.xml's tuning values, client types and the desks' tints of the
    // products its workers make.
    std::string params = "<params/>";
    // Empty in the passing set. The scandal case fills it with a patience speed for the kind
    // "student".
    std::string clientTypes;
    // Lists what the three workers make, by their transform_to: 0101, 0102 and 0200. A product
    // missing here is reported at the level and worker that make it, while a colour that is absent
    // or malformed is reported at office.xml and the product.
    std::string products = "<products><product name=\"0101\" color=\"FFF13131\" six_letter_skin_color=\"FFDA7C7C\"/>"
                           "<product name=\"0102\" color=\"FF00E18E\" six_letter_skin_color=\"FF5BC9A0\"/>"
                           "<product name=\"0200\" color=\"FFC2D1D1\" six_letter_skin_color=\"FFC3C7D0\"/></products>";
    // Career days after the first, by number: what each file holds inside
    // "level". Day 3 keeps day 2's goal and brings a new object.
    std::map<int, std::string> laterDays = {
        {2, "<params normal=\"30\" expert=\"40\"/>"},
        {3, "<params normal=\"30\" expert=\"40\"/><objects><object name=\"window\" anim=\"idle\" old_skin=\"none\"/>"
            "</objects>"}};
    // A career day's file of the small office whose clients want the orders
    // given, one client's words to an entry ("0101 0201").
    std::string Day(const std::vector<std::string>& clients) const
    {
        // Gathers one time_point for each client, 10 seconds apart: the first at 0, the third at
        // 20. The share of clients with several orders follows from the entries: six of them with
        // one holding two words is 1 of 6, the 17 % that the case for day 41 expects.
        std::string timeline;
        for (size_t i = 0; i < clients.size(); ++i) {
            timeline += "<time_point time=\"" + std::to_string(i * 10) + "\" event=\"student\" vip=\"0\"><orders>";
            // A word has 4 characters and one space after it, hence the step of 5: "0101 0201"
            // gives the words at 0 and 5 and stops at 10, past its length of 9. Two spaces between
            // words would shift the later ones.
            for (size_t at = 0; at < clients[i].size(); at += 5)
                timeline += "<order name=\"" + clients[i].substr(at, 4) + "\"/>";
            timeline += "</orders></time_point>";
        }
        // Returns what stands inside "level", without that tag, because Build() wraps the entries
        // of laterDays itself. All three workers are present, so 0101, 0102 and 0201 can be made.
        return "<params normal=\"50\" expert=\"60\"/><objects>" + levelObjects + stageWorker +
               "</objects><events_queue><clients_timeline>" + timeline + "</clients_timeline></events_queue>" + dayGraph;
    }

    // The HUD with only the teaching hint 5 (a 260 x 110 box at x, y), its
    // children given.
    void HudWithHint5(int x, int y, const std::string& children = std::string())
    {
        // Replaces layouts set before. The HUD starts at 0,0, so x and y given for the hint are
        // also its place on the screen, and can be compared directly with the click regions of the
        // office's objects.
        extraLayouts = "<element type=\"quordialog\" name=\"hud\" x=\"0\" y=\"0\" width=\"800\" height=\"600\">"
                       "<element type=\"quortutorial\" name=\"tutorial5\" x=\"" + std::to_string(x) + "\" y=\"" +
                       std::to_string(y) + "\" width=\"260\" height=\"110\">" + children + "</element></element>";
    }

    // Day 1 with the red desk (table04a, its worker making 0101 on paper)
    // and hint 5 below it showing the text hint_05.
    void RedDeskWithHint5(const std::string& text)
    {
        // The click region runs from 510,175 to 610,265. The object and its worker go into
        // office.xml here and into the levels below; a level naming an object the office lacks
        // would be a finding of its own.
        office += "<object class=\"pickable\" name=\"table04a\" rgn=\"510 175 610 175 610 265 510 265\"/>"
                  "<object class=\"worker\" name=\"worker04a\"/>";
        // Appended to levelObjects, so the survival file gets the desk as well as day 1.
        levelObjects += "<object name=\"table04a\" skin=\"plain\" anim=\"idle\"/>"
                        "<object name=\"worker04a\" skin=\"w2\" transform_from=\"paper\" transform_to=\"0101\"/>";
        // The texts given try the search for the colour word: one has no "red", one has it only
        // inside "ordered", and one names the red desk but a purple one too.
        Replace(loc, "<loc id=\"ok\"", "<loc id=\"hint_05\" text=\"" + text + "\"/><loc id=\"ok\"");
        // The box starts at y 268, 3 pixels below the desk's region, and spans x 480 to 740, so it
        // covers nothing of the desk and has it as its nearest one.
        HudWithHint5(480, 268, "<element type=\"quortext\" name=\"text\" x=\"14\" y=\"10\" width=\"232\""
                               " height=\"64\" label=\"hint_05\"/>");
    }

    // Days 2 and 3 with day 1's objects: early days that keep its office.
    void KeepDayOne()
    {
        // Copies levelObjects as it is now, so a case has to change levelObjects before this call.
        // Changes meant for one day alone are made in laterDays afterwards, since this call
        // overwrites both days.
        laterDays[2] = "<params normal=\"30\" expert=\"40\"/><objects>" + levelObjects + "</objects>";
        // Days 2 and 3 start out identical, goals included. A day may repeat the goal of the day
        // before, so what a case then changes in day 3 is the difference that gets reported.
        laterDays[3] = laterDays[2];
    }

    // Leaves the members as they are, so one set can be built repeatedly with the same result. The
    // files go in under the game's own names with backslashes, which are also the names the
    // findings show.
    DataSet Build() const
    {
        // Registry lines come first, then the box with its button and edit field, then the extra
        // layouts. The fragments are pasted without escaping, so a case can add attributes or
        // whole elements, but has to keep the XML well-formed itself.
        const std::string ui =
            "<root>" + textureLine + extraRegistry +
            "<font name=\"sys\" type=\"System\" face=\"Arial\" size=\"12\"/>"
            "<element type=\"quordialog\" name=\"box\" x=\"0\" y=\"0\" width=\"100\" height=\"100\" effect=\"" + effectName + "\">"
            "<texture id=\"normal\" texture=\"panel\" u=\"0\" v=\"0\"/>"
            "<element type=\"quorbutton\" name=\"" + buttonName + "\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" label=\"ok\">"
            "<textattr id=\"normal\" color=\"" + colour + "\" font=\"sys\"/></element>"
            "<element type=\"quoredit\" name=\"name\" x=\"0\" y=\"0\" width=\"" + editWidth + "\" height=\"10\" hilite_color=\"A04A90E2\">" +
            editLayers + "</element>"
            "</element>" + extraLayouts + "</root>";
        DataSet data;
        data.Add("cfg\\loc.xml", Utf16Xml(loc));
        std::string effectFile = effect;
        // Finds the last closing tag and puts the office's effects in front of it, so both groups
        // end up in the one root element. rfind has to succeed: with npos, insert would throw
        // out_of_range.
        effectFile.insert(effectFile.rfind("</effects>"), effects);
        data.Add("cfg\\effect.xml", Utf16Xml(effectFile));
        data.Add("cfg\\ui.xml", Utf16Xml(ui));
        // The boss's points come from this file and the levels add edges to them. The products
        // follow the client types, which are nothing at all in the passing set.
        data.Add("cfg\\office.xml", Utf16Xml("<office><music/><sounds/>" + params + "<objects>" + office + "</objects>" +
                                             clientTypes + products + "<graphs>" + bossGraph + "</graphs></office>"));
        // Day 1 always comes from day, levelObjects and stageWorker. Its goals of 1 and 2 are low,
        // so the 30 and 40 of day 2 do not fall below them.
        data.Add("cfg\\l1.xml", Utf16Xml("<level><params normal=\"1\" expert=\"2\"/><objects>" + levelObjects + stageWorker +
                                         "</objects><events_queue><clients_timeline>" + day +
                                         "</clients_timeline></events_queue>" + dayGraph + "</level>"));
        // The survival file has stages where a day has a queue of events, and takes survivalWorker
        // instead of stageWorker. The objects and the graph's edge are the same as day 1's.
        data.Add("cfg\\endless1.xml", Utf16Xml("<level><params normal=\"0\" expert=\"0\"/><objects>" + levelObjects +
                                               survivalWorker + "</objects><stages>" + firstStage + secondStage +
                                               "</stages>" + templates + upgrades + dayGraph + "</level>"));
        // The key becomes the file's number, so laterDays[41] is written as cfg\l41.xml. Days
        // between need not exist; the cases for days 41 and 45 leave a gap after day 3.
        for (const auto& day : laterDays)
            data.Add("cfg\\l" + std::to_string(day.first) + ".xml", Utf16Xml("<level>" + day.second + "</level>"));
        data.Add("properties\\resources.xml", Utf16Xml("<ResourceManifest/>"));
        data.Add("images\\ui\\panel.png", panel);
        for (const auto& file : media)
            data.Add(file.first, file.second);
        // The two frames of 4 x 4 at 0,0 and 4,0 fill this 8 x 4 picture exactly. A frame moved to
        // 5,0 would end at 9 and is refused.
        data.Add("images\\anm\\p.png", contentgen::EncodePng(contentgen::Picture(8, 4, 0xFF3A6EA5)));
        makeanm::AnmFile file;
        std::string error;
        std::vector<uint8_t> bytes;
        // An EXPECT, as in Anm(), because Build() returns a value. The text has to parse even for
        // odd files; the odd values are set on the parsed result.
        EXPECT_TRUE(makeanm::ParseAnmText(anm, file, error)) << error;
        if (oddAnm)
            oddAnm(file);
        // With oddAnm set the file goes through WriteOddAnm, which writes the values as given.
        // Without it the usual writer is used, the one Anm() calls too.
        EXPECT_TRUE(oddAnm ? makeanm::WriteOddAnm(file, bytes, error) : makeanm::WriteAnm(file, bytes, error)) << error;
        data.Add("anm\\p.anm", bytes);
        return data;
    }
};

// One finding to a line, in the order the validator gave them. Besides filling failure messages it
// is compared as a whole in TheSmallSetPasses, so the order of the findings and the newline after
// the last one count there.
std::string Describe(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings)
        text += finding.Text() + "\n";
    return text;
}

// A small set with one more layout (and registry lines) for a presentation
// rule's case.
void WithLayout(SmallSet& s, const std::string& registry, const std::string& layout)
{
    // Both parts are appended, so calls add up and what a case set earlier stays. Like the other
    // changes it has to come before Build().
    s.extraRegistry += registry;
    s.extraLayouts += layout;
}

// A profile list of 100 x 80 whose rows' text starts at left (hexadecimal,
// as the layouts give it; none when empty), its check mark shown from (u, 0)
// to the far corner of the plain picture of pictureWidth x pictureHeight
// that the texture "mark" names.
void WithProfileList(SmallSet& s, const std::string& left, int u, int pictureWidth, int pictureHeight)
{
    // The check mark runs from u to the picture's far corner. With u 10 in a picture of 200 x 20
    // that is 190 x 20, too wide for the list's 100; with u 0 in one of 22 x 22 it fits, but
    // covers the start of rows whose text begins at 8.
    WithLayout(s, "<texture id=\"mark\" file=\"images\\ui\\mark.png\"/>",
               "<element type=\"quordialog\" name=\"profiles\" x=\"0\" y=\"0\" width=\"300\" height=\"200\">"
               "<element type=\"quorlist\" name=\"list\" x=\"0\" y=\"0\" width=\"100\" height=\"80\"" +
                   (left.empty() ? std::string() : " left=\"" + left + "\"") +
                   "><texture id=\"check\" texture=\"mark\" u=\"" + std::to_string(u) +
                   "\" v=\"0\"/></element></element>");
    // Assigned through the map, so a second call would replace the picture instead of adding one.
    s.media["images\\ui\\mark.png"] = contentgen::EncodePng(contentgen::Picture(pictureWidth, pictureHeight, 0xFF33415F));
}

// A panel picture of 300 x 200 as the art kit draws it, with or without a
// band drawn across its gold rim.
std::vector<uint8_t> RimmedPanel(bool covered)
{
    // Drawn by the same kit function that draws panels, so the rule is tested on a real rim and
    // not on an imitation of one.
    contentgen::Canvas canvas(300, 200);
    contentgen::Panel(canvas.cr(), 0, 0, 300, 200);
    // The band starts 4 pixels in from the left, right and top edges and is 40 high. Its alpha of
    // A0 lets the rim shine through darkened, which has to count as covered along the top.
    if (covered)
        contentgen::FillRoundedRect(canvas.cr(), 4, 4, 292, 40, 8, 0xA0000000);
    return contentgen::EncodePng(canvas.Take());
}

// A picture with transparent corners, as drawn before it is written.
contentgen::Picture RoundedCard()
{
    // Sets just the four corner pixels to 0, which is fully transparent. After EncodeJp2 the rule
    // finds those corners opaque black, and that is how it recognises a picture that lost its
    // transparency.
    contentgen::Picture card(32, 32, 0xFF3C7DD9);
    for (int y : {0, 31})
        for (int x : {0, 31})
            card.At(x, y) = 0;
    return card;
}

// The small set's levels are forms of the level files, not days: none places
// the boss, so no day of it could be won, and that is all that is found.
TEST(ContentValidator, TheSmallSetPasses)
{
    // The second argument says whether the data is a whole set. With true, callbacks that no
    // effect binds are reported as well, as AWholeSetBindsEveryCallback shows, and this small set
    // would then have more findings.
    const std::vector<Finding> findings = contentgen::Validate(SmallSet().Build(), false);
    std::string expected;
    // The comparison is exact, so the levels stand in the order they are reported, by name:
    // "endless1" before "l1". A day added to laterDays by default would need its line here.
    for (const char* level : {"endless1", "l1", "l2", "l3"})
        expected += std::string("cfg\\") + level + ".xml: day: cannot be won: the boss is not in the level\n";
    EXPECT_EQ(Describe(findings), expected);
}

// Each case breaks one rule; the finding names the file and the id.
TEST(ContentValidator, RefusesEachBrokenRuleNamingFileAndId)
{
    // One way to break the small set and the finding it must cause. file and id have to match
    // exactly, and message anywhere within the finding's message.
    struct Case {
        const char* what;
        // Runs on a fresh set, before Build().
        std::function<void(SmallSet&)> breakIt;
        const char* file;
        // A std::string and not a pointer, since one case expects an animation name of 64 letters
        // that is put together when the table is built.
        std::string id;
        const char* message = "";  // a part of the finding's text
    };
    // A case passes when one of the findings is the expected one. Others may stand beside it, and
    // some do: the small set's levels are reported as not winnable whatever a case changes.
    const std::vector<Case> cases = {
        {"texture without file", [](SmallSet& s) { s.textureLine = "<texture id=\"panel\"/>"; }, "cfg\\ui.xml", "panel"},
        {"picture not in the data", [](SmallSet& s) { s.textureLine = "<texture id=\"panel\" file=\"images\\ui\\gone.png\"/>"; },
         "cfg\\ui.xml", "panel"},
        {"six-digit colour", [](SmallSet& s) { s.colour = "FFFFFF"; }, "cfg\\ui.xml", "ok"},
        {"UI effect without onhide",
         [](SmallSet& s) { s.effect.replace(s.effect.find("<message name=\"onhide\""), 56, ""); }, "cfg\\effect.xml", "fade"},
        {"unknown callback name",
         [](SmallSet& s) { s.effect.replace(s.effect.find("DlgHide"), 7, "DlgVanish"); }, "cfg\\effect.xml", "fade"},
        {"quote in a name", [](SmallSet& s) { s.buttonName = "o&quot;k"; }, "cfg\\ui.xml", "o\"k"},
        {"edit field without fonts", [](SmallSet& s) { s.editLayers = "<textattr id=\"normal\" color=\"FF000000\" font=\"sys\"/>"; },
         "cfg\\ui.xml", "box/name"},
        {"missing effect", [](SmallSet& s) { s.effectName = "zoom"; }, "cfg\\ui.xml", "box"},
        {"region larger than its picture", [](SmallSet& s) { s.panel = contentgen::EncodePng(contentgen::Picture(4, 100, 0xFF000000)); }, "cfg\\ui.xml", "box"},
        {"label without text", [](SmallSet& s) { s.loc = "<root><loc id=\"title\" text=\"Title\"/><loc id=\"ok\" text=\"\"/></root>"; },
         "cfg\\loc.xml", "ok"},
        // Every picture, sound and font picture decodes with the game's readers.
        {"text file named .png", [](SmallSet& s) { s.media["images\\ui\\icon.png"] = Bytes("just some notes\n"); },
         "images\\ui\\icon.png", "(file)", "does not decode: it does not start as a PNG file"},
        {"empty .jp2", [](SmallSet& s) { s.media["images\\ui\\help.jp2"].clear(); }, "images\\ui\\help.jp2", "(file)",
         "does not decode: the file is empty"},
        {"PNG with a scrambled body",
         [](SmallSet& s) {
             // The PNG signature takes 8 bytes and the header chunk 25, so the first 40 bytes keep
             // both. The file still starts as a PNG, and the failure has to come from the decoder
             // and not from the check of its first bytes.
             for (size_t i = 40; i < s.panel.size(); ++i)
                 s.panel[i] ^= 0x5A;
         },
         "images\\ui\\panel.png", "(file)", "does not decode: the image library's PNG reader does not decode it"},
        {"garbage JPEG-2000", [](SmallSet& s) { s.media["images\\ui\\help.jp2"].resize(24); }, "images\\ui\\help.jp2",
         "(file)", "JPEG-2000 reader does not decode it"},
        {"garbage WAV", [](SmallSet& s) { s.media["sounds\\click.wav"] = Bytes("RIFF....WAVEjunkjunkjunk"); }, "sounds\\click.wav",
         "(file)", "does not decode: the wave reader refuses its header"},
        {"empty .ogg", [](SmallSet& s) { s.media["music\\theme.ogg"] = {}; }, "music\\theme.ogg", "(file)",
         "does not decode: the file is empty"},
        {"garbage .ogg", [](SmallSet& s) { s.media["music\\theme.ogg"] = Bytes("OggS and then nothing of a stream"); },
         "music\\theme.ogg", "(file)", "does not decode: the Ogg decoder refuses it"},
        {"garbage font picture", [](SmallSet& s) { s.media["fonts\\tiny.png"] = Bytes("\x89PNG\r\n\x1a\ngarbage"); },
         "fonts\\tiny.png", "(file)", "the image library's PNG reader does not decode it"},
        {"font picture missing", [](SmallSet& s) { s.media.erase("fonts\\tiny.png"); }, "fonts\\tiny.txt", "tiny.png",
         "the font's layer picture is not in the data"},
        // A plain block baked into a front-end scene.
        {"flat block in the front-end background",
         [](SmallSet& s) {
             // Tiles of 16 pixels in two close browns stand for a painted background. Where x / 16
             // + y / 16 is odd the lighter one is used, so 0,0 stays dark and 16,0 turns light,
             // and no large area is of one colour before the block goes in.
             contentgen::Picture scene(320, 240, 0xFF9A7B55);
             for (int y = 0; y < scene.height; ++y)
                 for (int x = 0; x < scene.width; ++x)
                     if ((x / 16 + y / 16) % 2)
                         scene.At(x, y) = 0xFFC8A878;
             // The block covers 192 x 144 of the 320 x 240 scene, 36 % of it, from 96,64 to
             // 288,208. Being one colour over many tiles it is the flat area the rule looks for.
             scene.Put(contentgen::Picture(192, 144, 0xFF1E2A44), 96, 64);
             s.media["images\\frontend\\background.jpg"] = contentgen::EncodeJpeg(scene);
         },
         "images\\frontend\\background.jpg", "(file)", "holds a plain block of one flat colour"},
        // The office's drawing order, doors and effects.
        {"crossing base lines", [](SmallSet& s) { Replace(s.office, "order0_y=\"150\" order1_x=\"75\"", "order0_y=\"30\" order1_x=\"75\""); },
         "cfg\\office.xml", "anchor", "part anchor: its base line crosses that of window:window"},
        {"parent_z naming no part", [](SmallSet& s) { Replace(s.office, "parent_z=\"window:window\"/></object>", "parent_z=\"window:glass\"/></object>"); },
         "cfg\\office.xml", "window", "part window_day: parent_z window:glass names no part of the office"},
        {"parent_z naming a parented part", [](SmallSet& s) { Replace(s.office, "name=\"phone\" parent_z=\"window:window\"", "name=\"phone\" parent_z=\"window:window_day\""); },
         "cfg\\office.xml", "phone", "part phone: parent_z window:window_day names a part with a parent_z of its own"},
        {"door target that is no walker", [](SmallSet& s) { Replace(s.office, "<target object=\"engineer\"/>", "<target object=\"phone\"/>"); },
         "cfg\\office.xml", "door03", "the door's target phone is not a walker"},
        // Only a desk's front panel carries its trade's colour: a tint on the
        // desk itself would colour its monitor and paper too.
        {"trade tint on the whole desk",
         [](SmallSet& s) {
             // The effect is properly formed and calls the tint function through a timer that
             // onsetskin starts. What is refused is its place: bound to the part "table" it would
             // colour the whole desk.
             s.effects += "<effect name=\"tint_fx\"><timers><timer name=\"tint\" type=\"usual\" ftime=\"0.01\" direction=\"forward\">"
                          "<control id=\"0\" starttime=\"0\" endtime=\"0\" function=\"EffectTableSpecColor\" type=\"point\" active=\"true\"/>"
                          "</timer></timers><messages><message name=\"onsetskin\" command=\"start\" timer_id=\"tint\"/></messages></effect>";
             Replace(s.office, "<part name=\"table\"", "<part name=\"table\" effect=\"tint_fx\"");
         },
         "cfg\\office.xml", "table01a", "part table binds the effect tint_fx, which calls EffectTableSpecColor"},
        // The desks' tints come with office.xml's products.
        {"a worker making a product office.xml does not list",
         [](SmallSet& s) { Replace(s.products, "<product name=\"0102\"", "<product name=\"0112\""); }, "cfg\\l1.xml",
         "worker03a", "makes 0102, which office.xml's products do not list: its desk would stand untinted"},
        {"a product without its walnut desks' tint",
         [](SmallSet& s) { Replace(s.products, " six_letter_skin_color=\"FF5BC9A0\"", ""); }, "cfg\\office.xml", "0102",
         "the product's six_letter_skin_color is no opaque colour: the desks that make it would stand untinted"},
        {"a desks' tint of five digits", [](SmallSet& s) { Replace(s.products, "color=\"FFF13131\"", "color=\"F1313\""); },
         "cfg\\office.xml", "0101", "colour color=F1313 is not 8 hexadecimal digits AARRGGBB"},
        {"UpgradeEffectBlink on a part", [](SmallSet& s) { Replace(s.office, "<part name=\"shelving\"", "<part name=\"shelving\" effect=\"add_fx\""); },
         "cfg\\office.xml", "shelving01", "part shelving binds the effect add_fx, which calls UpgradeEffectBlink"},
        // Career days.
        {"an order no worker can make", [](SmallSet& s) { Replace(s.day, "<order name=\"0102\"/>", "<order name=\"0103\"/>"); },
         "cfg\\l1.xml", "0103", "the client of time_point 9.5 orders it, and no worker present then can make it"},
        {"an order of a stage no worker makes", [](SmallSet& s) { Replace(s.day, "<order name=\"0201\"/>", "<order name=\"0301\"/>"); },
         "cfg\\l1.xml", "0301", "no worker present then can make it"},
        {"an order without its shelf", [](SmallSet& s) { Replace(s.levelObjects, "<object name=\"shelving01\" skin=\"paper\" anim=\"idle\"/>", ""); },
         "cfg\\l1.xml", "0101", "no worker present then can make it"},
        {"a VIP without the phone", [](SmallSet& s) { Replace(s.levelObjects, "<object name=\"phone\"/>", ""); },
         "cfg\\l1.xml", "time_point 9.5", "a VIP comes where there is no phone"},
        {"a window event without the window", [](SmallSet& s) { Replace(s.levelObjects, "<object name=\"window\" anim=\"idle\"/>", ""); },
         "cfg\\l1.xml", "time_point 9.5", "a window event where there is no window"},
        {"an approach point the day's graph cannot reach", [](SmallSet& s) { Replace(s.dayGraph, "p2=\"table01a\"", "p2=\"shelving01\""); },
         "cfg\\l1.xml", "boss", "cannot reach table01a from boss_home in the day's walk graph"},
        // The teaching days' hints: none over an object its day has (hint 5
        // shows on day 1, which has table01a).
        {"a hint over a desk of its day",
         [](SmallSet& s) {
             // Gives the desk a click region from 250,175 to 350,265 by adding an attribute to its
             // opening tag. Objects without a region give the hint rules nothing to compare with.
             Replace(s.office, "name=\"table01a\">", "name=\"table01a\" rgn=\"250 175 350 175 350 265 250 265\">");
             // The hint spans 100 to 360 across and 150 to 260 down, so it lies over nearly the
             // whole region of the desk.
             s.HudWithHint5(100, 150);
         },
         "cfg\\ui.xml", "hud/tutorial5", "on day 1 it covers the click region of table01a"},
        {"a hint standing nearer another desk than the one it names",
         [](SmallSet& s) {
             // This region, 150,175 to 250,265, ends 3 pixels above the hint at y 268 and lies
             // within its width. The desk that hint 5 names starts at x 510, 150 pixels to the
             // right of the hint's edge at 360.
             Replace(s.office, "name=\"table01a\">", "name=\"table01a\" rgn=\"150 175 250 175 250 265 150 265\">");
             // Both the office and the level have to hold table04a. If the day lacked it, there
             // would be no named desk to compare distances with.
             s.office += "<object class=\"pickable\" name=\"table04a\" rgn=\"510 175 610 175 610 265 510 265\"/>";
             s.levelObjects += "<object name=\"table04a\" skin=\"plain\" anim=\"idle\"/>";
             s.HudWithHint5(100, 268);
         },
         "cfg\\ui.xml", "hud/tutorial5", "on day 1 it stands nearer table01a than table04a, which it names"},
        {"a hint whose text does not name the desk it points at",
         [](SmallSet& s) { s.RedDeskWithHint5("Now click this desk."); }, "cfg\\ui.xml", "hud/tutorial5",
         "its text (hint_05) does not name it: \"red\""},
        {"a hint whose text holds the desk's colour only inside another word",
         [](SmallSet& s) { s.RedDeskWithHint5("Now click this desk: the paper is ordered."); }, "cfg\\ui.xml",
         "hud/tutorial5", "its text (hint_05) does not name it: \"red\""},
        {"a hint naming a desk of a colour its day does not have",
         [](SmallSet& s) { s.RedDeskWithHint5("Now click the red desk, not the purple desk."); }, "cfg\\ui.xml",
         "hud/tutorial5", "on day 1 its text (hint_05) names a purple desk, which the day does not have"},
        // Survival files.
        {"a second order list of one word", [](SmallSet& s) { Replace(s.templates, "order=\"0102\"/></order_list>", "order=\"0101\"/></order_list>"); },
         "cfg\\endless1.xml", "easy", "the second order list can run out"},
        {"a survival file of one stage", [](SmallSet& s) { s.secondStage.clear(); }, "cfg\\endless1.xml", "stages",
         "a survival file needs at least two stages, not 1"},
        {"thresholds that do not rise", [](SmallSet& s) { Replace(s.secondStage, "money=\"200\"", "money=\"0\""); },
         "cfg\\endless1.xml", "stage 2", "thresholds must rise"},
        {"a client template without an attribute", [](SmallSet& s) { Replace(s.firstStage, " probability_spawn=\"3\"", ""); },
         "cfg\\endless1.xml", "stage 1", "client template student lacks probability_spawn"},
        {"a template before its stage's worker arrives", [](SmallSet& s) { Replace(s.firstStage, "\"easy\"", "\"two_step\""); },
         "cfg\\endless1.xml", "0201", "template two_step at stage 1 orders it, and no worker present then can make it"},
        {"extended orders without later stages", [](SmallSet& s) { Replace(s.secondStage, "probability_ext_order=\"0\"", "probability_ext_order=\"1\""); },
         "cfg\\endless1.xml", "stage 2", "extended orders of vip need a worker for stage 3 of variant 1"},
        {"a VIP stage without the phone", [](SmallSet& s) { s.levelObjects = s.levelObjects.replace(s.levelObjects.find("<object name=\"phone\"/>"), 22, "<object name=\"phone\" stop=\"true\"/>"); s.day.clear(); },
         "cfg\\endless1.xml", "stage 2", "a VIP comes where there is no phone"},
        {"a stage bringing an object without an effect",
         [](SmallSet& s) { Replace(s.office, "name=\"worker02a\" effect=\"add_fx\"", "name=\"worker02a\""); },
         "cfg\\endless1.xml", "stage 2", "brings worker02a, whose effect (none) does not blink it in on add_object"},
        {"an add effect whose add_object starts no blink",
         [](SmallSet& s) { Replace(s.effects, "<message name=\"add_object\"", "<message name=\"add_thing\""); },
         "cfg\\endless1.xml", "stage 2", "brings worker02a, whose effect add_fx does not blink it in on add_object"},
        {"an upgrade bringing an object that never turns active",
         [](SmallSet& s) { Replace(s.upgrades, "worker02a", "worker01a"); }, "cfg\\endless1.xml", "upgrade coffee",
         "brings worker01a, whose effect (none) does not blink it in"},
        {"a stage bringing an object the office lacks", [](SmallSet& s) { Replace(s.secondStage, "name=\"worker02a\"", "name=\"worker09a\""); },
         "cfg\\endless1.xml", "stage 2", "brings worker09a, which office.xml lacks"},
        // The career's curve.
        {"a goal below the day before's, on a day that brings an object",
         [](SmallSet& s) { Replace(s.laterDays[3], "normal=\"30\"", "normal=\"20\""); }, "cfg\\l3.xml", "params",
         "the goal 20 is below day 2's 30"},
        {"an expert money below the day before's",
         [](SmallSet& s) { Replace(s.laterDays[3], "expert=\"40\"", "expert=\"35\""); }, "cfg\\l3.xml", "params",
         "the expert money 35 is below day 2's 40"},
        {"an early day whose desk makes another product than the day before",
         [](SmallSet& s) {
             // KeepDayOne comes first because it overwrites laterDays; the change to day 3 alone
             // follows. The first transform_to of 0101 belongs to worker01a, which is the id
             // expected.
             s.KeepDayOne();
             Replace(s.laterDays[3], "transform_to=\"0101\"", "transform_to=\"0102\"");
         },
         "cfg\\l3.xml", "worker01a", "makes 0102 where day 2 it made 0101"},
        {"an early day that adds nothing of its plan", [](SmallSet& s) { s.KeepDayOne(); },
         "cfg\\l3.xml", "objects", "does not add client_place02, client_place05 of its plan: two more client places"},
        {"an early day that drops an object the day before had",
         [](SmallSet& s) {
             // Day 2 keeps the phone and day 3 loses it, so the finding lies with day 3.
             s.KeepDayOne();
             Replace(s.laterDays[3], "<object name=\"phone\"/>", "");
         },
         "cfg\\l3.xml", "phone", "drops it, which day 2 had"},
        {"a text promising an upgrade at every survival stage",
         [](SmallSet& s) {
             // The sentence promises an upgrade at every stage, while the second stage of the
             // small set brings a worker and none. The finding stands at the text, not at the
             // survival file.
             Replace(s.loc, "<loc id=\"ok\"", "<loc id=\"sv\" text=\"Every stage brings more clients and a new upgrade.\"/><loc id=\"ok\"");
         },
         "cfg\\loc.xml", "sv", "says every stage brings an upgrade, and stage 2 of cfg\\endless1.xml brings none"},
        {"a text that numbers a month",
         [](SmallSet& s) {
             // The words between percent signs are variables the game fills in. The one for the
             // day's number is allowed; the month's is what the rule refuses.
             Replace(s.loc, "<loc id=\"ok\"", "<loc id=\"mm\" text=\"Day %progressday1%, month %progressmonth1%\"/><loc id=\"ok\"");
         },
         "cfg\\loc.xml", "mm", "shows a month's number (progressmonth): a month is named by its name"},
        {"a third-month day of one-order clients",
         [](SmallSet& s) { s.laterDays[41] = s.Day({"0101", "0102", "0201", "0101", "0102", "0102 0101"}); }, "cfg\\l41.xml",
         "clients_timeline", "17 % of the clients want two orders or more, fewer than 20 % this late"},
        {"a day after the 45th without a three-order client",
         [](SmallSet& s) { s.laterDays[45] = s.Day({"0101 0102", "0102 0201", "0201 0101", "0101"}); }, "cfg\\l45.xml",
         "clients_timeline", "no client wants three orders from day 45 on"},
        {"a third-month day without a stage-4 order",
         [](SmallSet& s) { s.laterDays[41] = s.Day({"0101 0102 0201", "0102 0201"}); }, "cfg\\l41.xml",
         "clients_timeline", "no order of stage 4 in the third month"},
        {"survival clients that one scandal can take below 0 together",
         [](SmallSet& s) {
             // A scandal takes 8 patience. Clients 5 seconds apart at a speed of 1 have lost 5 by
             // the time the next one comes, less than 8, so one scandal can take several below 0
             // together. At the usual 9 seconds it would be 9.
             s.params = "<params scandal_effect=\"8\"/>";
             s.clientTypes = "<clients><client name=\"student\" client_patience_speed=\"1\"/></clients>";
             Replace(s.firstStage, "client_time_spawn_min=\"9\"", "client_time_spawn_min=\"5\"");
         },
         "cfg\\endless1.xml", "stage 1", "student clients come 5 s apart and lose 5 patience in that time, less than one scandal takes (8)"},
        // Animations the game waits on.
        {"a once-animation of one frame", [](SmallSet& s) { Replace(s.anm, "pidle_long 4 once 8\nframe 0 0 4 4 0 -4\n", "pidle_long 4 once 8\n"); },
         "anm\\p.anm", "pidle_long", "a once-animation of one frame: the game never sees it end"},
        {"a cycle the game waits to end",
         [](SmallSet& s) { s.media["anm\\door.anm"] = Anm("animation images\\anm\\p.png dooropen 4 cycle 10\nframe 0 0 4 4 0 -4\nframe 4 0 4 4 0 -4\n"); },
         "anm\\door.anm", "dooropen", "the game waits for this animation to end, and a cycle never ends"},
        {"a still in a part stopped at frames", [](SmallSet& s) { s.media["anm\\worker_up.anm"] = Anm("animation images\\anm\\p.png w1bridle 4 cycle 0\nframe 0 0 4 4 0 -4\n"); },
         "anm\\worker_up.anm", "w1bridle", "fps 0: its object stops every part at a frame"},
        // Animation files: the player's rules.
        {"frame outside its picture", [](SmallSet& s) { s.anm.replace(s.anm.find("frame 4 0 4 4"), 13, "frame 5 0 4 4"); },
         "anm\\p.anm", "pidle", "frame 1 (4 x 4 at 5,0) does not lie inside its picture images\\anm\\p.png, which is 8 x 4"},
        {"frame of no size", [](SmallSet& s) { s.anm.replace(s.anm.find("frame 4 0 4 4"), 13, "frame 4 0 0 4"); },
         "anm\\p.anm", "pidle", "frame 1 (0 x 4 at 4,0) does not lie inside"},
        {"picture not in the data", [](SmallSet& s) { s.anm.replace(s.anm.find("p.png"), 5, "q.png"); }, "anm\\p.anm", "pidle",
         "its picture images\\anm\\q.png is not in the data"},
        {"picture outside the game's folder", [](SmallSet& s) { s.anm.replace(s.anm.find("images"), 6, "..\\images"); },
         "anm\\p.anm", "pidle", "does not name a file below the game's folder"},
        {"mode 2 (backward)", [](SmallSet& s) { s.anm.replace(s.anm.find("once"), 4, "backward"); }, "anm\\p.anm",
         "pidle_long", "mode 2: only 0 (cycle) and 1 (once)"},
        {"mode 3", [](SmallSet& s) { s.anm.replace(s.anm.find("once"), 4, "3"); }, "anm\\p.anm", "pidle_long",
         "mode 3: only 0 (cycle) and 1 (once)"},
        {"fps 0", [](SmallSet& s) { s.anm.replace(s.anm.find("cycle 4"), 7, "cycle 0"); }, "anm\\p.anm", "pidle",
         "fps 0: must be above 0"},
        {"no frames", [](SmallSet& s) { s.anm = "animation images\\anm\\p.png pidle 4 cycle 4\n"; },
         "anm\\p.anm", "pidle", "has no frames"},
        {"animation name without a NUL",
         [](SmallSet& s) { s.oddAnm = [](makeanm::AnmFile& f) { f.animations[1].name = std::string(64, 'p'); }; },
         "anm\\p.anm", std::string(64, 'p'), "an animation name is 1 to 63 bytes: it has no NUL within 64"},
        {"image file name without a NUL",
         [](SmallSet& s) {
             // The folder's 11 characters, 49 letters and the 4 of ".png" make 64 bytes. That is
             // one more than the 63 a name may have, as the 64th is kept for the NUL.
             s.oddAnm = [](makeanm::AnmFile& f) { f.animations[0].image = "images\\anm\\" + std::string(49, 'p') + ".png"; };
         },
         "anm\\p.anm", "pidle", "an image file name is 1 to 63 bytes"},
        {"empty animation name", [](SmallSet& s) { s.oddAnm = [](makeanm::AnmFile& f) { f.animations[0].name.clear(); }; },
         "anm\\p.anm", "record 1", "an animation name is 1 to 63 bytes: it is empty"},
        {"a record its name never finds", [](SmallSet& s) { s.anm.replace(s.anm.find("pidle "), 6, "pidle_long_a "); },
         "anm\\p.anm", "pidle_long", "is never found by its name: record 1 (pidle_long_a) contains it"},
        {"records outside the file", [](SmallSet& s) { s.oddAnm = [](makeanm::AnmFile& f) { f.count = int(f.animations.size()) + 1; }; }, "anm\\p.anm",
         "(file)", "does not read as an animation file"},
        // What a player sees of the layouts and their pictures.
        {"a title band over a panel's rim",
         [](SmallSet& s) {
             // The dialog is as large as the picture from RimmedPanel, 300 x 200, so the whole rim
             // is in view, the covered top edge included.
             WithLayout(s, "<texture id=\"panel_note\" file=\"images\\ui\\note.png\"/>",
                        "<element type=\"quordialog\" name=\"note\" x=\"0\" y=\"0\" width=\"300\" height=\"200\">"
                        "<texture id=\"normal\" texture=\"panel_note\" u=\"0\" v=\"0\"/></element>");
             s.media["images\\ui\\note.png"] = RimmedPanel(true);
         },
         "cfg\\ui.xml", "note", "the gold rim of its panel panel_note is covered along its top"},
        {"a label above its control",
         [](SmallSet& s) {
             // The label's box and the button are both 40 high and start at y 0, so the boxes line
             // up; it is the text that does not. Its single line sits at the top with its middle
             // at 8, and the button's middle is at 20, which gives the 12 pixels of the finding.
             WithLayout(s, "", "<element type=\"quordialog\" name=\"form\" x=\"0\" y=\"0\" width=\"300\" height=\"100\">"
                               "<element type=\"quortext\" name=\"label\" x=\"0\" y=\"0\" width=\"100\" height=\"40\" label=\"title\">"
                               "<textattr id=\"normal\" color=\"FFFFFFFF\" font=\"sys\"/></element>"
                               "<element type=\"quorbutton\" name=\"go\" x=\"104\" y=\"0\" width=\"80\" height=\"40\"/></element>");
         },
         "cfg\\ui.xml", "form/label", "the middle of its line stands 12 pixels above the middle of its control go"},
        {"a label wider than its button",
         [](SmallSet& s) {
             // An image font with set widths makes the result exact: the five letters of "Title"
             // at 30 pixels each are 150, against a button of 100.
             WithLayout(s, "<font name=\"wide\" type=\"Image\" face=\"fonts\\wide.txt\" scale=\"1.0\"/>",
                        "<element type=\"quordialog\" name=\"form\" x=\"0\" y=\"0\" width=\"300\" height=\"100\">"
                        "<element type=\"quorbutton\" name=\"go\" x=\"0\" y=\"0\" width=\"100\" height=\"40\" label=\"title\">"
                        "<textattr id=\"normal\" color=\"FFFFFFFF\" font=\"wide\"/></element></element>");
             // Chars, Rects and Widths are matched by position, so the three lists need the same
             // length, here five. The layer's picture tiny.png is the one already in media.
             s.media["fonts\\wide.txt"] = contentgen::Utf8ToUtf16LE(
                 "Define Chars (\"T\" \"i\" \"t\" \"l\" \"e\");\nDefine Rects ((0 0 1 1) (0 0 1 1) (0 0 1 1) (0 0 1 1) (0 0 1 1));\n"
                 "Define Widths (30 30 30 30 30);\nCreateLayer MAIN;\nLayerSetImage MAIN 'tiny.png';\n"
                 "LayerSetImageMap MAIN Chars Rects;\nLayerSetCharWidths MAIN Chars Widths;\nLayerSetHeight MAIN 20;\n");
         },
         "cfg\\ui.xml", "form/go", "its label title is 150 pixels wide in its font wide, wider than the button's 100"},
        {"a counter whose second digit wraps it",
         [](SmallSet& s) {
             // The text is the two letters, a space and the day's number. The rule has to measure
             // it with a number put in, since the variable's own name is not what a player sees.
             Replace(s.loc, "<loc id=\"ok\"", "<loc id=\"count\" text=\"tt %currentday%\"/><loc id=\"ok\"");
             WithLayout(s, "<font name=\"narrow\" type=\"Image\" face=\"fonts\\narrow.txt\" scale=\"1.0\"/>",
                        "<element type=\"quordialog\" name=\"strip\" x=\"0\" y=\"0\" width=\"300\" height=\"100\">"
                        "<element type=\"quortext\" name=\"stage\" x=\"0\" y=\"0\" width=\"40\" height=\"30\" label=\"count\">"
                        "<textattr id=\"normal\" color=\"FFFFFFFF\" font=\"narrow\"/></element></element>");
             // "tt " is 25 pixels and a digit 10: one digit fits the 40, two do not.
             s.media["fonts\\narrow.txt"] = contentgen::Utf8ToUtf16LE(
                 "Define Chars (\"t\" \" \" \"1\");\nDefine Rects ((0 0 1 1) (0 0 1 1) (0 0 1 1));\n"
                 "Define Widths (10 5 10);\nCreateLayer MAIN;\nLayerSetImage MAIN 'tiny.png';\n"
                 "LayerSetImageMap MAIN Chars Rects;\nLayerSetCharWidths MAIN Chars Widths;\nLayerSetHeight MAIN 20;\n");
         },
         "cfg\\ui.xml", "strip/stage",
         "its line count with a two-digit number is 45 pixels wide in its font narrow, wider than its box's 40"},
        {"a name field far wider than its 13 characters", [](SmallSet& s) { s.editWidth = "400"; }, "cfg\\ui.xml", "box/name",
         "the field is 400 pixels wide for the 13 characters it takes (104 to 232 in its font sys)"},
        {"a picture that lost its transparency",
         [](SmallSet& s) {
             // Registers the picture without showing it in a layout. The rule looks at the texture
             // itself, so its id "card" is what the finding names.
             WithLayout(s, "<texture id=\"card\" file=\"images\\ui\\card.jp2\"/>", "");
             s.media["images\\ui\\card.jp2"] = contentgen::EncodeJp2(RoundedCard());
         },
         "cfg\\ui.xml", "card", "its four corners are opaque black"},
        {"a picture the screen cuts at its widget",
         [](SmallSet& s) {
             // photo.jpg is 8 x 8 and the widget 8 x 6, so the lower two rows would be cut off.
             // The layout does not mention the picture: the link between brief_calendar1 and
             // briefing/context_help is known to the rule.
             WithLayout(s, "<texture id=\"brief_calendar1\" file=\"images\\ui\\photo.jpg\"/>",
                        "<element type=\"quordialog\" name=\"briefing\" x=\"0\" y=\"0\" width=\"100\" height=\"100\">"
                        "<element type=\"quortext\" name=\"context_help\" x=\"0\" y=\"0\" width=\"8\" height=\"6\"/></element>");
         },
         "cfg\\ui.xml", "brief_calendar1", "the screen shows it in briefing/context_help, which is 8 x 6, but it is 8 x 8: its edge is cut"},
        {"a list's check mark on a picture shared with other pieces", [](SmallSet& s) { WithProfileList(s, "", 10, 200, 20); },
         "cfg\\ui.xml", "profiles/list", "shows its check mark from 10,0 to the corner of mark (200 x 20), which does not fit the list"},
        {"a list's check mark over the start of its names", [](SmallSet& s) { WithProfileList(s, "8", 0, 22, 22); },
         "cfg\\ui.xml", "profiles/list", "its check mark is 22 pixels wide, but its rows' text starts at 8"},
        {"an icon lost on its panel",
         [](SmallSet& s) {
             // Like the briefing's picture, the icon is not named in the layout. The rule links
             // db01_icon_quit to the dialog dialogbox_2button and compares it with that dialog's
             // panel.
             WithLayout(s, "<texture id=\"db01_icon_quit\" file=\"images\\ui\\dim.png\"/>",
                        "<element type=\"quordialog\" name=\"dialogbox_2button\" x=\"0\" y=\"0\" width=\"100\" height=\"100\">"
                        "<texture id=\"normal\" texture=\"panel\" u=\"0\" v=\"0\"/>"
                        "<element type=\"quortext\" name=\"icon\" x=\"10\" y=\"10\" width=\"16\" height=\"16\"/></element>");
             // A dark blue only slightly lighter than the panel's FF2B3A55. The two come out at
             // 1.1:1, where 1:1 would be the same brightness.
             s.media["images\\ui\\dim.png"] = contentgen::EncodePng(contentgen::Picture(16, 16, 0xFF33415F));
         },
         "cfg\\ui.xml", "db01_icon_quit", "its outline reads at 1.1:1 against the panel of dialogbox_2button"},
        {"a hover that washes its picture out",
         [](SmallSet& s) {
             // The mode "additive" matters: the picture's light is added to what lies below and
             // does not replace it.
             WithLayout(s, "<texture id=\"glare\" file=\"images\\ui\\glare.png\"/>",
                        "<element type=\"quordialog\" name=\"cards\" x=\"0\" y=\"0\" width=\"100\" height=\"100\">"
                        "<element type=\"quorbutton\" name=\"pic\" x=\"0\" y=\"0\" width=\"10\" height=\"10\">"
                        "<texture id=\"over\" texture=\"glare\" u=\"0\" v=\"0\" mode=\"additive\"/></element></element>");
             // The alpha C0 is 192 of 255, about 75 %, and the colour is a little darker than
             // white. So somewhat less than that is added, and the finding says 68 %.
             s.media["images\\ui\\glare.png"] = contentgen::EncodePng(contentgen::Picture(10, 10, 0xC0FFE9A6));
         },
         "cfg\\ui.xml", "cards/pic", "hovering adds 68% of white over the picture below it"},
        {"two months a player cannot tell apart",
         [](SmallSet& s) {
             // The ids have to be sv_month1 and sv_month2, as the rule compares the months'
             // pictures with one another. No layout is needed for it.
             WithLayout(s, "<texture id=\"sv_month1\" file=\"images\\ui\\m1.png\"/><texture id=\"sv_month2\" file=\"images\\ui\\m2.png\"/>", "");
             // The same office in two frame colours.
             contentgen::Picture first(40, 40, 0xFF8A7A60), second(40, 40, 0xFF8A7A60);
             // Colours the top row and the left column of each picture differently and leaves the
             // rest alike. The rule leaves out the frame, so the difference it measures is 0 %
             // although the pictures are not the same file.
             for (int k = 0; k < 40; ++k)
                 first.At(k, 0) = first.At(0, k) = 0xFF6FA8DC, second.At(k, 0) = second.At(0, k) = 0xFFE69138;
             s.media["images\\ui\\m1.png"] = contentgen::EncodePng(first);
             s.media["images\\ui\\m2.png"] = contentgen::EncodePng(second);
         },
         "cfg\\ui.xml", "sv_month2", "inside its frame it differs from sv_month1 in only 0% of its pixels"},
    };
    // Every case gets a SmallSet of its own, so no change carries over to the next.
    for (const Case& c : cases) {
        SmallSet set;
        c.breakIt(set);
        const std::vector<Finding> findings = contentgen::Validate(set.Build(), false);
        // Stays false when the expected finding is absent, even if there are many others. The
        // failure message then lists all that were found, which shows whether the wording, the id
        // or the rule changed.
        bool named = false;
        for (const Finding& finding : findings)
            named = named || (finding.file == c.file && finding.id == c.id &&
                              finding.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(named) << c.what << ": expected a finding for " << c.file << " " << c.id << " " << c.message << ", got\n"
                           << Describe(findings);
    }
}

// Text a player could not read: dark body text on a dark dialog panel, and
// characters the text's image font has no picture for. The font knows only
// the letters of "Title"; the game fills in the UI variables between "%".
TEST(ContentValidator, RefusesTextAPlayerCannotRead)
{
    // A text, its colour and the picture under it, with the findings expected for that one widget.
    // Unlike the table above, the list of findings has to match completely.
    struct Case {
        const char* what;
        const char* colour;
        const char* surface;
        const char* text;
        const char* finding; // null: none for the text
        const char* contrast = nullptr; // a second finding: the contrast rule's
    };
    // The dark text on the dark panel breaks two rules and names both. The font lacks the space,
    // "1", "." and "0", which are listed in the order they occur, while the word between percent
    // signs is not looked up, as the game replaces it.
    const Case cases[] = {
        {"light text on a panel", "FFF4F1E8", "panel_note", "Title", nullptr},
        {"dark text on a panel", "FF1E2A3A", "panel_note", "Title", "dark text colour FF1E2A3A on the dark panel panel_note",
         "text colour FF1E2A3A reads at 1.3:1 against what lies under it, below 4.5:1"},
        {"dark text on a light picture", "FF1E2A3A", "paper", "Title", nullptr},
        {"transparent layer on a panel", "001E2A3A", "panel_note", "Title", nullptr},
        {"characters the font lacks", "FF1E2A3A", "paper", "Title 1.0",
         "the font body has no glyph for U+0020 '1' '.' '0' of the text title"},
        {"a variable the game fills in", "FF1E2A3A", "paper", "Title%version%", nullptr},
    };
    for (const Case& c : cases) {
        SmallSet set;
        // Replaces all texts, so "ok" has to be given again for the button of the box.
        set.loc = std::string("<root><loc id=\"title\" text=\"") + c.text + "\"/><loc id=\"ok\" text=\"OK\"/></root>";
        // panel_note shows the small set's dark panel under a second id; paper is a light picture
        // of the same size. The font "body" is described by a file added after Build().
        set.extraRegistry = "<texture id=\"panel_note\" file=\"images\\ui\\panel.png\"/>"
                            "<texture id=\"paper\" file=\"images\\ui\\paper.png\"/>"
                            "<font name=\"body\" type=\"Image\" face=\"fonts\\body.txt\" scale=\"1.0\"/>";
        // The caption lies at 30,30 and is 10 x 10, well inside the 100 x 100 picture, so what
        // lies under it is one plain colour.
        set.extraLayouts = std::string("<element type=\"quordialog\" name=\"note\" x=\"0\" y=\"0\" width=\"100\" height=\"100\">"
                                       "<texture id=\"normal\" texture=\"") + c.surface + "\" u=\"0\" v=\"0\"/>"
                           "<element type=\"quortext\" name=\"caption\" x=\"30\" y=\"30\" width=\"10\" height=\"10\" label=\"title\">"
                           "<textattr id=\"normal\" color=\"" + c.colour + "\" font=\"body\"/></element></element>";
        set.media["images\\ui\\paper.png"] = contentgen::EncodePng(contentgen::Picture(100, 100, 0xFFF4F1E8));
        DataSet data = set.Build();
        // Defines glyphs for the five letters of "Title" and no more, not even for the space.
        data.Add("fonts\\body.txt", contentgen::Utf8ToUtf16LE("# letters of one word\n"
                                                                "Define Chars (\"T\" \"i\" \"t\" \"l\" \"e\");\n"
                                                                "CreateLayer MAIN;\nLayerSetImageMap MAIN Chars Rects;\n"));
        std::vector<std::string> messages;
        // Keeps the findings of the caption. The rest of the set, with its levels that cannot be
        // won, has findings that do not belong to this test.
        for (const Finding& finding : contentgen::Validate(data, false))
            if (finding.id == "note/caption")
                messages.push_back(finding.file + ": " + finding.message);
        std::vector<std::string> expected;
        // The order matters, because the vectors are compared element by element: the finding on
        // the text first, then the one on its contrast.
        for (const char* finding : {c.finding, c.contrast})
            if (finding)
                expected.push_back(std::string("cfg\\ui.xml: ") + finding);
        // The if and else have no braces; googletest's macros are written so that such an else
        // still belongs to the outer if.
        if (c.finding)
            EXPECT_EQ(messages, expected) << c.what;
        else
            EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages.front());
    }
}

// A malformed file is one finding with the place it breaks, not followed by
// findings that it is missing.
TEST(ContentValidator, ReportsAMalformedFileOnceWithLineAndColumn)
{
    // Tries one level and the layouts. Both get the same broken level text, and its contents do
    // not matter, since a file that cannot be parsed goes no further.
    for (const char* path : {"cfg\\l1.xml", "cfg\\ui.xml"}) {
        DataSet data = SmallSet().Build();
        data.Add(path, Utf16Xml("<level>\n  <params normal=\"1\" expert=\"2\">\n</level>"));
        std::vector<std::string> messages;
        // Validated as a whole set, where a file counted as missing would be reported too. The
        // single finding expected shows that a broken file is not taken for an absent one.
        for (const Finding& finding : contentgen::Validate(data, true))
            if (finding.file == path)
                messages.push_back(finding.id + ": " + finding.message);
        // ASSERT, because front() below needs a message to look at.
        ASSERT_EQ(messages.size(), 1u) << path << "\n" << ::testing::PrintToString(messages);
        // rfind with position 0 matches at the start or not at all, so this asks whether the
        // message begins with the text. The parser's own words after the column are left open.
        EXPECT_EQ(messages.front().rfind("(file): is not well-formed XML: line 3, column 3: ", 0), 0u) << messages.front();
    }
}

// Children of a dialog drawn on a panel stay off its rim, and under a title
// no other text crosses the rule below the title band. The panel is the art
// kit's, 300 x 200, alone or inside a full-screen scrim at (250, 200).
TEST(ContentValidator, RefusesChildrenOnAPanelsRimAndTextsOverItsTitleRule)
{
    struct Case {
        const char* what;
        bool scrim;
        const char* children;
        const char* finding; // null: none
    };
    // The title is what switches the second rule on: its box runs from y 18 to 54, and the same
    // text that is refused under it passes in the case without a title.
    const char* const title = "<element type=\"quortext\" name=\"title\" x=\"30\" y=\"18\" width=\"200\" height=\"36\" label=\"title\">"
                              "<textattr id=\"normal\" color=\"FFFFFFFF\" font=\"sys\"/></element>";
    // Builds a text element at a given place and size. The text "ok" and the font stay the same,
    // so the cases differ by position alone.
    auto text = [](const char* name, int x, int y, int w, int h) {
        return "<element type=\"quortext\" name=\"" + std::string(name) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
               "\" label=\"ok\"><textattr id=\"normal\" color=\"FFFFFFFF\" font=\"sys\"/></element>";
    };
    // Starts 40 pixels in from the left and at y 90, clear of the rim and below the title band.
    // The next one differs by its x of 4, which puts it on the rim.
    const std::string inside = text("line", 40, 90, 200, 60);
    const std::string onRim = text("line", 4, 90, 200, 60);
    // Runs from y 50 to 80, across the rule under the title band.
    const std::string overRule = text("line", 40, 50, 200, 30);
    // The page's 30,40 and the text's 10,10 add up to 40,50, the place of overRule. The finding
    // gives that sum, so positions are worked out relative to the dialog through the nested
    // element.
    const std::string nestedOverRule = "<element type=\"quordialog\" name=\"page\" x=\"30\" y=\"40\" width=\"240\" height=\"100\">" +
                                       text("line", 10, 10, 200, 30) + "</element>";
    // The passing place 40,90 moved by the panel's 250,200.
    const std::string scrimInside = text("line", 290, 290, 200, 60);
    // Lies inside the 800 x 600 dialog but starts at x 200, left of the panel's edge at 250.
    // Measuring against the dialog instead of the panel would miss it.
    const std::string scrimOutside = text("line", 200, 290, 200, 60);
    // The columns are what the case is, a mark when the panel sits in a scrim, the children, and
    // the start of the finding. An empty last column means none is expected.
    const std::string cases[][4] = {
        {"a text inside the rim", "", std::string(title) + inside, ""},
        {"a text on the rim", "", std::string(title) + onRim, "note/line: 200 x 60 at 4,90 spills onto the rim of its panel panel_note"},
        {"a text across the title rule", "", std::string(title) + overRule, "note/line: 200 x 30 at 40,50 crosses the title rule of its panel panel_note"},
        {"a page's text across the title rule", "", std::string(title) + nestedOverRule,
         "note/page/line: 200 x 30 at 40,50 crosses the title rule"},
        {"no title, no rule", "", overRule, ""},
        {"inside a scrim's panel", "scrim", scrimInside, ""},
        {"outside a scrim's panel", "scrim", scrimOutside, "note/line: 200 x 60 at 200,290 spills onto the rim"},
    };
    for (const auto& c : cases) {
        const bool scrim = !c[1].empty();
        SmallSet set;
        set.extraRegistry = "<texture id=\"panel_note\" file=\"images\\ui\\panel_note.png\"/>";
        // With a scrim the dialog fills the screen while the panel stays 300 x 200, so the panel's
        // place has to be found from the picture and not from the dialog's size.
        set.extraLayouts = std::string("<element type=\"quordialog\" name=\"note\" x=\"0\" y=\"0\" width=\"") +
                           (scrim ? "800" : "300") + "\" height=\"" + (scrim ? "600" : "200") +
                           "\"><texture id=\"normal\" texture=\"panel_note\" u=\"0\" v=\"0\"/>" + c[2] + "</element>";
        // Drawn by the art kit under the name "note". Both pictures hold a panel of the same size;
        // the first has the scrim around it and is as large as the screen.
        set.media["images\\ui\\panel_note.png"] =
            scrim ? contentgen::DrawPanel("note", 800, 600, true, 250, 200, 300, 200).bytes
                  : contentgen::DrawPanel("note", 300, 200, false, 0, 0, 300, 200).bytes;
        std::vector<std::string> messages;
        // Takes the dialog and all below it, since their ids begin with "note"; the box and the
        // levels are left out.
        for (const Finding& finding : contentgen::Validate(set.Build(), false))
            if (finding.id.rfind("note", 0) == 0)
                messages.push_back(finding.id + ": " + finding.message);
        if (c[3].empty())
            EXPECT_TRUE(messages.empty()) << c[0] << ": " << ::testing::PrintToString(messages);
        else
            EXPECT_TRUE(messages.size() == 1 && messages.front().rfind(c[3], 0) == 0)
                << c[0] << ": " << ::testing::PrintToString(messages);
    }
}

// A text reads against what is really under it: the layout's pictures in
// drawing order over the backdrop the game shows it on, or the outline its
// font or its stroke layer draws; titles need 3:1, other texts 4.5:1.
TEST(ContentValidator, RefusesTextThatDoesNotStandOutFromWhatIsUnderIt)
{
    // Describes one text by the layout and picture it lies on, its font and its colour. The
    // finding is compared at its start, so its tail may change.
    struct Case {
        const char* what;
        const char* layout;    // the layout's name: "main_menu" lies on the front-end backdrop
        const char* surface;   // the layout's picture, or empty
        const char* children;  // %T stands for the text element
        const char* font;
        const char* colour;
        const char* layers;    // more text layers
        const char* finding;   // the start of the one finding, or null
    };
    // The two cases of grey on white differ only in the font. At 3.9:1 the text misses the 4.5:1
    // of body text but passes the 3:1 of a title, and it is the font "title" that makes it one.
    const Case cases[] = {
        {"light on light", "note", "light", "%T", "sys", "FFF4F1E8", "", "text colour FFF4F1E8 reads at 1.1:1 against what lies under it, below 4.5:1"},
        {"light on light with a dark stroke", "note", "light", "%T", "sys", "FFF4F1E8",
         "<textattr id=\"stroke\" color=\"FF10233A\" font=\"sys\"/>", nullptr},
        {"light in a font with its outline", "note", "light", "%T", "outlined", "FFF4F1E8", "", nullptr},
        {"grey on white as body text", "note", "white", "%T", "sys", "FF808080", "", "text colour FF808080 reads at 3.9:1"},
        {"grey on white as a title", "note", "white", "%T", "title", "FF808080", "", nullptr},
        {"light on the light front-end backdrop", "main_menu", "", "%T", "sys", "FFF4F1E8", "", "text colour FFF4F1E8 reads at 1.1:1"},
        {"light on the dark screen of a layout of its own", "note", "", "%T", "sys", "FFF4F1E8", "", nullptr},
        {"a hover colour on a light hover picture", "note", "light", "%T", "sys", "FF1E2A3A", "", "hover colour FFF4F1E8 reads at 1.1:1"},
        {"pages shown one at a time", "note", "white",
         "<element type=\"quordialog\" name=\"page1\" x=\"0\" y=\"0\" width=\"100\" height=\"100\"><texture id=\"normal\" texture=\"shade\" u=\"0\" v=\"0\"/></element>"
         "<element type=\"quordialog\" name=\"page2\" x=\"0\" y=\"0\" width=\"100\" height=\"100\"><texture id=\"normal\" texture=\"shade\" u=\"0\" v=\"0\"/>%T</element>",
         "sys", "FF000000", "", nullptr},
    };
    for (const Case& c : cases) {
        SmallSet set;
        // bg_frontend is the backdrop laid under the layout main_menu, which has no picture of its
        // own here. A layout such as "note" without a picture counts as lying on the dark screen.
        set.extraRegistry =
            "<texture id=\"light\" file=\"images\\ui\\light.png\"/><texture id=\"white\" file=\"images\\ui\\white.png\"/>"
            "<texture id=\"shade\" file=\"images\\ui\\shade.png\"/><texture id=\"bg_frontend\" file=\"images\\ui\\front.png\"/>"
            "<font name=\"outlined\" type=\"Image\" face=\"fonts\\outlined.txt\" scale=\"1.0\"/>"
            "<font name=\"title\" type=\"Image\" face=\"fonts\\tiny.txt\" scale=\"1.0\"/>";
        set.media["images\\ui\\light.png"] = contentgen::EncodePng(contentgen::Picture(100, 100, 0xFFF0E8D0));
        set.media["images\\ui\\white.png"] = contentgen::EncodePng(contentgen::Picture(100, 100, 0xFFFFFFFF));
        // Black at half strength, for the case of the pages. One layer over white gives a middle
        // grey, on which black text still reads at about 5:1; if the hidden page's layer were
        // counted too, it would be about 2:1 and refused.
        set.media["images\\ui\\shade.png"] = contentgen::EncodePng(contentgen::Picture(100, 100, 0x80000000));
        set.media["images\\ui\\front.png"] = contentgen::EncodePng(contentgen::Picture(800, 600, 0xFFF0E8D0));
        // The layer OUTLINE is made from FILL and multiplied by a dark blue, so the font brings
        // its own outline. It does for the light text what the stroke layer does in the case
        // before it.
        set.media["fonts\\outlined.txt"] = contentgen::Utf8ToUtf16LE(
            "Define Chars (\"T\");\nCreateLayer FILL;\nLayerSetImage FILL 'tiny.png';\nLayerSetImageMap FILL Chars Rects;\n"
            "CreateLayerFrom OUTLINE FILL;\nLayerSetImage OUTLINE 'tiny.png';\nLayerSetColorMult OUTLINE (0.06 0.14 0.23 1);\n");
        // The case's description decides this: a name containing "hover" gets a light hover
        // picture and a hover colour. Rewording such a name changes what is tested.
        const std::string hover = std::string(c.what).find("hover") != std::string::npos
                                      ? "<texture id=\"over\" texture=\"light\" u=\"0\" v=\"0\"/>"
                                      : "";
        std::string text = std::string("<element type=\"quortext\" name=\"line\" x=\"10\" y=\"10\" width=\"80\" height=\"30\" label=\"ok\">") +
                           hover + "<textattr id=\"normal\" color=\"" + c.colour + "\"" +
                           (hover.empty() ? "" : " hcolor=\"FFF4F1E8\"") + " font=\"" + c.font + "\"/>" + c.layers + "</element>";
        std::string children = c.children;
        // Each children string holds the mark exactly once. Without it find would give npos and
        // replace would throw.
        children.replace(children.find("%T"), 2, text);
        set.extraLayouts = std::string("<element type=\"quordialog\" name=\"") + c.layout +
                           "\" x=\"0\" y=\"0\" width=\"100\" height=\"100\">" +
                           (*c.surface ? std::string("<texture id=\"normal\" texture=\"") + c.surface + "\" u=\"0\" v=\"0\"/>" : "") +
                           children + "</element>";
        std::vector<std::string> messages;
        // Keeps the findings on contrast. The label "OK" has letters that the small image fonts do
        // not define, and findings about those belong to another rule.
        for (const Finding& finding : contentgen::Validate(set.Build(), false))
            if (finding.id.rfind(std::string(c.layout) + "/", 0) == 0 && finding.message.find(" reads at ") != std::string::npos)
                messages.push_back(finding.message);
        if (!c.finding)
            EXPECT_TRUE(messages.empty()) << c.what << ": " << ::testing::PrintToString(messages);
        else
            EXPECT_TRUE(messages.size() == 1 && messages.front().rfind(c.finding, 0) == 0)
                << c.what << ": " << ::testing::PrintToString(messages);
    }
}

// Two files are replaced by ones that parse but lack what the loader or a widget needs, and the
// findings are looked up one by one in the joined text.
TEST(ContentValidator, RefusesAFileWithoutItsMarkAndWidgetsWithoutTheirParts)
{
    DataSet data = SmallSet().Build();
    const std::vector<uint8_t> ui = data.files["cfg\\ui.xml"];
    // Good XML in UTF-16 without the two bytes in front, so the missing mark is the thing wrong
    // with it.
    data.Add("cfg\\loc.xml", std::vector<uint8_t>(contentgen::Utf8ToUtf16LE("<root/>")));
    // Each widget has a value just outside its range: widths and spacing of 0, and an fps of -1,
    // where 0 would be allowed. The slider and the list also lack their children, and the dialog
    // named "hud" lacks the clock's frames.
    data.Add("cfg\\ui.xml",
             Utf16Xml("<root><texture id=\"a\" file=\"images\\ui\\panel.png\"/>"
                      "<element type=\"quordialog\" name=\"hud\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
                      "<element type=\"quorbar\" name=\"bar\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" seg_width=\"0\"/>"
                      "<element type=\"quorlist\" name=\"list\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" line_spacing=\"0\"/>"
                      "<element type=\"quorslider\" name=\"slider\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" mz_width=\"0\"/>"
                      "<element type=\"quortext\" name=\"spin\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" fps=\"-1\">"
                      "<texture id=\"normal\" texture=\"+\"/></element>"
                      "</element></root>"));
    const std::string text = Describe(contentgen::Validate(data, false));
    // Looks for each text anywhere in the result, so the order and further findings do not matter.
    // One widget may have several entries, as the list has three.
    for (const char* expected : {"cfg\\loc.xml: (file): must start with the UTF-16LE mark",
                                 "hud: the HUD needs its clock frames", "hud/bar: a bar needs seg_width above 0",
                                 "hud/list: a list needs a row height", "hud/list: needs a font on its \"stroke\"",
                                 "hud/list: a list needs its scroll child", "hud/slider: a slider needs mz_width above 0",
                                 "hud/slider: a slider needs its child \"thumb\"", "hud/spin: fps must be 0 or more",
                                 "hud/spin: texture id \"+\" names no frames"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Puts several errors into one office, each on an object or edge of its own so that one does not
// hide another, and checks as well that two things which are right are not reported.
TEST(ContentValidator, RefusesOfficesTheLoaderAndTheWalkersCannotUse)
{
    DataSet data = SmallSet().Build();
    // client01_hp stands before its client01. The client's base line goes from x 10 back to 5 and
    // then to 900, beyond the screen. A has the coordinates of boss_home, so their edge has length
    // 0; B is no point, and no edge leads to the shelf.
    data.Add("cfg\\office.xml",
             Utf16Xml("<office><objects>"
                      "<object class=\"status_hp\" name=\"client01_hp\"/>"
                      "<object class=\"client\" name=\"client01\"><part name=\"client\" order0_x=\"10\" order0_y=\"5\""
                      " order1_x=\"5\" order1_y=\"5\" order2_x=\"900\" order2_y=\"5\"/></object>"
                      "<object class=\"bin\" name=\"bin\"><point owner=\"boss\" direction=\"l\" offs_x=\"50\" offs_y=\"50\"/></object>"
                      "<object class=\"shelving\" name=\"shelf\"><point owner=\"boss\" direction=\"t\" offs_x=\"90\" offs_y=\"10\"/></object>"
                      "</objects><graphs><graph name=\"boss\"><points>"
                      "<point name=\"boss_home\" x=\"10\" y=\"10\"/><point name=\"A\" x=\"10\" y=\"10\"/>"
                      "<point name=\"self\" x=\"1\" y=\"1\"/></points><edges>"
                      "<edge p1=\"boss_home\" p2=\"A\"/><edge p1=\"A\" p2=\"B\"/><edge p1=\"A\" p2=\"bin\"/>"
                      "</edges></graph></graphs></office>"));
    // bin is in the office above and ghost is not, so one of the two names has to be reported.
    data.Add("cfg\\l1.xml", Utf16Xml("<level><params normal=\"1\" expert=\"2\"/><objects>"
                                      "<object name=\"bin\"/><object name=\"ghost\"/></objects></level>"));
    // The survival file of the small set names the shelves, desks and workers that this office no
    // longer has, and would only add findings about them.
    data.files.erase("cfg\\endless1.xml");
    const std::string text = Describe(contentgen::Validate(data, false));
    for (const char* expected : {"client01_hp: its source client01 must come before it",
                                 "cfg\\l1.xml: ghost: the level names this object, which office.xml lacks",
                                 "client01: part client: base line points must lie in 800 x 600, left to right",
                                 "boss: a graph point must not be named \"self\"", "boss: edge boss_home-A has length 0",
                                 "boss: edge A-B names the unknown point B", "boss: cannot reach shelf from boss_home"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // An edge leads from A to the bin, and an edge of length 0 still connects. Only the shelf may
    // be called unreachable.
    EXPECT_EQ(text.find("cannot reach bin"), std::string::npos) << text;
    EXPECT_EQ(text.find("bin: the level names"), std::string::npos) << text;
}

// A whole data set binds every exported callback: one left unused is named.
TEST(ContentValidator, AWholeSetBindsEveryCallback)
{
    // The second argument is what turns this rule on. The small set binds few callbacks, so many
    // are reported, and the test looks at four of them.
    const std::vector<Finding> findings = contentgen::Validate(SmallSet().Build(), true);
    std::set<std::string> unbound;
    // The finding's id is the callback's name. Filtering by message keeps out other findings on
    // effect.xml.
    for (const Finding& finding : findings)
        if (finding.file == "cfg\\effect.xml" && finding.message.find("no effect binds this callback") != std::string::npos)
            unbound.insert(finding.id);
    EXPECT_TRUE(unbound.count("WindowReset"));
    EXPECT_TRUE(unbound.count("StopPSFunc"));
    EXPECT_FALSE(unbound.count("DlgShow"));  // the small set's fade binds it
    // Bound by add_fx, which is among the office's effects, so both groups of effects that Build()
    // joins are counted.
    EXPECT_FALSE(unbound.count("UpgradeEffectBlink"));
}

// A product picture of 28 x 20 as the boss holds it: a plain sheet of the
// colour given, with a speck of another colour in its middle.
contentgen::DecodedPicture Sheet(uint32_t colour, uint32_t speck = 0)
{
    // The sheet is 16 x 16, from column 6 to 21 and row 2 to 17, on a transparent ground. The
    // speck is 2 x 2 in its middle, 4 of 256 pixels; a speck of 0 means none.
    contentgen::DecodedPicture p;
    p.width = 28;
    p.height = 20;
    p.argb.assign(28 * 20, 0);
    for (int y = 2; y < 18; ++y)
        for (int x = 6; x < 22; ++x)
            p.argb[size_t(y * 28 + x)] = colour;
    if (speck)
        for (int y = 9; y < 11; ++y)
            for (int x = 13; x < 15; ++x)
                p.argb[size_t(y * 28 + x)] = speck;
    return p;
}

// A product under a stage's mark: a band of the mark's colour over its rows
// from the one given down.
contentgen::ShownProduct Marked(const std::string& word, uint32_t product, uint32_t mark, int fromRow)
{
    // The second field is the picture as shown, which gets the mark below, and the third keeps the
    // product without it. Comparing the two tells how much the mark hides.
    contentgen::ShownProduct shown{word, Sheet(product), Sheet(product)};
    // The band is wider than the sheet, columns 4 to 23, so it covers full rows. From row 8 it
    // hides rows 8 to 17 of the sheet, 10 of 16 or 63 %; from row 16 it hides 2 of 16.
    for (int y = fromRow; y < 20; ++y)
        for (int x = 4; x < 24; ++x)
            shown.picture.argb[size_t(y * 28 + x)] = mark;
    return shown;
}

// The products a player must tell apart, and the words that name their marks.
TEST(ContentValidator, RefusesProductsAPlayerCannotTellApart)
{
    const uint32_t white = 0xFFFFFFFF, blue = 0xFF3C7DD9, yellow = 0xFFF2C230, green = 0xFF3FA34D;
    struct Case {
        const char* what;
        std::vector<contentgen::ShownProduct> products;
        std::map<std::string, contentgen::DecodedPicture> marks;
        std::string finding;  // empty: none
    };
    // The two white sheets differ by the colour of a speck, too little for a player to see. The
    // two blue marks are not even the same blue and still count as alike, while white against
    // yellow and blue against green pass.
    const std::vector<Case> cases = {
        {"two white sheets a green speck apart",
         {{"0101", Sheet(white, 0xFF3C6FB0), {}}, {"0103", Sheet(white, green), {}}}, {}, "held: 0103: looks like 0101"},
        {"a white sheet and a yellow one", {{"0101", Sheet(white), {}}, {"0102", Sheet(yellow), {}}}, {}, ""},
        {"a mark over the lower half of its product",
         {{"0101", Sheet(white), {}}, Marked("0201", white, blue, 8)}, {}, "held: 0201: its stage's mark hides 63 %"},
        {"a mark along the product's lower edge", {{"0102", Sheet(yellow), {}}, Marked("0202", yellow, blue, 16)}, {}, ""},
        {"two marks of one colour", {}, {{"0200", Sheet(blue)}, {"0300", Sheet(0xFF3C7DC9, green)}},
         "held: 0300: looks like 0200"},
        {"a blue mark and a green one", {}, {{"0200", Sheet(blue)}, {"0300", Sheet(green)}}, ""},
    };
    for (const Case& c : cases) {
        std::vector<Finding> findings;
        // The word "held" is the place the rule is told it is looking at, and it comes back where
        // a finding has its file.
        contentgen::CheckProductsApart("held", c.products, c.marks, findings);
        const std::string text = Describe(findings);
        if (c.finding.empty())
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << text;
        else
            EXPECT_NE(text.find(c.finding), std::string::npos) << c.what << "\n" << text;
    }

    // More than half of each picture is transparent, so the name has to come from the pixels that
    // are drawn.
    EXPECT_EQ(contentgen::ColourName(Sheet(blue)), "blue");
    EXPECT_EQ(contentgen::ColourName(Sheet(0xFFB5853D)), "brown");
    EXPECT_EQ(contentgen::ColourName(Sheet(0xFF9AA3AE)), "grey");
    const std::map<int, std::string> marks = {{2, "blue"}, {3, "green"}};
    std::vector<Finding> findings;
    // One text names a colour that no stage has. The other two name the right ones, one of them
    // with a capital letter, and must not be reported.
    contentgen::CheckMarkWords({{"hint_13", L"The grey mark means a second desk has to work on it."},
                                {"hint_14", L"The blue band means two desks."},
                                {"hp_text2", L"A Green Folder needs a third desk."}},
                               marks, findings);
    // Stops here unless there is exactly one finding, since the next line reads the first.
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].Text(), "cfg\\loc.xml: hint_13: names a grey mark, and the stages' marks are drawn blue, green");
}

// Tries the rule on the texts shown after a day or a run. A failure has to name a button its
// screen offers, and a screen that does not lead to a next day must not promise one.
TEST(ContentValidator, RefusesAResultTextThatPromisesWhatItsScreenDoesNotOffer)
{
    // The buttons' own words. The rule compares the texts with these labels, so a renamed button
    // would make a text wrong that named the old one.
    const std::map<std::string, std::wstring> labels = {
        {"de_replay", L"Replay"}, {"de_survival_replay", L"Play again"}, {"de_survival_leave", L"Leave"}};
    struct Case {
        const char* what;
        std::string id;
        std::wstring text;
        std::string finding; // empty: none
    };
    // "press replay" counts as naming the button "Replay", whatever the capitals, but "cleaver"
    // does not count as "Leave" although it contains the letters. The promise may be worded as
    // tomorrow, the next day or another day, and it is refused on a run's good result as well.
    const std::vector<Case> cases = {
        {"a failed day promising tomorrow", "lvl3_bad", L"The clients left unhappy; try again tomorrow.",
         "lvl3_bad: speaks of the next day on a screen that leads to none"},
        {"a failed day naming no button", "lvl3_bad", L"Quicker service pays more.",
         "lvl3_bad: is a failure that names no way on its screen offers (de_replay)"},
        {"a failed day naming Replay", "lvl3_bad", L"Quicker service pays more; press replay to try again.", ""},
        {"a failed day naming the next day", "lvl1_bad", L"Replay, or do better the next day.",
         "lvl1_bad: speaks of the next day"},
        {"a good day's tomorrow", "lvl2_good", L"See you tomorrow.", ""},
        {"a lost run naming no button", "debreif_endlessb", L"The run is over.",
         "(de_survival_replay or de_survival_leave)"},
        {"a lost run naming Play again", "debreif_endlessb", L"The run is over. Play again to go further.", ""},
        {"a good run's tomorrow", "debreif_endlessg", L"The clients will be back tomorrow.",
         "debreif_endlessg: speaks of the next day"},
        {"a lost run promising another day", "debreif_endlessb", L"Play again, or come back another day.",
         "debreif_endlessb: speaks of the next day"},
        {"a lost run whose words only hold a button's name", "debreif_endlessb", L"The cleaver queue is over.",
         "(de_survival_replay or de_survival_leave)"},
    };
    for (const Case& c : cases) {
        // Starts from the labels again for each case, so one text at a time is judged.
        std::map<std::string, std::wstring> texts = labels;
        texts[c.id] = c.text;
        std::vector<Finding> findings;
        // The set names the days' texts that stand for a failure. lvl2_good is not in it and may
        // speak of tomorrow.
        contentgen::CheckResultWords(texts, {"lvl1_bad", "lvl3_bad"}, findings);
        const std::string text = Describe(findings);
        if (c.finding.empty())
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << text;
        else
            EXPECT_NE(text.find(c.finding), std::string::npos) << c.what << "\n" << text;
    }
}

// A key press moves the splash on to its next page. A page that asks for a key therefore has to be
// the last one, or the player would press it and get another page instead of the game.
TEST(ContentValidator, RefusesASplashPageThatAsksForAKeyAndThenShowsAnother)
{
    // The rule gets the texts by label, so it can judge the words a page shows and not its name.
    const std::map<std::string, std::wstring> texts = {
        {"sp_studio", L"A studio presents"}, {"sp_key", L"Press any key to continue"}, {"sp_version", L"Version 1"}};
    // Single quotes are as good as double ones in XML and save the escaping here.
    const auto page = [](const char* name, const char* label) {
        return std::string("<element type='quordialog' name='") + name + "'><element type='quortext' name='text' label='" +
               label + "'/></element>";
    };
    struct Case {
        const char* what;
        std::string pages;
        std::string finding; // empty: none
    };
    // The first and second cases hold the same three pages in a different order, which shows that
    // the order alone decides.
    const std::vector<Case> cases = {
        {"the key page in the middle",
         page("page_studio", "sp_studio") + page("page_title", "sp_key") + page("page_version", "sp_version"),
         "cfg\\ui.xml: splash/page_title: asks for a key, and the key shows the next page (page_version)"},
        {"the key page last",
         page("page_studio", "sp_studio") + page("page_version", "sp_version") + page("page_title", "sp_key"), ""},
        {"no page asks", page("page_studio", "sp_studio") + page("page_version", "sp_version"), ""},
    };
    for (const Case& c : cases) {
        plat::XmlDocument document;
        // The document is read from wide text in memory, so no DataSet and no byte order mark are
        // involved. ASSERT, as the next step takes the first element of it.
        ASSERT_TRUE(document.LoadText(Zelk::StringToWString("<root><element type='quordialog' name='splash'>" + c.pages +
                                                            "</element></root>")));
        std::vector<Finding> findings;
        // The splash is the only child of the root, so front() is the splash itself.
        contentgen::CheckKeyPages(contentgen::Elements(document.Node()).front(), texts, findings);
        const std::string text = Describe(findings);
        if (c.finding.empty())
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << text;
        else
            EXPECT_NE(text.find(c.finding), std::string::npos) << c.what << "\n" << text;
    }
}

// A splash page covers the scene over the splash's black: an effect that
// moves or scales it shows the black in a band, one that only fades does not.
TEST(ContentValidator, RefusesASplashPageWhoseEffectMovesIt)
{
    // Gives for each effect the functions it calls, which the rule would otherwise not know.
    // page_fade also sets a centre for scaling without scaling anything, so that function by
    // itself must not count as a movement.
    const std::map<std::string, std::set<std::string>> functions = {
        {"page_shift", {"DlgShow", "DlgFadeIn", "DlgFadeOut", "DlgShiftDownAccel", "DlgHide"}},
        {"page_slide", {"DlgShow", "DlgSlideFromRightAccel"}},
        {"page_zoom", {"DlgShow", "DlgSetCenterScalePoint", "DlgScaleUpRecoil"}},
        {"page_fade", {"DlgShow", "DlgSetCenterScalePoint", "DlgFadeIn", "DlgFadeOut", "DlgHide"}},
    };
    struct Case {
        const char* effect;
        std::string finding; // empty: none
    };
    const std::vector<Case> cases = {
        {"page_shift", "cfg\\ui.xml: splash/page_title: its effect page_shift moves the page with DlgShiftDownAccel"},
        {"page_slide", "moves the page with DlgSlideFromRightAccel"},
        {"page_zoom", "moves the page with DlgScaleUpRecoil"},
        {"page_fade", ""},
    };
    for (const Case& c : cases) {
        // Names the effect in every failure message of this round.
        SCOPED_TRACE(c.effect);
        plat::XmlDocument document;
        // The logo on the page has the effect page_zoom in every case. In the case of page_fade
        // nothing may be reported, so a movement of a page's child is allowed and only the page's
        // own effect is judged.
        ASSERT_TRUE(document.LoadText(Zelk::StringToWString(
            std::string("<root><element type='quordialog' name='splash'><element type='quordialog' name='page_title' "
                        "effect='") +
            c.effect + "'><element type='quortext' name='logo' effect='page_zoom'/></element></element></root>")));
        std::vector<Finding> findings;
        contentgen::CheckStillPages(contentgen::Elements(document.Node()).front(), functions, findings);
        const std::string text = Describe(findings);
        if (c.finding.empty())
            EXPECT_TRUE(findings.empty()) << text;
        else
            EXPECT_NE(text.find(c.finding), std::string::npos) << text;
    }
}

// The fixture office passes. Every level is judged by the game's own check
// of a day a perfect player could win, over the office as the game loads
// it: the fixture's career day without its boss and its survival file whose
// first clients ask for a template the file lacks are findings with the
// game's why.
TEST(ContentValidator, TheFixtureOfficePassesUntilItsDaysCannotBeWon)
{
    // The office is generated with the real texts. Both steps are asserted, since without them
    // there is nothing to validate.
    contentgen::TextTable texts;
    std::string error;
    ASSERT_TRUE(contentgen::LoadTexts(texts, error)) << error;
    DataSet fixture;
    ASSERT_TRUE(contentgen::GenerateFixtureOffice(texts, fixture, error)) << error;
    // Checked before anything is changed, so the findings further down come from the two edits.
    const std::vector<Finding> findings = contentgen::Validate(fixture, false);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
    EXPECT_TRUE(fixture.Has("z_order.dat"));
    EXPECT_TRUE(fixture.Has("cfg\\l1.xml"));

    // The fixture's level files are UTF-16 of ASCII text.
    const auto change = [&fixture](const std::string& path, const std::string& from, const std::string& to) {
        // Starts at 2 to pass over the mark and takes the low byte of each pair, which is the
        // whole character as long as the text is ASCII. The result is a copy, so it can be edited
        // and then written over the bytes it came from.
        const std::vector<uint8_t>& bytes = fixture.files.at(path);
        std::string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += char(bytes[i]);
        const size_t at = text.find(from);
        // Allowed inside the lambda because it returns nothing. A fixture that no longer holds the
        // text fails here by name, and not later with a puzzling comparison.
        ASSERT_NE(at, std::string::npos) << path << ": " << from;
        fixture.files[path] = Utf16Xml(text.replace(at, from.size(), to));
    };
    // Takes the boss out of one career day; the office itself still has him.
    change("cfg\\l3.xml", "<object name=\"boss\"/>", "");
    // The first clients of the survival file now ask for a template that does not exist there. The
    // name "none" is an ordinary name and gets quoted in the finding.
    change("cfg\\endless1.xml", "order_template=\"desk\"", "order_template=\"none\"");
    std::string found;
    // The id "day" marks the verdicts on whether a level can be won. The edits may cause other
    // findings, which are not of interest here.
    for (const Finding& finding : contentgen::Validate(fixture, false))
        if (finding.id == "day")
            found += finding.Text() + "\n";
    // Compared as a whole, so no further level may be reported, and the order is by file name.
    EXPECT_EQ(found, "cfg\\endless1.xml: day: cannot be won: stage 1: \"student\" names the order template \"none\", "
                     "which the level does not have\ncfg\\l3.xml: day: cannot be won: the boss is not in the level\n");
}

// What the screens lay over the layouts at run time leaves readable what it
// lies on: a day's ring stays inside the day's cell (placed on every career
// day as the debriefing places it), a page's day numbers keep off their
// cells' edges, and a dialog shown over the day leaves the HUD's texts in
// sight.
TEST(ContentValidator, RefusesMarksThatCoverWhatTheyLieOn)
{
    // The text layer of the HUD's cash, which needs a font to count as readable text.
    const std::string text = "<textattr id=\"normal\" color=\"FFFFFFFF\" font=\"sys\"/>";
    // The ring: a block of pixels in a 22 x 33 mark that the debriefing puts
    // 2 pixels left of and above a day's 18 x 29 cell.
    auto ring = [](int x0, int y0, int x1, int y1) {
        // Draws the outline of a rectangle with both corners included and leaves the rest
        // transparent. With the mark 2 pixels left and above, ring(4, 8, 17, 24) covers 2 to 15 by
        // 6 to 22 of the 18 x 29 cell, while ring(0, 0, 21, 32) starts at -2 and sticks out.
        contentgen::Picture p(22, 33, 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (y == y0 || y == y1 || x == x0 || x == x1)
                    p.At(x, y) = 0xFFE03030;
        return contentgen::EncodePng(p);
    };
    // A month page of light cells with a dark dot in the cell of a day.
    auto page = [](int day, int dx, int dy) {
        // Seven columns of 18 pixels make the width of 126.
        contentgen::Picture p(126, 161, 0xFFFFFBF0);
        // Day 1 falls in the cell with index 4, the fifth of the first row, at x 4 * 18 = 72. That
        // is the 72,0 in the finding about career day 1.
        const int cell = day + 3;
        // For day 10 the index is 13, column 6 of row 1, so the dot with dx 8 and dy 14 lands at
        // 117,44. With dx 0 it lands at 109, one pixel from the column's edge at 108, which is
        // closer than the 2 pixels allowed.
        p.At(cell % 7 * 18 + 1 + dx, cell / 7 * 29 + 1 + dy) = 0xFF1E2A3A;
        return contentgen::EncodePng(p);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> ring, page;
        // Where the debriefing starts. The HUD's strip is 44 high, so 48 leaves it free, while 20
        // lies over the cash, which reaches down to 40.
        int dialogY;
        const char* id;      // the finding's, or empty for none
        const char* message;
        bool cellsFirst = false; // the won days' cells come before the ring, which lies over them
    };
    // The first case is right in every respect, and each of the others changes one thing of it, so
    // the finding can be put down to that one change.
    const Case cases[] = {
        {"a round ring in its cell, numbers inside, the dialog below the HUD", ring(4, 8, 17, 24), page(10, 8, 14), 48, "", ""},
        {"a ring round the whole mark", ring(0, 0, 21, 32), page(10, 8, 14), 48, "debriefing/calendar_mark",
         "placed on career day 1 its ring covers 22 x 33 at 70,-2, beyond the day's cell 18 x 29 at 72,0"},
        {"a number on its cell's edge", ring(4, 8, 17, 24), page(10, 0, 14), 48, "db07_calendar1",
         "the numbers of the days 10 come closer than 2 pixels"},
        {"a dialog over the HUD's cash", ring(4, 8, 17, 24), page(10, 8, 14), 20, "debriefing",
         "shown over the day it covers the HUD's money_text"},
        {"a ring over the won days' cells", ring(4, 8, 17, 24), page(10, 8, 14), 48, "debriefing/calendar_mark",
         "lies over the won days' cells", true},
    };
    // Put either before or after the ring in the layout. Later children are drawn on top, so its
    // place decides which covers the other.
    const char* const cell = "<element type=\"quortext\" name=\"day_cell0\" x=\"0\" y=\"0\" width=\"18\" height=\"29\"/>";
    for (const Case& c : cases) {
        SmallSet set;
        set.extraRegistry = "<texture id=\"ring\" file=\"images\\ui\\ring.png\"/>"
                            "<texture id=\"db07_calendar1\" file=\"images\\ui\\month.png\"/>";
        // The calendar and the mark both start at 0,0 in the layout. The validator moves the mark
        // to each career day's cell as the screen does, so the place given here is not the one
        // judged.
        set.extraLayouts =
            "<element type=\"quordialog\" name=\"hud\" x=\"0\" y=\"0\" width=\"800\" height=\"600\">"
            "<element type=\"quortext\" name=\"bg_hud\" x=\"0\" y=\"0\" width=\"800\" height=\"44\"/>"
            "<element type=\"quortext\" name=\"money_text\" x=\"70\" y=\"4\" width=\"106\" height=\"36\" label=\"ok\">" +
            text + "</element></element>"
            "<element type=\"quordialog\" name=\"debriefing\" x=\"60\" y=\"" + std::to_string(c.dialogY) +
            "\" width=\"100\" height=\"100\"><texture id=\"normal\" texture=\"panel\" u=\"0\" v=\"0\"/>"
            "<element type=\"quortext\" name=\"calendar\" x=\"0\" y=\"0\" width=\"126\" height=\"161\"/>" +
            std::string(c.cellsFirst ? cell : "") +
            "<element type=\"quortext\" name=\"calendar_mark\" x=\"0\" y=\"0\" width=\"22\" height=\"33\">"
            "<texture id=\"normal\" texture=\"ring\" u=\"0\" v=\"0\"/></element>" +
            std::string(c.cellsFirst ? "" : cell) + "</element>";
        set.media["images\\ui\\ring.png"] = c.ring;
        set.media["images\\ui\\month.png"] = c.page;
        std::vector<std::string> messages;
        // Takes the three ids that the cases expect. A finding under one of the other two would
        // break the count of one below.
        for (const Finding& finding : contentgen::Validate(set.Build(), false))
            if (finding.id == "debriefing" || finding.id == "debriefing/calendar_mark" || finding.id == "db07_calendar1")
                messages.push_back(finding.id + ": " + finding.message);
        // An empty id means that the case is right; there is no message to compare then, and the
        // rest of the round is skipped.
        if (!*c.id) {
            EXPECT_TRUE(messages.empty()) << c.what << ": " << ::testing::PrintToString(messages);
            continue;
        }
        // Ends the whole test when it fails, so the cases after it are not run. It guards front()
        // in the next line.
        ASSERT_EQ(messages.size(), 1u) << c.what << ": " << ::testing::PrintToString(messages);
        EXPECT_EQ(messages.front().rfind(std::string(c.id) + ": " + c.message, 0), 0u) << c.what << ": " << messages.front();
    }
}

// Checks the rule that each kind of client in office.xml has its own picture, first on a set that
// keeps it and then on the same set with two figures spoilt.
TEST(ContentValidator, RefusesAClientKindWithoutAFigureOfItsOwn)
{
    // Three kinds, each with a figure of its own (the generated data's own
    // figures pass in TheGeneratedDataPasses).
    DataSet kinds;
    // Only the clients are given, since the rule is called directly and Validate does not run.
    kinds.Add("cfg\\office.xml", Utf16Xml("<office><clients><client name='student'/><client name='clerk'/>"
                                            "<client name='lady'/><client name='banker'/></clients></office>"));
    // The contents are plain words and no pictures. That is enough because the figures are
    // compared and not decoded here; each holds its kind's name, so they all differ.
    for (const char* kind : {"student", "clerk", "lady", "banker"})
        kinds.Add(std::string("images\\anm\\client_") + kind + ".png", Bytes(std::string("figure of ") + kind));
    auto check = [](const DataSet& data) {
        // Does by hand the steps that lead up to this one rule: office.xml is checked for its
        // form, then loaded into the context, and the rule reads it from there. Loading therefore
        // has to come before CheckClientKinds.
        contentgen::ValidationContext ctx(data, true);
        contentgen::CheckFileForm(ctx, "cfg\\office.xml", data.files.at("cfg\\office.xml"));
        ctx.Load("cfg\\office.xml", ctx.office);
        contentgen::CheckClientKinds(ctx);
        std::vector<std::string> texts;
        for (const Finding& finding : ctx.findings)
            texts.push_back(finding.Text());
        return texts;
    };
    EXPECT_EQ(check(kinds), std::vector<std::string>());
    // The lady drawn as the clerk is; the banker without a figure.
    kinds.files["images\\anm\\client_lady.png"] = kinds.files.at("images\\anm\\client_clerk.png");
    kinds.files.erase("images\\anm\\client_banker.png");
    // The findings come in the order of the kinds in office.xml. The vector stands in parentheses
    // because the macro would otherwise split its braces at the commas.
    EXPECT_EQ(check(kinds),
              (std::vector<std::string>{
                  "cfg\\office.xml: lady: the client kind has no look of its own: its figure "
                  "images\\anm\\client_lady.png is the picture of \"clerk\" (give the kind its own Look in the "
                  "client kinds' list)",
                  "cfg\\office.xml: banker: the client kind has no figure: images\\anm\\client_banker is missing"}));
}

// Runs all rules at once over the data the generator makes, as a whole set, so callbacks without
// an effect are counted too. A new rule that the generated data breaks shows up here, with the
// findings in the message.
TEST(ContentValidator, TheGeneratedDataPasses)
{
    const std::vector<Finding> findings = contentgen::Validate(contentgentest::Generated(), true);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

} // namespace
