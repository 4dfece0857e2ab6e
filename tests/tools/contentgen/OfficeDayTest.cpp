// The generated game folder's office on the null platform: office.xml with
// l1.xml and l2.xml applied, every object the levels name placed, and day
// 1's visible parts drawn after a second of play.
#include "GeneratedData.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "game/effects/EffectFile.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "platform/NullPlatform.h"
#include "platform/ddraw/DirectDraw.h"
#include "tests/game/world/FixtureOffice.h"
#include "tests/support/CurrentFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace contentgentest;

// The parameter picks the level file: 2 loads cfg\l2.xml on top of office.xml.
class GeneratedOfficeTest : public ::testing::TestWithParam<int>, protected OfficeOnNullDisplay {
protected:
    void SetUp() override
    {
        WriteFolder(Generated(), true, game);
        // The cfg paths below are relative, so the folder has to be entered before the first load.
        ASSERT_TRUE(Enter(game.Path()));
        ASSERT_TRUE(XmlLoadFile("cfg\\office.xml", office));
        LoadOfficeDefinitions(office.Node().SelectSingle(L"office"));
        ASSERT_TRUE(XmlLoadFile("cfg\\l" + std::to_string(GetParam()) + ".xml", level));
        LoadLevelObjects(level.Node().SelectSingle(L"level"));
        ActivateVisibleObjects();
    }
    // Runs before the fixture's members are destroyed, so the folder is left before the TempDir
    // object that owns it goes away.
    void TearDown() override { Leave(); }

    testsupport::TempDir game;
};

TEST_P(GeneratedOfficeTest, TheLevelsObjectsAreTheOfficesAndDayOneDraws)
{
    ASSERT_NE(world.named.boss, nullptr);
    ASSERT_NE(world.named.bonus, nullptr);
    std::vector<plat::XmlNode> objects;
    ASSERT_TRUE(level.Node().Select(L"level/objects/object/@name", objects));
    int named = 0;
    for (const plat::XmlNode& object : objects) {
        // The name is narrowed below one character at a time, which keeps it intact only while it
        // is plain ASCII.
        const std::wstring name = object.Text();
        EXPECT_NE(FindObject(std::string(name.begin(), name.end())), nullptr) << std::string(name.begin(), name.end());
        ++named;
    }
    // Without this floor, a query that matched nothing would pass, as the loop would never be
    // entered.
    EXPECT_GT(named, 20);
    // The level 2 run ends here, with its objects looked up but nothing ticked or drawn.
    if (GetParam() != 1)
        return;
    gametest::Ticks(100, [this] { TickWorld(); });
    Zelk::Graphics g(display->GetScreenImage());
    int drawn = 0;
    for (SceneObject* object : world.Objects())
        for (ObjectPart* part : object->GetParts()) {
            if (!part->IsVisible())
                continue;
            part->Draw(&g);
            // A visible part without a current animation is drawn but not counted, so at least
            // eleven parts must have one.
            drawn += part->GetPlayer().GetCurrentAnimation() ? 1 : 0;
        }
    EXPECT_GT(drawn, 10);
}

INSTANTIATE_TEST_SUITE_P(Days, GeneratedOfficeTest, ::testing::Values(1, 2));

} // namespace
