/*
 * Turns the meter value of a bound source into a stack of repeated segments on the bar part. Load
 * binds the source and takes the thresholds from the level parameters, so it has to run before
 * Update. Each update switches the meter on or off by the source's answer, then writes segment
 * count and tint into the bar's repeat block. The value of the previous update is kept to fire the
 * blink events on a crossing of the red threshold.
 */
#include "game/world/StatusHp.h"

#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/SaturatedInt.h"
#include "game/world/StatusSource.h"
#include "game/world/Worker.h"

#include <cmath>

namespace {

const std::string kBackAnimation = "idle";
const std::string kBarAnimation = "point";

} // namespace

StatusHp::StatusHp(OfficeWorld& world) : SceneObject(world) { SetVisibleFlag(false); }

void StatusHp::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    mSource = FindStatusSource(GetWorld(), GetName(), &mSourceObject);
    mPhone = ObjectAs<Phone>(mSourceObject) != nullptr;
    mWorker = ObjectAs<Worker>(mSourceObject);
    if (mSourceObject) {
        const Zelk::Point position = mSourceObject->GetPosition();
        SetPosition(position.mX, position.mY);
        const LevelParams& level = GetWorld().levelParams;
        const bool worker = mWorker != nullptr;
        mGreen = TruncateToInt32(worker ? level.stamina_g_level : level.patience_g_level);
        mYellow = TruncateToInt32(worker ? level.stamina_y_level : level.patience_y_level);
        mRed = TruncateToInt32(worker ? level.stamina_r_level : level.patience_r_level);
    }
    mBar = FindPart("status_hp", 0);
    mBack = FindPart("status_hp_back", 0);
    if (mBar) {
        ObjectPart::RepeatBlock& repeat = mBar->GetRepeatBlock();
        // Update writes count and tint anew while the meter shows; the step of 6 upwards is what
        // lasts from here.
        repeat.count = 10;
        repeat.stepX = 0;
        repeat.stepY = -6;
        repeat.tint = 0xFF00FF00;
    }
}

void StatusHp::SetActive(bool on)
{
    SceneObject::SetActive(on);
    // Starting from 100 makes a value already at or below a red threshold under 100 count as a
    // crossing, so blinking starts at the first update.
    if (on)
        mLast = 100.0f;
    else
        FireEvent("off_blink_hp");
    SetVisible(on);
}

int32_t StatusHp::SegmentsFor(float value) const
{
    // For the phone 50 gives 2.5 and so 2 segments, while 51 gives 2.55 and so 3. For the others
    // 41 gives 4.1 and so 5.
    if (mPhone) {
        const float x = value / 20.0f;
        return TruncateToInt32(x - std::floor(x) > 0.5f ? std::ceil(x) : std::floor(x));
    }
    return TruncateToInt32(std::ceil(value / 10.0f));
}

uint32_t StatusHp::TintFor(float value) const
{
    // Protection goes before the bands. A value equal to a threshold belongs to the upper band:
    // with yellow 30 and green 60, 30 is yellow and 60 is green.
    if (mWorker && mWorker->IsProtected())
        return kProtectedTint;
    if (value < float(mYellow))
        return kRedTint;
    if (value < float(mGreen))
        return kYellowTint;
    return kGreenTint;
}

void StatusHp::ForgetObject(const SceneObject* gone)
{
    SceneObject::ForgetObject(gone);
    if (mSourceObject == gone) {
        mSourceObject = nullptr;
        mSource = nullptr;
        // TintFor reads through this pointer, so it must not outlive the source.
        mWorker = nullptr;
    }
}

void StatusHp::Replay(ObjectPart* part, const std::string& name)
{
    // The part rests where the same play left it at the last update, and
    // the end it would report arms no chain (the only thing a meter does
    // with an end): the play would change nothing.
    if (part->RestsAtStartOf(name) && !HasAnimChain(name))
        return;
    part->PlayAnimation(name, false);
}

void StatusHp::Update(float dt)
{
    SceneObject::Update(dt);
    // A meter bound to nothing stays hidden.
    if (!mSource)
        return;
    float value = 0;
    const bool shown = mSource->GetMeterValue(&value);
    // A worker on its break returns false here, which takes the meter away until the break ends.
    if (shown != IsActive())
        SetActive(shown);
    if (!shown)
        return;
    if (mBack) {
        Replay(mBack, kBackAnimation);
        mBack->LoadImages();
    }
    if (mBar) {
        ObjectPart::RepeatBlock& repeat = mBar->GetRepeatBlock();
        repeat.count = SegmentsFor(value);
        mBar->LoadImages();
        Replay(mBar, kBarAnimation);
        repeat.tint = TintFor(value);
    }
    // With red at 20, going from 25 to 20 starts the blinking, 20 to 18 fires nothing, and 18 to
    // 21 stops it.
    const float red = float(mRed);
    if (red < mLast && value <= red)
        FireEvent("on_blink_hp");
    else if (red >= mLast && value > red)
        FireEvent("off_blink_hp");
    mLast = value;
}
