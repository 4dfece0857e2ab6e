/*
 * Turns a track's progress t into values of an object's drawing state. Read takes the target list
 * and the visible flag from the owning effect's parameters, ForEachItem and ForFirstItem walk the
 * list within its bounds, and the Set helpers write through a record's pointers, skipping null
 * ones. The callbacks keep no state and restore no earlier value, so what one leaves behind has to
 * be undone by another, as EffectBlinkHPOff does for EffectBlinkHP. They return 1 even when there
 * was nothing to write to.
 */
#include "game/effects/ObjectCallbacks.h"

#include "framework/app/Random.h"
#include "framework/graphics/Rect.h"
#include "game/effects/AnimRecords.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectEasing.h"
#include "game/effects/EffectItemList.h"
#include "game/effects/EffectWorld.h"

#include <cmath>

namespace {

constexpr int32_t kParamItems = 0x100;
constexpr int32_t kParamVisible = 0x101;
constexpr float kPi = 3.1415927f;

struct Call {
    float t = 0;
    EffectItemList* list = nullptr;
    bool* visible = nullptr;
};

// Without arguments or an owner the result keeps its null pointers, which the callers take as
// nothing to do. The casts trust the ids: 0x100 must hold an EffectItemList and 0x101 a bool.
Call Read(void* argument)
{
    Call call;
    auto* args = static_cast<AnimCallbackArgs*>(argument);
    if (!args || !args->owner)
        return call;
    call.t = args->progress;
    call.list = static_cast<EffectItemList*>(args->owner->GetParam(kParamItems));
    call.visible = static_cast<bool*>(args->owner->GetParam(kParamVisible));
    return call;
}

// The records in use, bounded by the list's room.
int Count(const EffectItemList* list)
{
    if (!list || list->count <= 0)
        return 0;
    // A count above 16 is cut to 16, so the loops stay inside the items array.
    return list->count < EffectItemList::kCapacity ? list->count : EffectItemList::kCapacity;
}

// Hands f the record and the same t for the whole list, so its records move in step.
template <typename F>
int32_t ForEachItem(void* argument, F f)
{
    Call call = Read(argument);
    int count = Count(call.list);
    for (int i = 0; i < count; ++i)
        f(call.list->items[i], call.t);
    return 1;
}

template <typename F>
int32_t ForFirstItem(void* argument, F f)
{
    Call call = Read(argument);
    if (Count(call.list) >= 1)
        f(call.list->items[0]);
    return 1;
}

void SetScale(EffectItem& item, float value)
{
    if (item.scale)
        *item.scale = value;
}

void SetOpacity(EffectItem& item, float value)
{
    if (item.opacity)
        *item.opacity = value;
}

void SetOffsetY(EffectItem& item, int32_t value)
{
    if (item.offset)
        item.offset[1] = value;
}

void SetShown(EffectItem& item, bool value)
{
    if (item.shown)
        *item.shown = value;
}

// The opacity goes to 1 along with the colours, so a text that an earlier fade left at 0 shows
// again.
void SetFontColors(EffectItem& item, uint32_t font, uint32_t sub)
{
    if (item.fontColor)
        *item.fontColor = font;
    if (item.subFontColor)
        *item.subFontColor = sub;
    SetOpacity(item, 1);
}

// Layout sizes may lie anywhere in the int range: products saturate.
int32_t Trunc(float v) { return Zelk::TruncToInt(v); }

} // namespace

int32_t EffectItemShow(void* argument)
{
    if (bool* visible = Read(argument).visible)
        *visible = true;
    return 1;
}

int32_t EffectItemHide(void* argument)
{
    if (bool* visible = Read(argument).visible)
        *visible = false;
    return 1;
}

int32_t EffectBlinkHP(void* argument)
{
    // Item 1 only: a part's own list has a single record.
    Call call = Read(argument);
    // Opacity follows half a sine wave: 0.5 at t = 0, 1 at t = 0.5 and back to 0.5 at t = 1, so a
    // repeated track joins without a jump.
    if (Count(call.list) >= 2)
        SetOpacity(call.list->items[1], 0.5f * std::sin(call.t * kPi) + 0.5f);
    return 1;
}

int32_t EffectBlinkHPOff(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) { SetOpacity(item, 1); });
}

int32_t EffectScaleZero(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) { SetScale(item, 0); });
}

int32_t EffectScaleUpRecoil(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) {
        SetScale(item, ParabolaThrough(0, 0, 0.9f, 1.1f, 1, 1, t));
    });
}

// The scale swells from 1 to 1.2 at t = 0.5 and is back at 1 when t is 1.
int32_t EffectScalePulse(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetScale(item, 0.2f * std::sin(t * kPi) + 1); });
}

// Shrinks evenly from 2.5 at t = 0 through 1.75 at the half to exactly 1.
int32_t EffectScaleDownToOne(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetScale(item, (1 - t) * 1.5f + 1); });
}

int32_t EffectScaleDown(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetScale(item, 1 - t); });
}

int32_t EffectFadeIn(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetOpacity(item, t); });
}

int32_t EffectFadeOut(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetOpacity(item, 1 - t); });
}

int32_t EffectFadeOne(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) { SetOpacity(item, 1); });
}

int32_t EffectFadeZero(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) { SetOpacity(item, 0); });
}

// The offset runs from 0 to -5 at t = 0.5 and back to 0.
int32_t EffectJumpUp(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetOffsetY(item, Trunc(std::sin(t * kPi) * -5)); });
}

// Squaring t makes the move start slowly: -5 at t = 0.5, -20 at the end. The offset stays at -20
// until something else sets it.
int32_t EffectSlideUpAccel(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetOffsetY(item, Trunc(-t * t * 20)); });
}

// The mirror of the accelerating slide: the offset is 20 at t = 0, already 5 at t = 0.5 and 0 at
// the end, so the item comes to rest in its own place.
int32_t EffectSlideFromBottomDecel(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) { SetOffsetY(item, Trunc((1 - t) * (1 - t) * 20)); });
}

int32_t EffectShake(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) {
        // Truncation drops the fraction, so a draw of 1.7 gives 1 and one of -0.6 gives 0. Both
        // numbers are drawn before the pointer is tested, so a record without an offset uses up as
        // many random values as one with it.
        int32_t x = Trunc(Zelk::RandomFloat(-2, 2));
        int32_t y = Trunc(Zelk::RandomFloat(-2, 2));
        if (item.offset) {
            item.offset[0] = x;
            item.offset[1] = y;
        }
    });
}

int32_t EffectSetCheckmarkScalepoint(void* argument)
{
    return ForFirstItem(argument, [](EffectItem& item) {
        if (item.scalePoint) {
            item.scalePoint[0] = 13;
            item.scalePoint[1] = 15;
        }
    });
}

int32_t EffectSetCashBonusColor(void* argument)
{
    // The colours are packed 0xRRGGBBAA: here the font is a green with red 0x5A and the sub font
    // is black, both with alpha 0xFF.
    return ForFirstItem(argument, [](EffectItem& item) { SetFontColors(item, 0x5AFF00FFu, 0x000000FFu); });
}

int32_t EffectSetCashPenaltyColor(void* argument)
{
    return ForFirstItem(argument, [](EffectItem& item) { SetFontColors(item, 0xFF0000FFu, 0xFFFFFFFFu); });
}

int32_t EffectSetChainColor(void* argument)
{
    return ForFirstItem(argument, [](EffectItem& item) { SetFontColors(item, 0xFFF7C2FFu, 0x4C1900FFu); });
}

int32_t EffectSetCashPenaltyOffset(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float) { SetOffsetY(item, 50); });
}

int32_t UpgradeEffectBlink(void* argument)
{
    Call call = Read(argument);
    float t = call.t;
    // The fraction of 10 * t splits the track into ten blinks. In the first three tenths of a
    // blink the opacity is t, in the rest it is t + 0.3, at most 1. At t = 0.22 the fraction is
    // 0.2 and the opacity 0.22; at t = 0.25 the fraction is 0.5 and the opacity 0.55. At t = 1 the
    // fraction is 0, which leaves the opacity at 1.
    float f = 10 * t;
    ForEachItem(argument, [f](EffectItem& item, float t) {
        // Shows the record when it has a checkmark flag and that flag is still false; a record
        // without one keeps its shown state.
        if (item.checkmark && !*item.checkmark)
            SetShown(item, true);
        if (f - std::floor(f) > 0.3f)
            SetOpacity(item, t + 0.3f < 1 ? t + 0.3f : 1);
        else
            SetOpacity(item, t);
    });
    // A part's own list has no owner flag: it stays alone.
    if (t == 1 && call.list && call.list->ownerActive)
        *call.list->ownerActive = true;
    return 1;
}

// Goes from the desk's part to its owner's name, from there to the worker with the matching name,
// and from that worker's word to the product tints. A failure on the way to the word returns early
// and leaves the old tint in place, while a word without tints writes 0.
int32_t EffectTableSpecColor(void* argument)
{
    Call call = Read(argument);
    EffectWorld* world = GetEffectWorld();
    if (Count(call.list) < 1 || !world)
        return 1;
    std::string tableName, skin, code;
    // The first record's part stands for the whole list: its owner decides the tint of the others
    // too.
    if (!call.list->items[0].part || !world->GetPartOwner(call.list->items[0].part, tableName, skin))
        return 1;
    // "table" + suffix stands for "worker" + the same suffix (at most three
    // characters, as many as the name has).
    std::string workerName = "worker" + (tableName.size() > 5 ? tableName.substr(5, 3) : std::string());
    if (!world->FindWorkerTransformTo(call.list->items[0].part, workerName, code))
        return 1;
    // The tints come with the office's data; a word it gives none for leaves
    // the desk untinted.
    ProductTint tints;
    // The tint is worked out once, before the loop, so the records get the same colour. The skin
    // word of the desk takes part in the choice.
    const uint32_t tint = world->FindProductTint(call.list->items[0].part, code, tints) ? DeskTint(tints, skin) : 0;
    ForEachItem(argument, [tint](EffectItem& item, float) {
        if (item.repeatBlock)
            item.repeatBlock[0] = tint;
    });
    return 1;
}

int32_t WindowFadeOut(void* argument)
{
    return ForEachItem(argument, [](EffectItem& item, float t) {
        // The record is hidden only when t is exactly 1; before that it is still shown, just
        // fainter. WindowReset puts back both the flag and the opacity.
        SetOpacity(item, 1 - t);
        if (t == 1)
            SetShown(item, false);
    });
}

int32_t WindowReset(void* argument)
{
    // The visible flag and the list are independent parameters, so either is reset even if the
    // other is unset.
    if (bool* visible = Read(argument).visible)
        *visible = true;
    return ForEachItem(argument, [](EffectItem& item, float) {
        SetShown(item, true);
        SetOpacity(item, 1);
    });
}
