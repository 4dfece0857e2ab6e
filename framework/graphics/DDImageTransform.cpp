// Rotated and stretched software blits onto a surface image's locked surface:
// the bilinear, alpha-weighted rotated blit in 16.16 fixed point, and the
// nearest-pixel stretch, plain and mirrored.
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/ImageSource.h"
#include "framework/graphics/RotateGeometry.h"
#include "framework/graphics/SurfaceFormat.h"
#include "framework/graphics/SurfaceRows.h"
#include "framework/graphics/WideRows.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Zelk {

using namespace Surface;

namespace {

// Draws one image onto another's surface, either turned by an angle or stretched to a rectangle.
// Each public blit checks its arguments, opens the source, and hands OnSurface a callback that
// receives the surface format and a value whose type is the pixel type. From there the work goes
// down through templates: a row function steps through the source in 16.16 fixed point, and a
// pixel function blends one sample into one destination pixel. The row functions do no clipping
// against the destination, so the blits must settle that first. A false return before OnSurface
// means nothing was drawn.
template <typename P> constexpr bool Is16() { return std::is_same<P, uint16_t>::value; }

// What stays constant over one rotated blit. The two pointers are borrowed and need to outlive
// only the call; sr is already clipped to the source. The tint k is read only when both white and
// additive are false.
struct RotateJob {
    const Format* f;
    const ImageSource* src;
    Rect sr;
    Channels k;
    bool white;
    bool additive;
};

// Blends the 2 x 2 source pixels around (u, v), which is relative to sr, into d. The caller
// guarantees that the right and lower neighbours lie inside sr.
template <typename P> void RotatedPixel(const RotateJob& job, P& d, int64_t u, int64_t v)
{
    const Format& f = *job.f;
    const int px = job.sr.mX + int(u >> 16), py = job.sr.mY + int(v >> 16);
    // Forcing the fraction odd keeps fu, gu, fv and gv within 1 to 0xFFFF. A zero fraction would
    // make gu and gv 0x10000, and their product would wrap to 0 in 32 bits.
    const uint32_t fu = uint32_t((u & 0xFFFE) + 1), fv = uint32_t((v & 0xFFFE) + 1);
    const uint32_t gu = 0x10000 - fu, gv = 0x10000 - fv;
    const uint32_t p[4] = {job.src->At(px, py), job.src->At(px + 1, py), job.src->At(px, py + 1),
                           job.src->At(px + 1, py + 1)};
    const uint32_t area[4] = {(gu * gv) >> 16, (fu * gv) >> 16, (gu * fv) >> 16, (fu * fv) >> 16};
    uint32_t w[4], total = 0;
    for (int i = 0; i < 4; ++i) {
        // Area times alpha gives each sample's weight. Halfway between four opaque pixels the
        // areas are 16383, 16383, 16383 and 16385, each weight is 63 and the total is 252.
        // Rounding down keeps the total at 255 or less for an untinted source.
        w[i] = (area[i] * (p[i] >> 24)) >> 16;
        if (!job.white && !job.additive)
            w[i] = (w[i] * job.k.a) >> 8;
        total += w[i];
    }
    // T per channel (red, green, blue) from the samples' 8-bit channels.
    uint32_t T[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            T[c] += ((p[i] >> (16 - 8 * c)) & 0xFF) * w[i];
    const uint32_t dd = d;

    // T is at most 255 * 255 = 65025, so it reads as a 16-bit intensity, and the shift leaves as
    // many bits as the channel has: 65025 >> 11 is 31 for five bits. Alpha is already in the
    // weights, and the tint is ignored.
    if (job.additive) {
        uint32_t add[3];
        for (int c = 0; c < 3; ++c)
            add[c] = T[c] >> (16 - f.bits[c]);
        d = P(f.AddSaturated(dd, add));
        return;
    }
    // The destination's share out of 256. With the total of 252 above, 4 remain, so in 8-bit
    // channels an opaque source still lets a trace of the old pixel through.
    const uint32_t inv = 256 - total;
    if (job.white && f.standardOrder) {
        // The weighted channels packed as 0xRRGGBB, ready to be cut down to 16-bit fields.
        const uint32_t S = ((T[0] >> 8) << 16) | ((T[1] >> 8) << 8) | (T[2] >> 8);
        if constexpr (Is16<P>()) {
            if (f.form565) {
                // Green is moved up 16 bits, away from red and blue, so one multiplication scales
                // all three fields without them running into each other. The factor has only 32
                // steps: an inv of 4 becomes 0, and the old pixel is replaced outright.
                d = P(Fold((((Spread565(dd) * (inv >> 3)) >> 5) & K565) + ((S & 0xFC00) << 11) + ((S >> 3) & 31) +
                           ((S >> 8) & 0xF800)));
                return;
            }
            if (f.form555) {
                d = P(Fold((((Spread555(dd) * (inv >> 3)) >> 5) & K555) + ((S >> 3) & 31) + ((S >> 9) & 0x7C00) +
                           ((S & 0xF800) << 10)));
                return;
            }
        } else {
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                // No clamp is needed: T is at most 255 * total and the old part at most 255 * inv,
                // which together make 255 * 256.
                out |= ((T[c] + ((dd >> shift) & 0xFF) * inv) >> 8) << shift;
            }
            d = P(out);
            return;
        }
    }
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t M = f.mask[c];
        // The tint is raised by one so that 255 multiplies by 256 and leaves the channel's upper
        // byte unchanged, back on the 16-bit scale of T.
        const uint32_t t = job.white ? T[c] : ((T[c] >> 8) * (job.k.c[c] + 1));
        out += ((t >> (16 - f.bits[c])) << f.shift[c]) + ((((dd & M) * inv) >> 8) & M);
    }
    d = P(out);
}

// Maps each destination pixel back into the source by the rotation about the centre. One step
// right adds (cos, sin) to (u, v): at angle 0 that is one source column, at a quarter turn one
// source row.
template <typename P>
void RotateRows(const RotateJob& job, float x, float y, double angle, float centerX, float centerY,
                const DoubleRect& bounds)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const int64_t du = RotateGeometry::Fixed(c * 65536.0), dv = RotateGeometry::Fixed(s * 65536.0);
    const int bx = int(bounds.mX), by = int(bounds.mY);
    const double X0 = double(bx) - centerX - x;
    const int64_t lastColumn = int64_t(bounds.mWidth - 1.0);
    for (int r = 0; r < bounds.mHeight; ++r) {
        const double Y = double(by + r) - centerY - y;
        // Each row's start is computed afresh in floating point, so the rounding of du and dv
        // cannot build up from row to row.
        const int64_t u0 = RotateGeometry::Fixed((c * X0 - s * Y + centerX) * 65536.0);
        const int64_t v0 = RotateGeometry::Fixed((Y * c + centerY + X0 * s) * 65536.0);
        int64_t first = 0, last = lastColumn;
        // Trims the column range on both axes before the pixel loop; a row that misses the source
        // is skipped whole.
        if (!RotateGeometry::NarrowAxis(u0, du, job.sr.mWidth, false, first, last) ||
            !RotateGeometry::NarrowAxis(v0, dv, job.sr.mHeight, true, first, last) || first > last)
            continue;
        P* row = job.f->template Row<P>(by + r);
        for (int64_t i = first; i <= last; ++i) {
            const int64_t u = u0 + i * du, v = v0 + i * dv;
            // The narrowing keeps the 2 x 2 sample inside; never read outside.
            if (u < 0 || v < 0 || (u >> 16) + 1 >= job.sr.mWidth || (v >> 16) + 1 >= job.sr.mHeight)
                continue;
            RotatedPixel<P>(job, row[bx + i], u, v);
        }
    }
}

// What a stretch does with a sample, chosen once per call.
enum class StretchKind { Add, AddTinted, Over888, Over565, OverWhite, OverTinted };

// Blends one native sample n: alpha in the top byte, colour already in the surface's own bit
// layout. The untinted kinds add that colour unscaled, so it must already be weighted by its
// alpha.
template <typename P, StretchKind Kind>
inline void StretchPixel(const Format& f, P& d, uint32_t n, const uint32_t kc[3], uint32_t colorAlpha)
{
    const uint32_t alpha = n >> 24, dd = d;
    uint32_t out = 0;
    if constexpr (Kind == StretchKind::Add || Kind == StretchKind::AddTinted) {
        uint32_t add[3];
        for (int c = 0; c < 3; ++c) {
            add[c] = (n & f.mask[c]) >> f.shift[c];
            if constexpr (Kind == StretchKind::AddTinted)
                add[c] = (add[c] * kc[c]) >> 8;
        }
        out = f.AddSaturated(dd, add);
    } else if constexpr (Kind == StretchKind::Over888) {
        out = alpha == 255 ? n : SurfaceRows::OverNative(dd, n);
    } else if constexpr (Kind == StretchKind::Over565) {
        // OverWhite with the 5-6-5 masks known here.
        const uint32_t k = 256 - alpha;
        // Each product is masked again to drop bits that slide into the field below. Red 0xF800 at
        // alpha 128 gives 0x7C00, and the mask leaves 0x7800.
        out = ((((dd & 0xF800) * k) >> 8) & 0xF800) + ((((dd & 0x07E0) * k) >> 8) & 0x07E0) +
              ((((dd & 0x001F) * k) >> 8) & 0x001F) + (n & 0xFFFF);
    } else if constexpr (Kind == StretchKind::OverWhite) {
        for (int c = 0; c < 3; ++c)
            out += (((dd & f.mask[c]) * (256 - alpha)) >> 8) & f.mask[c];
        out += Is16<P>() ? (n & 0xFFFF) : n;
    } else {
        // Sample alpha and tint alpha combine: 128 and 128 give 16384 / 255 = 64, so the old pixel
        // keeps 192 of 256.
        const uint32_t jw = 256 - (alpha * colorAlpha) / 255;
        for (int c = 0; c < 3; ++c)
            out += ((((dd & f.mask[c]) * jw) + ((n & f.mask[c]) * kc[c])) >> 8) & f.mask[c];
    }
    d = P(out);
}

// The nearest stretch: the source column of every destination column is
// found once (mirrored: in reverse); a sample of alpha 0 leaves its pixel as
// it is.
template <typename P, StretchKind Kind>
void StretchRows(const Format& f, const NativeSource& src, int srcHeight, const Rect& dest, const DoubleRect& sr,
                 const Channels& k, bool mirrored)
{
    // Source step per destination pixel, rounded down. Two columns stretched to four step by 32768
    // and read 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. The divisions need a destination that is
    // not empty.
    const int64_t du = int64_t(sr.mWidth * 65536.0 / dest.mWidth);
    const int64_t dv = int64_t(sr.mHeight * 65536.0 / dest.mHeight);
    int64_t v = int64_t(sr.mY * 65536.0);
    uint32_t kc[3];
    for (int c = 0; c < 3; ++c)
        kc[c] = (k.c[c] * k.a) / 255;
    const int maxX = src.width - 1, maxY = srcHeight - 1;
    const int w = dest.mWidth;
    std::vector<int> columns(size_t(w), 0);
    int64_t u = int64_t(sr.mX * 65536.0);
    // Clamping repeats the edge pixel where the source rectangle reaches outside the image.
    for (int i = 0; i < w; ++i, u += du)
        columns[size_t(mirrored ? w - 1 - i : i)] = int(std::min<int64_t>(std::max<int64_t>(u >> 16, 0), maxX));
    const int* column = columns.data();
    // The samples of one source row onto an 8-8-8 surface, gathered once for
    // every destination row that reads it, then blended as a plain row.
    const bool gathered = Kind == StretchKind::Over888 && !Is16<P>() && !src.indices;
    std::vector<uint32_t> samples(gathered ? size_t(w) : 0);
    // A value no row offset takes, so the first row always gathers.
    size_t sampled = ~size_t(0);
    for (int j = 0; j < dest.mHeight; ++j, v += dv) {
        const size_t line = size_t(std::min<int64_t>(std::max<int64_t>(v >> 16, 0), maxY)) * size_t(src.width);
        P* row = f.Row<P>(dest.mY + j) + dest.mX;
        if (gathered) {
            // When enlarging, successive rows often read the same source line and can reuse the
            // gathered samples.
            if (line != sampled) {
                BlendRow::Gather(samples.data(), src.native + line, src.width, column, w);
                sampled = line;
            }
            // This branch is compiled for 16-bit pixels too, though never run for them, hence the
            // cast.
            BlendRow::OverNativeSkip(reinterpret_cast<uint32_t*>(row), samples.data(), w);
            continue;
        }
        auto draw = [&](auto sample) {
            if constexpr (Kind == StretchKind::Over888 && !Is16<P>()) {
                SurfaceRows::OverNativeSkipRow(row, w, sample);
            } else {
                for (int i = 0; i < w; ++i)
                    if (const uint32_t n = sample(i); n >> 24)
                        StretchPixel<P, Kind>(f, row[i], n, kc, k.a);
            }
        };
        // With indices, native is the colour table they look up; without them it holds the pixels
        // themselves.
        if (src.indices) {
            const uint8_t* indices = src.indices + line;
            draw([&](int i) { return src.native[indices[column[i]]]; });
        } else {
            const uint32_t* from = src.native + line;
            draw([from, column](int i) { return from[column[i]]; });
        }
    }
}

} // namespace

bool DDImage::BlitRotatedOnSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const Color& color,
                                   int drawMode, double angle, float centerX, float centerY, const DoubleRect& bounds)
{
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return false;
    src->AnalyzeBits();
    if (mSurfaceOnly)
        return false;
    // An empty overlap ends the blit here, and the clipped size is what the row trimming later
    // tests against.
    Rect sr = srcRect.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
    if (sr.mWidth <= 0 || sr.mHeight <= 0)
        return false;
    // Additive mode reads plain pixels: a palettised source gives its palette up.
    if (drawMode == DRAWMODE_ADDITIVE && !src->GetBits())
        return false;
    ImageSource source;
    if (!source.Open(src))
        return false;
    // Only rows and columns inside this image are drawn.
    const DoubleRect inside = bounds.Intersection(DoubleRect(0, 0, mWidth, mHeight));
    return OnSurface(*this, false, drawMode == DRAWMODE_ADDITIVE, [&](const Format& f, auto p) {
        // The job points at f and source, both of which live until the callback returns.
        const RotateJob job{&f, &source, sr, Channels(color), color == Color::White, drawMode == DRAWMODE_ADDITIVE};
        RotateRows<decltype(p)>(job, x, y, angle, centerX, centerY, inside);
    });
}

bool DDImage::BlitStretchedOnSurface(MemoryImage* src, const Rect& dest, const DoubleRect& srcRect,
                                     const Color& color, int drawMode, bool mirrored)
{
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return false;
    if (mSurfaceOnly || dest.mWidth <= 0 || dest.mHeight <= 0 || src->mWidth <= 0 || src->mHeight <= 0)
        return false;
    const Rect inside = dest.Intersection(Rect(0, 0, mWidth, mHeight));
    // A destination that is even partly outside is refused, not clipped, because the stretch
    // writes every column and row of dest. On an image 640 wide, a dest at x 600 with width 50
    // returns false.
    if (inside != dest)
        return false;
    NativeSource native;
    if (!OpenNative(src, mDDInterface, native))
        return false;
    const bool white = color == Color::White, additive = drawMode == DRAWMODE_ADDITIVE;
    return OnSurface(*this, true, additive, [&](const Format& f, auto p) {
        using P = decltype(p);
        // The blend kind is picked once here, so the pixel loops carry no mode tests. The order
        // matters: the 8-8-8 and 5-6-5 cases must come before the general white case, which would
        // also accept them.
        const Channels k(color);
        if (additive && white)
            StretchRows<P, StretchKind::Add>(f, native, src->mHeight, dest, srcRect, k, mirrored);
        else if (additive)
            StretchRows<P, StretchKind::AddTinted>(f, native, src->mHeight, dest, srcRect, k, mirrored);
        else if (white && !Is16<P>() && f.Standard888())
            StretchRows<P, StretchKind::Over888>(f, native, src->mHeight, dest, srcRect, k, mirrored);
        else if (white && Is16<P>() && f.mask[0] == 0xF800 && f.mask[1] == 0x07E0 && f.mask[2] == 0x001F)
            StretchRows<P, StretchKind::Over565>(f, native, src->mHeight, dest, srcRect, k, mirrored);
        else if (white)
            StretchRows<P, StretchKind::OverWhite>(f, native, src->mHeight, dest, srcRect, k, mirrored);
        else
            StretchRows<P, StretchKind::OverTinted>(f, native, src->mHeight, dest, srcRect, k, mirrored);
    });
}

} // namespace Zelk
