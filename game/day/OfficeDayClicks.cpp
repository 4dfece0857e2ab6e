// The office day's clicks: picked and queued, handed out by name at the end
// of a level update; the hovered object under the mouse.
#include "game/core/CursorManager.h"
#include "game/core/SfxManager.h"
#include "game/day/OfficeDay.h"
#include "game/day/OfficeDayServices.h"
#include "game/day/TutorialScript.h"
#include "game/world/Door.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/PeriodItem.h"
#include "game/world/Person.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"
#include "game/world/StatusSource.h"

#include <algorithm>

// Acts only while the day runs. The click is tested by the same TakesClick that drives the cursor
// in UpdateHover. An accepted object goes into mClickQueue as a bare pointer for DispatchClicks,
// so ForgetObject has to take it out before the object dies.
void OfficeDay::Click(int x, int y)
{
    Changed();
    if (!IsDayRunning())
        return;
    Pickable* clicked = mWorld.PickableAt(Zelk::Point{x, y});
    if (!clicked)
        return;
    // A click the day would drop when it hands the queue out is refused as it
    // is made: no sound, no queue entry, and the cursor did not call it
    // active; what was clicked flashes, so the player sees it was not taken.
    if (!TakesClick(clicked->GetName())) {
        RefuseClick(clicked);
        return;
    }
    clicked->Pick();
    // Only the newest entry is compared: A, A queues A once, while A, B, A queues three. The
    // repeat has still been picked above but makes no second sound.
    if (!mClickQueue.empty() && mClickQueue.back() == clicked)
        return;
    if (mServices && mServices->GetSfxManager())
        mServices->GetSfxManager()->Play("click");
    mClickQueue.push_back(clicked);
}

// Flashes the clicked object and whatever is linked to it; Flash ignores a null, so a missing link
// needs no test here.
void OfficeDay::RefuseClick(Pickable* clicked)
{
    Flash(clicked);
    Flash(clicked->FindLinkedObject());
    // What comes first, where the teaching rules refused the name.
    if (!mTutorial->IsNameAllowed(clicked->GetName()))
        mTutorial->OnNameRefused(clicked->GetName());
}

// Keeps at most one entry per object. An invisible object gets none.
void OfficeDay::Flash(SceneObject* object)
{
    if (!object || !object->IsVisible())
        return;
    for (RefusalFlash& flash : mRefusalFlashes)
        if (flash.object == object) {
            // A second refusal restarts the running flash, which lengthens it, instead of adding
            // an entry that would end at another time.
            flash.elapsed = 0;
            return;
        }
    mRefusalFlashes.push_back({object, 0});
}

void OfficeDay::UpdateRefusalFlashes(float dt)
{
    if (mRefusalFlashes.empty())
        return;
    // Reported only while a flash is running, since each of these updates moves its blinking on.
    Changed();
    for (auto it = mRefusalFlashes.begin(); it != mRefusalFlashes.end();) {
        it->elapsed += dt;
        if (it->elapsed >= kRefusalFlashTime)
            it = mRefusalFlashes.erase(it);
        else
            ++it;
    }
}

// Counts the whole steps passed since the refusal; even counts are out. At elapsed 0 the count is
// 0, so the object goes out at once; at 1.5 steps it is 1 and shows; at 2.5 steps it is 2 and is
// out again.
bool OfficeDay::IsFlashedOut(const SceneObject* object) const
{
    for (const RefusalFlash& flash : mRefusalFlashes)
        if (flash.object == object)
            return int(flash.elapsed / kRefusalFlashStep) % 2 == 0;
    return false;
}

void OfficeDay::EndRefusalFlashes()
{
    if (!mRefusalFlashes.empty())
        Changed();
    mRefusalFlashes.clear();
}

// The filter handed to HoverAt is TakesClick, so the cursor turns active only over a name that
// Click would accept at this moment. While the day stands, the last hovered object and cursor
// stay.
void OfficeDay::UpdateHover(int x, int y)
{
    Changed();
    if (!IsDayRunning())
        return;
    mHovered = mWorld.HoverAt(Zelk::Point{x, y}, [this](const std::string& name) { return TakesClick(name); });
    if (mServices && mServices->GetCursorManager())
        mServices->GetCursorManager()->Select(mHovered ? "active" : "normal");
}

namespace {

// Present and free to walk.
bool IsFree(Person* person) { return person && !person->IsBusy(); }

// An object that is not a PeriodItem counts as not ready.
bool IsReady(SceneObject* object)
{
    const PeriodItem* item = ObjectAs<PeriodItem>(object);
    return item && item->IsReady();
}

// The stereo or the air conditioner, by name.
SceneObject* MachineNamed(const NamedObjects& named, const std::string& name)
{
    return name == officenames::kStereoSystem ? named.stereoSystem : named.airConditioner;
}

} // namespace

// The teaching rules come first. A client's place then depends on the client whose name ends in
// the same suffix: an absent client lets the click through, a present one must be showing a
// status. Other names are left to IsHandedOut.
bool OfficeDay::TakesClick(const std::string& name)
{
    using namespace officenames;
    if (!mTutorial->IsNameAllowed(name))
        return false;
    if (name.rfind(kClientPlace, 0) != 0)
        return IsHandedOut(name);
    const SceneObject* client = mWorld.FindLast(kClient + name.substr(NameLength(kClientPlace)));
    const StatusSource* status = dynamic_cast<const StatusSource*>(client);
    return !client || (status && status->IsStatusShown());
}

// Tests only whether the person and the device for this name can serve now, not the teaching
// rules. DispatchClicks asks again, because the answer may have changed since the click was
// queued. Names without a rule here pass.
bool OfficeDay::IsHandedOut(const std::string& name)
{
    using namespace officenames;
    Person* secretary = ObjectAs<Person>(mWorld.named.secretary);
    Person* engineer = ObjectAs<Person>(mWorld.named.engineer);
    if (name == kDoor)
        return IsFree(engineer);
    // A machine needs an engineer who already has a pending target. IsFree stands first because it
    // also covers an absent engineer, so the next call has somebody to ask.
    if (name == kStereoSystem || name == kAirConditioner)
        return IsFree(engineer) && engineer->HasPendingTarget() && IsReady(MachineNamed(mWorld.named, name));
    if (name == kPresentationPlace)
        return IsFree(secretary) && IsReady(mWorld.named.presentationPlace);
    if (name == kCoffeeMachine)
        return IsFree(secretary) && IsReady(mWorld.named.coffeeMachine);
    return true;
}

// Walks the queue in click order and settles each click by name. The door, the machines, the
// presentation place and the coffee machine end in their own branch; a client's place may go to
// the secretary; what is left goes to the boss.
void OfficeDay::DispatchClicks()
{
    using namespace officenames;
    // Most updates bring no click.
    if (mClickQueue.empty())
        return;
    Person* boss = ObjectAs<Person>(mWorld.named.boss);
    Person* secretary = ObjectAs<Person>(mWorld.named.secretary);
    Person* engineer = ObjectAs<Person>(mWorld.named.engineer);
    TutorialScript* tutorial = mTutorial.get();
    auto allowed = [tutorial](const std::string& name) { return tutorial->IsNameAllowed(name); };
    const bool teaching = tutorial->IsActive();
    for (Pickable* object : mClickQueue) {
        const std::string& name = object->GetName();
        if (name == kDoor) {
            if (IsHandedOut(name))
                if (Door* door = ObjectAs<Door>(object))
                    door->OpenIfIdle();
            continue;
        }
        if (name == kStereoSystem || name == kAirConditioner) {
            if (engineer) {
                if (IsHandedOut(name))
                    engineer->EnqueueTarget(object);
                // Cleared whether or not he was sent, and only after IsHandedOut, which reads the
                // pending target for these names.
                engineer->SetPendingTarget(nullptr);
            }
            continue;
        }
        if (name == kPresentationPlace) {
            if (secretary) {
                if (IsHandedOut(name))
                    secretary->EnqueueTarget(object);
                secretary->SetPendingTarget(nullptr);
            }
            continue;
        }
        if (name == kCoffeeMachine) {
            // A yes for this name already proves that the secretary is present and free and that
            // the machine is a ready PeriodItem, so neither is tested again.
            if (IsHandedOut(name)) {
                // She fetches coffee and waits for a client to take it to.
                secretary->EnqueueTarget(ObjectAs<PeriodItem>(mWorld.named.coffeeMachine));
                // This pending target is what sends the next click on a client's place to her
                // instead of the boss.
                secretary->SetPendingTarget(object);
            }
            continue;
        }
        if (name.rfind(kClientPlace, 0) == 0) {
            const std::string clientName = kClient + name.substr(NameLength(kClientPlace));
            SceneObject* client = mWorld.FindLast(clientName);
            if (client) {
                const StatusSource* status = dynamic_cast<StatusSource*>(client);
                const bool shown = status && status->IsStatusShown();
                if (teaching && shown && allowed(name))
                    SendTutorialEvent(TutorialEvent::ClientPlaceClicked);
                // With something pending she takes the click and the boss does not move. The
                // pending target is dropped even when she is busy, and the click then goes to
                // nobody.
                if (secretary && secretary->HasPendingTarget() && shown) {
                    if (!secretary->IsBusy())
                        secretary->EnqueueTarget(object);
                    secretary->SetPendingTarget(nullptr);
                    continue;
                }
            }
            if (secretary)
                secretary->SetPendingTarget(nullptr);
        }
        // A click that gets this far cancels what both helpers had pending, even if the teaching
        // rules then keep the boss from going.
        if (secretary)
            secretary->SetPendingTarget(nullptr);
        if (engineer)
            engineer->SetPendingTarget(nullptr);
        if (allowed(name) && boss)
            boss->EnqueueTarget(object);
        if (teaching && name.rfind(kTable, 0) == 0 && allowed(name))
            SendTutorialEvent(TutorialEvent::TableClicked);
    }
}

// Has to run before the object is destroyed, as these lists and members hold bare pointers. The
// argument is only compared, not followed. It must not be called from inside DispatchClicks, whose
// loop walks the same queue.
void OfficeDay::ForgetObject(const SceneObject* gone)
{
    Changed();
    mClickQueue.erase(std::remove(mClickQueue.begin(), mClickQueue.end(), gone), mClickQueue.end());
    mRefusalFlashes.erase(std::remove_if(mRefusalFlashes.begin(), mRefusalFlashes.end(),
                                         [gone](const RefusalFlash& flash) { return flash.object == gone; }),
                          mRefusalFlashes.end());
    mBlinkChanges.erase(std::remove_if(mBlinkChanges.begin(), mBlinkChanges.end(),
                                       [gone](const ObjectBlink& blink) { return blink.object == gone; }),
                        mBlinkChanges.end());
    if (mHovered == gone)
        mHovered = nullptr;
    if (mWindow == gone)
        mWindow = nullptr;
}
