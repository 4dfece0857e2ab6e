#include "game/world/OfficeScreenInterface.h"

namespace {

class NoScreen : public OfficeScreenInterface {
public:
    bool IsSurvival() const override { return false; }
    void ChangeObjects(const StageObject&) override {}
    SceneObject* GetHoveredObject() const override { return nullptr; }
};

} // namespace

OfficeScreenInterface& NoOfficeScreen()
{
    static NoScreen none;
    return none;
}
