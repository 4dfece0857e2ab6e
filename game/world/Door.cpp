/*
 * Runs a door through its cycle of "idle", "open", "close" and back to "idle". SetOpen only starts
 * an animation; mOpened changes when that animation ends, and the walkers are told at the same
 * moment. From then on Update watches the targets to decide when a manual door closes.
 */
#include "game/world/Door.h"

#include "framework/base/StringUtil.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Person.h"

#include <algorithm>

void Door::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    std::string type;
    XmlGetAttrString(node, L"type", type);
    mType = type == "manual" ? kManual : type == "auto" ? kAuto : kOther;
    mTargetNames.clear();
    for (const XmlNode& child : node.Children()) {
        if (child.Name() != L"target")
            continue;
        std::wstring object;
        XmlGetAttrWString(child, L"object", object);
        mTargetNames.push_back(Zelk::WStringToString(object));
    }
}

void Door::SetActive(bool on)
{
    Pickable::SetActive(on);
    if (!on)
        return;
    mOpened = false;
    SwitchAnimation("idle", false);
    // Looked up again at each activation; a name the world doesn't know is skipped.
    mTargets.clear();
    for (const std::string& name : mTargetNames)
        if (SceneObject* target = GetWorld().Find(name))
            mTargets.push_back(target);
}

void Door::ForgetObject(const SceneObject* gone)
{
    Pickable::ForgetObject(gone);
    // Update and OnAnimationEnd dereference these pointers, so a departing object must leave the
    // list.
    mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), gone), mTargets.end());
}

void Door::SetOpen(bool open) { SwitchAnimation(open ? "open" : "close", false); }

void Door::OpenIfIdle()
{
    if (mType == kManual && GetAnimationName() == "idle")
        SetOpen(true);
}

void Door::Update(float dt)
{
    mStep = dt;
    SceneObject::Update(dt);
    // While closing, mOpened is still true, so the name check keeps "close" from being started
    // again at each update.
    if (mType != kManual || !mOpened || GetAnimationName() != "open")
        return;
    for (SceneObject* target : mTargets)
        if (target->IsVisible())
            return;
    SetOpen(false);
}

void Door::OnAnimationEnd(ObjectPart* part, const std::string& name)
{
    SceneObject::OnAnimationEnd(part, name);
    if (name == "open" && !mOpened) {
        mOpened = true;
        // Only walkers take the door as their pending target.
        for (SceneObject* target : mTargets) {
            if (Person* walker = ObjectAs<Person>(target)) {
                // Set before the walker's update, so that this update already finds the door
                // pending.
                walker->SetPendingTarget(this);
                walker->Update(mStep);
            }
        }
    } else if (name == "close" && mOpened) {
        mOpened = false;
        SwitchAnimation("idle", false);
    }
}
