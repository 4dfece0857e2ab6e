/*
 * These tests drive effect callbacks, plain functions that take a progress value and write through
 * targets bound to an Effect under numbered parameters. ObjectEffect and DialogEffect own the
 * target storage, bind its addresses and pass the effect to a callback, after which a test reads
 * the storage back. Object callbacks find an item list at 0x100 and a visible flag at 0x101,
 * dialog callbacks use the UI_PARAM slots, and particle callbacks keep the systems they make in
 * the effect itself. Because the effect holds addresses, the bound storage has to stay in place
 * while callbacks run. The registry test ties each exported name to its call form, and FakeWorld
 * answers the lookups behind the table tint.
 */
#include "framework/app/Random.h"
#include "game/effects/AnimCallbacks.h"
#include "game/effects/AnimTrack.h"
#include "game/effects/DialogCallbacks.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectItemList.h"
#include "game/effects/EffectWorld.h"
#include "game/effects/ExportedFunctions.h"
#include "game/effects/ObjectCallbacks.h"
#include "game/effects/ParticleCallbacks.h"
#include "game/effects/ParticleEmitterConfig.h"
#include "game/effects/ParticleSystem.h"
#include "game/ui/UiElement.h"
#include "tests/framework/graphics/GraphicsFixtures.h"
#include "tests/game/ui/UiFixture.h"

#include <climits>
#include <map>
#include <string>

namespace {

// One office part's effect targets.
struct PartTargets {
    // The defaults matter to the tests: opacity and scale start at 1 and the rest at zero or
    // false, so a check for one of those values proves a write only where the test first changed
    // the field.
    int32_t offset[2] = {0, 0};
    float scale = 1;
    int32_t scalePoint[2] = {0, 0};
    float opacity = 1;
    bool shown = false;
    bool checkmark = false;
    uint32_t fontColor = 0;
    uint32_t subFontColor = 0;
    uint32_t repeat[4] = {0, 0, 0, 0};
};

// An object effect over n parts (parameter 0x100) and a visible flag (0x101).
struct ObjectEffect {
    // Pass withVisible as false to leave 0x101 unbound. n must not exceed
    // EffectItemList::kCapacity, as the loop indexes the arrays without a check.
    explicit ObjectEffect(int n, bool withVisible = true)
    {
        // Only the first n items are wired to parts; the parts after them stay unconnected, so
        // tests can use them to detect writes past the count.
        list.count = n;
        for (int i = 0; i < n; ++i) {
            EffectItem& item = list.items[i];
            item.offset = parts[i].offset;
            item.scale = &parts[i].scale;
            item.scalePoint = parts[i].scalePoint;
            item.opacity = &parts[i].opacity;
            item.shown = &parts[i].shown;
            item.checkmark = &parts[i].checkmark;
            item.fontColor = &parts[i].fontColor;
            item.subFontColor = &parts[i].subFontColor;
            item.repeatBlock = parts[i].repeat;
            // The part pointer serves as an identity only. PartTargets is not an ObjectPart, so
            // nothing run through this harness may dereference it; FakeWorld ignores it.
            item.part = reinterpret_cast<ObjectPart*>(&parts[i]);
        }
        // The effect keeps the address of the list, whose items point into parts. A copied
        // ObjectEffect would therefore still write to the original's storage, so create each one
        // where it is used.
        effect.SetParam(0x100, &list);
        if (withVisible)
            effect.SetParam(0x101, &visible);
    }
    // Each call builds a new argument block, so nothing carries over between calls except what the
    // callback left in the effect and its targets.
    int32_t Call(EffectCallback f, float t)
    {
        AnimCallbackArgs args;
        args.owner = &effect;
        args.progress = t;
        return f(&args);
    }
    Effect effect;
    EffectItemList list;
    // Sized to the full capacity whatever n is, so reading parts[n] stays in bounds for any n
    // below the capacity.
    PartTargets parts[EffectItemList::kCapacity];
    bool visible = false;
};

// A UI element's effect as UiElement::Load sets it up.
struct DialogEffect {
    DialogEffect()
    {
        // The four numbers differ so that a mix-up of position and size, or of the axes, shows in
        // the results. They put the centre at 40 + 200 / 2 = 140 and 60 + 100 / 2 = 110.
        element.Resize(40, 60, 200, 100);
        effect.SetParam(UI_PARAM_OPACITY, &opacity);
        effect.SetParam(UI_PARAM_OFFSET, &offset);
        effect.SetParam(UI_PARAM_SCALE, &scale);
        effect.SetParam(UI_PARAM_SCALE_POINT, &scalePoint);
        // The parameter loses its type when stored, so the pointer is converted to EffectTarget
        // first. A reader that casts it back to EffectTarget then gets the right address even if
        // that base does not sit at the start of UiElement.
        effect.SetParam(UI_PARAM_ELEMENT, static_cast<EffectTarget*>(&element));
    }
    int32_t Call(EffectCallback f, float t)
    {
        AnimCallbackArgs args;
        args.owner = &effect;
        args.progress = t;
        return f(&args);
    }
    UiElement element{nullptr};
    Effect effect;
    float opacity = 1;
    UiPoint offset;
    float scale = 1;
    UiPoint scalePoint;
};

// An element that notes the widget locks it is asked for.
class LockNotes : public EffectTarget {
public:
    void SetVisible(bool) override {}
    int GetLayoutX() const override { return 0; }
    int GetLayoutY() const override { return 0; }
    int GetLayoutWidth() const override { return 0; }
    int GetLayoutHeight() const override { return 0; }
    bool IsMouseOver() const override { return false; }
    bool IsDisabled() const override { return false; }
    void LockWidgets() override { notes += "lock "; }
    void UnlockWidgets() override { notes += "unlock "; }
    // Calls are appended in order with a trailing space, so one string comparison checks which
    // calls came, how often and in what order.
    std::string notes;
};

// The fixture supplies app, whose particle registry the particle tests hand to their effects.
class EffectCallbacksTest : public UiFixture {};

} // namespace

TEST_F(EffectCallbacksTest, TheRegistryHoldsExactlyTheFortyNineNamesWithTheirForms)
{
    // Built by hand instead of from the table, so that a name added, dropped or given another form
    // in the table fails the comparison.
    std::map<std::string, CallForm> expected;
    for (const char* name :
         {"EffectItemShow", "EffectItemHide", "EffectBlinkHP", "EffectBlinkHPOff", "EffectScaleZero",
          "EffectScaleUpRecoil", "EffectScalePulse", "EffectScaleDownToOne", "EffectScaleDown", "EffectFadeIn",
          "EffectFadeOut", "EffectFadeOne", "EffectFadeZero", "EffectJumpUp", "EffectSlideUpAccel",
          "EffectSlideFromBottomDecel", "EffectShake", "EffectSetCheckmarkScalepoint", "EffectSetCashBonusColor",
          "EffectSetCashPenaltyColor", "EffectSetChainColor", "EffectSetCashPenaltyOffset", "UpgradeEffectBlink",
          "EffectTableSpecColor", "WindowFadeOut", "WindowReset", "DlgShow", "DlgHide", "DlgSetCenterScalePoint",
          "DlgScaleUpRecoil", "DlgScaleUpEaseOut", "DlgSmallScaleUpAccel", "DlgSmallScaleDownAccel",
          "DlgBigScaleDownAccel", "DlgFadeIn", "DlgFadeOut", "DlgShiftDown", "DlgShiftDownAccel",
          "DlgSlideDownAccel", "DlgSlideFromBottomAccel", "DlgSlideRightAccel", "DlgSlideFromRightAccel",
          "DlgUpgradeBtnBlink", "FuncOnGoalExpertPSEffect"})
        expected[name] = CallForm::Track;
    for (const char* name : {"FuncOnWorkerWorkingPSEffect", "RenderPSFunc", "StopPSFunc"})
        expected[name] = CallForm::Message;
    expected["WidgetsLock"] = CallForm::Either;
    expected["WidgetsUnlock"] = CallForm::Either;
    // 44 track names, 3 message names and 2 with both forms. A name typed twice above would
    // collapse into one map entry and make this count fall short.
    ASSERT_EQ(expected.size(), 49u);

    // A name's rows together serve its forms, each form once.
    std::map<std::string, CallForm> actual;
    for (size_t i = 0; i < kProgramExportCount; ++i) {
        const ExportedFunction& row = kProgramExports[i];
        ASSERT_NE(row.function, nullptr) << row.name;
        // emplace leaves an existing entry alone and returns it, so a second row for the same name
        // reaches the merge below instead of replacing the first.
        auto found = actual.emplace(row.name, row.form);
        if (!found.second) {
            // Forms are combined as bits. A shared bit means two rows claim the same form for one
            // name, which would make the lookup ambiguous.
            EXPECT_EQ(int(found.first->second) & int(row.form), 0) << "a form twice: " << row.name;
            // A Track row and a Message row merge into Either, which is how the two lock names
            // come to match their expected entry.
            found.first->second = CallForm(int(found.first->second) | int(row.form));
        }
    }
    EXPECT_EQ(actual, expected);

    // A name bound in the wrong form binds nothing; names are exact.
    EXPECT_EQ(ExportedFunctions::FindTrackCallback("RenderPSFunc"), nullptr);
    EXPECT_EQ(ExportedFunctions::FindMessageCallback("RenderPSFunc"), &RenderPSFunc);
    EXPECT_EQ(ExportedFunctions::FindMessageCallback("DlgShow"), nullptr);
    EXPECT_EQ(ExportedFunctions::FindTrackCallback("DlgShow"), &DlgShow);
    EXPECT_EQ(ExportedFunctions::FindTrackCallback("dlgshow"), nullptr);
    EXPECT_EQ(ExportedFunctions::FindTrackCallback("WidgetsLock"), &WidgetsLock);
    EXPECT_EQ(ExportedFunctions::FindMessageCallback("WidgetsLock"), &WidgetsLockCalled);
    EXPECT_EQ(ExportedFunctions::FindTrackCallback("WidgetsUnlock"), &WidgetsUnlock);
    EXPECT_EQ(ExportedFunctions::FindMessageCallback("WidgetsUnlock"), &WidgetsUnlockCalled);
    // These functions exist and are tested at the end, but they are attached by the player's own
    // code and must not be reachable by name.
    for (const char* player : {"AnimFrameFromProgress", "AnimSetDoneFlag", "AnimFrameAndDone", "AnimNoOp"}) {
        EXPECT_EQ(ExportedFunctions::FindTrackCallback(player), nullptr) << player;
        EXPECT_EQ(ExportedFunctions::FindMessageCallback(player), nullptr) << player;
    }
}

TEST_F(EffectCallbacksTest, TheWidgetLockReachesTheElementOfItsEffectInBothForms)
{
    // Two elements side by side (two applications' dialogs): each form of
    // each name acts on the element of the effect it is called for.
    LockNotes first, second;
    Effect firstEffect, secondEffect;
    firstEffect.SetParam(UI_PARAM_ELEMENT, static_cast<EffectTarget*>(&first));
    secondEffect.SetParam(UI_PARAM_ELEMENT, static_cast<EffectTarget*>(&second));
    AnimCallbackArgs track;
    track.owner = &firstEffect;
    ExportedFunctions::FindTrackCallback("WidgetsLock")(&track);
    // The message form takes the effect itself, while the track form takes an argument block and
    // reaches the effect through its owner. The calls are interleaved, so a lock sent to the wrong
    // element would upset one of the two strings.
    ExportedFunctions::FindMessageCallback("WidgetsLock")(&secondEffect);
    ExportedFunctions::FindMessageCallback("WidgetsUnlock")(&secondEffect);
    ExportedFunctions::FindTrackCallback("WidgetsUnlock")(&track);
    EXPECT_EQ(first.notes, "lock unlock ");
    EXPECT_EQ(second.notes, "lock unlock ");
}

TEST_F(EffectCallbacksTest, EveryCallbackWithoutItsParametersDoesNothing)
{
    // An effect of the other kind, or none at all, reaches each callback.
    UiElement element(nullptr);
    for (size_t i = 0; i < kProgramExportCount; ++i) {
        const ExportedFunction& f = kProgramExports[i];
        Effect empty;
        AnimCallbackArgs args;
        args.owner = &empty;
        args.progress = 1;
        // The row's form decides what the untyped argument points to. Handing a message callback
        // an argument block, or the reverse, would make it read the wrong type.
        void* argument = f.form == CallForm::Message ? static_cast<void*>(&empty) : &args;
        f.function(argument);
        f.function(nullptr);
        // An argument block with no owner assigned. Message callbacks take no such block, so only
        // the track rows get it.
        AnimCallbackArgs orphan;
        if (f.form == CallForm::Track)
            f.function(&orphan);
        // Slot 0x102 is where the particle callbacks keep the system they make, so it has to stay
        // empty when no position was bound.
        EXPECT_EQ(empty.GetParam(0x102), nullptr) << f.name << " made a system without a target";
    }
    // The element is untouched by object callbacks bound to its effect.
    DialogEffect dialog;
    // This relies on table order: the first 26 rows must be the object callbacks. They must also
    // be of the track form, because Call passes an argument block.
    for (size_t i = 0; i < 26; ++i)
        dialog.Call(kProgramExports[i].function, 0.5f);
    EXPECT_FLOAT_EQ(dialog.opacity, 1);
    EXPECT_FLOAT_EQ(dialog.scale, 1);
}

TEST_F(EffectCallbacksTest, ObjectFormulasOverEveryItem)
{
    struct Case {
        const char* what;
        EffectCallback f;
        float t;
        // A pointer to member lets one loop read scale or opacity by row. The axis counts only
        // when this is null, with 0 for x and 1 for y.
        float PartTargets::*field; // null: the offset
        int axis;
        // Some rows can be checked by hand: FadeOut at 0.3 gives 1 - 0.3 = 0.7, and the two
        // SlideFromBottomDecel rows fit 20 * (1 - t)^2, which is 20 at 0 and 5 at 0.5.
        float expected;
    };
    const Case cases[] = {
        {"ScaleUpRecoil 0", EffectScaleUpRecoil, 0, &PartTargets::scale, 0, 0},
        {"ScaleUpRecoil 0.9", EffectScaleUpRecoil, 0.9f, &PartTargets::scale, 0, 1.1f},
        {"ScaleUpRecoil 1", EffectScaleUpRecoil, 1, &PartTargets::scale, 0, 1},
        {"ScaleZero", EffectScaleZero, 0.4f, &PartTargets::scale, 0, 0},
        {"ScalePulse 0.5", EffectScalePulse, 0.5f, &PartTargets::scale, 0, 1.2f},
        {"ScaleDownToOne 0", EffectScaleDownToOne, 0, &PartTargets::scale, 0, 2.5f},
        {"ScaleDown 0.25", EffectScaleDown, 0.25f, &PartTargets::scale, 0, 0.75f},
        {"FadeIn", EffectFadeIn, 0.3f, &PartTargets::opacity, 0, 0.3f},
        {"FadeOut", EffectFadeOut, 0.3f, &PartTargets::opacity, 0, 0.7f},
        {"FadeZero", EffectFadeZero, 0.3f, &PartTargets::opacity, 0, 0},
        {"JumpUp 0.5", EffectJumpUp, 0.5f, nullptr, 1, -5},
        {"JumpUp 0.1 truncates toward zero", EffectJumpUp, 0.1f, nullptr, 1, -1},
        {"SlideUpAccel 0.3", EffectSlideUpAccel, 0.3f, nullptr, 1, -1},
        {"SlideFromBottomDecel 0", EffectSlideFromBottomDecel, 0, nullptr, 1, 20},
        {"SlideFromBottomDecel 0.5", EffectSlideFromBottomDecel, 0.5f, nullptr, 1, 5},
        {"CashPenaltyOffset", EffectSetCashPenaltyOffset, 0.5f, nullptr, 1, 50},
    };
    for (const Case& c : cases) {
        ObjectEffect object(3);
        // Item 0 starts at another opacity than its neighbours, yet all three must end equal. A
        // fade that scaled the old value would give 0.15 here instead of 0.3.
        object.parts[0].opacity = 0.5f;
        EXPECT_EQ(object.Call(c.f, c.t), 1) << c.what;
        for (int i = 0; i < 3; ++i) {
            float got = c.field ? object.parts[i].*c.field : float(object.parts[i].offset[c.axis]);
            EXPECT_NEAR(got, c.expected, 1e-4) << c.what << " item " << i;
        }
        // Records past the count are not touched.
        EXPECT_FLOAT_EQ(object.parts[3].scale, 1) << c.what;
        EXPECT_EQ(object.parts[3].offset[1], 0) << c.what;
    }
}

TEST_F(EffectCallbacksTest, ShakeStaysWithinTwoPixels)
{
    // A fixed seed makes the random offsets the same in each run, so a failure can be repeated.
    Zelk::SRand(7);
    ObjectEffect object(2);
    // The same object is shaken 50 times, so offsets that added up instead of being replaced would
    // be likely to drift past 2.
    for (int n = 0; n < 50; ++n) {
        object.Call(EffectShake, 0.5f);
        for (int i = 0; i < 2; ++i)
            for (int axis = 0; axis < 2; ++axis)
                EXPECT_LE(std::abs(object.parts[i].offset[axis]), 2);
    }
}

TEST_F(EffectCallbacksTest, ItemOneAndItemZeroCallbacksNeedTheirRecords)
{
    ObjectEffect one(1);
    // The value 7 is one the blink would not produce, so finding it intact shows that the callback
    // checked the count before touching item 1.
    one.parts[1].opacity = 7; // the unused slot beyond the count
    one.Call(EffectBlinkHP, 0.5f);
    EXPECT_FLOAT_EQ(one.parts[1].opacity, 7);
    EXPECT_FLOAT_EQ(one.parts[0].opacity, 1);

    ObjectEffect two(2);
    two.Call(EffectBlinkHP, 0.5f);
    EXPECT_FLOAT_EQ(two.parts[1].opacity, 1.0f);
    // Opacity starts at 1, so the check at 0.5 would pass without a write. This call, which gives
    // 0.5, proves that item 1 is reached.
    two.Call(EffectBlinkHP, 0);
    EXPECT_FLOAT_EQ(two.parts[1].opacity, 0.5f);
    two.Call(EffectBlinkHPOff, 0);
    EXPECT_FLOAT_EQ(two.parts[1].opacity, 1);

    // With a count of zero not even item 0 is wired, so these callbacks must test the count before
    // they use it.
    ObjectEffect none(0);
    for (EffectCallback f : {EffectSetCheckmarkScalepoint, EffectSetCashBonusColor, EffectSetCashPenaltyColor,
                             EffectSetChainColor, EffectTableSpecColor}) {
        none.Call(f, 0);
        EXPECT_EQ(none.parts[0].fontColor, 0u);
        EXPECT_EQ(none.parts[0].scalePoint[0], 0);
    }

    struct Colours {
        EffectCallback f;
        uint32_t font, sub;
    };
    for (const Colours& c : {Colours{EffectSetCashBonusColor, 0x5AFF00FFu, 0x000000FFu},
                             Colours{EffectSetCashPenaltyColor, 0xFF0000FFu, 0xFFFFFFFFu},
                             Colours{EffectSetChainColor, 0xFFF7C2FFu, 0x4C1900FFu}}) {
        ObjectEffect object(2);
        // Both opacities start at 0, so that item 0 turning to 1 and item 1 staying at 0 are both
        // visible.
        object.parts[0].opacity = 0;
        object.parts[1].opacity = 0;
        object.Call(c.f, 0);
        EXPECT_EQ(object.parts[0].fontColor, c.font);
        EXPECT_EQ(object.parts[0].subFontColor, c.sub);
        EXPECT_FLOAT_EQ(object.parts[0].opacity, 1);
        EXPECT_FLOAT_EQ(object.parts[1].opacity, 0) << "only item 0";
    }
    ObjectEffect mark(1);
    mark.Call(EffectSetCheckmarkScalepoint, 0);
    EXPECT_EQ(mark.parts[0].scalePoint[0], 13);
    EXPECT_EQ(mark.parts[0].scalePoint[1], 15);
}

TEST_F(EffectCallbacksTest, VisibleFlagAndWindowCallbacks)
{
    ObjectEffect object(2);
    object.Call(EffectItemShow, 0);
    EXPECT_TRUE(object.visible);
    object.Call(EffectItemHide, 0);
    EXPECT_FALSE(object.visible);

    object.parts[0].shown = object.parts[1].shown = true;
    // The opacity follows 1 - t, so 0.999 leaves 0.001, almost invisible but still shown. Only
    // progress 1 clears the shown flags.
    object.Call(WindowFadeOut, 0.999f);
    EXPECT_TRUE(object.parts[0].shown) << "hidden before the end";
    EXPECT_NEAR(object.parts[1].opacity, 0.001f, 1e-5);
    object.Call(WindowFadeOut, 1);
    EXPECT_FALSE(object.parts[0].shown);
    EXPECT_FALSE(object.parts[1].shown);
    // The reset runs on parts that are hidden and faded out, and at a progress of 0.3, so it must
    // restore everything without waiting for an end point.
    object.Call(WindowReset, 0.3f);
    EXPECT_TRUE(object.visible);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(object.parts[i].shown);
        EXPECT_FLOAT_EQ(object.parts[i].opacity, 1);
    }
    // A missing visible flag must not stop the reset from showing the parts.
    ObjectEffect noFlag(1, false);
    noFlag.Call(WindowReset, 0);
    EXPECT_TRUE(noFlag.parts[0].shown);
}

TEST_F(EffectCallbacksTest, UpgradeBlinkShowsUncheckedItemsAndSetsTheOwnerFlagAtTheEnd)
{
    struct Case {
        float t, opacity;
    };
    // Opacity is 0.85 at 0.55, lower at 0.62, then up again to full at 0.95, so a check at the two
    // ends alone would miss the dip.
    for (const Case& c : {Case{0.55f, 0.85f}, Case{0.62f, 0.62f}, Case{0.8f, 0.8f}, Case{0.95f, 1}}) {
        ObjectEffect object(2);
        // A checked item still has its opacity written; the checkmark only keeps it from being
        // shown.
        object.parts[0].checkmark = true;
        object.Call(UpgradeEffectBlink, c.t);
        EXPECT_NEAR(object.parts[0].opacity, c.opacity, 1e-5) << c.t;
        EXPECT_FALSE(object.parts[0].shown) << "a checked item is shown";
        EXPECT_TRUE(object.parts[1].shown);
    }
    ObjectEffect object(1);
    bool active = false;
    // The owner flag is an optional pointer on the list. It is set at progress 1 and not at 0.99,
    // and a list without one must get through the same call.
    object.list.ownerActive = &active;
    object.Call(UpgradeEffectBlink, 0.99f);
    EXPECT_FALSE(active);
    object.Call(UpgradeEffectBlink, 1);
    EXPECT_TRUE(active);
    ObjectEffect part(1); // a part's own list has no owner flag
    part.Call(UpgradeEffectBlink, 1);
    EXPECT_TRUE(part.parts[0].shown);
}

namespace {
// Tables, workers and the desks' tints by name, as the office world answers.
class FakeWorld : public EffectWorld {
public:
    // Without an owner the outputs are left as they were, so a caller has to look at the result
    // before using them.
    bool GetPartOwner(ObjectPart* part, std::string& name, std::string& skin) override
    {
        if (!hasOwner)
            return false;
        name = tableName;
        skin = this->skin;
        return true;
    }
    bool FindWorkerTransformTo(ObjectPart*, const std::string& prefix, std::string& code) override
    {
        // The prefix is noted before the search, so tests can see what was asked for even when no
        // worker matches.
        asked = prefix;
        for (auto& [name, word] : workers)
            if (name.rfind(prefix, 0) == 0) {
                code = word;
                return true;
            }
        return false;
    }
    bool FindProductTint(ObjectPart*, const std::string& code, ProductTint& tint) override
    {
        const auto found = tints.find(code);
        if (found == tints.end())
            return false;
        tint = found->second;
        return true;
    }
    bool hasOwner = true;
    std::string tableName = "table01a", skin = "skin01";
    std::map<std::string, std::string> workers{{"worker01a", "0102"}};
    // Each product has two tints. The cases below expect the first for a skin name of exactly six
    // characters and the second for five or seven.
    std::map<std::string, ProductTint> tints{{"0102", {0xFF5BC9A0u, 0xFF00E18Eu}}, {"0300", {0xFFC3C7D0u, 0xFFC2D1D1u}}};
    std::string asked;
};
} // namespace

TEST_F(EffectCallbacksTest, TableSpecColourTintsByTheWorkersProductAndTheSkinLength)
{
    struct Case {
        const char* what;
        std::string table, skin, code;
        bool owner;
        // A worker whose code has no tint sets the colour to 0, while a missing owner or worker
        // leaves the starting 0x12345678 in place.
        uint32_t tint;
        // The prefix is "worker" plus what follows the first five characters of the table name:
        // "table01a" gives "worker01a" and "table0" gives "worker0". A name shorter than that,
        // such as "tab", gives plain "worker", which still finds worker01a. It stays empty when
        // there is no owner, because no search is made.
        std::string asked;
    };
    const Case cases[] = {
        {"six-character skin", "table01a", "skin01", "0102", true, 0xFF5BC9A0u, "worker01a"},
        {"five-character skin", "table01a", "skin1", "0102", true, 0xFF00E18Eu, "worker01a"},
        {"later stage", "table01a", "skin01", "0300", true, 0xFFC3C7D0u, "worker01a"},
        {"later stage, other skin", "table01a", "walnut_", "0300", true, 0xFFC2D1D1u, "worker01a"},
        {"a word the office gives no tint", "table01a", "skin01", "0999", true, 0, "worker01a"},
        {"no table owner", "table01a", "skin01", "0102", false, 0x12345678u, ""},
        {"no worker", "tableZZZ", "skin01", "0102", true, 0x12345678u, "workerZZZ"},
        {"short name", "tab", "skin01", "0102", true, 0xFF5BC9A0u, "worker"},
        {"name of six", "table0", "skin01", "0102", true, 0xFF5BC9A0u, "worker0"},
    };
    for (const Case& c : cases) {
        FakeWorld world;
        world.tableName = c.table;
        world.skin = c.skin;
        world.hasOwner = c.owner;
        world.workers = {{"worker01a", c.code}};
        SetEffectWorld(&world);
        ObjectEffect object(2);
        object.parts[0].repeat[0] = object.parts[1].repeat[0] = 0x12345678u;
        object.Call(EffectTableSpecColor, 0);
        // The world is a local registered through a global pointer, so it must be withdrawn before
        // the loop body ends. Otherwise the pointer would dangle, and the check without a world
        // below would not hold.
        SetEffectWorld(nullptr);
        EXPECT_EQ(object.parts[0].repeat[0], c.tint) << c.what;
        EXPECT_EQ(object.parts[1].repeat[0], c.tint) << c.what;
        EXPECT_EQ(world.asked, c.asked) << c.what;
    }
    // Without a world nothing is found.
    ObjectEffect object(1);
    object.parts[0].repeat[0] = 5;
    object.Call(EffectTableSpecColor, 0);
    EXPECT_EQ(object.parts[0].repeat[0], 5u);
}

TEST_F(EffectCallbacksTest, DialogFormulas)
{
    struct Case {
        const char* what;
        EffectCallback f;
        float t;
        char target; // s scale, o opacity, x / y offset
        // Slides scale with the element's size and offsets are whole pixels: SlideDownAccel at
        // 0.35 gives 100 * 0.35^2 = 12.25, stored as 12, and SlideRightAccel at 0.5 gives 200 *
        // 0.25 = 50.
        float expected;
    };
    // The element's layout is 200 x 100.
    const Case cases[] = {
        {"ScaleUpEaseOut 0", DlgScaleUpEaseOut, 0, 's', 1},
        {"ScaleUpEaseOut 0.5", DlgScaleUpEaseOut, 0.5f, 's', 1.8f},
        {"ScaleUpEaseOut 1", DlgScaleUpEaseOut, 1, 's', 2},
        {"ScaleUpRecoil 0", DlgScaleUpRecoil, 0, 's', 0},
        {"ScaleUpRecoil 0.85", DlgScaleUpRecoil, 0.85f, 's', 1.05f},
        {"ScaleUpRecoil 1", DlgScaleUpRecoil, 1, 's', 1},
        {"SmallScaleUpAccel 1", DlgSmallScaleUpAccel, 1, 's', 1},
        {"SmallScaleDownAccel 0.5", DlgSmallScaleDownAccel, 0.5f, 's', 0.975f},
        {"BigScaleDownAccel 0", DlgBigScaleDownAccel, 0, 's', 4},
        {"FadeIn", DlgFadeIn, 0.25f, 'o', 0.25f},
        {"FadeOut", DlgFadeOut, 0.25f, 'o', 0.75f},
        {"ShiftDown 0.5", DlgShiftDown, 0.5f, 'y', 10},
        {"ShiftDownAccel 0.5", DlgShiftDownAccel, 0.5f, 'y', 5},
        {"SlideDownAccel 0.35 truncated", DlgSlideDownAccel, 0.35f, 'y', 12},
        {"SlideFromBottomAccel 0", DlgSlideFromBottomAccel, 0, 'y', 100},
        {"SlideRightAccel 0.5", DlgSlideRightAccel, 0.5f, 'x', 50},
        {"SlideFromRightAccel 0.5", DlgSlideFromRightAccel, 0.5f, 'x', 50},
    };
    for (const Case& c : cases) {
        DialogEffect dialog;
        EXPECT_EQ(dialog.Call(c.f, c.t), 1);
        float got = c.target == 's' ? dialog.scale
                    : c.target == 'o' ? dialog.opacity
                    : c.target == 'x' ? float(dialog.offset.x)
                                      : float(dialog.offset.y);
        EXPECT_NEAR(got, c.expected, 1e-4) << c.what;
    }
    DialogEffect dialog;
    dialog.Call(DlgSetCenterScalePoint, 0);
    // The scale point includes the element's position, so it is 140 and 110 here and not the half
    // sizes 100 and 50.
    EXPECT_EQ(dialog.scalePoint.x, 140);
    EXPECT_EQ(dialog.scalePoint.y, 110);
    dialog.Call(DlgHide, 0);
    EXPECT_FALSE(dialog.element.mVisible);
    // Hiding also releases the element's resources, and the later DlgShow on the same element must
    // make it visible again.
    EXPECT_TRUE(dialog.element.AreResourcesReleased());
    dialog.Call(DlgShow, 0);
    EXPECT_TRUE(dialog.element.mVisible);

    // A layout may place and size an element anywhere in the int range: the
    // moves, slides and centre stay defined and saturate.
    for (const Case& c : cases) {
        DialogEffect edge;
        edge.element.Resize(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
        // No result is compared. The call is there to run each formula on extreme layouts, where
        // plain signed addition could overflow, which is undefined behaviour.
        edge.Call(c.f, 0.5f);
    }
    DialogEffect edge;
    edge.element.Resize(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    edge.Call(DlgSetCenterScalePoint, 0);
    // INT_MAX plus half the width does not fit, so x stops at INT_MAX. INT_MIN plus half the
    // height does fit, so y is exact.
    EXPECT_EQ(edge.scalePoint.x, INT_MAX);
    EXPECT_EQ(edge.scalePoint.y, INT_MIN + INT_MAX / 2);
}

TEST_F(EffectCallbacksTest, UpgradeButtonBlinkIsPiecewiseAndSteadyUnderTheMouseOrDisabled)
{
    struct Case {
        float t, expected;
    };
    // The rows fit two falls from 1 to 0, each 0.2 long and starting at 0 and 0.3: at 0.4 the
    // value is 1 - 5 * 0.1 = 0.5. Between the falls and after them the opacity is 1.
    for (const Case& c : {Case{0, 1}, Case{0.1f, 0.5f}, Case{0.2f, 0}, Case{0.25f, 1}, Case{0.3f, 1},
                          Case{0.4f, 0.5f}, Case{0.5f, 0}, Case{0.7f, 1}}) {
        DialogEffect dialog;
        dialog.Call(DlgUpgradeBtnBlink, c.t);
        EXPECT_NEAR(dialog.opacity, c.expected, 1e-5) << c.t;
        // The same dialog is reused, so at 0.2 the opacity is 0 before this call and must be
        // written back to 1, not merely left alone.
        dialog.element.mIsOver = true;
        dialog.Call(DlgUpgradeBtnBlink, c.t);
        EXPECT_FLOAT_EQ(dialog.opacity, 1) << c.t;
        // A disabled button (no upgrade pending) does not blink either.
        dialog.element.mIsOver = false;
        // The mouse flag is cleared first, so this call tests the disabled state by itself.
        dialog.element.mDisabled = true;
        dialog.Call(DlgUpgradeBtnBlink, c.t);
        EXPECT_FLOAT_EQ(dialog.opacity, 1) << c.t;
    }
}

TEST_F(EffectCallbacksTest, WorkSmokeFollowsTheOrientation)
{
    struct Case {
        const char* word;
        bool mirrored;
        // Mirroring negates dx and keeps dy, but direction has its own value in each case: 228
        // becomes 139 and -60 becomes 20. Words other than "tr" and "br" leave the emitter on the
        // base point with direction 0.
        float dx, dy, direction;
    };
    const Case cases[] = {
        {"tr", false, 25, -5, 228}, {"br", false, 24, 2, -60}, {"tr", true, -25, -5, 139},
        {"br", true, -24, 2, 20},   {"b", false, 0, 0, 0},     {"mtr", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ParticleEmitterConfig config = WorkSmokeConfig(c.word, c.mirrored, 100, 200);
        EXPECT_FLOAT_EQ(config.x, 100 + c.dx) << c.word;
        EXPECT_FLOAT_EQ(config.y, 200 + c.dy) << c.word;
        EXPECT_FLOAT_EQ(config.direction, c.direction) << c.word;
        EXPECT_EQ(config.imageName, "fx_work_smoke");
        EXPECT_EQ(config.colorKeyCount, 4);
        EXPECT_EQ(config.randomFlags, 10u);
    }
    ParticleEmitterConfig big = GoalStarsConfig(true), small = GoalStarsConfig(false);
    EXPECT_EQ(big.imageName, "fx_goal_star_big");
    EXPECT_FLOAT_EQ(big.life, 0.8f);
    EXPECT_DOUBLE_EQ(big.driftY, 50);
    EXPECT_FLOAT_EQ(small.speed, 400);
    // The small stars begin at an alpha of 1 and reach 255 at the second key, so they fade in
    // instead of popping up.
    EXPECT_EQ(small.colorKeys[0].color.mAlpha, 1);
    EXPECT_EQ(small.colorKeys[1].color.mAlpha, 255);
}

TEST_F(EffectCallbacksTest, ParticleCallbacksMakeTheirSystemsOnceAndStopThemWithoutADraw)
{
    Effect effect(app->GetParticleRegistry());
    std::string word = "tr";
    bool mirror = false;
    // SetParamValue stores the number itself, so a later change needs another call. The word and
    // the mirror flag are bound by address, and changing the variable is enough.
    effect.SetParamValue(0x107, 500);
    effect.SetParamValue(0x108, 400);
    effect.SetParam(0x109, &word);
    effect.SetParam(0x10a, &mirror);
    FuncOnWorkerWorkingPSEffect(&effect);
    auto* smoke = static_cast<ParticleSystem*>(effect.GetParam(0x102));
    ASSERT_NE(smoke, nullptr);
    EXPECT_TRUE(smoke->IsEmitting());
    // The base x of 500 plus the 25 that "tr" adds.
    EXPECT_FLOAT_EQ(smoke->GetConfig().x, 525);
    word = "br";
    // With "br" and a base of 0 a new system would sit at x = 24. The unchanged 525 shows that the
    // callback leaves an existing system as it is.
    effect.SetParamValue(0x107, 0);
    FuncOnWorkerWorkingPSEffect(&effect);
    EXPECT_EQ(effect.GetParam(0x102), smoke) << "a second system was made";
    EXPECT_FLOAT_EQ(smoke->GetConfig().x, 525) << "the system moved";

    // Before the first draw: nothing drawn, yet the systems stop.
    EXPECT_EQ(RenderPSFunc(&effect), 0);
    // The return value tells whether there was a Graphics at 0x106 to work with, not whether the
    // stop took effect. Emission ends even when it is 0.
    EXPECT_EQ(StopPSFunc(&effect), 0);
    EXPECT_FALSE(smoke->IsEmitting());

    Zelk::test::RecordingImage image(10, 10);
    Zelk::Graphics g(&image);
    effect.SetParam(0x106, &g);
    EXPECT_EQ(RenderPSFunc(&effect), 1);
    EXPECT_EQ(StopPSFunc(&effect), 1);
}

TEST_F(EffectCallbacksTest, GoalStarsStartAtZeroAndStopAtOneOnly)
{
    Effect effect(app->GetParticleRegistry());
    AnimCallbackArgs args;
    args.owner = &effect;
    // Progress 1 and 0.5 are tried before 0, while the slots are still empty, to show that neither
    // of them creates a system.
    args.progress = 1;
    FuncOnGoalExpertPSEffect(&args); // stop before any start: nothing to stop
    EXPECT_EQ(effect.GetParam(0x102), nullptr);
    args.progress = 0.5f;
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_EQ(effect.GetParam(0x102), nullptr);
    args.progress = 0;
    FuncOnGoalExpertPSEffect(&args);
    auto* small = static_cast<ParticleSystem*>(effect.GetParam(0x102));
    auto* big = static_cast<ParticleSystem*>(effect.GetParam(0x103));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(small->GetConfig().imageName, "fx_goal_star_small");
    EXPECT_TRUE(big->IsEmitting());
    args.progress = 1;
    // Stopping ends the emission but leaves both systems in their slots, which lets the next start
    // at 0 reuse the same objects.
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_FALSE(small->IsEmitting());
    EXPECT_FALSE(big->IsEmitting());
    args.progress = 0;
    FuncOnGoalExpertPSEffect(&args);
    EXPECT_EQ(effect.GetParam(0x102), small);
    EXPECT_TRUE(small->IsEmitting());
}

TEST_F(EffectCallbacksTest, ThePlayersTableBuildsOneInactiveTrackWithoutFunctions)
{
    Effect effect;
    BuildEffectFromTable(&effect, 1, kAnimPlayerTracks, kAnimPlayerControlCounts, kAnimPlayerControls);
    AnimTrack* track = effect.GetTrack(1);
    ASSERT_NE(track, nullptr);
    // Tracks are looked up by id and not by position: the only track has id 1, so id 0 finds
    // nothing.
    EXPECT_EQ(effect.GetTrack(0), nullptr);
    EXPECT_FLOAT_EQ(track->GetLength(), 0);
    EXPECT_EQ(track->GetDirection(), ANIM_DIR_FORWARD);
    EXPECT_EQ(track->GetType(), ANIM_TYPE_USUAL);
    EXPECT_FALSE(track->IsActive());
    // The three controls exist (each can be switched) and call nothing.
    for (int id = 0; id < 3; ++id)
        EXPECT_TRUE(track->SetControlActive(id, true)) << id;
    // The result tells whether the control id exists, so ids 0 to 2 succeed and 3 marks the end of
    // the range.
    EXPECT_FALSE(track->SetControlActive(3, true));
}

TEST_F(EffectCallbacksTest, PlayerCallbacksWriteFrameAndDone)
{
    Effect effect;
    int32_t frame = -1;
    bool done = false;
    AnmSequence sequence{0, 0, 1, 12, 5, 0};
    // Slot 1 takes the frame, slot 2 the sequence record and slot 3 the done flag. Slot 2 is left
    // empty at first, so the first call must leave the frame at -1.
    effect.SetParam(1, &frame);
    effect.SetParam(3, &done);
    AnimCallbackArgs args;
    args.owner = &effect;
    args.progress = 0.5f;
    AnimFrameFromProgress(&args); // no record yet
    EXPECT_EQ(frame, -1);
    effect.SetParam(2, &sequence);
    AnimFrameFromProgress(&args);
    EXPECT_EQ(frame, 2);
    args.progress = 0.25f;
    AnimFrameAndDone(&args);
    // Progress is lower than before, yet the frame is higher than the earlier 2, so the two
    // callbacks do not share one rising mapping. The done flag is also set here, well before
    // progress 1.
    EXPECT_EQ(frame, 3);
    EXPECT_TRUE(done);
    done = false;
    AnimSetDoneFlag(&args);
    EXPECT_TRUE(done);
    // The record is bound by address, so the callback sees this change without a new SetParam. A
    // sequence with no frames must leave the old frame number alone.
    sequence.frameCount = 0;
    frame = 9;
    AnimFrameFromProgress(&args);
    EXPECT_EQ(frame, 9);
    EXPECT_EQ(AnimNoOp(&args), 1);
    EXPECT_EQ(AnimNoOp2(nullptr), 1);
}
