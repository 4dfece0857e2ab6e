// The fixture office's animation files: one per part that plays animations,
// every name the day's level and people ask for answered by the record of
// that name, and frames that a drawing tells apart by their colour.
#include "GeneratedData.h"
#include "PartAnimations.h"

#include "framework/base/Utf16.h"
#include "framework/resources/ImageLib.h"
#include "game/world/AnmFile.h"
#include "platform/NullPlatform.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

using contentgen::DataSet;

// Generated once, at the first call, and shared by the tests of this file. A failed generation is
// reported in the test that happens to call first; later calls return whatever the set then holds,
// without a new report.
const DataSet& Fixture()
{
    static const DataSet data = [] {
        DataSet set;
        std::string error;
        EXPECT_TRUE(contentgen::GenerateFixtureOffice(contentgentest::Texts(), set, error)) << error;
        return set;
    }();
    return data;
}

// Gives the root element of a generated XML file. The document stays in a static map, so it
// outlives the call and the returned node can still be walked. Asking for the same path again
// parses the text again into the same entry; a path that was not generated makes at() throw.
plat::XmlNode Root(const std::string& path)
{
    static std::map<std::string, plat::XmlDocument> documents;
    plat::XmlDocument& document = documents[path];
    const std::vector<uint8_t>& bytes = Fixture().files.at(path);
    // The text is UTF-16LE, and its first two bytes, the place of the byte-order mark, are left
    // out before the conversion.
    EXPECT_TRUE(document.LoadText(Zelk::Utf16LEToWide(bytes.data() + 2, bytes.size() - 2))) << path;
    return document.Node().SelectSingle(L"/*");
}

// Narrows the value character by character, which keeps it exact only for ASCII, enough for the
// names, skins and animation words compared here.
std::string Attr(const plat::XmlNode& node, const wchar_t* name)
{
    std::wstring value;
    node.Attribute(name).Value(value);
    return std::string(value.begin(), value.end());
}

std::vector<plat::XmlNode> All(const plat::XmlNode& node, const std::wstring& xpath)
{
    std::vector<plat::XmlNode> nodes;
    node.Select(xpath, nodes);
    return nodes;
}

// The part's file as the game reads it; null when the part has none.
std::unique_ptr<AnmFile> ReadFile(const std::string& part)
{
    // Generated files are keyed by their game path with backslashes, so the part "boss" is looked
    // up as "anm\boss.anm".
    auto found = Fixture().files.find("anm\\" + part + ".anm");
    if (found == Fixture().files.end())
        return nullptr;
    std::string error;
    // A file that does not parse also gives null, but with a failure recorded here; a part without
    // a file gives null silently. Callers must check the pointer before use.
    std::unique_ptr<AnmFile> file = AnmFile::Parse(found->second.data(), found->second.size(), &error);
    EXPECT_TRUE(file) << part << ": " << error;
    return file;
}

TEST(FixtureAnimations, EveryPartThatPlaysAnimationsHasItsFile)
{
    // The parts that must have no file. The comparison below works both ways: a file that turns up
    // for one of these fails just as a missing one does for another part.
    const std::set<std::string> silent = {"anchor", "table_smoke", "cash", "bonus"};
    std::set<std::string> parts;
    // A set, because the same part name may occur in several objects; the count below is of
    // distinct names.
    for (const plat::XmlNode& part : All(Root("cfg\\office.xml"), L"objects/object/part"))
        parts.insert(Attr(part, L"name"));
    EXPECT_EQ(parts.size(), 26u);
    for (const std::string& part : parts) {
        const bool has = Fixture().files.count("anm\\" + part + ".anm") != 0;
        EXPECT_EQ(has, !silent.count(part)) << part;
        if (has) {
            const std::unique_ptr<AnmFile> file = ReadFile(part);
            ASSERT_TRUE(file) << part;
            EXPECT_GT(file->GetCount(), 0) << part;
        }
    }
}

// The player takes the first record whose name contains the text asked for:
// part name + skin (after the part's exchange) + orientation (the mirrored
// words read as their plain ones; none for a checkmark) + animation.
TEST(FixtureAnimations, EveryNameAskedForFindsTheRecordOfThatName)
{
    const plat::XmlNode office = Root("cfg\\office.xml");
    const plat::XmlNode level = Root("cfg\\l1.xml");
    const std::map<std::string, std::string> plain = {{"mbr", "br"}, {"mtr", "tr"}, {"mtl", "tl"}, {"mbl", "bl"}, {"mr", "r"}};
    std::vector<std::pair<std::string, std::string>> asked;  // part, text
    // Every part of the object, or only the named one (the others have no
    // such animation, and the game lets their request fail).
    auto ask = [&](const plat::XmlNode& object, const std::string& skin, const std::string& animation,
                   const std::string& only = std::string()) {
        std::string orientation = Attr(object, L"orient");
        // Only the mirrored words are in the table; another orientation, or an empty one, is used
        // as it stands.
        if (plain.count(orientation))
            orientation = plain.at(orientation);
        for (const plat::XmlNode& part : All(object, L"part")) {
            const std::string name = Attr(part, L"name");
            if (!only.empty() && name != only)
                continue;
            // Each exchange is compared with the skin asked for, not with the result of an earlier
            // exchange, so exchanges do not chain; if several match, the last one counts.
            std::string partSkin = skin;
            for (const plat::XmlNode& exchange : All(part, L"exchange_skin"))
                if (Attr(exchange, L"from") == skin)
                    partSkin = Attr(exchange, L"to");
            // For example, part "shelving" with skin "paper", no exchange, orientation "mbr" and
            // animation "hover" asks for "shelvingpaperbrhover".
            asked.emplace_back(name, name + partSkin + (name == "checkmark" ? "" : orientation) + animation);
        }
    };
    auto object = [&](const std::string& name) {
        return office.SelectSingle(L"objects/object[@name=\"" + std::wstring(name.begin(), name.end()) + L"\"]");
    };
    // What the level plays on its objects.
    for (const plat::XmlNode& element : All(level, L"objects//object"))
        if (!Attr(element, L"anim").empty())
            ask(object(Attr(element, L"name")), Attr(element, L"skin"), Attr(element, L"anim"));
    // What the day's people play: the boss in both looks and five facings,
    // the workers in their level skins, the clients of the timeline.
    for (const char* skin : {"man", "woman"})
        for (const char* facing : {"t", "tr", "r", "br", "b"})
            for (const char* animation : {"boss_idle_empty", "boss_idle_full", "boss_move_empty", "boss_move_full",
                                          "boss_phone", "boss_conference", "boss_drink", "boss_reproach"})
                asked.emplace_back("boss", std::string("boss") + skin + facing + animation);
    // Here the facing stands before the item, as in "held_itemstr0101"; five facings and four
    // items give 20 requests.
    for (const char* facing : {"t", "tr", "r", "br", "b"})
        for (const char* item : {"paper", "0101", "0102", "money"})
            asked.emplace_back("held_items", std::string("held_items") + facing + item);
    for (const plat::XmlNode& element : All(level, L"objects//object[@transform_from]"))
        for (const char* animation : {"idle_usual", "idle_done", "work_action", "idle_distracted", "disruption_reaction",
                                      "conference_reaction", "attention", "disruptive_action"})
            ask(object(Attr(element, L"name")), Attr(element, L"skin"), animation);
    // A set, so a client that comes at many time points is asked for once.
    std::set<std::string> clients;
    for (const plat::XmlNode& point : All(level, L"events_queue/clients_timeline/time_point"))
        clients.insert(Attr(point, L"event"));
    // Pins the clients of the level, so a new one fails here until the expected set is extended.
    EXPECT_EQ(clients, (std::set<std::string>{"student", "clerk"}));
    // The clients have no object of their own name here: the parts of "client03" are asked for
    // with the client's name as the skin.
    for (const std::string& client : clients)
        for (const char* animation : {"idle_green", "idle_yellow", "idle_red", "idle_thinking", "presentation_reaction",
                                      "drink_coffee", "patience_content", "patience_angry", "gratitude", "scandal"})
            ask(object("client03"), client, animation);
    for (const char* animation : {"hover", "activation"}) {
        // The last argument limits the request to the one part that has these animations; the
        // object's other parts would otherwise be asked too and fail the search below.
        ask(object("shelving01"), "paper", animation, "shelving");
        ask(object("trash_bin"), "", animation, "trash_bin");
    }
    for (const auto& status : std::vector<std::pair<const char*, const char*>>{
             {"status_hp", "point"}, {"status_hp_back", "idle"}, {"status_bubble", "multi_right"},
             {"status_type", "timer04"}, {"status_type", "vip"}, {"status_production", "0400"}})
        asked.emplace_back(status.first, std::string(status.first) + status.second);
    for (const auto& request : asked) {
        // Requests made for whole objects can include this part, and ReadFile would return null
        // for it and stop the test. Other parts without a file are not skipped, so a request for
        // one of them fails.
        if (request.first == "table_smoke")
            continue;  // no file: the part plays nothing
        const std::unique_ptr<AnmFile> file = ReadFile(request.first);
        ASSERT_TRUE(file) << request.first;
        // Stays empty when no record matches, which then fails the comparison.
        std::string found;
        for (int i = 0; i < file->GetCount(); ++i)
            if (file->GetRecord(i).name.find(request.second) != std::string::npos) {
                found = file->GetRecord(i).name;
                break;
            }
        // The whole name must match, not just contain the text. If a record "status_typevip2"
        // stood before "status_typevip", the search would stop at the longer name and this check
        // would show that the order of the records hides the right one.
        EXPECT_EQ(found, request.second) << "anm\\" << request.first << ".anm";
    }
}

// Every frame is one plain colour, and the frames of an animation differ.
TEST(FixtureAnimations, FramesArePlainColoursOfTheirOwn)
{
    plat::NullPlatform platform;
    testsupport::TempDir dir;
    // The image loader reads from disk, so the sheets are first written to a temporary folder,
    // with the backslashes of the game paths turned into forward slashes.
    for (const auto& file : Fixture().files)
        if (file.first.rfind("images\\anm\\", 0) == 0) {
            std::string path = file.first;
            std::replace(path.begin(), path.end(), '\\', '/');
            dir.Write(path, contentgentest::Bytes(file.second));
        }
    // Keyed by the image name as the record spells it, backslashes included. Records that share a
    // sheet share one loaded picture, and the check after the loops uses this map again.
    std::map<std::string, std::unique_ptr<ImageLib::Image>> pictures;
    for (const auto& file : Fixture().files) {
        // The match must be at the very start, so the pictures under "images\anm\" are passed
        // over.
        if (file.first.rfind("anm\\", 0) != 0)
            continue;
        std::string error;
        const std::unique_ptr<AnmFile> anm = AnmFile::Parse(file.second.data(), file.second.size(), &error);
        ASSERT_TRUE(anm) << file.first << ": " << error;
        for (int i = 0; i < anm->GetCount(); ++i) {
            const AnmRecord& animation = anm->GetRecord(i);
            // The first use of a name creates an empty entry, which is filled through this
            // reference. If loading fails it stays null and the assertion below stops the test
            // before any pixel is read.
            std::unique_ptr<ImageLib::Image>& picture = pictures[animation.imageName];
            if (!picture) {
                std::string path = animation.imageName;
                std::replace(path.begin(), path.end(), '\\', '/');
                picture.reset(ImageLib::GetImage(dir / path));
            }
            ASSERT_TRUE(picture) << animation.imageName;
            std::set<uint32_t> colours;
            for (int f = 0; f < animation.sequence.frameCount; ++f) {
                const AnmFrame frame = anm->GetFrame(animation, f);
                // These two checks must come before the pixel reads, which index the picture
                // without testing the right and bottom edges.
                ASSERT_LE(frame.x + frame.w, picture->GetWidth()) << animation.name;
                ASSERT_LE(frame.y + frame.h, picture->GetHeight()) << animation.name;
                const uint32_t* bits = picture->GetBits();
                // The frame's top left pixel is the reference for the rest. Rows lie one after
                // another: in a picture 128 wide, a frame at x 32, y 16 starts at index 16 * 128 +
                // 32 = 2080.
                const uint32_t colour = bits[size_t(frame.y) * size_t(picture->GetWidth()) + size_t(frame.x)];
                // The top byte is the alpha, so the frame has to be fully opaque.
                EXPECT_EQ(colour >> 24, 0xFFu) << animation.name;
                bool plain = true;
                for (int y = frame.y; y < frame.y + frame.h; ++y)
                    for (int x = frame.x; x < frame.x + frame.w; ++x)
                        plain = plain && bits[size_t(y) * size_t(picture->GetWidth()) + size_t(x)] == colour;
                EXPECT_TRUE(plain) << animation.name;
                colours.insert(colour);
            }
            // The set keeps distinct colours only: four frames of which two look alike would give
            // 3 and fail. Frames of different animations are not compared with each other.
            EXPECT_EQ(colours.size(), size_t(animation.sequence.frameCount)) << animation.name;
        }
    }
    // The colour of a frame is known without the picture: frame 3 of the
    // third clip of the boss.
    const std::unique_ptr<AnmFile> boss = ReadFile("boss");
    ASSERT_TRUE(boss);
    // Ends at the record count if the name is missing, so the assertion after the loop must come
    // before any GetRecord with this index.
    int move = 0;
    while (move < boss->GetCount() && boss->GetRecord(move).name != "bossmantboss_move_empty")
        ++move;
    ASSERT_LT(move, boss->GetCount());
    // Frames count from 0, so frame 3 needs at least four of them.
    ASSERT_GT(boss->GetRecord(move).sequence.frameCount, 3);
    const AnmFrame frame3 = boss->GetFrame(boss->GetRecord(move), 3);
    const ImageLib::Image& sheet = *pictures.at("images\\anm\\boss_man.png");
    // Both numbers count from 0: clip 2 is the third clip, and frame 3 is the fourth picture in
    // it.
    EXPECT_EQ(sheet.GetBits()[size_t(frame3.y) * size_t(sheet.GetWidth()) + size_t(frame3.x)],
              contentgen::PartFrameColour("boss", 2, 3));
}

} // namespace
