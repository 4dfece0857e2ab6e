/*
 * Chooses the engineer's animation while he walks, repairs or stands. Interact starts a repair and
 * schedules its end, and OnScheduledEvent puts him back to idle.
 */
#include "game/world/Engineer.h"

#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeWorld.h"

Engineer::Engineer(OfficeWorld& world) : Person(world)
{
    SetReturnHome(true);
    SetHideAtHome(true);
}

float Engineer::GetMoveSpeed() { return GetWorld().levelParams.engineer_move_speed; }

void Engineer::OnScheduledEvent(int code)
{
    if (code == kRepairOver)
        PlayAnimation("engineer_idle");
}

Verdict Engineer::Interact(SceneObject* other, bool test, int*)
{
    if (!other || (other->GetName() != officenames::kStereoSystem && other->GetName() != officenames::kAirConditioner))
        return Verdict::Refused();
    // A test gets the same verdict but starts nothing.
    if (!test) {
        ScheduleEvent(kRepairSeconds, kRepairOver);
        PlayAnimation("engineer_repair");
    }
    return Verdict::Accepted();
}

void Engineer::Update(float dt)
{
    Person::Update(dt);
    if (!IsVisible())
        return;
    if (IsWalking()) {
        // Checking the name avoids restarting the animation at each update.
        if (GetAnimationName() != "engineer_move")
            PlayAnimation("engineer_move");
    } else if (!HasScheduledEvent() || HasPendingTarget()) {
        SetOrientation("b", false);
        if (GetAnimationName() != "engineer_idle")
            PlayAnimation("engineer_idle");
    }
}
