// The generated office as the game loads it: every object of office.xml
// made, the named objects bound, every kind of object present, and a drawing
// order in which the anchor is the one part with nothing behind it.
#include "ClientKinds.h"
#include "GeneratedData.h"
#include "ProductKinds.h"

#include "game/effects/EffectWorld.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/PngFile.h"
#include "tests/game/world/FixtureOffice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace contentgentest;

// These tests load the generated office into a world on a null display and check what came of it.
// Each test gets a fresh fixture: SetUp writes the generated data into a temporary folder, enters
// it and reads office.xml into the world's objects, and TearDown leaves again. The test bodies
// then query that shared world directly. The drawing order is not filled by SetUp, so a test that
// reads it must first add the objects or load a level.
class ContentScene : public ::testing::Test, protected OfficeOnNullDisplay {
protected:
    void SetUp() override
    {
        WriteFolder(Generated(), true, game);
        // Must come before the load below, which names its file by a relative path. A fatal
        // failure here or there ends SetUp, and the test body is then not run.
        ASSERT_TRUE(Enter(game.Path()));
        ASSERT_TRUE(XmlLoadFile("cfg\\office.xml", office));
        LoadOfficeDefinitions(office.Node().SelectSingle(L"office"));
    }
    void TearDown() override { Leave(); }

    // Joins object and part name, as in "anchor:anchor", so that like-named parts of different
    // objects stay apart in the sets and failure messages.
    static std::string Name(const ObjectPart* part)
    {
        return part->GetOwner()->GetName() + ":" + part->GetPartName();
    }

    // A member rather than a local of SetUp, so it lives through the whole test and is destroyed
    // only after TearDown has called Leave().
    testsupport::TempDir game;
};

TEST_F(ContentScene, EveryObjectIsMadeAndEveryNamedObjectAndKindIsThere)
{
    EXPECT_EQ(world.Objects().size(), 101u);
    const struct {
        const char* name;
        SceneObject* object;
    } named[] = {{"boss", world.named.boss},
                 {"secretary", world.named.secretary},
                 {"engineer", world.named.engineer},
                 {"phone", world.named.phone},
                 {"mini_bar", world.named.miniBar},
                 {"safe", world.named.safe},
                 {"coffeemachine", world.named.coffeeMachine},
                 {"air_conditioner", world.named.airConditioner},
                 {"conference_place", world.named.conferencePlace},
                 {"cupboard", world.named.cupboard},
                 {"presentation_place", world.named.presentationPlace},
                 {"stereo_system", world.named.stereoSystem},
                 {"bonus", world.named.bonus}};
    for (const auto& entry : named) {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(entry.object, nullptr) << entry.name;
        EXPECT_EQ(entry.object->GetName(), entry.name);
    }
    std::set<std::string> kinds;
    std::vector<plat::XmlNode> classes;
    ASSERT_TRUE(office.Node().Select(L"office/objects/object/@class", classes));
    for (const plat::XmlNode& node : classes) {
        const std::wstring word = node.Text();
        // Narrows character by character, which is right only while class names are plain ASCII.
        kinds.insert(std::string(word.begin(), word.end()));
    }
    // Repeated classes collapse in the set, and the comparison is exact: a new kind in office.xml
    // fails here just as a missing one does.
    EXPECT_EQ(kinds, (std::set<std::string>{"boss", "client", "door", "engineer", "item", "mini_bar", "period_item",
                                            "pickable", "secretary", "shelving", "phone", "bin", "worker", "status_hp",
                                            "status_bubble", "specialization", "item_bonus"}));
}

// The desks' tints come with the office: the game, having read the generated
// office.xml, finds a tint for every product the tool lists, and tints a
// desk making 0102 paler in a walnut skin than in a plain one.
TEST_F(ContentScene, EveryProductsDeskTintComesWithTheOffice)
{
    SceneObject* table = world.Find("table01a");
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->GetParts().empty());
    EffectWorld* effects = GetEffectWorld();
    ASSERT_NE(effects, nullptr);
    ProductTint tint;
    for (const std::string& word : contentgen::ShownProducts())
        EXPECT_TRUE(effects->FindProductTint(table->GetParts()[0], word, tint)) << word;
    // Looked up again because the loop leaves the tint of its last product in the variable.
    ASSERT_TRUE(effects->FindProductTint(table->GetParts()[0], "0102", tint));
    EXPECT_EQ(DeskTint(tint, "walnut"), 0xFF5BC9A0u);
    EXPECT_EQ(DeskTint(tint, "plain"), 0xFF00E18Eu);
}

TEST_F(ContentScene, TheAnchorIsTheOnlyRootOfTheDrawingOrder)
{
    AddAllObjectsToZOrder();
    const ZOrderManager& order = world.zOrder;
    // Collects the second part of each pair, the one that has something behind it. A pair of
    // anchor and desk, for example, puts the desk in here and so rules it out as a root.
    std::set<const ObjectPart*> inFront;
    for (const auto& pair : order.GetPairs())
        inFront.insert(pair.second);
    std::set<std::string> ordered;
    for (const ObjectPart* part : order.GetOrder())
        ordered.insert(Name(part));
    std::vector<std::string> roots;
    for (SceneObject* object : world.Objects())
        for (ObjectPart* part : object->GetParts()) {
            const std::string& name = part->GetPartName();
            // These parts are exempt from both checks: they may be missing from the order, and
            // they are not counted as roots.
            if (name == "held_items" || name == "cash" || name == "bonus" || name == "boss" || name == "secretary" ||
                name == "engineer")
                continue;
            // Every part of the room, ground or parented, has its place.
            EXPECT_TRUE(ordered.count(Name(part))) << Name(part) << " is left out of the drawing order";
            // A root has neither a parent in the drawing order nor a pair that places it in front
            // of another part.
            if (part->GetParentZ().empty() && !inFront.count(part))
                roots.push_back(Name(part));
        }
    EXPECT_EQ(roots, std::vector<std::string>{"anchor:anchor"});
}

// Every object shown at once in its later skins, drawn as the office screen
// draws (the ground, then the drawing order): each part finds its picture.
// The picture joins the gallery.
TEST_F(ContentScene, TheWholeOfficeDrawsEveryPart)
{
    // Keyed by the name of an object's first part, not by the object's name, so all objects built
    // alike share one list of skins.
    const std::map<std::string, std::vector<std::string>> skins = {
        {"table", {"walnut"}},           {"client_place", {"sofa", "stool"}}, {"shelving", {"paper", "ink", "clips"}},
        {"plant", {"palm", "fern"}},     {"wall_picture", {"sea", "city"}},   {"carpet", {"blue"}},
        {"worker_up", {"w1", "w2", "w3", "w4"}}, {"client", contentgen::ClientKindNames()},
        {"boss", {"man"}},               {"spec", {"spec_l1t1", "spec_l1t2", "spec_l1t3", "spec_l2t0", "spec_l3t0"}}};
    std::string xml = "<level><objects>";
    std::map<std::string, size_t> used;
    for (SceneObject* object : world.Objects()) {
        const std::string& name = object->GetName();
        if (name == "anchor")
            continue;
        std::string attributes = " anim=\"idle\"";
        const std::string& part = object->GetParts().empty() ? name : object->GetParts().front()->GetPartName();
        const auto found = skins.find(part);
        // Deals the skins out in turn: with "sofa" and "stool", the third client_place has index 2
        // % 2 = 0 and gets "sofa" again. A plant gets both skin and idle animation, while
        // worker_up, client and boss get the skin alone.
        if (found != skins.end())
            attributes = " skin=\"" + found->second[used[part]++ % found->second.size()] + "\"" +
                         (part == "worker_up" || part == "client" || part == "boss" ? "" : attributes);
        xml += "<object name=\"" + name + "\"" + attributes + "/>";
    }
    xml += "</objects></level>";
    // The game's XML files are UTF-16LE behind a byte-order mark.
    std::string utf16 = "\xFF\xFE";
    // Widens each character with a zero high byte, so "a" becomes 61 00. This holds for ASCII text
    // only.
    for (char c : xml)
        utf16 += std::string{c, '\0'};
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. Binary mode keeps the bytes unchanged.
    std::ofstream(std::filesystem::path(game.Path()) / "gallery_level.xml", std::ios::binary) << utf16;
    ASSERT_TRUE(XmlLoadFile("gallery_level.xml", level));
    LoadLevelObjects(level.Node().SelectSingle(L"level"));
    ActivateVisibleObjects();
    gametest::Ticks(60, [this] { TickWorld(); });

    // Draws straight into the screen image, the same one that is saved as the picture at the end.
    Zelk::Graphics g(display->GetScreenImage());
    bool isNew = false;
    Zelk::SharedImageRef ground = app.GetSharedImage("images\\office\\ground", "", &isNew);
    ASSERT_NE(ground.GetImage(), nullptr);
    g.DrawImage(ground.GetImage(), 0, 0);
    std::vector<std::string> silent;
    int drawn = 0;
    for (ObjectPart* part : world.zOrder.GetDrawList()) {
        if (!part->GetOwner()->IsVisible() || !part->IsVisible())
            continue;
        part->Draw(&g);
        ++drawn;
        const std::string& name = part->GetPartName();
        // The anchor and table_smoke may lack a current animation; any other visible part without
        // one is reported.
        if (name != "anchor" && name != "table_smoke" && !part->GetPlayer().GetCurrentAnimation())
            silent.push_back(Name(part));
    }
    // The room's furniture, the workers and the plates at least (the
    // indicators and people that come and go are hidden).
    EXPECT_GT(drawn, 60);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(silent.empty()) << silent.size() << " parts show no picture, the first " << silent.front();
    Zelk::DDImage* screen = display->GetScreenImage();
    const std::filesystem::path folder(GALLERY_FOLDER);
    std::filesystem::create_directories(folder);
    const uint32_t* bits = screen->GetBits();
    EXPECT_TRUE(Zelk::test::WritePng((folder / "office_whole.png").string(), screen->GetWidth(), screen->GetHeight(),
                                     std::vector<uint32_t>(bits, bits + screen->PixelCount())));
}

} // namespace
