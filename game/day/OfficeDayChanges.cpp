// The office day's changes to office objects (at once, or with a blink from
// the old look to the new) and the survival upgrades: the first pending
// upgrade's options are offered through the view and the chosen one is
// applied.
#include "game/day/OfficeDay.h"
#include "game/day/OfficeDayView.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace {

// The look of a blink: the skin with the current animation played again, or,
// for an object blinking in from nothing, its visible flag.
void ShowLook(const ObjectBlink& blink, bool newLook)
{
    SceneObject* object = blink.object;
    if (blink.oldSkin == "none") {
        object->SetVisibleFlag(newLook);
        return;
    }
    const std::string animation = object->GetAnimationName();
    object->SetSkin(newLook ? blink.newSkin : blink.oldSkin, false);
    object->PlayAnimation(animation);
}

} // namespace

void OfficeDay::ApplyStageObjects(const StageObject& change)
{
    Changed();
    for (SceneObject* object : mWorld.FindAll(change.name)) {
        if (!change.skin.empty())
            object->SetSkin(change.skin, false);
        if (!change.anim.empty()) {
            object->PlayAnimation(change.anim);
            object->SwitchAnimation(change.anim, false);
        }
        object->SetVisibleFlag(true);
        object->SetActiveFlag(true);
        object->SetActive(false);
        object->SetActive(true);
        object->SetActiveFlag(false);
        // The object's effect brings it in (and makes it active).
        object->FireEvent("add_object");
    }
}

void OfficeDay::ChangeObjects(const StageObject& change)
{
    Changed();
    for (SceneObject* object : mWorld.FindAll(change.name)) {
        if (!object->IsVisible()) {
            object->SetSkin(change.skin, false);
            continue;
        }
        ObjectBlink blink;
        blink.object = object;
        blink.oldSkin = object->GetSkin();
        blink.newSkin = change.skin;
        if (blink.oldSkin == "none") {
            object->SetSkin(change.skin, true);
            if (!change.anim.empty())
                object->PlayAnimation(change.anim);
        }
        mBlinkChanges.push_back(blink);
    }
}

void OfficeDay::UpdateObjectBlinks(float dt)
{
    Changed();
    for (auto it = mBlinkChanges.begin(); it != mBlinkChanges.end();) {
        ObjectBlink& blink = *it;
        blink.timer -= dt / 2;
        if (blink.timer < 0) {
            ShowLook(blink, true);
            blink.object->SetActive(true);
            it = mBlinkChanges.erase(it);
            continue;
        }
        const float phase = (1 - blink.timer) * 10;
        ShowLook(blink, phase - std::floor(phase) >= 0.5f);
        ++it;
    }
}

void OfficeDay::ApplyUpgrade()
{
    Changed();
    if (mPendingUpgrades.empty())
        return;
    const int32_t kind = mPendingUpgrades.front();
    std::vector<UpgradeOption>& options = kind == 0 ? mSurvivalModel.upgradeAdd : mSurvivalModel.upgradeSkin;
    if (!options.empty()) {
        std::string names[OfficeDayView::kUpgradeOptions];
        for (size_t k = 0; k < options.size() && k < OfficeDayView::kUpgradeOptions; ++k)
            names[k] = options[k].name;
        // The offer stops the day while it is open and starts it again when
        // it closes; an offer closed with its day leaves the day stopped.
        // Without a view nobody answers.
        const std::string chosen = mView->ChooseUpgrade(names[0], names[1], names[2]);
        // Unanswered: nothing applied, the upgrade stays pending.
        if (chosen.empty())
            return;
        auto found = std::find_if(options.begin(), options.end(),
                                  [&](const UpgradeOption& option) { return option.name == chosen; });
        if (found != options.end()) {
            const std::vector<StageObject> objects = found->objects;
            options.erase(found);
            for (const StageObject& object : objects) {
                if (kind == 0)
                    ApplyStageObjects(object);
                else
                    ChangeObjects(object);
            }
        }
    }
    if (!mPendingUpgrades.empty())
        mPendingUpgrades.erase(mPendingUpgrades.begin());
    if (mPendingUpgrades.empty())
        EnableUpgrade(false);
}
