/*
 * Puts one configured thing on a shelf each time it is switched on, lets only the boss use it, and
 * goes from the activation animation back to the look the mouse calls for.
 */
#include "game/world/Shelving.h"

#include "game/world/HoverLook.h"
#include "game/world/OfficeObjectNames.h"

void Shelving::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    XmlGetAttrString(node, L"thing", mThing);
}

void Shelving::SetActive(bool on)
{
    Pickable::SetActive(on);
    if (!on)
        return;
    SetItem(mThing);
    mHovered = false;
}

void Shelving::OnMouseMove(const Zelk::Point&, bool hit) { UpdateHoverLook(*this, mHovered, hit, "idle"); }

Verdict Shelving::Interact(SceneObject* other, bool test, int*)
{
    if (!other || other->GetName() != officenames::kBoss)
        return Verdict::Refused();
    if (!test)
        PlayAnimation("activation");
    return Verdict::Accepted();
}

// The base method is not called, so an animation's end arms no chain here.
void Shelving::OnAnimationEnd(ObjectPart*, const std::string& name)
{
    if (name == "activation")
        PlayAnimation(mHovered ? "hover" : "idle");
}
