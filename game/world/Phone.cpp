/*
 * Rings for one caller at a time and passes that client's countdown and type on to the status
 * display.
 */
#include "game/world/Phone.h"

#include "game/world/Client.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeSounds.h"

Phone::Phone(OfficeWorld& world) : Pickable(world), mRingChannel(MakeOfficeChannel(world, "phone_ring")) {}

Phone::~Phone() = default;

void Phone::SetActive(bool on)
{
    Pickable::SetActive(on);
    mCaller = nullptr;
    mRinging = false;
    if (on)
        Answer();
    else
        ReleasePartImages();
}

Verdict Phone::Interact(SceneObject* other, bool, int*)
{
    // The test flag is not read, so asking and acting get the same answer, which depends only on
    // who comes.
    return Verdict::Of(other && other->GetName() == officenames::kBoss);
}

void Phone::StartRing(Client* caller)
{
    mCaller = caller;
    PlayAnimation("ring");
    mRinging = true;
    PlayChannel(mRingChannel);
}

// The caller is kept: GetMeterValue then answers false, while GetBubbleContent still gives the
// type until the caller is cleared.
void Phone::Answer()
{
    PlayAnimation("idle");
    mRinging = false;
    StopChannel(mRingChannel);
}

void Phone::EndCall()
{
    if (mCaller)
        mCaller->EndVipRing();
}

bool Phone::GetMeterValue(float* value) const
{
    if (!mCaller || !mRinging)
        return false;
    mCaller->GetMeterValue(value);
    return true;
}

bool Phone::GetBubbleContent(bool*, std::string* word) const
{
    if (!mCaller)
        return false;
    *word = mCaller->GetTypeName();
    return true;
}
