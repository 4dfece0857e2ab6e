#include "game/ui/UiElement.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/CursorManager.h"
#include "game/core/GameServices.h"
#include "game/core/SfxManager.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectFile.h"
#include "game/effects/ParticleCallbacks.h"
#include "game/effects/ParticleRegistry.h"
#include "game/ui/UiEdit.h"

#include <cassert>
#include <climits>
#include <cmath>

namespace {

// The one edit field among the element's named children; null when it has
// none or more than one (the player then chooses by a click).
UiEdit* OnlyEditField(const std::map<std::string, UiElement*>& children)
{
    UiEdit* found = nullptr;
    for (const auto& [name, child] : children)
        if (auto* edit = dynamic_cast<UiEdit*>(child)) {
            if (found)
                return nullptr;
            found = edit;
        }
    return found;
}

} // namespace

UiElement::UiElement(UiElement* owner, GameServices* services)
    : mOwner(owner), mGameServices(services ? services : owner ? owner->mGameServices : nullptr)
{
    // Within the constructor this reaches only the element's own (empty)
    // hooks: a new element is visible with its resources taken.
    mResourcesReleased = true;
    SetVisible(true);
}

void UiElement::LockWidgets()
{
    if (mGameServices)
        mGameServices->LockWidgets();
}

void UiElement::UnlockWidgets()
{
    if (mGameServices)
        mGameServices->UnlockWidgets();
}

float UiElement::UpdateSeconds() const
{
    const int period = mGameServices ? mGameServices->mUpdatePeriod : 10;
    return float(period) / 1000.0f;
}

void UiElement::SelectCursor(const char* mode) const
{
    if (mGameServices && mGameServices->GetCursorManager())
        mGameServices->GetCursorManager()->Select(mode);
}

void UiElement::PlaySound(const char* name) const
{
    if (mGameServices && mGameServices->GetSfxManager())
        mGameServices->GetSfxManager()->Play(name);
}

void UiElement::ClearParticles()
{
    if (mEffect)
        mEffect->ClearParticles();
    for (Zelk::Widget* child : mWidgets)
        if (auto* element = dynamic_cast<UiElement*>(child))
            element->ClearParticles();
}

UiElement::~UiElement()
{
    delete mEffect;
    mEffect = nullptr;
    mChildren.clear();
    RemoveAllWidgets(true, false);
}

void UiElement::Load(const XmlNode& node)
{
    int x = 0, y = 0, width = 0, height = 0;
    XmlGetAttrInt(node, L"x", x);
    XmlGetAttrInt(node, L"y", y);
    XmlGetAttrInt(node, L"width", width);
    XmlGetAttrInt(node, L"height", height);
    Resize(x, y, width, height);

    bool hasAlpha = true;
    XmlGetAttrBool(node, L"has_alpha", hasAlpha);
    mHasAlpha = hasAlpha;
    bool mouseVisible = true;
    XmlGetAttrBool(node, L"mousevisible", mouseVisible);
    mMouseVisible = mouseVisible;

    std::string effectName;
    if (XmlGetAttrString(node, L"effect", effectName) && !effectName.empty()) {
        if (Effect* effect = CreateEffect(effectName, mGameServices ? mGameServices->GetParticleRegistry() : nullptr)) {
            delete mEffect;
            mEffect = effect;
            mEffect->SetWakesWidgets();
            mEffect->SetParam(UI_PARAM_OPACITY, &mOpacity);
            mEffect->SetParam(UI_PARAM_OFFSET, &mOffset);
            mEffect->SetParam(UI_PARAM_SCALE_POINT, &mScalePoint);
            mEffect->SetParam(UI_PARAM_SCALE, &mScale);
            mEffect->SetParam(UI_PARAM_ELEMENT, static_cast<EffectTarget*>(this));
        }
    }

    int value = 0;
    if (XmlGetAttrInt(node, L"scalepointx", value))
        mScalePoint.x = value;
    if (XmlGetAttrInt(node, L"scalepointy", value))
        mScalePoint.y = value;
}

float UiElement::GetOwnersScale() const
{
    float product = 1;
    for (const UiElement* owner = mOwner; owner; owner = owner->mOwner)
        product *= owner->mScale;
    return product;
}

float UiElement::GetCompoundOpacity() const
{
    float product = mOpacity;
    for (const UiElement* owner = mOwner; owner; owner = owner->mOwner)
        product *= owner->mOpacity;
    return product;
}

bool UiElement::IsScaled() const { return !(std::fabs(GetCompoundScale() - 1.0f) < 0.01f); }

int UiElement::GetDrawAlpha() const { return Zelk::TruncToInt(255.0f * GetCompoundOpacity()); }

void UiElement::Update()
{
    float seconds = UpdateSeconds();
    if (mEffect)
        mEffect->Update(seconds);

    float p = GetOwnersScale();
    float s = mScale;
    int x = Zelk::TruncToInt(((float(mOffset.x) + float(mLayoutX) - float(mScalePoint.x)) * s + float(mScalePoint.x)) * p);
    int y = Zelk::TruncToInt(((float(mOffset.y) + float(mLayoutY) - float(mScalePoint.y)) * s + float(mScalePoint.y)) * p);
    int width = Zelk::TruncToInt(float(mLayoutWidth) * s * p);
    int height = Zelk::TruncToInt(float(mLayoutHeight) * s * p);
    // Not the virtual placement: the layout rectangle stays and derived kinds
    // do not redo their resize work every update. Nor is the element marked
    // dirty here: the look check before the next frame sees the new
    // rectangle, and knows the rows it left.
    if (x != mX || y != mY || width != mWidth || height != mHeight) {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
        if (mWidgetManager)
            mWidgetManager->RecheckMouse();
    }

    Zelk::WidgetContainer::Update();

    if (mEffect) {
        if (ParticleRegistry* particles = mEffect->GetParticleRegistry())
            particles->UpdateOwner(mEffect, seconds);
    }
    // Placed, the element stays where it is until its layout, offset or
    // scale change (each wakes resting walks) or its effect runs. Its
    // children's places follow its scale: an update that found it scaled
    // otherwise than the last (by its effect, whose last step may have come
    // in this one) has them walked, placed anew, before anything under it is
    // passed over again. A kind that does more in its Update says when that
    // is nothing too.
    // Out of sight, neither showing nor hiding, it rests even while its
    // effect runs (a glow): nothing it changes is drawn, and showing it
    // wakes the walks, so the effect goes on from where it stood.
    const bool rescaled = mScale != mUpdatedScale;
    mUpdatedScale = mScale;
    const bool still = !mShowInProgress && !mHideInProgress;
    mUpdateRests = still && (InHiddenWalk() || (!rescaled && (!mEffect || mEffect->Rests())));
}

void UiElement::AddLook(UiLook& look) const
{
    // What drawing makes of the opacity and the scale: the pictures' alpha,
    // and whether texts go through an image. A kind that reads either as a
    // number adds what it makes of it.
    look.Add(Zelk::Rect(mX, mY, mWidth, mHeight));
    look.Add(mLayoutWidth);
    look.Add(mLayoutHeight);
    look.Add(GetDrawAlpha());
    look.Add(IsScaled());
    look.Add(mDisabled);
    look.Add(mIsOver);
    look.Add(mIsDown);
    look.Add(mHasFocus);
    look.Add(mWidgetFlagsMod.mAddFlags);
    look.Add(mWidgetFlagsMod.mRemoveFlags);
    if (mEffect && ShowsParticles(mEffect))
        look.AddUnique();
}

void UiElement::CheckLookTree(std::vector<Zelk::Rect>* changed, int originX, int originY, bool ownerChanged,
                              bool stillOwners)
{
    // One buffer for every check: looks are built without allocating.
    static thread_local UiLook look;
    look.Clear();
    AddLook(look);
    const int left = originX + mX, top = originY + mY;
    mSubtreeChanged = false;
    const size_t ownStart = changed ? changed->size() : 0;
    const bool lookChanged = look != mCheckedLook;
    if (lookChanged) {
        mCheckedLook.Swap(look);
        // Marked up to its screen even when the flag is still set: a child
        // hidden while dirty keeps the flag, and MarkDirty stops at a child
        // already marked, so a page shown again would not be drawn.
        MarkDirtyOverlapping();
        MarkDirty();
        mLookChanged = true;
        mSubtreeChanged = true;
        if (changed) {
            // What a changed look draws now lies near its rectangle, mostly:
            // scaled texts and outlines reach a little past it.
            constexpr int kMargin = 8;
            if (mDrawnAreaKnown)
                changed->push_back(mDrawnArea.ToRect());
            else
                changed->push_back(Zelk::Rect(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX));
            changed->push_back(Zelk::Rect(left - kMargin, top - kMargin, mWidth + 2 * kMargin, mHeight + 2 * kMargin));
        }
    }
    // Written down at every check, for the draw to come; where it changed
    // counts only while the look holds (else the whole element is redrawn).
    if (CheckDrawing(lookChanged ? nullptr : changed) && !lookChanged) {
        MarkDirty();
        mSubtreeChanged = true;
    }
    if (changed) {
        // The rectangles added above are this element's changes.
        std::vector<const Zelk::Widget*>& owners = ChangeOwners();
        owners.resize(ownStart, nullptr);
        owners.resize(changed->size(), this);
    }
    if (ownerChanged && !lookChanged) {
        // Moved or drawn otherwise with its owner: the area it drew last
        // time (inside the owner's) says nothing of where it draws now, and
        // should that lie outside the bands, the frame is drawn whole.
        MarkDirty();
        mLookChanged = true;
        mSubtreeChanged = true;
    }
    // A child's look reads its owners' (opacity, scale, place): it may be
    // passed over only while they stood still too.
    const bool stillHere = stillOwners && !lookChanged && !ownerChanged && StillSinceMark();
    for (Zelk::Widget* child : mWidgets)
        if (child->mVisible)
            if (auto* element = dynamic_cast<UiElement*>(child))
                if (element->CheckLookTreeUnlessStill(changed, left, top, lookChanged || ownerChanged, stillHere))
                    mSubtreeChanged = mSubtreeChanged || element->mSubtreeChanged;
}

std::vector<const Zelk::Widget*>& UiElement::ChangeOwners()
{
    static thread_local std::vector<const Zelk::Widget*> owners;
    return owners;
}

bool UiElement::CheckLookTreeUnlessStill(std::vector<Zelk::Rect>* changed, int originX, int originY,
                                         bool ownerChanged, bool stillOwners)
{
    if (stillOwners && SubtreeStillSinceMark()) {
        assert(LookTreeHolds() && "a look changed with nothing to say so");
        return false;
    }
    CheckLookTree(changed, originX, originY, ownerChanged, stillOwners);
    return true;
}

bool UiElement::LookTreeHolds() const
{
    // One buffer for every element: each look is compared before the
    // children's are built.
    static thread_local UiLook look;
    look.Clear();
    AddLook(look);
    if (look != mCheckedLook)
        return false;
    for (const Zelk::Widget* child : mWidgets)
        if (child->mVisible)
            if (const auto* element = dynamic_cast<const UiElement*>(child))
                if (!element->LookTreeHolds())
                    return false;
    return true;
}

void UiElement::DrawTree(Zelk::TreeFlags& flags, Zelk::Graphics* g)
{
    Zelk::WidgetManager* manager = mWidgetManager;
    if (!manager || g->mDestImage != static_cast<Zelk::Image*>(manager->mImage)) {
        // Drawn elsewhere: the areas are not known.
        mDrawnAreaKnown = false;
        mLookChanged = false;
        mSubtreeChanged = false;
        Zelk::Widget::DrawTree(flags, g);
        return;
    }
    const Zelk::DrawBand* band = manager->DrawingBand();
    if (band && !mSubtreeChanged && mDrawnAreaKnown && !mDrawnArea.Meets(band->mRect)) {
        // Drawn as in the last frame, and nothing of it in this band.
        if (g->mDrawnArea)
            g->mDrawnArea->Add(mDrawnArea);
        if (g->mOpaqueArea)
            g->mOpaqueArea->Offer(mCovered.mRect);
        return;
    }
    Zelk::DrawnArea* outer = g->mDrawnArea;
    Zelk::OpaqueArea* outerCovered = g->mOpaqueArea;
    Zelk::DrawnArea area;
    Zelk::OpaqueArea covered;
    g->mDrawnArea = &area;
    g->mOpaqueArea = &covered;
    Zelk::Widget::DrawTree(flags, g);
    g->mDrawnArea = outer;
    g->mOpaqueArea = outerCovered;
    if (outer)
        outer->Add(area);
    if (outerCovered)
        outerCovered->Offer(covered.mRect);
    mDrawnArea = area;
    mCovered = covered;
    mDrawnAreaKnown = true;
    if (mLookChanged && band && !manager->BandsHold(area, this))
        manager->mBandsOverflow = true;
    mLookChanged = false;
    mSubtreeChanged = false;
}

void UiElement::Draw(Zelk::Graphics* g)
{
    if (!mEffect)
        return;
    mEffect->SetParam(UI_PARAM_GRAPHICS, g);
    mEffect->SendDrawMessage("render_ps");
    // The graphics lives only for this draw.
    mEffect->SetParam(UI_PARAM_GRAPHICS, nullptr);
}

void UiElement::SetVisible(bool visible)
{
    Zelk::Widget::SetVisible(visible);
    mShowInProgress = false;
    mHideInProgress = false;
    if (visible)
        AcquireResources();
    else
        ReleaseResources();
}

void UiElement::Resize(int x, int y, int width, int height)
{
    mLayoutX = x;
    mLayoutY = y;
    mLayoutWidth = width;
    mLayoutHeight = height;
    WakeRestingWalks();
    Zelk::Widget::Resize(x, y, width, height);
}

void UiElement::Move(int x, int y)
{
    // Moved to where its layout already holds it: its place is the one its
    // update gives it (offset and scaled), which the widget's own move would
    // undo until the next update, marking it dirty at every update.
    if (x == mLayoutX && y == mLayoutY)
        return;
    mLayoutX = x;
    mLayoutY = y;
    WakeRestingWalks();
    Zelk::Widget::Resize(x, y, mLayoutWidth, mLayoutHeight);
}

void UiElement::AcquireResources()
{
    OnAcquireResources();
    mResourcesReleased = false;
}

void UiElement::ReleaseResources()
{
    OnReleaseResources();
    mResourcesReleased = true;
}

void UiElement::Show()
{
    if (mShowInProgress)
        return;
    if (!mVisible) {
        // Shown from hidden, it starts from its layout look: what an earlier
        // hide effect left (faded out, shifted, scaled) is not carried into a
        // show effect that does not set it.
        mOpacity = 1;
        mOffset = {};
        mScale = 1;
    }
    if (!mEffect) {
        SetVisible(true);
    } else {
        mHideInProgress = false;
        mShowInProgress = true;
        mEffect->SendMessage("onshow");
    }
    OnShow();
    // A panel's only text field takes the keyboard as the panel comes up, so
    // what the player types first is not lost.
    if (UiEdit* field = OnlyEditField(mChildren); field && mWidgetManager)
        mWidgetManager->SetFocus(field);
}

void UiElement::Hide()
{
    if (mHideInProgress)
        return;
    OnHide();
    // Keys typed after the panel went are not the field's.
    if (UiEdit* field = OnlyEditField(mChildren); field && mWidgetManager && mWidgetManager->mFocusWidget == field)
        mWidgetManager->SetFocus(nullptr);
    if (!mEffect) {
        SetVisible(false);
    } else {
        mHideInProgress = true;
        mShowInProgress = false;
        mEffect->SendMessage("onhide");
    }
}

void UiElement::ShowChildren()
{
    for (auto& [name, child] : mChildren)
        child->Show();
}

void UiElement::HideChildren()
{
    for (auto& [name, child] : mChildren)
        child->Hide();
}

void UiElement::AddChild(const std::string& name, UiElement* child)
{
    AddWidget(child);
    mChildren[name] = child;
}

UiElement* UiElement::FindChild(const std::string& name)
{
    auto it = mChildren.find(name);
    return it == mChildren.end() ? nullptr : it->second;
}
