// The frame draw of the widget manager.
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>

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

bool WidgetManager::BandsHold(const DrawnArea& area) const
{
    if (area.Empty())
        return true;
    for (const Rect& band : mBands)
        if (area.Within(band))
            return true;
    return false;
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

    Graphics g(mImage);
    mCurG = &g;
    // A screen image on a surface stays locked for the whole draw; the
    // drawing routines lock and unlock it again inside.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mImage);
    const bool locked = surfaceImage && surfaceImage->LockSurface();

    bool drew = false;
    if (anyDirty && mRepaintWholeFrames && !whole && mImage) {
        mBands = Bands(rects, Rect(0, 0, mImage->mWidth, mImage->mHeight));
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
        if (mBandsOverflow || inexact) {
            // Drawn outside the bands, or cut where cutting changes the
            // pixels: the frame again, whole.
            for (Widget* widget : mShownWidgets)
                widget->mDirty = true;
        } else {
            if (!mBands.empty())
                ++mBandFrames;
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
