// The drawing operations of surface images: each picks the renderer (when the
// image is the display's 3D drawing target), a DirectDraw blit, a software
// routine on the locked surface, or the memory image's own routine.
//
// After a software routine has drawn on the surface, the surface holds the
// only pixels and the memory copies are dropped. A routine that could not
// make or lock the surface has drawn nothing: the memory copies stay, and the
// drawing goes to the memory image's routine instead.
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/LineWalk.h"
#include "framework/graphics/RotateGeometry.h"
#include "framework/graphics/StretchMapping.h"
#include "framework/graphics/TriangleRasterizer.h"

#include <algorithm>
#include <vector>

namespace Zelk {

namespace {

// Sends a drawing call on an image down one of several paths and keeps its two pixel copies
// consistent. A call first tests Is3DTarget(); if that holds, the renderer takes the whole job and
// the image's own pixels are not touched here. Otherwise the fills, lines and plain or rotated
// blits refresh the transparency flags with AnalyzeBits(), test them, and try a surface routine.
// The bool from that routine steers the rest: true means the memory copies are stale and must be
// dropped, false means nothing was drawn and the copies must stay.
bool IsOpaque(const MemoryImage* image) { return !image->mHasTransparency && !image->mHasAlpha; }

} // namespace

// ---- helpers of this file ----

namespace {

// The display's renderer; null without a display.
D3DInterface* Renderer(const DDImage* image)
{
    // The drawing methods dereference the result without a null test, so they call this after
    // Is3DTarget() has returned true.
    return image->mDDInterface ? image->mDDInterface->mD3DInterface.get() : nullptr;
}

// True for an image that is not the drawing target too: while the display runs in 3D, such images
// are mostly drawn in memory instead of on a surface.
bool DisplayIn3D(const DDImage* image) { return image->mDDInterface && image->mDDInterface->mIs3D; }

// A DirectDraw blit of another surface image's surface onto this image's
// surface, around the nested lock; true when the Blt succeeded.
bool SurfaceBlt(DDImage* dest, DDImage* src, const plat::DDRect& to, const plat::DDRect& from)
{
    plat::DDSurface* surface = dest->mSurface;
    if (!surface || !src->mSurface)
        return false;
    // DirectDraw refuses to blit to a locked surface, so the lock is given up for the Blt.
    // mLockCount stays as it is, because the outer holders still count on their lock.
    if (dest->mLockCount > 0)
        surface->Unlock();
    const plat::DDBltFx fx;
    // With DBLT_KEYSRC-style keying the source pixels that match its colour key are left out; a
    // source without transparency is copied whole. Rectangles of different size make the blit
    // stretch.
    const int32_t result = surface->Blt(&to, src->mSurface, &from,
                                        plat::DDBLT_WAIT | (src->mHasTransparency ? uint32_t(plat::DDBLT_KEYSRC) : 0u), &fx);
    // The lock is taken again whether or not the Blt succeeded. It also refreshes mLockDesc, since
    // the pixel address may differ after a new lock.
    if (dest->mLockCount > 0)
        surface->Lock(nullptr, dest->mLockDesc, plat::DDLOCK_WAIT);
    // Negative results are failures. The outcome of the relock is not part of the answer.
    return result >= 0;
}

// The source and the part of a stretched blit inside the clip and both
// images (mirrored: the source counts from its right side); false when
// nothing of it is visible.
bool ClipStretch(DDImage* dest, Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, bool mirrored,
                 MemoryImage*& source, Rect& sr, Rect& to, DoubleRect& from)
{
    source = dynamic_cast<MemoryImage*>(src);
    if (!source)
        return false;
    source->mDrawn = true;
    // The surface routines do not clip, so both limits are applied here: the source rectangle is
    // cut to the source image, and the caller's clip to the destination image.
    sr = srcRect.Intersection(Rect(0, 0, source->mWidth, source->mHeight));
    return StretchSourceRect(destRect, sr, clip.Intersection(Rect(0, 0, dest->mWidth, dest->mHeight)), mirrored, to,
                             from);
}

} // namespace

bool DDImage::FillPolygon(const Point* vertices, int numVertices, const Rect* clip, const Color& color,
                          int drawMode, int tx, int ty)
{
    // There is no software polygon fill on this path; false tells the caller that nothing was
    // drawn.
    if (!Is3DTarget())
        return false;
    Renderer(this)->FillPolygon(vertices, numVertices, clip, color, drawMode, tx, ty);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (Is3DTarget()) {
        Renderer(this)->FillRect(rect, color, drawMode);
        return;
    }
    // IsOpaque() reads flags that drawing can make stale, so they are brought up to date first.
    AnalyzeBits();
    if (IsOpaque(this) && !DisplayIn3D(this)) {
        // Modes other than normal and additive end here without drawing; they do not go on to the
        // memory routine.
        if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
            return;
        const bool drew = drawMode == DRAWMODE_NORMAL ? FillRectNormal(rect, color) : FillRectAdditive(rect, color);
        // Dropping the copies after a failed fill would lose the current pixels. On failure
        // control falls through to the memory image, which still has them.
        if (drew) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::FillRect(rect, color, drawMode);
}

bool DDImage::LineOnSurface(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                            bool antiAliased)
{
    if (Is3DTarget()) {
        // The renderer gets the same call for plain and anti-aliased lines; antiAliased matters
        // further down, for software drawing.
        Renderer(this)->DrawLine(x1, y1, x2, y2, color, drawMode);
        return true;
    }
    AnalyzeBits();
    if (!IsOpaque(this) || DisplayIn3D(this))
        return false;
    // A line that LineAsFill takes over is finished, so the mode test and the line routines below
    // are skipped.
    if (LineWalk::LineAsFill(this, x1, y1, x2, y2, color, drawMode))
        return true;
    // Other modes, and the additive anti-aliased line, draw nothing.
    if (drawMode != DRAWMODE_NORMAL && (antiAliased || drawMode != DRAWMODE_ADDITIVE))
        return true;
    bool drew;
    if (antiAliased)
        drew = DrawAntiAliasedLineNormal(x1, y1, x2, y2, color);
    else
        drew = drawMode == DRAWMODE_NORMAL ? DrawLineNormal(x1, y1, x2, y2, color)
                                           : DrawLineAdditive(x1, y1, x2, y2, color);
    if (drew)
        DropMemoryCopies();
    // False sends DrawLine or DrawAntiAliasedLine on to the memory image's routine of the same
    // kind.
    return drew;
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!LineOnSurface(x1, y1, x2, y2, color, drawMode, false))
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
}

void DDImage::DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!LineOnSurface(x1, y1, x2, y2, color, drawMode, true))
        MemoryImage::DrawAntiAliasedLine(x1, y1, x2, y2, color, drawMode);
}

void DDImage::FillCoverageSpans(const Span* spans, int count, const Color& color, int drawMode,
                                const uint8_t* coverage, int coverX, int coverY, int coverWidth, int coverHeight)
{
    if (!Is3DTarget()) {
        // FillCoverage also returns false for an empty list, hence the count test before the
        // memory routine is called.
        if (FillCoverage(spans, count, color, coverage, coverX, coverY, coverWidth, coverHeight))
            DropMemoryCopies();
        else if (count > 0)
            MemoryImage::FillCoverageSpans(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                           coverHeight);
        return;
    }
    if (count <= 0)
        return;
    // The renderer has no coverage fill: fill a temporary image the size of
    // the spans' box and blit it. The caller's spans stay as they are.
    int left = spans[0].mX, top = spans[0].mY, right = spans[0].mX + spans[0].mWidth - 1, bottom = spans[0].mY;
    // Right and bottom are inclusive. Spans at x 10, y 3, width 5 and x 8, y 4, width 4 give left
    // 8, right 14, top 3 and bottom 4, so a box of 7 by 2.
    for (int i = 1; i < count; ++i) {
        left = std::min(left, spans[i].mX);
        top = std::min(top, spans[i].mY);
        bottom = std::max(bottom, spans[i].mY);
        right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
    }
    std::vector<Span> shifted(spans, spans + count);
    // Moves the spans into the box's own coordinates: in the example above they land at (2, 0) and
    // (0, 1).
    for (Span& s : shifted) {
        s.mX -= left;
        s.mY -= top;
    }
    const int width = right - left + 1, height = bottom - top + 1;
    MemoryImage temp(mApp);
    temp.Create(width, height);
    // The coverage origin moves by the same amounts as the spans, which keeps each pixel paired
    // with its own coverage byte.
    temp.MemoryImage::FillCoverageSpans(shifted.data(), count, color, drawMode, coverage, coverX - left,
                                        coverY - top, coverWidth, coverHeight);
    // The colour is already in the temporary image. White keeps it from being applied a second
    // time.
    Blit(&temp, left, top, Rect(0, 0, width, height), Color::White, drawMode);
}

void DDImage::Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (Is3DTarget()) {
        DDImage* surfaceSource = dynamic_cast<DDImage*>(src);
        // A DirectDraw blit can neither tint, add nor blend by alpha, so it serves just for
        // untinted normal drawing of a source without alpha that already has a surface.
        if (surfaceSource && surfaceSource->mSurface && drawMode == DRAWMODE_NORMAL && color == Color::White &&
            !surfaceSource->mHasAlpha) {
            surfaceSource->mDrawn = true;
            SurfaceBlt(this, surfaceSource, plat::DDRect{x, y, x + srcRect.mWidth, y + srcRect.mHeight},
                       plat::DDRect{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight});
        } else {
            BlitSource(src);
            Renderer(this)->Blt(src, float(x), float(y), srcRect, color, drawMode, false);
        }
        return;
    }
    AnalyzeBits();
    // The two cursor area images are drawn on their surfaces even while the display is in 3D, when
    // other images that are not the target go to the memory routine.
    const bool cursorArea =
        mDDInterface && (this == mDDInterface->mOldCursorAreaImage.get() || this == mDDInterface->mNewCursorAreaImage.get());
    if (IsOpaque(this) && (!DisplayIn3D(this) || cursorArea)) {
        if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
            return;
        const bool drew = drawMode == DRAWMODE_NORMAL ? BlitNormal(src, x, y, srcRect, color)
                                                      : BlitAdditive(src, x, y, srcRect, color);
        // BlitNormal and BlitAdditive also return false when clipping leaves nothing, so false
        // does not always mean that the surface failed.
        if (drew) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::Blit(src, x, y, srcRect, color, drawMode);
}

void DDImage::BlitFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode)
{
    if (!Is3DTarget()) {
        // Without the renderer, a fractional position is handled as a rotation by angle 0 about
        // the corner.
        BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    BlitSource(src);
    const DoubleRect dest(x, y, srcRect.mWidth, srcRect.mHeight);
    const DoubleRect part = dest.Intersection(DoubleRect(clip));
    // An intersection cannot be larger than the rectangle, so equal sizes mean that it lies wholly
    // inside the clip and needs no clipping. With x 10.5, width 20 and a clip ending at 25, the
    // part is 14.5 wide and the clipped call is used.
    if (part.mWidth == dest.mWidth && part.mHeight == dest.mHeight)
        Renderer(this)->Blt(src, x, y, srcRect, color, drawMode, true);
    else if (part.mWidth != 0 && part.mHeight != 0)
        Renderer(this)->BltTranslated(src, x, y, srcRect, clip, color, drawMode);
}

void DDImage::BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY)
{
    if (Is3DTarget()) {
        BlitSource(src);
        Renderer(this)->BltRotated(src, x, y, clip, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    }
    AnalyzeBits();
    if (IsOpaque(this) && !DisplayIn3D(this)) {
        MemoryImage* source = BlitSource(src);
        if (!source)
            return;
        const Rect sr = srcRect.Intersection(Rect(0, 0, source->mWidth, source->mHeight));
        // Bounds are worked out from the clip cut to the image, because BlitRotatedOnSurface is
        // given no clip of its own.
        const DoubleRect bounds = RotateGeometry::RotatedBlitBounds(x, y, sr, clip.Intersection(Rect(0, 0, mWidth, mHeight)),
                                                                   angle, centerX, centerY);
        // Nothing is visible, so the memory routine is not tried either.
        if (bounds.mWidth <= 0 || bounds.mHeight <= 0)
            return;
        if (BlitRotatedOnSurface(source, x, y, sr, color, drawMode, angle, centerX, centerY, bounds)) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::BlitRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

bool DDImage::BeginStretch(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                           int drawMode, bool fastStretch, bool mirrored, MemoryImage*& source, Rect& sr, Rect& dest,
                           DoubleRect& from)
{
    if (Is3DTarget()) {
        BlitSource(src);
        Renderer(this)->BltStretched(src, destRect, srcRect, clip, color, drawMode, fastStretch, mirrored);
        return false;
    }
    // The output arguments are filled in by ClipStretch alone. After the renderer's path, or when
    // nothing is visible, a caller must not use them.
    AnalyzeBits();
    return ClipStretch(this, src, destRect, srcRect, clip, mirrored, source, sr, dest, from);
}

void DDImage::BlitStretched(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch)
{
    MemoryImage* source;
    Rect sr, dest;
    DoubleRect from;
    if (!BeginStretch(src, destRect, srcRect, clip, color, drawMode, fastStretch, false, source, sr, dest, from))
        return;

    if (fastStretch) {
        // The test below reads the source's mHasAlpha, so its flags must be current.
        source->AnalyzeBits();
        DDImage* surfaceSource = dynamic_cast<DDImage*>(source);
        // The cheap tests stand first because GetSurface() may have to make a surface. Both images
        // need one for the blit.
        if (surfaceSource && color == Color::White && drawMode == DRAWMODE_NORMAL && !surfaceSource->mHasAlpha &&
            surfaceSource->GetSurface() && GetSurface()) {
            const plat::DDRect to{dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight};
            // DirectDraw takes whole pixels, so the fractional edges are truncated: from x 2.5
            // with width 10.2 becomes 2 to 12.
            const plat::DDRect fromRect{int(from.mX), int(from.mY), int(from.mX + from.mWidth),
                                        int(from.mY + from.mHeight)};
            // The surface changed: the memory copies are stale, whatever the relock did.
            if (SurfaceBlt(this, surfaceSource, to, fromRect)) {
                DropMemoryCopies();
                return;
            }
        } else if (BlitStretchedOnSurface(source, dest, from, color, drawMode, false)) {
            DropMemoryCopies();
            return;
        }
        // Reached when the Blt or the software stretch failed. The memory routine gets the
        // caller's rectangles, not the clipped ones.
        MemoryImage::BlitStretched(src, destRect, srcRect, clip, color, drawMode, true);
        return;
    }
    if (IsOpaque(this) && !DisplayIn3D(this)) {
        // Smoothing has no form on the surface: stretch into a temporary image
        // of the visible part and blit that.
        MemoryImage temp(mApp);
        temp.Create(dest.mWidth, dest.mHeight);
        // The full destination is shifted, not shrunk, which keeps the scale. With destRect at x
        // -20, width 100, and a visible part from 0 to 80, the temporary image is 80 wide and the
        // stretch starts at -20 in it. The colour is applied here and the draw mode later, in the
        // Blit.
        temp.MemoryImage::BlitStretched(
            source, Rect(destRect.mX - dest.mX, destRect.mY - dest.mY, destRect.mWidth, destRect.mHeight), sr,
            Rect(0, 0, dest.mWidth, dest.mHeight), color, DRAWMODE_NORMAL, false);
        Blit(&temp, dest.mX, dest.mY, Rect(0, 0, dest.mWidth, dest.mHeight), Color::White, drawMode);
        return;
    }
    MemoryImage::BlitStretched(src, destRect, srcRect, clip, color, drawMode, false);
}

namespace {

// The rasteriser's code for the surface format; 0 when it has none.
int TriangleFormatCode(const plat::DDSurfaceDesc& desc)
{
    // A 16-bit surface is matched by its exact masks, with red in the high bits. Code 0 makes the
    // callers skip the rasteriser but still unlock.
    const plat::DDPixelFormat& f = desc.pixelFormat;
    if (f.rgbBitCount == 32)
        return TRIFORMAT_0888;
    if (f.rgbBitCount == 16 && f.rBitMask == 0xF800 && f.gBitMask == 0x07E0 && f.bBitMask == 0x001F)
        return TRIFORMAT_0565;
    if (f.rgbBitCount == 16 && f.rBitMask == 0x7C00 && f.gBitMask == 0x03E0 && f.bBitMask == 0x001F)
        return TRIFORMAT_0555;
    return 0;
}

} // namespace

void DDImage::BlitMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth)
{
    if (Is3DTarget()) {
        BlitSource(src);
        Renderer(this)->BltTransformed(src, &clip, color, drawMode, srcRect, matrix, smooth, x, y, true);
        return;
    }
    MemoryImage* source = BlitSource(src);
    // A failed lock returns before UnlockSurface(), so locks and unlocks stay paired.
    if (!source || !LockSurface())
        return;
    // mLockDesc describes the surface memory while the lock is held, so the rasteriser must run
    // before the unlock.
    if (const int format = TriangleFormatCode(mLockDesc))
        RasterizeMatrixBlit(source, x, y, matrix, clip.Intersection(Rect(0, 0, mWidth, mHeight)), color, srcRect,
                            smooth, mLockDesc.surface, mLockDesc.pitch, format);
    UnlockSurface();
    DropMemoryCopies();
}

void DDImage::BlitTriangles(Image* src, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                            const Color& color, int drawMode, float tx, float ty, bool smooth)
{
    if (Is3DTarget()) {
        BlitSource(src);
        Renderer(this)->BltTriangles(vertices, numTriangles, color, drawMode, src, tx, ty, smooth);
        return;
    }
    MemoryImage* source = BlitSource(src);
    if (!source || !LockSurface())
        return;
    // As in BlitMatrix, the clip is cut to the image, since the rasteriser writes through a raw
    // surface pointer.
    if (const int format = TriangleFormatCode(mLockDesc))
        RasterizeTriangleBlit(source, vertices, numTriangles, clip.Intersection(Rect(0, 0, mWidth, mHeight)), color,
                              tx, ty, smooth, mLockDesc.surface, mLockDesc.pitch, format);
    UnlockSurface();
    DropMemoryCopies();
}

void DDImage::BlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (Is3DTarget()) {
        BlitSource(src);
        Renderer(this)->BltMirrored(src, float(x), float(y), srcRect, color, drawMode, false);
        return;
    }
    AnalyzeBits();
    // Stays false for other draw modes: nothing is drawn and the memory copies remain valid.
    bool drew = false;
    if (drawMode == DRAWMODE_NORMAL)
        drew = BlitMirroredNormal(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        drew = BlitMirroredAdditive(src, x, y, srcRect, color);
    if (drew)
        DropMemoryCopies();
}

void DDImage::BlitStretchedMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fastStretch)
{
    MemoryImage* source;
    Rect sr, dest;
    DoubleRect from;
    if (!BeginStretch(src, destRect, srcRect, clip, color, drawMode, fastStretch, true, source, sr, dest, from))
        return;
    // fastStretch has an effect in the renderer alone; the software path uses the same routine for
    // both settings.
    if (BlitStretchedOnSurface(source, dest, from, color, drawMode, true))
        DropMemoryCopies();
}

} // namespace Zelk
