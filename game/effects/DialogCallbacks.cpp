/*
 * Turns the progress of a track into the look of a UI element. Read unpacks the callback argument
 * into a Call, the Set helpers apply a curve to its progress, and the result is written through
 * the pointers filed as parameters of the effect. No state is kept between calls, so a value
 * follows from the progress and the element as it is at that moment.
 */
#include "game/effects/DialogCallbacks.h"

#include "framework/graphics/Rect.h"
#include "game/effects/AnimRecords.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectEasing.h"
#include "game/effects/EffectTarget.h"

namespace {

struct Call {
    float t = 0;
    Effect* effect = nullptr;
    EffectTarget* element = nullptr;
    float* opacity = nullptr;
    UiPoint* offset = nullptr;
    float* scale = nullptr;
    UiPoint* scalePoint = nullptr;
};

// Without an argument or an owner every pointer stays null, and the null checks of the callers
// turn the call into no action.
Call Read(void* argument)
{
    Call call;
    auto* args = static_cast<AnimCallbackArgs*>(argument);
    if (!args || !args->owner)
        return call;
    Effect* e = args->owner;
    call.t = args->progress;
    call.effect = e;
    // The slots are untyped: whoever files a parameter under these ids must store a pointer of
    // exactly the type cast to here, valid for as long as callbacks can run.
    call.element = static_cast<EffectTarget*>(e->GetParam(UI_PARAM_ELEMENT));
    call.opacity = static_cast<float*>(e->GetParam(UI_PARAM_OPACITY));
    call.offset = static_cast<UiPoint*>(e->GetParam(UI_PARAM_OFFSET));
    call.scale = static_cast<float*>(e->GetParam(UI_PARAM_SCALE));
    call.scalePoint = static_cast<UiPoint*>(e->GetParam(UI_PARAM_SCALE_POINT));
    return call;
}

// Layout sizes may lie anywhere in the int range: products saturate.
int32_t Trunc(float v) { return Zelk::TruncToInt(v); }

int32_t SetScale(void* argument, float (*f)(float))
{
    Call call = Read(argument);
    if (call.scale)
        *call.scale = f(call.t);
    return 1;
}

int32_t SetOpacity(void* argument, float (*f)(float))
{
    Call call = Read(argument);
    if (call.opacity)
        *call.opacity = f(call.t);
    return 1;
}

// Offset y from t and the element's layout height.
int32_t SetOffsetY(void* argument, float (*f)(float t, float h))
{
    Call call = Read(argument);
    // Only y is written, so a callback that moves x can share the offset. The fraction is dropped:
    // DlgSlideFromBottomAccel at t 0.25 and height 200 gives 112.5, stored as 112.
    if (call.offset && call.element)
        call.offset->y = Trunc(f(call.t, float(call.element->GetLayoutHeight())));
    return 1;
}

// Offset x from t and the element's layout width.
int32_t SetOffsetX(void* argument, float (*f)(float t, float w))
{
    Call call = Read(argument);
    if (call.offset && call.element)
        call.offset->x = Trunc(f(call.t, float(call.element->GetLayoutWidth())));
    return 1;
}

} // namespace

int32_t DlgShow(void* argument)
{
    if (EffectTarget* element = Read(argument).element)
        element->SetVisible(true);
    return 1;
}

int32_t DlgHide(void* argument)
{
    if (EffectTarget* element = Read(argument).element)
        element->SetVisible(false);
    return 1;
}

int32_t DlgSetCenterScalePoint(void* argument)
{
    Call call = Read(argument);
    if (call.scalePoint && call.element) {
        // Added in 64 bits, since position plus half the size may pass the int range, then
        // clamped. The half is an integer division: x 100 and width 51 give 125.
        call.scalePoint->x = Zelk::ClampToInt(int64_t(call.element->GetLayoutX()) + call.element->GetLayoutWidth() / 2);
        call.scalePoint->y = Zelk::ClampToInt(int64_t(call.element->GetLayoutY()) + call.element->GetLayoutHeight() / 2);
    }
    return 1;
}

int32_t DlgScaleUpRecoil(void* argument)
{
    // Grows from 0, peaks near 1.05 at about t 0.82 and settles back to 1.
    return SetScale(argument, [](float t) { return ParabolaThrough(0, 0, 0.85f, 1.05f, 1, 1, t); });
}

int32_t DlgScaleUpEaseOut(void* argument)
{
    // Starts at 1, passes 1.8 at t 0.5 and ends at 2, after a peak just above 2 near t 0.92.
    return SetScale(argument, [](float t) { return ParabolaThrough(0, 1, 0.5f, 1.8f, 1, 2, t); });
}

int32_t DlgSmallScaleUpAccel(void* argument)
{
    return SetScale(argument, [](float t) { return 1.1f - t * t * 0.1f; });
}

int32_t DlgSmallScaleDownAccel(void* argument)
{
    return SetScale(argument, [](float t) { return 1 - t * t * 0.1f; });
}

int32_t DlgBigScaleDownAccel(void* argument)
{
    // Falls from 4 to 1, faster toward the end: 3.25 at t 0.5.
    return SetScale(argument, [](float t) { return (1 - t * t) * 3 + 1; });
}

int32_t DlgFadeIn(void* argument)
{
    return SetOpacity(argument, [](float t) { return t; });
}

int32_t DlgFadeOut(void* argument)
{
    return SetOpacity(argument, [](float t) { return 1 - t; });
}

int32_t DlgShiftDown(void* argument)
{
    return SetOffsetY(argument, [](float t, float h) { return t * 0.2f * h; });
}

int32_t DlgShiftDownAccel(void* argument)
{
    return SetOffsetY(argument, [](float t, float h) { return t * t * 0.2f * h; });
}

int32_t DlgSlideDownAccel(void* argument)
{
    return SetOffsetY(argument, [](float t, float h) { return t * t * h; });
}

int32_t DlgSlideFromBottomAccel(void* argument)
{
    // Starts a full height down and slows as it reaches 0.
    return SetOffsetY(argument, [](float t, float h) { return (1 - t) * (1 - t) * h; });
}

int32_t DlgSlideRightAccel(void* argument)
{
    return SetOffsetX(argument, [](float t, float w) { return t * t * w; });
}

int32_t DlgSlideFromRightAccel(void* argument)
{
    return SetOffsetX(argument, [](float t, float w) { return (1 - t) * (1 - t) * w; });
}

int32_t DlgUpgradeBtnBlink(void* argument)
{
    Call call = Read(argument);
    if (!call.opacity || !call.element)
        return 1;
    float t = call.t;
    float value = 1;
    // Steady under the mouse, and while disabled: nothing to call for.
    if (!call.element->IsMouseOver() && !call.element->IsDisabled()) {
        // Two fades from 1 to 0, with 1 outside them, so the opacity jumps back right after t 0.2
        // and 0.5. At t 0.1 and at t 0.4 it is about 0.5.
        if (t > 0 && t <= 0.2f)
            value = 1 - t / 0.2f;
        else if (t > 0.3f && t <= 0.5f)
            value = 1 - (t - 0.3f) / 0.2f;
    }
    *call.opacity = value;
    return 1;
}

namespace {

// The element of a message's effect, or null.
EffectTarget* ElementOf(void* effect)
{
    // The argument is the Effect itself; passing it to Read would take its memory for
    // AnimCallbackArgs.
    return effect ? static_cast<EffectTarget*>(static_cast<Effect*>(effect)->GetParam(UI_PARAM_ELEMENT)) : nullptr;
}

} // namespace

int32_t WidgetsLock(void* args)
{
    if (EffectTarget* element = Read(args).element)
        element->LockWidgets();
    return 1;
}

int32_t WidgetsUnlock(void* args)
{
    if (EffectTarget* element = Read(args).element)
        element->UnlockWidgets();
    return 1;
}

int32_t WidgetsLockCalled(void* effect)
{
    if (EffectTarget* element = ElementOf(effect))
        element->LockWidgets();
    return 1;
}

int32_t WidgetsUnlockCalled(void* effect)
{
    if (EffectTarget* element = ElementOf(effect))
        element->UnlockWidgets();
    return 1;
}
