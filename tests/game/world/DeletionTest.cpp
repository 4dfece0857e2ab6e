// An object deleted while the running day still points at it: whatever
// held it (a walker's queue, a door, a plate, an indicator, a worker's
// table, the screen's clicks, hover and blinks, the drawing order) lets go
// of it, and the day goes on. Run under the address sanitizer, a pointer
// left behind is a use after free.
#include "game/world/Door.h"
#include "game/world/Engineer.h"
#include "game/world/ObjectPart.h"
#include "game/world/StatusBubble.h"
#include "game/world/StatusHp.h"
#include "game/world/TradePlate.h"
#include "tests/game/world/PeopleFixture.h"

#include <algorithm>
#include <functional>

namespace {

class DeletionTest : public peopletest::PeopleTest {
protected:
    // The middle of the object's region (its first point when none).
    Zelk::Point Middle(const std::string& name)
    {
        const auto& points = FindObject(name)->GetRegion().Points();
        int x = 0, y = 0;
        for (const auto& point : points) {
            x += point.x;
            y += point.y;
        }
        return points.empty() ? Zelk::Point{0, 0} : Zelk::Point{x / int(points.size()), y / int(points.size())};
    }
    // The engineer behind a manual door that has opened for him.
    Door* OpenDoorForTheEngineer()
    {
        WriteAnm("door", Animation("dooridle", "cycle") + Animation("dooropen", "once", 5) +
                             Animation("doorclose", "once", 5));
        Add<Engineer>("engineer", "engineer", "start_point='engineer_home'");
        Door* door = Add<Door>("door", "door03", "type='manual' rgn='600 100 660 100 660 200 600 200'",
                               "<part name='door'/><target object='engineer'/>");
        Tick();
        ClickAt("door03");
        TicksWhile([door] { return !door->IsOpened(); }, 100);
        EXPECT_TRUE(door->IsOpened());
        return door;
    }
};

TEST_F(DeletionTest, ADeletedObjectLeavesNothingPointingAtIt)
{
    const struct {
        const char* what;
        // Makes the holders point at the object and names i
        std::function<std::string()> prepare;
        // What then uses the holders, beyond the day's own ticks.
        std::function<void()> after;
    } rows[] = {
        {"second in the boss's queue while he walks",
         [this] {
             ClickAt("table02a");
             ClickAt("table04a");
             Ticks(3);
             EXPECT_EQ(TheBoss()->GetTargets().size(), 2u);
             EXPECT_TRUE(TheBoss()->IsWalking());
             return std::string("table04a");
         },
         nullptr},
        {"the target the boss walks to, and its worker's table",
         [this] {
             ClickAt("table02a");
             ClickAt("table04a");
             Ticks(3);
             return std::string("table02a");
         },
         [this] { EXPECT_FALSE(TheBoss()->GetTargets().empty()); }},
        {"clicked, not yet handed to a walker",
         [this] {
             ClickAt("table04a");
             return std::string("table04a");
         },
         nullptr},
        {"hovered",
         [this] {
             const Zelk::Point at = Middle("table04a");
             Day().UpdateHover(at.mX, at.mY);
             EXPECT_NE(Day().GetHoveredObject(), nullptr);
             return Day().GetHoveredObject()->GetName();
         },
         [this] { EXPECT_EQ(Day().GetHoveredObject(), nullptr); }},
        {"blinking into a new look",
         [this] {
             Day().ChangeObjects(StageObject{"plant01", "other", ""});
             EXPECT_EQ(Day().GetBlinkChanges().size(), 1u);
             return std::string("plant01");
         },
         [this] { EXPECT_TRUE(Day().GetBlinkChanges().empty()); }},
        {"the source of a bubble and a meter",
         [this] {
             EXPECT_NE(Fixture<StatusHp>("client03_hp")->GetSourceObject(), nullptr);
             return std::string("client03");
         },
         [this] {
             EXPECT_EQ(Fixture<StatusHp>("client03_hp")->GetSource(), nullptr);
             EXPECT_EQ(Fixture<StatusBubble>("client03_bubble")->GetSource(), nullptr);
         }},
        {"the worker of a plate",
         [this] {
             Add<Specialization>("specialization", "spec02a", "worker='worker02a' table='table02a'");
             return std::string("worker02a");
         },
         [this] {
             Specialization* plate = Fixture<Specialization>("spec02a");
             plate->ApplyLevelState(Parse("<object name='spec02a'/>"));
             EXPECT_EQ(plate->GetWorkerObject(), nullptr);
         }},
        {"the table of a plate",
         [this] {
             Add<Specialization>("specialization", "spec02a", "worker='worker02a' table='table02a'");
             return std::string("table02a");
         },
         [this] {
             Specialization* plate = Fixture<Specialization>("spec02a");
             int word = 0;
             EXPECT_FALSE(plate->Interact(TheBoss(), true, &word).Agreed());
         }},
        {"the walker a door opened for",
         [this] {
             OpenDoorForTheEngineer();
             return std::string("engineer");
         },
         nullptr},
        {"the door that is a walker's pending target",
         [this] {
             OpenDoorForTheEngineer();
             EXPECT_NE(Fixture<Engineer>("engineer")->GetPendingTarget(), nullptr);
             return std::string("door03");
         },
         [this] {
             Engineer* engineer = Fixture<Engineer>("engineer");
             EXPECT_FALSE(engineer->HasPendingTarget());
             engineer->SetPendingTarget(nullptr);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = row.prepare();
        SceneObject* object = FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        const std::vector<ObjectPart*> parts = object->GetParts();
        delete object;

        EXPECT_EQ(FindObject(name), nullptr);
        for (ObjectPart* part : World().zOrder.GetDrawList())
            EXPECT_EQ(std::find(parts.begin(), parts.end(), part), parts.end()) << "a part in the drawing order";
        if (row.after)
            row.after();
        // The day goes on: every clickable object clicked and hovered, and
        // five seconds of walking, handshakes and blinks.
        for (Pickable* pickable : std::vector<Pickable*>(World().Pickables().begin(), World().Pickables().end())) {
            const Zelk::Point at = Middle(pickable->GetName());
            Day().UpdateHover(at.mX, at.mY);
            Day().Click(at.mX, at.mY);
            Tick();
        }
        Ticks(500);
        World().zOrder.GetDrawList();
        ReplaceScreen();
    }
}

} // namespace
