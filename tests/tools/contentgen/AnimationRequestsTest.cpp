// Every animation the game's code can ask a part for finds its own record in
// the generated anm\<part>.anm: the player takes the first record whose name
// contains the request (part + skin + orientation + animation), so that
// record must be exactly the one asked for, with the timing its use needs.
#include "ClientKinds.h"
#include "GeneratedData.h"
#include "ProductKinds.h"

#include "game/world/AnmFile.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using namespace contentgentest;

// C: cycle, O: once forward, S: still (fps 0, one frame).
struct Clip {
    // The last piece of the request, after part, skin and orientation.
    std::string name;
    char kind;
    int fps;
    int frames;
    // Empty means the row's orientations apply. A list holding one empty string is not empty: it
    // asks once, with no orientation in the name.
    std::vector<std::string> orientations = {};  // when not the row's
};

// One part's file and what is asked of it: every skin with every clip, in each orientation that
// applies to the clip. An empty skins list would yield no requests at all, so a part without skins
// carries one empty string instead.
struct Row {
    std::string part;
    std::vector<std::string> skins;
    std::vector<std::string> orientations;
    std::vector<Clip> clips;
};

// One-frame clips at 0 fps, for parts whose animations differ only by name.
std::vector<Clip> Stills(const std::vector<std::string>& names)
{
    std::vector<Clip> clips;
    for (const std::string& name : names)
        clips.push_back({name, 'S', 0, 1});
    return clips;
}

// What the people, furniture and indicators ask their parts for.
std::vector<Row> Requests()
{
    const std::vector<std::string> sides = {"t", "tr", "r", "br", "b"};
    // One empty string, not an empty list, so the loops in the test still run once and add nothing
    // to the name.
    const std::vector<std::string> none = {""};
    // Here activation plays once, 6 frames at 10 fps or 0.6 seconds, while ready and hover cycle.
    const std::vector<Clip> device = {{"idle", 'S', 0, 1}, {"activation", 'O', 10, 6}, {"ready", 'C', 6, 4}, {"hover", 'C', 6, 4}};
    // Unlike the devices, a signal has one-frame activation and hover clips; only ready moves, two
    // frames at 4 fps, a half-second cycle.
    const std::vector<Clip> signal = {{"idle", 'S', 0, 1}, {"activation", 'S', 0, 1}, {"hover", 'S', 0, 1}, {"ready", 'C', 4, 2}};
    const std::vector<Clip> picked = {{"idle", 'S', 0, 1}, {"hover", 'C', 6, 4}, {"activation", 'O', 10, 6}};
    // The client kinds and the products are the tool's lists: the game asks
    // for each by its word.
    const std::vector<std::string> kinds = contentgen::ClientKindNames();
    // Used three ways below: as animations of held_items and status_production, and, turned into
    // plate names, as the skins of spec.
    const std::vector<std::string> products = contentgen::ShownProducts();
    std::vector<std::string> plates, badges = {"ready",   "scandal", "coffee",  "sleep",   "snore",
                                               "timer00", "timer01", "timer02", "timer03", "timer04"};
    for (const std::string& product : products)
        plates.push_back(contentgen::PlateOfProduct(product));
    // The client kinds serve twice: as skins of the client part and as animations of status_type.
    // A new kind therefore needs both its figures and a badge.
    badges.insert(badges.end(), kinds.begin(), kinds.end());
    std::vector<Clip> held, seatedUp, seatedDown;
    // Held things are cycles of one frame at 1 fps, not stills, so their records must say 1 fps
    // where a still says 0.
    for (const std::string& item : {"paper", "ink", "clips", "money"})
        held.push_back({item, 'C', 1, 1});
    for (const std::string& product : products)
        held.push_back({product, 'C', 1, 1});
    // The same eight names are asked of both the up and the down parts. The up clips cycle, 4
    // frames at 4 fps or one second a round; the down clips are stills.
    for (const char* worker : {"worker01a", "worker02a", "worker03a", "worker04a", "worker01b", "worker02b", "worker03b", "worker04b"}) {
        seatedUp.push_back({worker, 'C', 4, 4});
        seatedDown.push_back({worker, 'S', 0, 1});
    }
    // Each row multiplies out: boss has 2 skins, 5 sides and 8 clips, so 80 requests. A clip with
    // its own orientations counts apart: secretary has idle and presentation once each and two
    // moves on 5 sides, 12 in all. Changing a frame count or rate here means changing the
    // generated record too, as the test compares them exactly.
    std::vector<Row> rows = {
        {"boss", {"man", "woman"}, sides,
         {{"boss_idle_empty", 'C', 6, 6}, {"boss_idle_full", 'C', 6, 6}, {"boss_move_empty", 'C', 12, 8},
          {"boss_move_full", 'C', 12, 8}, {"boss_phone", 'O', 8, 16}, {"boss_conference", 'C', 6, 8},
          {"boss_drink", 'O', 8, 12}, {"boss_reproach", 'O', 10, 10}}},
        {"held_items", none, sides, held},
        {"secretary", none, sides,
         {{"secretary_idle", 'C', 6, 6, none}, {"secretary_presentation", 'C', 8, 8, none},
          {"secretary_move_empty", 'C', 12, 8}, {"secretary_move_full", 'C', 12, 8}}},
        {"engineer", none, sides,
         {{"engineer_idle", 'C', 6, 6, {"b"}}, {"engineer_move", 'C', 12, 8}, {"engineer_repair", 'C', 8, 8}}},
        {"client", kinds, {"b"},
         {{"idle_green", 'C', 4, 4}, {"idle_yellow", 'C', 5, 4}, {"idle_red", 'C', 8, 4}, {"idle_thinking", 'C', 4, 4},
          {"presentation_reaction", 'O', 8, 8}, {"drink_coffee", 'O', 8, 10}, {"patience_content", 'O', 8, 6},
          {"patience_angry", 'O', 8, 6}, {"gratitude", 'O', 8, 6}, {"scandal", 'O', 10, 12}}},
        {"worker_up", {"w1", "w2", "w3", "w4"}, {"br"},
         {{"idle_usual", 'C', 6, 6}, {"idle_done", 'O', 8, 8}, {"work_action", 'C', 10, 8}, {"idle_distracted", 'C', 4, 6},
          {"disruption_reaction", 'O', 8, 6}, {"conference_reaction", 'O', 8, 8}, {"attention", 'O', 8, 6},
          {"disruptive_action", 'O', 8, 8}}},
        {"table", {"plain", "walnut"}, {"br"}, Stills({"idle"})},
        {"checkmark", none, none, {{"idle", 'C', 10, 6}}},
        {"spec", plates, none, Stills({"idle"})},
        {"shelving", {"paper", "ink", "clips"}, none, picked},
        {"trash_bin", none, none, picked},
        {"air_conditioner_signal", none, none, signal},
        {"stereo_system_signal", none, none, signal},
        {"phone", none, none, {{"idle", 'S', 0, 1}, {"ring", 'C', 12, 4}}},
        {"door", none, none, {{"idle", 'S', 0, 1}, {"open", 'O', 10, 6}, {"close", 'O', 10, 6}}},
        {"mini_bar", none, none, {{"idle", 'S', 0, 1}, {"active", 'C', 6, 4}}},
        {"minibar_pers1_up", none, none, seatedUp},
        {"minibar_pers2_up", none, none, seatedUp},
        {"minibar_pers1_down", none, none, seatedDown},
        {"minibar_pers2_down", none, none, seatedDown},
        {"window", none, none, Stills({"idle"})},
        {"window_morning", none, none, Stills({"idle"})},
        {"window_day", none, none, Stills({"idle"})},
        {"client_place", {"stool", "sofa"}, none, Stills({"idle"})},
        {"status_hp", none, none, Stills({"point"})},
        {"status_hp_back", none, none, Stills({"idle"})},
        {"status_bubble", none, none, Stills({"cloud", "right", "multi_right", "aggro"})},
        {"status_type", none, none, Stills(badges)},
        {"status_production", none, none, Stills(products)},
        {"plant", {"fern", "palm"}, none, Stills({"idle"})},
        {"wall_picture", {"city", "sea"}, none, Stills({"idle"})},
        {"carpet", {"grey", "blue"}, none, Stills({"idle"})},
        {"secretary_desk", none, none, Stills({"idle"})},
    };
    // The devices play idle as a still or a slow cycle.
    for (const char* part : {"safe", "coffeemachine", "conference_place", "cupboard", "presentation_place", "air_conditioner",
                             "stereo_system"})
        rows.push_back({part, none, none, device});
    return rows;
}

// Builds each request name as the game would, searches the part's file for it in record order, and
// compares the record found with the clip. The ASSERT checks end the whole test at the first
// missing file, unreadable file or unanswered request; the EXPECT checks let it go on, so one run
// can list many wrong timings.
TEST(AnimationRequests, EveryRequestFindsExactlyItsRecordWithItsTiming)
{
    const contentgen::DataSet& data = Generated();
    int requests = 0;
    for (const Row& row : Requests()) {
        // The data set's names use backslashes, so the key must be spelt that way to be found.
        const std::string path = "anm\\" + row.part + ".anm";
        const auto found = data.files.find(path);
        ASSERT_NE(found, data.files.end()) << path;
        std::string why;
        // The parser's reason goes into why, which the next check prints when no file comes back.
        const std::unique_ptr<AnmFile> file = AnmFile::Parse(found->second.data(), found->second.size(), &why);
        ASSERT_NE(file, nullptr) << path << ": " << why;
        // The clip's own orientations replace the row's, they do not add to them: engineer_idle is
        // asked for "b" alone, though its row lists five sides.
        for (const std::string& skin : row.skins)
            for (const Clip& clip : row.clips)
                for (const std::string& orientation : clip.orientations.empty() ? row.orientations : clip.orientations) {
                    // For example boss, man, t and boss_idle_empty give "bossmantboss_idle_empty".
                    const std::string request = row.part + skin + orientation + clip.name;
                    ++requests;
                    const AnmRecord* record = nullptr;
                    // Stops at the first record containing the request, as the player does.
                    // Searching for an equal name instead would hide the fault this test looks
                    // for.
                    for (int i = 0; i < file->GetCount() && !record; ++i)
                        if (file->GetRecord(i).name.find(request) != std::string::npos)
                            record = &file->GetRecord(i);
                    ASSERT_NE(record, nullptr) << path << ": nothing answers " << request;
                    // A longer name can contain a shorter one: a record "safeidle_slow" placed
                    // before "safeidle" would answer the request for "safeidle". The record is
                    // found, but its name differs, and this check fails.
                    EXPECT_EQ(record->name, request) << path << ": the request finds another record first";
                    const AnmSequence& sequence = record->sequence;
                    // Mode 1 is for once-only clips; cycles and stills both have mode 0, so only
                    // the rate and the frame count below tell those two apart.
                    EXPECT_EQ(sequence.mode, clip.kind == 'O' ? 1 : 0) << request;
                    EXPECT_EQ(sequence.framesPerSecond, clip.fps) << request;
                    EXPECT_EQ(sequence.frameCount, clip.frames) << request;
                    if (clip.kind == 'O') {
                        // Guards the table above as well: a once clip entered with a single frame
                        // would pass the equality check but fail here.
                        EXPECT_GE(sequence.frameCount, 2) << request << ": a once-animation relied on for its end";
                    }
                    // A record may be right and still name a picture that was not generated.
                    EXPECT_TRUE(data.Has(record->imageName)) << request << ": its picture " << record->imageName;
                }
    }
    // Keeps the test from passing on empty lists, when no check in the loops would have run.
    EXPECT_GT(requests, 0);
}

} // namespace
