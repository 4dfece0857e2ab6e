/*
 * Answers a boss that arrives carrying something with a sound and the "activation" animation, or
 * "idle" when that does not start, and goes back to "idle" once "activation" ends.
 */
#include "game/world/Bin.h"

#include "game/world/HoverLook.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeSounds.h"

void Bin::OnMouseMove(const Zelk::Point& point, bool hit)
{
    Pickable::OnMouseMove(point, hit);
    UpdateHoverLook(*this, mHovered, hit, "idle");
}

Verdict Bin::Interact(SceneObject* other, bool test, int*)
{
    if (!other || other->GetName() != officenames::kBoss || other->GetItem().empty())
        return Verdict::Refused();
    // A test only asks. The boss's hands are emptied by Boss::InteractBin, not here.
    if (!test) {
        PlayOfficeSample(GetWorld(), "make_trash");
        if (!PlayAnimation("activation"))
            PlayAnimation("idle");
    }
    return Verdict::Accepted();
}

void Bin::OnAnimationEnd(ObjectPart*, const std::string& name)
{
    if (name != "activation")
        return;
    mHovered = false;
    PlayAnimation("idle");
}
