/*
 * Turns a visit to an office object into an act of the player's character. Interact picks a
 * handler by the name of the object reached, and the handler either answers a test without
 * changing anything or carries the act out. An act that takes time plays an animation and
 * schedules an event; while the event is pending, Update keeps the walking look away.
 * OnScheduledEvent and OnAnimationEnd then bring the idle look back. mLastWalking is cleared by
 * such acts so that a walk begun meanwhile is noticed as new.
 */
#include "game/world/Boss.h"

#include "game/world/ObjectPart.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeSounds.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/Worker.h"

Boss::Boss(OfficeWorld& world)
    : Person(world), mConferenceChannel(MakeOfficeChannel(world, "boss_conference")),
      mStepsChannel(MakeOfficeChannel(world, "boss_steps"))
{
}

Boss::~Boss() = default;

float Boss::GetMoveSpeed()
{
    const LevelParams& params = GetWorld().levelParams;
    // Zero and below mean no boost, so the -1 set elsewhere switches it off at once.
    if (mSpeedBoost > 0)
        return params.boss_move_speed * params.boss_move_speed_mod;
    return params.boss_move_speed;
}

void Boss::StartSpeedBoost()
{
    mSpeedBoost = GetWorld().levelParams.boss_move_speed_mod_timeout;
}

void Boss::ShowIdle()
{
    // The facing is set before the animation is chosen, and left alone when it is "b" already.
    if (GetOrientWord() != "b")
        SetOrientation("b", false);
    PlayAnimation(GetItem().empty() ? "boss_idle_empty" : "boss_idle_full");
}

void Boss::FaceLastMove() { SetOrientation(GetFacing(), false); }

void Boss::SetActive(bool on)
{
    if (on)
        PlayAnimation("boss_idle_empty");
    else
        mSpeedBoost = -1.0f;
    Person::SetActive(on);
}

void Boss::Reset()
{
    SceneObject::Reset();
    StopChannel(mStepsChannel);
    SetItem("");
}

void Boss::ApplyLevelState(const XmlNode& node)
{
    SceneObject::ApplyLevelState(node);
    const std::string skin = GetWorld().Screen().GetPlayerFigure();
    // The pictures loaded for the level's skin go: the player's figure,
    // played below, loads its own (those of both are kept, not read again).
    ReleasePartImages();
    SetSkin(skin, false);
    BindPersParams("boss:" + skin);
    // The player's own figure is never left out: a picture of it that
    // cannot be read is drawn as a plain stand-in.
    if (ObjectPart* body = GetBodyPart())
        body->SetStandIn(true);
    mSpeedBoost = -1.0f;
    mLastWalking = false;
    // Read after BindPersParams, so the idle times belong to the figure just chosen. Both idle
    // looks get the chain because ShowIdle picks between them by what is carried.
    const PersParams& pers = GetPersParams();
    for (const char* idle : {"boss_idle_empty", "boss_idle_full"})
        SetAnimChain(idle, pers.idle_stop_frame, pers.idle_rastart_time_min, pers.idle_rastart_time_max);
    PlayAnimation("");
}

void Boss::Update(float dt)
{
    Person::Update(dt);
    UpdateHeldItems();
    // Counts on below zero without harm, as GetMoveSpeed only asks whether it is positive. With a
    // timeout of 1.0 and steps of 0.25, the fourth update ends the boost.
    mSpeedBoost -= dt;
    // A timed act owns the look until its event fires. mLastWalking is not touched here, so a
    // change of walking is picked up by the first update afterwards.
    if (HasScheduledEvent())
        return;
    const bool walking = IsWalking();
    // Acts on the change only, so the steps and the look start once per walk. The return to idle
    // is left to the kWalkEnded event.
    if (walking == mLastWalking)
        return;
    mLastWalking = walking;
    if (!walking)
        return;
    PlayChannel(mStepsChannel);
    const char* look = GetItem().empty() ? "boss_move_empty" : "boss_move_full";
    PlayAnimation(look);
    SwitchAnimation(look, false);
}

void Boss::ActFor(const std::string& animation, int32_t code)
{
    // Stays 0 unless PlayAnimation fills it in, and the event is then scheduled with no delay.
    float length = 0;
    PlayAnimation(animation, &length);
    ScheduleEvent(length, code);
    mLastWalking = false;
}

void Boss::Reproach()
{
    FaceLastMove();
    float length = 0;
    PlayAnimation("boss_reproach", &length);
    PlayOfficeSample(GetWorld(), "wake_up");
    ScheduleEvent(length, kActionOver);
    mLastWalking = false;
}

void Boss::Rush(RushKind kind, SceneObject* target) { GetWorld().Screen().AdvanceRushBonus(kind, target); }

Verdict Boss::Interact(SceneObject* other, bool test, int* word)
{
    if (!other)
        return Verdict::Refused();
    // From here on the linked object stands for the one clicked: its name picks the handler, and
    // it is what the rush bonus is told about.
    other = other->FindLinkedObject();
    // Without a word the answer counts as 0, which InteractClient takes as nothing handed over.
    const int32_t answer = word ? *word : 0;
    const std::string& name = other->GetName();
    using namespace officenames;
    if (other->NameStartsWith(kShelving))
        return InteractShelving(other, test);
    if (other->NameStartsWith(kWorker))
        return InteractWorker(answer, test);
    if (name == kPhone)
        return InteractPhone(other, test);
    if (name == kTrashBin)
        return InteractBin(other, test);
    if (other->NameStartsWith(kClient))
        return InteractClient(answer, test);
    if (name == kSafe)
        return InteractSafe(other, test);
    if (name == kConferencePlace)
        return InteractConference(other, test);
    if (name == kCupboard)
        return InteractCupboard(other, test);
    return Verdict::Refused();
}

Verdict Boss::InteractShelving(SceneObject* shelving, bool test)
{
    // Only empty hands can take an item, so nothing carried is overwritten.
    if (!GetItem().empty())
        return Verdict::RushFailure(shelving);
    if (!test) {
        SetItem(GetPartnerItem());
        ShowIdle();
        GetWorld().Screen().SendTutorialEvent(TutorialEvent::BossTookFromShelving);
        Rush(RushKind::Success, shelving);
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractWorker(int32_t answer, bool test)
{
    // Checked before the item, so this worker is reproached whatever the boss carries, and the
    // item is kept.
    if (answer == Worker::kWantsBreak) {
        if (!test)
            Reproach();
        return Verdict::Accepted();
    }
    if (GetItem() == "money") {
        // Money calms a worker that is awake; a sleeping one is woken.
        if (answer == Worker::kIdle || answer == Worker::kWorking) {
            if (!test) {
                SetItem("");
                ShowIdle();
            }
            return Verdict::Accepted();
        }
        // Waking a sleeper does not use up the money.
        if (answer == Worker::kAsleep) {
            if (!test)
                Reproach();
            return Verdict::Accepted();
        }
        return Verdict::Refused();
    }
    if (!test) {
        if (answer == Worker::kAsleep) {
            Reproach();
        } else {
            // A swap: the worker's item replaces the boss's, and an empty one leaves the hands
            // empty. ShowIdle comes after SetItem because it picks the full or empty look by the
            // item.
            SetItem(GetPartnerItem());
            ShowIdle();
        }
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractPhone(SceneObject* other, bool test)
{
    Phone* phone = ObjectAs<Phone>(GetWorld().named.phone);
    if (!phone || !phone->IsRinging())
        return Verdict::RushFailure(other);
    if (!test) {
        FaceLastMove();
        // The call lasts as long as the animation. The kPhoneOver event then ends it and clears
        // the caller.
        ActFor("boss_phone", kPhoneOver);
        phone->Answer();
        Rush(RushKind::Success, other);
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractBin(SceneObject* bin, bool test)
{
    if (!test) {
        SetItem("");
        ShowIdle();
        // Accepted, yet reported as Failure, like the safe, the conference and the cupboard. Of
        // the acts reported in this class, the shelving and the ringing phone count as Success.
        Rush(RushKind::Failure, bin);
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractClient(int32_t answer, bool test)
{
    // The client took what the boss carried.
    if (!test && answer != 0) {
        SetItem("");
        ShowIdle();
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractSafe(SceneObject* safe, bool test)
{
    if (!GetItem().empty())
        return Verdict::RushFailure(safe);
    if (!test) {
        Rush(RushKind::Failure, safe);
        PlayOfficeSample(GetWorld(), "boss_take_money");
        SceneObject* named = GetWorld().named.safe;
        // Without a named safe in the world the boss leaves with empty hands.
        SetItem(named ? named->GetItem() : std::string());
        ShowIdle();
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractConference(SceneObject* place, bool test)
{
    if (!test) {
        FaceLastMove();
        // The length comes from the level, not from the animation, so ActFor is not used here.
        ScheduleEvent(GetWorld().levelParams.boss_conference_timeout, kConferenceOver);
        mLastWalking = false;
        PlayChannel(mConferenceChannel);
        PlayAnimation("boss_conference");
        Rush(RushKind::Failure, place);
    }
    return Verdict::Accepted();
}

Verdict Boss::InteractCupboard(SceneObject* cupboard, bool test)
{
    if (!test) {
        FaceLastMove();
        // The event only keeps Update off the look. The boost and the return to idle come from
        // OnAnimationEnd.
        ActFor("boss_drink", kActionOver);
        Rush(RushKind::Failure, cupboard);
    }
    return Verdict::Accepted();
}

void Boss::OnScheduledEvent(int code)
{
    switch (code) {
    case kConferenceOver:
        StopChannel(mConferenceChannel);
        Worker::ApplyConferenceToAll(GetWorld());
        mLastWalking = false;
        // A finished conference also needs the steps silenced and the idle look, just as the end
        // of a walk does.
        [[fallthrough]];
    case kWalkEnded:
        StopChannel(mStepsChannel);
        ShowIdle();
        break;
    case kPhoneOver:
        ShowIdle();
        if (Phone* phone = ObjectAs<Phone>(GetWorld().named.phone)) {
            phone->EndCall();
            phone->ClearCaller();
        }
        break;
    // kActionOver lands here: its act is finished by OnAnimationEnd, and the event has only marked
    // the boss as busy.
    default:
        break;
    }
}

void Boss::OnAnimationEnd(ObjectPart* part, const std::string& name)
{
    SceneObject::OnAnimationEnd(part, name);
    // Only the body counts. The same animation ending on another part would otherwise start the
    // boost again.
    if (!part || part->GetPartName() != "boss")
        return;
    if (name == "boss_drink")
        StartSpeedBoost();
    if (name == "boss_reproach" || name == "boss_drink")
        ShowIdle();
}
