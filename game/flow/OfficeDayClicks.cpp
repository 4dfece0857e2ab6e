// The office day's clicks: picked and queued, handed out by name at the end
// of a level update; the hovered object under the mouse.
#include "game/core/CursorManager.h"
#include "game/core/SfxManager.h"
#include "game/flow/OfficeDayServices.h"
#include "game/flow/OfficeDay.h"
#include "game/flow/TutorialScript.h"
#include "game/world/Door.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/PeriodItem.h"
#include "game/world/Person.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"
#include "game/world/StatusSource.h"

#include <algorithm>

// Turns mouse input into errands for the office staff. Click appends the object under the mouse to
// mClickQueue, and DispatchClicks later walks that queue in order, choosing by name whether the
// door opens or the engineer, secretary or boss gets a target. Click and UpdateHover share
// TakesClick, so a place that refuses clicks does not light up either. Coffee takes two clicks,
// joined by the secretary's pending target. The queue and the hover hold plain pointers, so
// ForgetObject has to run before an object goes away.
void OfficeDay::Click(int x, int y)
{
    Changed();
    if (!IsDayRunning())
        return;
    Pickable* clicked = mWorld.PickableAt(Zelk::Point{x, y});
    // A click on a place whose client cannot take the boss yet would send
    // him there for nothing, and his failed visit would drop the clicks
    // queued after it: the place shows it cannot be clicked instead.
    if (!clicked || !TakesClick(clicked->GetName()))
        return;
    clicked->Pick();
    // Only the last entry is compared: clicking A, A queues A once, while A, B, A queues three
    // entries. A repeat is still picked but makes no sound.
    if (!mClickQueue.empty() && mClickQueue.back() == clicked)
        return;
    if (mServices && mServices->GetSfxManager())
        mServices->GetSfxManager()->Play("click");
    mClickQueue.push_back(clicked);
}

void OfficeDay::UpdateHover(int x, int y)
{
    Changed();
    if (!IsDayRunning())
        return;
    TutorialScript* tutorial = mTutorial.get();
    mHovered = mWorld.HoverAt(Zelk::Point{x, y}, [this, tutorial](const std::string& name) {
        return tutorial->IsNameAllowed(name) && TakesClick(name);
    });
    if (mServices && mServices->GetCursorManager())
        mServices->GetCursorManager()->Select(mHovered ? "active" : "normal");
}

bool OfficeDay::TakesClick(const std::string& name) const
{
    using namespace officenames;
    // rfind from position 0 can match only at the start, so this is a prefix test; names without
    // the prefix take clicks at once.
    if (name.rfind(kClientPlace, 0) != 0)
        return true;
    // Place and client share the ending of their names: kClientPlace followed by "2" looks up
    // kClient followed by "2".
    const SceneObject* client = mWorld.FindLast(kClient + name.substr(NameLength(kClientPlace)));
    const StatusSource* status = dynamic_cast<const StatusSource*>(client);
    // A place with no client stays clickable; one whose client shows no status refuses.
    return !client || (status && status->IsStatusShown());
}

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
            if (engineer && !engineer->IsBusy())
                if (Door* door = ObjectAs<Door>(object))
                    door->OpenIfIdle();
            continue;
        }
        if (name == kStereoSystem || name == kAirConditioner) {
            if (engineer) {
                PeriodItem* machine = ObjectAs<PeriodItem>(name == kStereoSystem ? mWorld.named.stereoSystem : mWorld.named.airConditioner);
                // The engineer goes only if a target was already pending. The pending target is
                // cleared below even when he is busy or the machine is not ready, so a failed
                // click uses it up.
                if (engineer->HasPendingTarget() && machine && machine->IsReady() && !engineer->IsBusy())
                    engineer->EnqueueTarget(object);
                engineer->SetPendingTarget(nullptr);
            }
            continue;
        }
        if (name == kPresentationPlace) {
            if (secretary) {
                PeriodItem* place = ObjectAs<PeriodItem>(mWorld.named.presentationPlace);
                if (!secretary->IsBusy() && place && place->IsReady())
                    secretary->EnqueueTarget(object);
                // Going to the presentation place drops a coffee errand still waiting for its
                // client.
                secretary->SetPendingTarget(nullptr);
            }
            continue;
        }
        if (name == kCoffeeMachine) {
            PeriodItem* machine = ObjectAs<PeriodItem>(mWorld.named.coffeeMachine);
            // When she is busy or the machine is not ready, an earlier pending target is left as
            // it was.
            if (secretary && !secretary->IsBusy() && machine && machine->IsReady()) {
                // She fetches coffee and waits for a client to take it to.
                secretary->EnqueueTarget(machine);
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
                // With an errand pending and the status shown, this click belongs to the
                // secretary: the boss is not sent, and the errand ends even if she is too busy to
                // go. Otherwise the click falls through to the boss below.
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
        // A click that gets this far is the boss's and cancels the pending errands of both
        // helpers, even if the tutorial then forbids the boss to go.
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

void OfficeDay::ForgetObject(const SceneObject* gone)
{
    Changed();
    // Removes every entry, since an object can be queued more than once with others in between.
    mClickQueue.erase(std::remove(mClickQueue.begin(), mClickQueue.end(), gone), mClickQueue.end());
    mBlinkChanges.erase(std::remove_if(mBlinkChanges.begin(), mBlinkChanges.end(),
                                       [gone](const ObjectBlink& blink) { return blink.object == gone; }),
                        mBlinkChanges.end());
    if (mHovered == gone)
        mHovered = nullptr;
    if (mWindow == gone)
        mWindow = nullptr;
}
