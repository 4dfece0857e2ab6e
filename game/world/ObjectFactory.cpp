/*
 * Makes office objects from the class word that names their kind. Create walks a constant table
 * and calls the creator of the first matching row, which has the world make the object; Rows hands
 * out the same table for reading. A new kind needs its header and one row here.
 */
#include "game/world/ObjectFactory.h"

#include "game/world/Bin.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/Door.h"
#include "game/world/Engineer.h"
#include "game/world/ItemBonus.h"
#include "game/world/MiniBar.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PeriodItem.h"
#include "game/world/Phone.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"
#include "game/world/Secretary.h"
#include "game/world/Shelving.h"
#include "game/world/TradePlate.h"
#include "game/world/StatusBubble.h"
#include "game/world/StatusHp.h"
#include "game/world/Worker.h"

namespace {

// Gives each kind a plain function of the Creator type: the result is converted to SceneObject*
// here, since pointers to functions with different return types could not share one table.
template <class Kind>
SceneObject* Make(OfficeWorld& world)
{
    return world.Make<Kind>();
}

// For a word listed twice only the earlier row would be used.
const ObjectFactory::Row kRows[] = {
    {officenames::kBoss, Make<Boss>},
    {officenames::kClient, Make<Client>},
    {"door", Make<Door>},
    {officenames::kEngineer, Make<Engineer>},
    {"item", Make<SceneObject>},
    {officenames::kMiniBar, Make<MiniBar>},
    {"period_item", Make<PeriodItem>},
    {"pickable", Make<Pickable>},
    {officenames::kSecretary, Make<Secretary>},
    {officenames::kShelving, Make<Shelving>},
    {officenames::kPhone, Make<Phone>},
    {"bin", Make<Bin>},
    {officenames::kWorker, Make<Worker>},
    {"status_hp", Make<StatusHp>},
    {"status_bubble", Make<StatusBubble>},
    {"specialization", Make<Specialization>},
    {"item_bonus", Make<ItemBonus>},
};

} // namespace

SceneObject* ObjectFactory::Create(OfficeWorld& world, const std::string& classWord)
{
    for (const Row& row : kRows)
        if (classWord == row.classWord)
            return row.create(world);
    return nullptr;
}

const ObjectFactory::Row* ObjectFactory::Rows(int& count)
{
    // Taken from the array itself, so the count follows when rows are added.
    count = int(sizeof(kRows) / sizeof(kRows[0]));
    return kRows;
}
