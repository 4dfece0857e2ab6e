#pragma once
#include "framework/graphics/DrawnArea.h"
#include "framework/graphics/OpaqueArea.h"
#include "framework/graphics/Rect.h"
#include "framework/widgets/Widget.h"
#include "game/core/UiLook.h"
#include "game/core/XmlFunctions.h"
#include "game/effects/EffectTarget.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Effect;
class GameServices;

namespace Zelk {
class Graphics;
}

// The base of every widget of the game's UI kit and of the game screens: a
// framework widget with a layout rectangle of its own, an optional effect
// that moves, scales about a point and fades it, named children that it owns,
// and showing and hiding through the effect's "onshow" and "onhide".
//
// Every update the widget rectangle is recomputed from the layout rectangle,
// the effect values and the scales of all owners, so an effect that scales a
// dialog scales everything inside it.
//
// An element is redrawn when its look changed: before every frame draw the
// game checks the look of each visible element (CheckLookTree), which holds
// everything its drawing reads, and marks the element dirty when it differs
// from the look at the last check. An element drawn the same way as in the
// frame on the screen is not drawn again.
class UiElement : public Zelk::Widget, public EffectTarget {
public:
    // A new element is visible with its (still empty) resources taken; owner
    // is the element that holds it (null for a top-level screen).
    // The services are the ones given, or else the owner's.
    explicit UiElement(UiElement* owner, GameServices* services = nullptr);
    // Deletes the effect, then every child widget, named or not.
    ~UiElement() override;

    // Advances the effect, places the widget, runs the framework update and
    // the effect's particle systems.
    void Update() override;
    // Gives the effect the graphics as parameter 0x106 for the message
    // "render_ps" (particle systems draw on top), then clears it again.
    void Draw(Zelk::Graphics* g) override;
    // Draws the element and its children; drawing onto the screen image, it
    // also notes the area they covered (see CheckLookTree). In a band of a
    // frame, an element that did not change and drew nothing there last
    // time is passed over.
    void DrawTree(Zelk::TreeFlags& flags, Zelk::Graphics* g) override;
    // As noted by the last draw onto the screen image.
    Zelk::Rect CoveredArea() const override { return mDrawnAreaKnown ? mCovered.mRect : Zelk::Rect(); }
    // Clears both in-progress flags, then acquires (visible) or releases
    // (hidden) the resources, also when the visibility did not change.
    void SetVisible(bool visible) override;
    // Stores the layout rectangle and places the widget there.
    void Resize(int x, int y, int width, int height) override;
    // Stores the layout position and places the widget there, keeping the
    // layout size.
    void Move(int x, int y) override;

    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnAcquireResources() {}
    virtual void OnReleaseResources() {}
    // OnAcquireResources, then resources released = false.
    virtual void AcquireResources();
    // OnReleaseResources, then resources released = true.
    virtual void ReleaseResources();
    // Without an effect: visible at once. With one: the message "onshow",
    // and the effect makes the element visible (DlgShow). Then OnShow.
    // Nothing while a show is in progress.
    virtual void Show();
    // Show on every named child, in name order.
    virtual void ShowChildren();
    // Hide on every named child, in name order.
    virtual void HideChildren();
    // OnHide; then without an effect hidden at once, with one the message
    // "onhide" (the effect hides it, DlgHide). Nothing while a hide is in
    // progress.
    virtual void Hide();
    // Makes child a child widget and enters it under the name (a second child
    // under one name replaces the entry; both stay children).
    virtual void AddChild(const std::string& name, UiElement* child);
    // The named child, null when there is none.
    virtual UiElement* FindChild(const std::string& name);

    // Reads the attributes every kind shares: "x", "y", "width", "height"
    // (then Resize, virtually), "has_alpha", "mousevisible", "effect",
    // "scalepointx", "scalepointy".
    void Load(const XmlNode& node);

    // Marks the element dirty when its look is not the one of the last check
    // (the first check always marks it), or when what it draws changed
    // otherwise (CheckDrawing), then checks its visible children. With
    // changed, the rectangles of the screen image a changed element covers
    // are added to it: the area it drew in the last frame and its rectangle
    // now with a margin (originX, originY: the screen point of its owner's
    // corner); an element whose last area is not known adds the whole
    // screen. Should it draw outside the bands of the frame after all, it
    // says so to the widget manager, which draws that frame whole. An
    // element whose owner's look changed (ownerChanged) counts as changed.
    // With stillOwners (nothing that could change a look other than an
    // Update or UpdateFraction came since the last check, and none changed
    // the owners), a child that nothing changed since, in its subtree or its
    // owners, is not looked at (WidgetContainer::SubtreeStillSinceMark).
    void CheckLookTree(std::vector<Zelk::Rect>* changed = nullptr, int originX = 0, int originY = 0,
                       bool ownerChanged = false, bool stillOwners = false);
    // CheckLookTree, unless the element may be passed over: stillOwners
    // (which a changed owner never gives) and nothing changed in its subtree
    // since the last check (builds with assertions compare its looks all
    // the same). Whether it was checked.
    bool CheckLookTreeUnlessStill(std::vector<Zelk::Rect>* changed, int originX, int originY, bool ownerChanged,
                                  bool stillOwners);
    // Whose drawing changed in each rectangle the checks added to their
    // changed list (the element that added it), as long as the list and
    // this one were cleared together (WidgetManager::RedrawRects).
    static std::vector<const Zelk::Widget*>& ChangeOwners();
    // Whether the element and its visible children look as the last check
    // found them; nothing is marked or written down.
    bool LookTreeHolds() const;

    UiElement* GetOwner() const { return mOwner; }
    // The application's services as the element was given them: its own
    // (a dialog's or a picture's context, a screen's application) or else
    // its owner's at its making; null when none was given.
    GameServices* GetServices() const { return mGameServices; }
    // The cursor of the mode and the sample played, through the services
    // (nothing without them).
    void SelectCursor(const char* mode) const;
    void PlaySound(const char* name) const;
    Effect* GetEffect() const { return mEffect; }
    // The particle systems of the element's effect and of every element
    // below it stop and lose their particles.
    void ClearParticles();
    bool AreResourcesReleased() const { return mResourcesReleased; }
    bool IsShowInProgress() const { return mShowInProgress; }
    bool IsHideInProgress() const { return mHideInProgress; }
    const std::map<std::string, UiElement*>& GetChildren() const { return mChildren; }

    int GetLayoutX() const override { return mLayoutX; }
    int GetLayoutY() const override { return mLayoutY; }
    int GetLayoutWidth() const override { return mLayoutWidth; }
    int GetLayoutHeight() const override { return mLayoutHeight; }
    // The widget's flags, for the effects' callbacks.
    bool IsMouseOver() const override { return mIsOver; }
    bool IsDisabled() const override { return mDisabled; }
    // The input blocker of the element's services (nothing without them).
    void LockWidgets() override;
    void UnlockWidgets() override;
    Zelk::Rect GetLayoutRect() const { return {mLayoutX, mLayoutY, mLayoutWidth, mLayoutHeight}; }

    UiPoint GetOffset() const { return mOffset; }
    void SetOffset(int x, int y)
    {
        mOffset = {x, y};
        WakeRestingWalks();
    }
    float GetScale() const { return mScale; }
    void SetScale(float scale)
    {
        mScale = scale;
        WakeRestingWalks();
    }
    UiPoint GetScalePoint() const { return mScalePoint; }
    void SetScalePoint(int x, int y)
    {
        mScalePoint = {x, y};
        WakeRestingWalks();
    }
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity)
    {
        if (opacity == mOpacity)
            return;
        mOpacity = opacity;
        WakeRestingWalks();
    }

    // P: the product of the owners' scales (1 without owner).
    float GetOwnersScale() const;
    // S: the own scale times the owners' scales.
    float GetCompoundScale() const { return mScale * GetOwnersScale(); }
    // O: the own opacity times the owners' opacities.
    float GetCompoundOpacity() const;
    // Whether texts are drawn through an image stretched over the widget:
    // S differs from 1 by 0.01 or more.
    bool IsScaled() const;
    // The alpha pictures are modulated with: trunc(255 x O).
    int GetDrawAlpha() const;

protected:
    // The update period of the element's services in seconds (10 ms without
    // them).
    float UpdateSeconds() const;
    // Adds everything Draw reads to the look; a kind that draws more adds
    // its own after calling this. Here: the rectangle and layout size, the
    // pictures' alpha (GetDrawAlpha) and whether texts are drawn scaled, the
    // disabled, over, down and focus states, the flag masks, and the
    // effect's particle systems (while one shows, every look is new).
    virtual void AddLook(UiLook& look) const;
    // For a kind whose drawing changes beyond its look (the office screen):
    // called at each check while the look holds; true when the drawing
    // changed, with the rectangles where it did added to changed (when
    // given). The changes it reports are exact: the element is drawn
    // without the check for drawing outside the bands.
    virtual bool CheckDrawing(std::vector<Zelk::Rect>* changed) { return false; }

    UiPoint mOffset;
    float mScale = 1;
    float mUpdatedScale = 1; // the scale at the last Update
    UiPoint mScalePoint;
    float mOpacity = 1;
    Effect* mEffect = nullptr;
    int32_t mLayoutX = 0, mLayoutY = 0, mLayoutWidth = 0, mLayoutHeight = 0;
    UiElement* mOwner;
    GameServices* mGameServices;
    bool mResourcesReleased = true;
    std::map<std::string, UiElement*> mChildren;
    bool mHideInProgress = false;
    bool mShowInProgress = false;

private:
    UiLook mCheckedLook; // the look at the last check
    bool mLookChanged = false;     // since the last draw
    bool mSubtreeChanged = false;  // it or an element below it changed, since the last draw
    Zelk::DrawnArea mDrawnArea;    // what the last draw covered on the screen image, when known
    Zelk::OpaqueArea mCovered;     // what it covered there with opaque pixels, when mDrawnAreaKnown
    bool mDrawnAreaKnown = false;
};
