// The rush bonus over an office screen (its money takes the payments):
// stages reached by links, breaks by timeout and by a failed action.
#include "game/world/ItemBonus.h"
#include "game/world/ObjectPart.h"
#include "game/world/SceneObject.h"
#include "tests/game/flow/DayFixture.h"

using namespace daytest;

namespace {

// Tests the rush bonus by stepping it through links, failures and elapsed time, and reading each
// payment as the change in the day's money. SetUp needs the screen made before it binds the bonus
// to the day. A test then loads its stages from XML text, and each later step builds on the chain
// the earlier ones left.
class BonusTest : public DayTest {
protected:
    void SetUp() override
    {
        DayTest::SetUp();
        MakeScreen();
        bonus = BonusStages(&Day());
    }
    // Stages and timeout from a "bonus_config" element.
    void Load(const std::string& config)
    {
        // The wrapping element gives the text a single root, so a test can pass two bonus_config
        // elements side by side.
        document.LoadText(Zelk::StringToWString("<office>" + config + "</office>"));
        bonus.Load(document.Node().SelectSingle(L"office"));
    }
    // Calling this moves the chain as well as measuring it, so the order of calls matters.
    int Paid(int kind, SceneObject* target = nullptr)
    {
        const int before = Day().GetMoney();
        bonus.Advance(RushKind(kind), target);
        return Day().GetMoney() - before;
    }

    XmlDocument document;
    BonusStages bonus;
};

TEST_F(BonusTest, LinksPayTheLastStageReachedUntilTheChainBreaks)
{
    Load("<bonus_config rush_timeout=\"2\"><bonus_stages action=\"3\" bonus=\"10\" loc_str=\"none\"/>"
         "<bonus_stages action=\"5\" bonus=\"25\"/><bonus_stages action=\"5\" bonus=\"99\"/>"
         "<bonus_stages action=\"0\" bonus=\"1000\"/></bonus_config>"
         "<bonus_config rush_timeout=\"9\"><bonus_stages action=\"1\" bonus=\"7\"/></bonus_config>");
    // Five stages are written but four count: only the first bonus_config is read, which also
    // gives the timeout 2, not 9.
    ASSERT_EQ(bonus.GetStages().size(), 4u);
    EXPECT_EQ(bonus.GetRushTimeout(), 2.0f);
    std::vector<int> paid;
    for (int link = 1; link <= 7; ++link)
        paid.push_back(Paid(1));
    // Links 1 and 2 are below the first stage, 3 and 4 pay 10, and 5 onwards pay 25. The repeated
    // action 5 and the action 0 stage never pay.
    EXPECT_EQ(paid, (std::vector<int>{0, 0, 10, 10, 25, 25, 25}));

    // A failed action breaks the chain: links, timer and stage start again.
    bonus.Update(0.5f);
    EXPECT_EQ(Paid(0), 0);
    EXPECT_EQ(bonus.GetLinks(), 0);
    EXPECT_EQ(bonus.GetRushTimer(), 0.0f);
    EXPECT_EQ(bonus.GetCurrentStage(), nullptr);
    // A chain still alive would pay 25 here.
    EXPECT_EQ(Paid(1), 0);
}

TEST_F(BonusTest, TheTimeoutBreaksTheChainAndAStillDayKeepsIt)
{
    Load("<bonus_config rush_timeout=\"0\"><bonus_stages action=\"1\" bonus=\"5\"/></bonus_config>");
    EXPECT_EQ(Paid(1), 5);
    // With a timeout of 0 even an update of no length ends the chain.
    bonus.Update(0);
    EXPECT_EQ(bonus.GetLinks(), 0);
    EXPECT_EQ(bonus.GetCurrentStage(), nullptr);

    Load("<bonus_config rush_timeout=\"1.5\"><bonus_stages action=\"2\" bonus=\"5\"/></bonus_config>");
    Paid(1);
    for (int i = 0; i < 1000; ++i)
        bonus.Update(0);
    EXPECT_EQ(Paid(1), 5);
    // 1.49 stays under the 1.5 timeout; the next 0.02 makes 1.51 and passes it.
    bonus.Update(1.49f);
    EXPECT_EQ(bonus.GetLinks(), 2);
    bonus.Update(0.02f);
    EXPECT_EQ(bonus.GetLinks(), 0);
}

// The visible floating texts of the office's bonus pool.
int ShownBonusTexts(const OfficeWorld& world)
{
    int shown = 0;
    if (SceneObject* pool = world.named.bonus)
        for (ObjectPart* part : pool->GetParts())
            shown += part->GetPartName() == "bonus" && part->IsVisible();
    return shown;
}

TEST_F(BonusTest, TheObserverHearsEveryAdvanceAndALinkWithoutTargetStillPays)
{
    screen->LoadLevel(1);
    ASSERT_NE(ObjectAs<ItemBonus>(World().named.bonus), nullptr);
    Load("<bonus_config><bonus_stages action=\"1\" bonus=\"4\"/></bonus_config>");
    std::vector<std::pair<int, SceneObject*>> heard;
    // The observer holds a reference to a local, so bonus must not advance after this test's body.
    bonus.SetObserver([&heard](RushKind kind, SceneObject* target) { heard.emplace_back(int(kind), target); });
    SceneObject* table = FindObject("table04a");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ShownBonusTexts(World()), 0);
    EXPECT_EQ(Paid(1, table), 4);
    EXPECT_EQ(ShownBonusTexts(World()), 1);
    EXPECT_EQ(Paid(1), 4);
    EXPECT_EQ(ShownBonusTexts(World()), 1);
    EXPECT_EQ(Paid(7), 0);
    EXPECT_EQ(Paid(0, table), 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, SceneObject*>>{{1, table}, {1, nullptr}, {7, nullptr}, {0, table}}));
    // Two paid links of 4 each.
    EXPECT_EQ(Variable("money"), L"8");
}

} // namespace
