/*
 * Ties object names to the slots of NamedObjects through a table of member pointers, so binding
 * and clearing share one loop each. Bind fills a slot, Forget empties it when its object goes, and
 * BossWalker keeps its last lookup beside the pointer it was made for, noticing a new boss by
 * comparing the two.
 */
#include "game/world/NamedObjects.h"

#include "game/world/OfficeObjectNames.h"
#include "game/world/Person.h"

namespace {

// A slot added to NamedObjects needs a row here too: without one Bind never fills it and Forget
// leaves a stale pointer in it.
struct NamedSlot {
    const char* name;
    SceneObject* NamedObjects::*slot;
};

// Searched in this order.
const NamedSlot kNamedSlots[] = {
    {officenames::kBoss, &NamedObjects::boss},
    {officenames::kSecretary, &NamedObjects::secretary},
    {officenames::kEngineer, &NamedObjects::engineer},
    {officenames::kPhone, &NamedObjects::phone},
    {officenames::kMiniBar, &NamedObjects::miniBar},
    {officenames::kSafe, &NamedObjects::safe},
    {officenames::kCoffeeMachine, &NamedObjects::coffeeMachine},
    {officenames::kAirConditioner, &NamedObjects::airConditioner},
    {officenames::kConferencePlace, &NamedObjects::conferencePlace},
    {officenames::kCupboard, &NamedObjects::cupboard},
    {officenames::kPresentationPlace, &NamedObjects::presentationPlace},
    {officenames::kStereoSystem, &NamedObjects::stereoSystem},
    {officenames::kBonus, &NamedObjects::bonus},
};

} // namespace

bool NamedObjects::Bind(const std::string& name, SceneObject* object)
{
    for (const NamedSlot& row : kNamedSlots) {
        if (name == row.name) {
            this->*row.slot = object;
            return true;
        }
    }
    return false;
}

void NamedObjects::Forget(const SceneObject* object)
{
    for (const NamedSlot& row : kNamedSlots)
        if (this->*row.slot == object)
            this->*row.slot = nullptr;
    // A later object may come to the same address.
    if (mBossLookedUp == object) {
        mBossLookedUp = nullptr;
        mBossWalker = nullptr;
    }
}

Person* NamedObjects::BossWalker() const
{
    // Before the first boss both pointers are null, so the null walker is returned without a
    // lookup.
    if (boss != mBossLookedUp) {
        mBossLookedUp = boss;
        mBossWalker = ObjectAs<Person>(boss);
    }
    return mBossWalker;
}
