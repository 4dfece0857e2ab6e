// Two offices side by side: worlds installed over each other come back in
// order whichever way the one above goes, and each world's objects look
// each other up, take their client places and are deleted in their own
// world, whichever is installed.
#include "game/world/Client.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/SceneObject.h"
#include "tests/game/world/WorldFixture.h"

#include <memory>

namespace {

class OfficeWorldTest : public worldtest::WorldTest {
protected:
    // An object made from the element in the world.
    SceneObject* MakeIn(OfficeWorld& in, const std::string& xml)
    {
        ScopedOfficeWorld here(&in);
        return CreateObjectFromDefinition(Parse(xml));
    }
    SceneObject* MakeItem(OfficeWorld& in, const std::string& name)
    {
        return MakeIn(in, "<object class='item' name='" + name + "'/>");
    }
    OfficeWorld* Installed() { return HasOfficeWorld() ? &GetOfficeWorld() : nullptr; }
};

TEST_F(OfficeWorldTest, TheWorldInstalledBeforeComesBackWhicheverWayTheOneAboveGoes)
{
    OfficeWorld other;
    EXPECT_EQ(Installed(), &world);
    {
        ScopedOfficeWorld scope(&other);
        EXPECT_EQ(Installed(), &other);
        {
            ScopedOfficeWorld none(nullptr);
            EXPECT_EQ(Installed(), nullptr);
        }
        EXPECT_EQ(Installed(), &other);
    }
    EXPECT_EQ(Installed(), &world);

    // Installed for its life: it goes, the fixture's world is back.
    auto office = std::make_unique<OfficeWorld>();
    InstallOfficeWorld(office.get());
    EXPECT_EQ(Installed(), office.get());
    office.reset();
    EXPECT_EQ(Installed(), &world);

    // One that goes beneath a scope is not brought back by it.
    office = std::make_unique<OfficeWorld>();
    InstallOfficeWorld(office.get());
    {
        ScopedOfficeWorld scope(&other);
        office.reset();
        EXPECT_EQ(Installed(), &other);
    }
    EXPECT_EQ(Installed(), &world);
}

TEST_F(OfficeWorldTest, ObjectsLiveLookUpAndGoInTheirOwnWorld)
{
    OfficeWorld other;
    SceneObject* table = MakeItem(world, "table01");
    SceneObject* worker = MakeItem(world, "worker01");
    SceneObject* otherTable = MakeItem(other, "table01");
    SceneObject* otherWorker = MakeItem(other, "worker01");
    SceneObject* made = other.Make<SceneObject>();
    EXPECT_EQ(&made->GetWorld(), &other);
    EXPECT_EQ(Installed(), &world);
    EXPECT_EQ(world.Objects().size(), 2u);
    EXPECT_EQ(other.Objects().size(), 3u);
    EXPECT_EQ(world.Find("table01"), table);
    EXPECT_EQ(other.Find("table01"), otherTable);
    EXPECT_EQ(FindObject("worker01"), worker);
    // A table stands for the worker of its own office.
    EXPECT_EQ(table->FindLinkedObject(), worker);
    EXPECT_EQ(otherTable->FindLinkedObject(), otherWorker);

    // A client takes its place in its own office and leaves it there.
    Client* client = static_cast<Client*>(MakeIn(other, "<object class='client' name='client03'/>"));
    EXPECT_EQ(other.GetClient(2), client);
    EXPECT_EQ(GetClient(2), nullptr);
    delete client;
    EXPECT_EQ(other.GetClient(2), nullptr);

    // The other office's objects go with it; this one's stay.
    other.DeleteObjects();
    EXPECT_TRUE(other.Objects().empty());
    EXPECT_EQ(world.Objects().size(), 2u);
    EXPECT_EQ(Installed(), &world);
}

} // namespace
