// The frame draw of the widget manager.
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/OpaqueArea.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdint>

namespace Zelk {

namespace {
constexpr int32_t kNoOverlay = 0x7fffffff;
// At most this many bands make a frame: more are merged.
constexpr size_t kMostBands = 12;
// Two bands this close together (the pixels the box around both adds) are
// drawn as one: a pass costs more than that many pixels.
constexpr int64_t kMergeSlack = 64 * 64;

int64_t Area(const Rect& r) { return int64_t(r.mWidth) * r.mHeight; }

Rect Around(const Rect& a, const Rect& b)
{
    DrawnArea area;
    area.Add(a);
    area.Add(b);
    return area.ToRect();
}

bool Overlap(const Rect& a, const Rect& b)
{
    const Rect c = a.Intersection(b);
    return c.mWidth > 0 && c.mHeight > 0;
}

// The rectangles inside the screen, merged until no two overlap or lie
// close, and no more than kMostBands of them.
std::vector<Rect> Bands(const std::vector<Rect>& rects, const Rect& screen)
{
    std::vector<Rect> bands;
    for (const Rect& r : rects) {
        const Rect c = r.Intersection(screen);
        if (c.mWidth > 0 && c.mHeight > 0)
            bands.push_back(c);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < bands.size() && !merged; ++i)
            for (size_t j = i + 1; j < bands.size() && !merged; ++j) {
                const Rect both = Around(bands[i], bands[j]);
                if (Overlap(bands[i], bands[j]) ||
                    Area(both) - Area(bands[i]) - Area(bands[j]) <= kMergeSlack) {
                    bands[i] = both;
                    bands.erase(bands.begin() + ptrdiff_t(j));
                    merged = true;
                }
            }
        if (!merged && bands.size() > kMostBands) {
            // The two whose box adds the fewest pixels.
            size_t bi = 0, bj = 1;
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < bands.size(); ++i)
                for (size_t j = i + 1; j < bands.size(); ++j) {
                    const int64_t added = Area(Around(bands[i], bands[j])) - Area(bands[i]) - Area(bands[j]);
                    if (added < best) {
                        best = added;
                        bi = i;
                        bj = j;
                    }
                }
            bands[bi] = Around(bands[bi], bands[bj]);
            bands.erase(bands.begin() + ptrdiff_t(bj));
            merged = true;
        }
    }
    return bands;
}

} // namespace

std::vector<const Widget*> WidgetManager::WidgetsOver(const Widget* widget) const
{
    std::vector<const Widget*> over;
    const WidgetContainer* node = widget;
    while (node && node != this) {
        const WidgetContainer* parent = node->mParent;
        if (!parent)
            return {};
        const auto at = std::find(parent->mWidgets.begin(), parent->mWidgets.end(), node);
        if (at == parent->mWidgets.end())
            return {};
        for (auto later = std::next(at); later != parent->mWidgets.end(); ++later)
            if ((*later)->mVisible)
                over.push_back(*later);
        node = parent;
    }
    return node == this ? over : std::vector<const Widget*>();
}

bool WidgetManager::BandsHold(const DrawnArea& area, const Widget* widget) const
{
    if (area.Empty())
        return true;
    auto held = [this](const Rect& piece) {
        return std::any_of(mBands.begin(), mBands.end(), [&](const Rect& band) { return RectWithin(piece, band); });
    };
    // Most frames use no cover: a band holds the area whole or not.
    if (mCoversUsed.empty() || !widget)
        return held(area.ToRect());
    std::vector<Rect> pieces{area.ToRect()}, rest;
    for (const Widget* over : WidgetsOver(widget))
        for (const CoverUsed& cover : mCoversUsed)
            if (cover.mWidget == over) {
                rest.clear();
                for (const Rect& piece : pieces)
                    AddRectOutside(piece, cover.mRect, rest);
                pieces.swap(rest);
            }
    return std::all_of(pieces.begin(), pieces.end(), held);
}

// A widget drawn over another one hides what the other one draws where it
// covers the screen with opaque pixels: a change of the other one there is
// no change of the frame. The cover is the one the frame on the screen
// showed; should the frame now drawn show it no longer, CoversHold says so.
std::vector<Rect> WidgetManager::ShownChanges(const std::vector<Rect>& rects, const std::vector<const Widget*>& owners,
                                             bool inPieces)
{
    mCoversUsed.clear();
    std::vector<Rect> shown, pieces, rest;
    const Widget* lastOwner = nullptr;
    std::vector<const Widget*> over;
    for (size_t i = 0; i < rects.size(); ++i) {
        pieces.assign(1, rects[i]);
        const Widget* owner = i < owners.size() ? owners[i] : nullptr;
        if (owner != lastOwner) {
            over = owner ? WidgetsOver(owner) : std::vector<const Widget*>();
            lastOwner = owner;
        }
        const size_t used = mCoversUsed.size();
        for (const Widget* widget : over) {
            if (pieces.empty())
                break;
            const Rect cover = widget->CoveredArea();
            rest.clear();
            for (const Rect& piece : pieces) {
                const Rect hidden = piece.Intersection(cover);
                if (hidden.mWidth > 0 && hidden.mHeight > 0)
                    mCoversUsed.push_back(CoverUsed{widget, cover, hidden});
                AddRectOutside(piece, cover, rest);
            }
            pieces.swap(rest);
        }
        if (!inPieces && !pieces.empty()) {
            // Kept whole: what the covers hid is drawn all the same.
            mCoversUsed.resize(used);
            pieces.assign(1, rects[i]);
        }
        shown.insert(shown.end(), pieces.begin(), pieces.end());
    }
    return shown;
}

bool WidgetManager::CoversHold() const
{
    std::vector<Rect> open, rest;
    for (const CoverUsed& cover : mCoversUsed) {
        if (cover.mWidget->mVisible && RectWithin(cover.mHidden, cover.mWidget->CoveredArea()))
            continue;
        // Moved or gone: what it hid must have been drawn in the bands.
        open.assign(1, cover.mHidden);
        for (const Rect& band : mBands) {
            rest.clear();
            for (const Rect& piece : open)
                AddRectOutside(piece, band, rest);
            open.swap(rest);
        }
        if (!open.empty())
            return false;
    }
    return true;
}

void WidgetManager::PrepareWidgetGraphics(Graphics& g, const Widget* widget) const
{
    g.Translate(-mScreenRect.mX, -mScreenRect.mY);
    const bool is3D = mApp && mApp->Is3DAccelerated();
    g.SetNearestStretch(!is3D);
    g.SetFilterFlag(is3D);
    g.Translate(widget->mX, widget->mY);
}

Graphics WidgetManager::WidgetGraphics(const Widget* widget) const
{
    Graphics g(mImage);
    PrepareWidgetGraphics(g, widget);
    return g;
}

bool WidgetManager::RecordOverlay(std::vector<Rect>& changed)
{
    mOverlayNext.Clear();
    if (mApp && mImage) {
        Graphics g(mImage);
        g.Translate(-mScreenRect.mX, -mScreenRect.mY);
        g.mRecorder = &mOverlayNext;
        mApp->DrawOverlay(&g);
    }
    mOverlayNext.ChangedAreas(mOverlayDrawn, changed);
    return mOverlayNext.Replayable();
}

// Only dirty, visible top-level widgets are drawn, each with its whole
// subtree, over what the screen image already holds; with whole frames
// repainted, each frame starts black and every visible one is drawn, in
// bands around what changed when that is known.
bool WidgetManager::DrawScreen()
{
    TreeFlags flags = ComputeFlags();
    bool anyDirty = false;
    bool whole = true;
    std::vector<Rect> rects;
    const bool rectsKnown = mRedrawRectsKnown;
    mRedrawRectsKnown = false;
    rects.swap(mRedrawRects);
    std::vector<const Widget*> owners;
    owners.swap(mRedrawOwners);
    mDrawnRows.clear();
    mDrawnColumns = ColumnSpan();
    if (mRepaintWholeFrames) {
        // A hidden widget's dirty flag asks for nothing the screen image
        // lacks: the frame drawn since it was hidden left it out.
        static thread_local std::vector<Widget*> shown;
        shown.clear();
        for (Widget* widget : mWidgets) {
            if (widget->mVisible) {
                shown.push_back(widget);
                anyDirty = anyDirty || widget->mDirty;
            }
        }
        const bool shownChanged = shown != mShownWidgets;
        anyDirty = anyDirty || mOverlayDirty || shownChanged;
        bool overlayReplayable = mOverlayDrawn.Replayable();
        if (anyDirty || mOverlayChanged) {
            // The overlay written down for this frame, and compared with the
            // one on the screen: where it changed is drawn again.
            const size_t widgetRects = rects.size();
            overlayReplayable = RecordOverlay(rects);
            anyDirty = anyDirty || rects.size() != widgetRects || !overlayReplayable;
            mOverlayDrawn.Clear();
            std::swap(mOverlayDrawn, mOverlayNext);
        }
        const bool sameImage = mImage && mImage->GetSerial() == mImageSerial;
        whole = !rectsKnown || shownChanged || mOverlayDirty || !overlayReplayable || !sameImage;
        mOverlayDirty = false;
        mOverlayChanged = false;
        if (anyDirty) {
            for (Widget* widget : shown)
                widget->mDirty = true;
            mShownWidgets.swap(shown);
        }
    } else {
        for (Widget* widget : mWidgets)
            anyDirty = anyDirty || widget->mDirty;
    }

    mDeferredOverlayWidgets.clear();
    mMinDeferredOverlayPriority = kNoOverlay;
    // Overlays queued by widgets are drawn over every widget: in a frame
    // after one that drew them, no cover hides anything.
    const bool overlaysQueued = mOverlaysQueued;
    mOverlaysQueued = false;

    Graphics g(mImage);
    mCurG = &g;
    // A screen image on a surface stays locked for the whole draw; the
    // drawing routines lock and unlock it again inside.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mImage);
    const bool locked = surfaceImage && surfaceImage->LockSurface();

    bool drew = false;
    if (anyDirty && mRepaintWholeFrames && !whole && mImage) {
        // The 2D blitters cut a stretch at a band's edge otherwise than
        // the whole frame draws it: there a change is hidden only whole.
        const bool inPieces = mApp && mApp->Renderer3D();
        mBands = Bands(overlaysQueued ? rects : ShownChanges(rects, owners, inPieces),
                       Rect(0, 0, mImage->mWidth, mImage->mHeight));
        mBandsOverflow = false;
        bool inexact = false;
        for (const Rect& rect : mBands) {
            DrawBand band;
            band.mRect = rect;
            drew = DrawPass(flags, g, &band) || drew;
            inexact = inexact || band.mInexact;
            RowSpan rows;
            rows.Add(rect.mY, rect.mY + rect.mHeight);
            AddRows(mDrawnRows, rows);
            mDrawnColumns.Add(rect.mX, rect.mX + rect.mWidth);
        }
        inexact = inexact || !CoversHold();
        const bool covered = !mCoversUsed.empty();
        mCoversUsed.clear();
        if (mBandsOverflow || inexact) {
            // Drawn outside the bands, cut where cutting changes the pixels,
            // or a change left to a cover that has gone: the frame again,
            // whole.
            for (Widget* widget : mShownWidgets)
                widget->mDirty = true;
        } else {
            if (!mBands.empty())
                ++mBandFrames;
            mCoveredFrames += covered;
            anyDirty = false;
            for (Widget* widget : mShownWidgets)
                widget->mDirty = false;
        }
        mBands.clear();
    }
    if (anyDirty) {
        drew = DrawPass(flags, g, nullptr) || drew;
        if (mRepaintWholeFrames && mImage) {
            RowSpan rows;
            rows.Add(0, mImage->mHeight);
            mDrawnRows.assign(1, rows);
            mDrawnColumns = ColumnSpan();
            mDrawnColumns.Add(0, mImage->mWidth);
            mImageSerial = mImage->GetSerial();
        }
    }

    DrawQueuedOverlays(kNoOverlay);
    if (locked)
        surfaceImage->UnlockSurface();
    mCurG = nullptr;
    ++mFrameSerial;
    return drew;
}

bool WidgetManager::DrawPass(TreeFlags flags, Graphics& g, DrawBand* band)
{
    D3DInterface* renderer = band && mApp ? mApp->Renderer3D() : nullptr;
    Graphics passG(g);
    if (band) {
        // The 2D blitters are cut at the band; the renderer keeps to it.
        band->mCuts = renderer == nullptr;
        passG.mBand = band;
        if (renderer)
            renderer->SetBand(band->mRect);
    }
    mDrawingBand = band;
    if (mRepaintWholeFrames && mImage) {
        Graphics clearG(passG);
        clearG.SetColor(Color(0, 0, 0));
        clearG.FillRect(0, 0, mImage->mWidth, mImage->mHeight);
    }
    Graphics screenG(passG);
    screenG.Translate(-mScreenRect.mX, -mScreenRect.mY);
    bool drew = false;
    for (Widget* widget : mWidgets) {
        if (widget == mBaseModalWidget)
            flags.mIsAbove = true;
        if (!widget->mVisible || (!band && !widget->mDirty))
            continue;
        Graphics widgetG(passG);
        PrepareWidgetGraphics(widgetG, widget);
        widget->DrawTree(flags, &widgetG);
        if (!band)
            widget->mDirty = false;
        drew = true;
    }
    if (mApp) {
        if (mRepaintWholeFrames && mOverlayDrawn.Replayable())
            mOverlayDrawn.Replay(screenG);
        else
            mApp->DrawOverlay(&screenG);
    }
    mDrawingBand = nullptr;
    if (renderer)
        renderer->ClearBand();
    return drew;
}

// Draws the queued overlays of the lowest queued priority, then of the next,
// while that priority is below maxPriority.
void WidgetManager::DrawQueuedOverlays(int maxPriority)
{
    if (!mCurG)
        return;
    for (;;) {
        int32_t lowest = kNoOverlay;
        // By index: an overlay may queue further overlays while it draws.
        for (size_t i = 0; i < mDeferredOverlayWidgets.size(); ++i) {
            Widget* widget = mDeferredOverlayWidgets[i].mWidget;
            const int32_t priority = mDeferredOverlayWidgets[i].mPriority;
            if (!widget)
                continue;
            if (priority != mMinDeferredOverlayPriority) {
                lowest = std::min(lowest, priority);
                continue;
            }
            mOverlaysQueued = true;
            Graphics overlayG(*mCurG);
            overlayG.Translate(-mScreenRect.mX, -mScreenRect.mY);
            overlayG.Translate(widget->mX, widget->mY);
            overlayG.SetNearestStretch(!overlayG.mIs3D);
            overlayG.SetFilterFlag(overlayG.mIs3D);
            mDeferredOverlayWidgets[i].mWidget = nullptr;
            widget->DrawOverlayAt(&overlayG, priority);
        }
        mMinDeferredOverlayPriority = lowest;
        if (lowest == kNoOverlay) {
            mDeferredOverlayWidgets.clear();
            return;
        }
        if (lowest >= maxPriority)
            return;
    }
}

} // namespace Zelk
