#include "game/world/NamedObjects.h"

#include "game/world/OfficeObjectNames.h"

SceneObject* gBoss = nullptr;
SceneObject* gSecretary = nullptr;
SceneObject* gEngineer = nullptr;
SceneObject* gPhone = nullptr;
SceneObject* gMiniBar = nullptr;
SceneObject* gSafe = nullptr;
SceneObject* gCoffeeMachine = nullptr;
SceneObject* gAirConditioner = nullptr;
SceneObject* gConferencePlace = nullptr;
SceneObject* gCupboard = nullptr;
SceneObject* gPresentationPlace = nullptr;
SceneObject* gStereoSystem = nullptr;
SceneObject* gBonus = nullptr;

namespace {

struct NamedObject {
    const char* name;
    SceneObject** object;
};

const NamedObject kNamedObjects[] = {
    {officenames::kBoss, &gBoss},
    {officenames::kSecretary, &gSecretary},
    {officenames::kEngineer, &gEngineer},
    {officenames::kPhone, &gPhone},
    {officenames::kMiniBar, &gMiniBar},
    {officenames::kSafe, &gSafe},
    {officenames::kCoffeeMachine, &gCoffeeMachine},
    {officenames::kAirConditioner, &gAirConditioner},
    {officenames::kConferencePlace, &gConferencePlace},
    {officenames::kCupboard, &gCupboard},
    {officenames::kPresentationPlace, &gPresentationPlace},
    {officenames::kStereoSystem, &gStereoSystem},
    {officenames::kBonus, &gBonus},
};

} // namespace

bool BindNamedObject(const std::string& name, SceneObject* object)
{
    for (const NamedObject& row : kNamedObjects) {
        if (name == row.name) {
            *row.object = object;
            return true;
        }
    }
    return false;
}

void ForgetNamedObject(SceneObject* object)
{
    for (const NamedObject& row : kNamedObjects)
        if (*row.object == object)
            *row.object = nullptr;
}
