/*
 * Runs an office object that becomes ready after a reload time, waits for a walker to use it and
 * then reloads again. Load picks the time bounds and signal part by the object's name, and
 * SetReady starts each phase with a fresh time. Update counts towards ready, Interact turns it
 * back, and the end of the "activation" animation brings the ready look.
 */
#include "game/world/PeriodItem.h"

#include "framework/app/Random.h"
#include "game/world/HoverLook.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeSounds.h"
#include "game/world/OfficeWorld.h"

namespace {

bool IsWalkerName(const std::string& name)
{
    return name == officenames::kBoss || name == officenames::kSecretary || name == officenames::kEngineer;
}

} // namespace

void PeriodItem::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    XmlGetAttrString(node, L"thing", mThing);
    LevelParams& level = GetWorld().levelParams;
    // The rows point into the world's level parameters, so each draw reads the values of that
    // moment. Equal min and max pointers give a fixed time.
    struct Row {
        const char* name;
        const float* min;
        const float* max;
        const char* signal;
    } const rows[] = {
        {officenames::kSafe, &level.safe_reload_timeout, &level.safe_reload_timeout, nullptr},
        {officenames::kCoffeeMachine, &level.coffeemachine_reload_timeout, &level.coffeemachine_reload_timeout,
         nullptr},
        {officenames::kConferencePlace, &level.conference_reload_timeout, &level.conference_reload_timeout, nullptr},
        {officenames::kCupboard, &level.cupboatd_reload_timeout, &level.cupboatd_reload_timeout, nullptr},
        {officenames::kPresentationPlace, &level.presentation_reload_timeout, &level.presentation_reload_timeout,
         nullptr},
        {officenames::kAirConditioner, &level.air_conditioner_timeout_min, &level.air_conditioner_timeout_max,
         "air_conditioner_signal"},
        {officenames::kStereoSystem, &level.air_conditioner_timeout_min, &level.air_conditioner_timeout_max,
         "stereo_system_signal"},
    };
    for (const Row& row : rows) {
        if (GetName() != row.name)
            continue;
        mReloadMin = row.min;
        mReloadMax = row.max;
        mSignal = row.signal ? FindPart(row.signal, 0) : nullptr;
    }
}

void PeriodItem::DrawReloadTime()
{
    // An object whose name has no row gets no bounds, and Update then never makes it ready by
    // itself.
    if (!mReloadMin || !mReloadMax) {
        mReloadTime = 0;
        return;
    }
    // A draw of 0 gives the minimum and 32767 the maximum: with bounds 10 and 20, the time lies
    // between those two.
    mReloadTime = *mReloadMin + (*mReloadMax - *mReloadMin) * float(Zelk::Rand()) / 32767.0f;
}

void PeriodItem::ShowReady()
{
    PlayAnimation("ready");
    if (mSignal) {
        mSignal->SetShownFlag(true);
        mSignal->LoadImages();
    }
}

void PeriodItem::SetReady(bool ready)
{
    mReady = ready;
    mElapsed = 0;
    mHovered = false;
    DrawReloadTime();
    if (ready) {
        if (GetName() == officenames::kCoffeeMachine)
            PlayOfficeSample(GetWorld(), "coffeemashine");
        else if (GetName() == officenames::kAirConditioner)
            PlayOfficeSample(GetWorld(), "conditioner_broke");
        // When the animation does not start, no end of it will call ShowReady, so the ready look
        // is shown at once.
        if (!PlayAnimation("activation"))
            ShowReady();
    } else {
        PlayAnimation("idle");
    }
}

void PeriodItem::SetActive(bool on)
{
    if (on) {
        // Set again at each switching on, and the reload starts from zero, so no earlier readiness
        // carries over.
        SetItem(mThing);
        SetReady(false);
    } else {
        SetReady(false);
        mElapsed = 0;
        ReleasePartImages();
    }
    Pickable::SetActive(on);
    if (mSignal)
        mSignal->SetShownFlag(false);
}

void PeriodItem::Update(float dt)
{
    SceneObject::Update(dt);
    // The time stands still while the object is off, hidden or already ready.
    if (!IsActive() || !IsVisible() || mReady || !mReloadMin || !mReloadMax)
        return;
    mElapsed += dt;
    if (mElapsed >= mReloadTime)
        SetReady(true);
}

Verdict PeriodItem::Interact(SceneObject* other, bool test, int*)
{
    if (!other || !IsWalkerName(other->GetName()) || !mReady)
        return Verdict::Refused();
    // A walker already carrying this item gets no second one; an empty item is not compared.
    if (!GetItem().empty() && other->GetItem() == GetItem())
        return Verdict::Refused();
    // A test only asks, so it must leave before the state changes.
    if (test)
        return Verdict::Accepted();
    // The real use starts the reload here, yet its verdict is Refused as well; Accepted is given
    // only to a test.
    SetReady(false);
    // SetReady does not touch the signal, so it is hidden here.
    if (mSignal)
        mSignal->SetShownFlag(false);
    return Verdict::Refused();
}

void PeriodItem::OnAnimationEnd(ObjectPart*, const std::string& name)
{
    // Other animations end here too, and must not bring the ready look.
    if (name == "activation")
        ShowReady();
}

void PeriodItem::OnMouseMove(const Zelk::Point&, bool hit) { UpdateHoverLook(*this, mHovered, hit, "ready"); }
