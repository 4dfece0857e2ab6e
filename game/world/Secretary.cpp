/*
 * Runs the walker who carries cups to clients and gives presentations. Interact and EnqueueTarget
 * change the item she holds or schedule the end of a presentation, without touching her pictures.
 * Update reads the results after the walker's own update and makes at most one change of look each
 * time, so a look may lag a step behind.
 */
#include "game/world/Secretary.h"

#include "game/world/Client.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PeriodItem.h"
#include "game/world/Pickable.h"

namespace {

const char* const kCup = "coffe_cup";

// Only the start of the name is tested, so "client_place2" passes as well as "client2"; null does
// not pass.
bool IsClientTarget(const SceneObject* target) { return target && target->NameStartsWith(officenames::kClient); }

} // namespace

Secretary::Secretary(OfficeWorld& world) : Person(world)
{
    SetReturnHome(true);
    SetHideAtHome(false);
}

float Secretary::GetMoveSpeed() { return GetWorld().levelParams.secretary_move_speed; }

void Secretary::SetActive(bool on)
{
    Person::SetActive(on);
    if (!on)
        return;
    BindPersParams(officenames::kSecretary);
    SetOrientation("", false);
    SwitchAnimation("secretary_idle", true);
    // The state must match the animation just started, because Update picks its next change from
    // it.
    mLookState = kIdle;
}

Pickable* Secretary::SetPendingTarget(Pickable* target)
{
    if (!target)
        SetReturnHome(true);
    return Person::SetPendingTarget(target);
}

void Secretary::EnqueueTarget(Pickable* target)
{
    if (!IsWalking() && GetCurrentPoint() == officenames::kCoffeeMachine && IsClientTarget(target)) {
        SceneObject* machine = GetWorld().Find(officenames::kCoffeeMachine);
        if (machine) {
            // The item is taken before SetReady(false), so nothing that call does to the machine's
            // item can reach her.
            SetItem(machine->GetItem());
            if (PeriodItem* item = ObjectAs<PeriodItem>(machine))
                item->SetReady(false);
        }
    }
    Person::EnqueueTarget(target);
}

void Secretary::OnScheduledEvent(int code)
{
    if (code == kPresentationOver)
        GivePresentationToClients(GetWorld());
}

Verdict Secretary::Interact(SceneObject* other, bool test, int*)
{
    if (!other)
        return Verdict::Refused();
    const std::string& name = other->GetName();
    if (name == officenames::kCoffeeMachine) {
        // The test agrees only when a client is next in her queue. Otherwise she is refused with
        // going home switched off, which lasts until SetPendingTarget(nullptr) turns it on again.
        if (test && IsClientTarget(GetNextTarget()))
            return Verdict::Accepted();
        if (!test)
            SetItem(other->GetItem());
        SetReturnHome(false);
        return Verdict::Refused();
    }
    if (name == officenames::kPresentationPlace) {
        // The waiting event is also what Update reads as presenting, so her look lasts until it
        // has fired.
        if (!test)
            ScheduleEvent(GetWorld().levelParams.presentation_timeout,
                          kPresentationOver);
        return Verdict::Accepted();
    }
    if (other->NameStartsWith(officenames::kClient)) {
        // Only the cup is handed over; any other item stays with her.
        if (!test && GetItem() == kCup)
            SetItem("");
        return Verdict::Accepted();
    }
    return Verdict::Refused();
}

void Secretary::ShowLook(const char* orientation, const char* animation, int32_t state)
{
    SetOrientation(orientation, false);
    SwitchAnimation(animation, true);
    mLookState = state;
}

void Secretary::Update(float dt)
{
    Person::Update(dt);
    const bool walking = IsWalking();
    const bool cup = GetItem() == kCup;
    const bool presenting = HasScheduledEvent();
    // Both rows of the state at the start are tested; the second one's
    // change stays when both hold.
    switch (mLookState) {
    // Presenting outranks walking. Setting off with a cup takes two updates: first the empty walk,
    // then the full one.
    case kIdle:
        if (presenting)
            ShowLook("", "secretary_presentation", kPresenting);
        else if (walking)
            ShowLook("tr", "secretary_move_empty", kWalkingEmpty);
        break;
    case kWalkingEmpty:
        if (cup)
            ShowLook("tr", "secretary_move_full", kWalkingWithCup);
        else if (!walking)
            ShowLook("", "secretary_idle", kIdle);
        break;
    // Losing the cup outranks stopping: if both happen at once she shows the empty walk for one
    // update and turns idle in the next.
    case kWalkingWithCup:
        if (!cup)
            ShowLook("tr", "secretary_move_empty", kWalkingEmpty);
        else if (!walking)
            ShowLook("", "secretary_idle", kIdle);
        break;
    case kPresenting:
        if (!presenting)
            ShowLook("", "secretary_idle", kIdle);
        break;
    default:
        break;
    }
}
