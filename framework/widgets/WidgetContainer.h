#pragma once
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"
#include "framework/widgets/TreeFlags.h"

#include <atomic>
#include <cstdint>
#include <list>

namespace Zelk {

class Graphics;
class Widget;
class WidgetManager;

// A node of the widget tree that holds children in stacking order (bottom
// first), marks areas dirty through its parent and walks its subtree for
// updates and drawing. It does not own its children: whoever creates a widget
// removes it from its container before deleting it.
class WidgetContainer {
public:
    typedef std::list<Widget*> WidgetList;

    WidgetContainer();
    // Empties the list; the children are not deleted.
    virtual ~WidgetContainer();

    virtual Rect GetRect();
    // Positive-area overlap; rectangles that only touch do not intersect.
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void ForgetWidget(Widget* widget) {}
    virtual void RemoveAllWidgets(bool deleteThem = false, bool recursive = false);
    virtual void SetFocus(Widget* widget) {}
    // Whether a comes before b in a depth-first walk of this subtree.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void MoveToTop(Widget* widget);
    virtual void MoveToBottom(Widget* widget);
    virtual void MoveBelow(Widget* widget, Widget* ref);
    virtual void MoveAbove(Widget* widget, Widget* ref);
    virtual Point GetScreenPos();
    virtual void OnChildDirty(Widget* child);
    virtual void MarkDirty();
    virtual void OnChildDirtyOverlapping(Widget* child);
    virtual void MarkDirtyOverlapping();
    virtual void Attached(WidgetManager* manager);
    virtual void Detached(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(TreeFlags& flags);
    virtual void UpdateFraction(float fraction) {}
    virtual void UpdateFractionTree(TreeFlags& flags, float fraction);
    virtual void Draw(Graphics* g) {}
    // g is already translated to this node's origin.
    virtual void DrawTree(TreeFlags& flags, Graphics* g);
    virtual void RefreshTree();
    virtual void Refresh() {}

    // Something a resting Update reads has changed (a widget shown, hidden,
    // moved or resized, a child list, the focus or the base modal widget, or
    // what a kind's own Update looks at): every subtree passed over as at
    // rest is walked again. Callable from any thread.
    static void WakeRestingWalks() { sRestChanges.fetch_add(1, std::memory_order_relaxed); }
    // How many wakes there have been: whatever a caller wrote down at one
    // count may have changed once it moves.
    static uint64_t RestChanges() { return sRestChanges.load(std::memory_order_relaxed); }
    // Whether this thread's update walk is below a hidden widget (or at one):
    // nothing the Updates there change is drawn.
    static bool InHiddenWalk();
    // Whether the last update walk found this subtree at rest, nothing woke
    // resting walks since, and no node of it has an UpdateFraction that
    // changes anything while its Update rests: no walk changes anything in
    // it until something wakes it. Without fraction walks (an application
    // that runs none) the fraction steps do not count.
    bool RestsInWalks(bool fractionWalks = true) const;

    WidgetList mWidgets;
    WidgetManager* mWidgetManager = nullptr; // null while not in a manager's tree
    WidgetContainer* mParent = nullptr;
    // The update walk's position among the children. Removing or re-stacking
    // the child it stands on moves it on and sets the step flag, so the walk
    // does not advance a second time.
    bool mUpdateIteratorModified = false;
    WidgetList::iterator mUpdateIterator;
    uint32_t mLastWMUpdateCount = 0; // the manager's update count when Update last ran
    // Set by a kind whose UpdateFraction does nothing and is final there: the
    // fraction walk passes over a subtree made of such nodes only (see
    // UpdateFractionTree).
    bool mNoUpdateFraction = false;
    // Set by a kind whose UpdateFraction changes nothing while its Update
    // rests (see RestsInWalks).
    bool mFractionRestsWithUpdate = false;
    // Set by a kind's Update when another Update would change nothing until
    // something it reads changes, which is then told to WakeRestingWalks.
    // The update walk passes over a subtree made of such nodes while nothing
    // woke it, in sight only while the widgets it lies in rest too (see
    // UpdateTree); a kind that never sets it is updated on every walk.
    bool mUpdateRests = false;
    // The widget manager's rest mark (see WidgetManager::MarkRest) when a
    // walk last went into this subtree (an update walk rather than passing
    // it over, or a fraction walk to an UpdateFraction that may change
    // something), and when an Update or UpdateFraction of this node itself
    // last ran that may have changed it (one that had not said, the time
    // before, that it would change nothing). Below the current mark, no
    // Update changed anything in the subtree, or in the node, since.
    uint64_t mWalkedAtMark = 0;
    uint64_t mChangedAtMark = 0;
    // Whether nothing in this subtree, or this node itself, changed by an
    // Update or UpdateFraction since the manager's last MarkRest.
    bool SubtreeStillSinceMark() const;
    bool StillSinceMark() const;
    uint32_t mUpdateCnt = 0;
    bool mDirty = false;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mHasAlpha = false; // parts may stay undrawn: what lies below is redrawn with it
    bool mClip = true;
    FlagsMod mWidgetFlagsMod;
    int32_t mPriority = 0;
    int32_t mZOrder = 0;

protected:
    // Inserts by z order, starting the search at pos (see the .cpp).
    void InsertWidgetHelper(WidgetList::iterator pos, Widget* widget);
    // Takes a child out of the list, moving the walk position past it.
    void UnlinkWidget(WidgetList::iterator it);
    WidgetList::iterator FindWidget(Widget* widget);

private:
    enum class Place { Top, Bottom, Below, Above };
    // Whether the fraction walk may pass over this subtree: what its last
    // walk found still holds (no child list anywhere changed since) and no
    // node of it has an UpdateFraction of its own.
    bool FractionWalkIsIdle() const;

    // The fraction walk's note on this subtree: whether a node of it has an
    // UpdateFraction of its own, taken when the count of child list changes
    // stood at mFractionNoteAt.
    uint64_t mFractionNoteAt = 0;
    bool mFractionInSubtree = true;
    // ... and whether one of them does not rest with its Update.
    bool mFractionRestlessInSubtree = true;

    // The update walk's note on this subtree: found at rest (every node's
    // Update rested, none marked dirty by the walk) when the count of wakes
    // stood at mRestNoteAt (0: not at rest), under these incoming flags and
    // this base modal widget (where the walk flips to the above flags),
    // whether the walk flipped to them inside it, and whether the widget was
    // hidden then (it still is while the note holds).
    static std::atomic<uint64_t> sRestChanges;
    uint64_t mRestNoteAt = 0;
    uint32_t mUpdateWalkCount = 0; // the update walks of this node begun
    uint32_t mRestAbove = 0;
    uint32_t mRestBelow = 0;
    bool mRestIsAbove = false;
    bool mRestFlipsAbove = false;
    bool mRestHidden = false;
    const Widget* mRestModal = nullptr;
    // Whether the update walk may pass over this child: its note still holds
    // for these flags and base modal widget, and it is hidden, lies in a
    // hidden widget, or every widget it lies in rested in this walk.
    static bool PassesOver(const Widget* child, const TreeFlags& flags, const Widget* baseModal);
    void Restack(Widget* widget, Place place, Widget* ref);
    bool IsBelowHelper(WidgetContainer* container, Widget* a, Widget* b, bool& found);
};

} // namespace Zelk
