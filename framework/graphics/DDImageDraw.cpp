// Software drawing straight into a surface image's locked surface, in the
// surface's own 16-bit or 32-bit format: fills, lines, the coverage fill and
// the plain, additive and mirrored blits. The arithmetic is integer only, on
// unsigned 32-bit values with wrap-around; 16-bit surfaces with the 5-6-5 and
// 5-5-5 layouts blend whole pixels at once in the spread form.
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/ImageSource.h"
#include "framework/graphics/LineWalk.h"
#include "framework/graphics/SurfaceFormat.h"
#include "framework/graphics/SurfaceRows.h"
#include "framework/graphics/WideRows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Zelk {

using namespace Surface;

namespace {

// Computes pixels directly in the surface's native layout. The public methods prepare the clipped
// rectangle, the source's native values and its run lengths, then pass a lambda to OnSurface,
// whose second argument serves by its type alone: it selects the 16-bit or 32-bit form of a
// template. The helpers work on the three channels through the format's masks, with shortcuts for
// common layouts. A true result tells the dispatching methods to drop the memory copies, so a
// routine must return false if it has drawn nothing for want of a surface or source.
template <typename P> constexpr bool Is16() { return std::is_same<P, uint16_t>::value; }

// ---- fills ----

template <typename P> void FillNormal(const Format& f, const Rect& r, const Channels& k)
{
    // At full alpha one value fills the rectangle. The + 1 on 16 bits lets 255 reach the top of a
    // field: 256 x 31 >> 8 is 31, where 255 x 31 >> 8 would be 30.
    if (k.a == 255) {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i)
            v += (((Is16<P>() ? k.c[i] + 1 : k.c[i]) * f.mask[i]) >> 8) & f.mask[i];
        for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
            P* row = f.Row<P>(y);
            std::fill(row + r.mX, row + r.mX + r.mWidth, P(v));
        }
        return;
    }
    const uint32_t round = Is16<P>() ? 128 : 127;
    uint32_t s = 0;
    // The colour's share, already multiplied by alpha, is the same for the whole rectangle. For c
    // 255 and alpha 128 in a 5-bit field: (32640 + 128) >> 8 is 128, plus 1 is 129, and 129 x 31
    // >> 8 is 15.
    for (int i = 0; i < 3; ++i)
        s += (((((k.c[i] * k.a) + round) >> 8) + 1) * f.mask[i] >> 8) & f.mask[i];
    // The destination's weight, out of 256. In the example a full field of 31 keeps 15, and 15 +
    // 15 = 30 stays inside the field, so the channels can be added without a carry.
    const uint32_t inv = 256 - k.a;
    // The sum of the three fields does not depend on their order.
    const bool rows565 = Is16<P>() && f.mask[1] == 0x07E0 &&
                         ((f.mask[0] == 0xF800 && f.mask[2] == 0x001F) || (f.mask[0] == 0x001F && f.mask[2] == 0xF800));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        P* row = f.Row<P>(y);
        // Layouts known to the row routines go a row at a time; the rest use the loop over the
        // masks below.
        if constexpr (Is16<P>()) {
            if (rows565) {
                BlendRow::FillOver565(row + r.mX, r.mWidth, uint16_t(s), inv);
                continue;
            }
        } else {
            if (f.Standard888()) {
                BlendRow::FillOver888(row + r.mX, r.mWidth, s, inv);
                continue;
            }
        }
        for (int x = r.mX; x < r.mX + r.mWidth; ++x) {
            const uint32_t d = row[x];
            uint32_t out = s;
            // On 16 bits the whole mask is added before the shift, so that faint fills do not
            // darken. At alpha 1 a field of 31 gives (31 x 255 + 31) >> 8 = 31; without the
            // addition it would be 30.
            for (int i = 0; i < 3; ++i)
                out += (((d & f.mask[i]) * inv + (Is16<P>() ? f.mask[i] : 0)) >> 8) & f.mask[i];
            row[x] = P(out);
        }
    }
}

// The colour's share of each channel at the channel's own width.
void AdditiveShares(const Format& f, const Channels& k, uint32_t add[3])
{
    // For c 255 and alpha 128 the product over 255 is 128, which becomes 16 in a 5-bit channel and
    // 32 in a 6-bit one.
    for (int i = 0; i < 3; ++i)
        add[i] = ((k.c[i] * k.a) / 255) >> (8 - f.bits[i]);
}

template <typename P> void FillAdditive(const Format& f, const Rect& r, const Channels& k)
{
    uint32_t add[3];
    AdditiveShares(f, k, add);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        P* row = f.Row<P>(y);
        // AddSaturated takes the sum per channel, so a bright pixel stops at its limit instead of
        // carrying into the next field.
        for (int x = r.mX; x < r.mX + r.mWidth; ++x)
            row[x] = P(f.AddSaturated(row[x], add));
    }
}

// ---- lines ----

// Calls draw(pixel) for every pixel of the line inside the surface.
template <typename P, typename Draw>
void WalkOnSurface(const Format& f, int w, int h, double x1, double y1, double x2, double y2, Draw draw)
{
    // Lines may run past the edges. The test for each pixel is what keeps the writes within the
    // surface memory.
    LineWalk::WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            draw(f.Row<P>(y)[x]);
    });
}

template <typename P>
void LineNormal(const Format& f, int w, int h, double x1, double y1, double x2, double y2, const Channels& k)
{
    // Rounds by half a mask, unlike FillNormal: 255 in a 5-bit field gives (255 x 31 + 15) >> 8 =
    // 30 here and 31 there. Sharing one formula would change pixels.
    if (k.a == 255) {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i)
            v += ((k.c[i] * f.mask[i] + (f.mask[i] >> 1)) >> 8) & f.mask[i];
        WalkOnSurface<P>(f, w, h, x1, y1, x2, y2, [v](P& d) { d = P(v); });
        return;
    }
    // The colour's part is constant along the line, so it is computed once and the loop merely
    // scales the pixel underneath.
    uint32_t s = 0;
    for (int i = 0; i < 3; ++i)
        s += (((((k.c[i] * k.a) + 128) >> 8) * f.mask[i] + (f.mask[i] >> 1)) >> 8) & f.mask[i];
    const uint32_t inv = 256 - k.a;
    WalkOnSurface<P>(f, w, h, x1, y1, x2, y2, [&](P& d) {
        uint32_t out = s;
        for (int i = 0; i < 3; ++i)
            out += (((d & f.mask[i]) * inv + (f.mask[i] >> 1)) >> 8) & f.mask[i];
        d = P(out);
    });
}

template <typename P>
void LineAdditive(const Format& f, int w, int h, double x1, double y1, double x2, double y2, const Channels& k)
{
    uint32_t add[3];
    AdditiveShares(f, k, add);
    WalkOnSurface<P>(f, w, h, x1, y1, x2, y2, [&](P& d) { d = P(f.AddSaturated(d, add)); });
}

// The colour at full strength: sum of ((c x M) >> 8) & M.
uint32_t PlainColor(const Format& f, const Channels& k)
{
    // Truncates without rounding, so 255 becomes 30 in a 5-bit field and 254 in an 8-bit one.
    uint32_t s = 0;
    for (int i = 0; i < 3; ++i)
        s += ((k.c[i] * f.mask[i]) >> 8) & f.mask[i];
    return s;
}

// Pixel d weighted w (0..256) against s weighted 256 - w, per channel.
template <typename P> uint32_t Weighted(const Format& f, uint32_t d, uint32_t s, uint32_t w)
{
    // In the code w is the share of s and 256 - w that of d: w 0 leaves d, w 256 gives s, and 31
    // over 0 at w 128 gives 15. A w above 256 would wrap the unsigned subtraction.
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out += ((((d & f.mask[i]) * (256 - w)) + ((s & f.mask[i]) * w)) >> 8) & f.mask[i];
    return out;
}

template <typename P>
void AntiAliasedLine(const Format& f, int w, int h, double x1, double y1, double x2, double y2, const Channels& k)
{
    const uint32_t s = PlainColor(f, k);
    LineWalk::WalkAntiAliasedLine(x1, y1, x2, y2, w, h, [&](int x, int y, uint32_t weight) {
        // Tested again here although the walker gets the size, because the next step writes
        // through the coordinates.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        // Scales the line's weight by the colour's alpha: weight 256 at alpha 127 becomes 128. At
        // 255 the factor would be 256 / 256, so the step is left out.
        if (k.a != 255)
            weight = (weight * (k.a + 1)) >> 8;
        P& d = f.Row<P>(y)[x];
        if constexpr (Is16<P>()) {
            // The spread form leaves gaps between the fields, so one multiplication serves the
            // three channels without overlap.
            if (f.form565 || f.form555) {
                auto spread = f.form565 ? Spread565 : Spread555;
                const uint32_t K = f.form565 ? K565 : K555;
                // Weights shrink to 32nds. A weight of 100 gives 12, and the 156 left for the
                // pixel gives 19; they need not add up to 32, because both are truncated.
                const uint32_t mine = (((weight >> 3) * spread(s)) >> 5) & K;
                const uint32_t under = ((((256 - weight) >> 3) * spread(d)) >> 5) & K;
                d = P(Fold(mine + under));
            } else {
                d = P(Weighted<P>(f, d, s, weight));
            }
        } else {
            uint32_t out = 0;
            // Handles the three low bytes in turn without using the masks. The top byte of the
            // result is 0.
            for (int shift = 0; shift <= 16; shift += 8)
                out |= (((((uint32_t(d) >> shift) & 0xFF) * (256 - weight)) + (((s >> shift) & 0xFF) * weight)) >> 8)
                       << shift;
            d = P(out);
        }
    });
}

// ---- blits ----

// The colour's factor of each channel: (c x a) / 255.
void ColourFactors(const Channels& k, uint32_t kc[3])
{
    // Alpha is folded into the factor, so the blends below multiply the source once: c 128 at
    // alpha 128 gives 64.
    for (int i = 0; i < 3; ++i)
        kc[i] = (k.c[i] * k.a) / 255;
}

// Walks the source rectangle run by run (a run's length is its run-length
// byte, cut at the row's end) and calls draw(row, start, i, n, first) for the
// runs whose first native value `keep` accepts; row is the destination row,
// start the source index of the rectangle's row, i the run's first column.
template <typename P, typename Keep, typename Draw>
void ForEachRun(const Format& f, int y, const NativeSource& src, const uint8_t* runs, const Rect& sr, Keep keep,
                Draw draw)
{
    for (int j = 0; j < sr.mHeight; ++j) {
        P* row = f.Row<P>(y + j);
        const size_t start = size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX);
        int i = 0;
        while (i < sr.mWidth) {
            // The lower limit of 1 keeps the loop moving even on a run byte of 0. A run of 10
            // starting at column 95 of a 100 wide rectangle is cut to 5.
            const int n = std::max(1, std::min<int>(runs[start + size_t(i)], sr.mWidth - i));
            const uint32_t first = src.At(start + size_t(i));
            // The first value decides for the whole run, so the run table must group pixels that
            // are alike under this test.
            if (keep(first))
                draw(row, start, i, n, first);
            i += n;
        }
    }
}

// The general path of the plain blit, onto columns that run right to left
// when mirrored: opaque runs copied, transparent runs skipped, the rest
// blended by each pixel's own alpha, all modulated by the colour.
template <typename P, bool Mirrored>
void BlitRuns(const Format& f, int x, int y, const NativeSource& src, const uint8_t* runs, const Rect& sr,
              const Channels& k, bool white)
{
    uint32_t kc[3];
    ColourFactors(k, kc);
    // With equal factors several channels can share one multiplication. A tinted colour needs the
    // loop over the masks.
    const bool equal = kc[0] == kc[1] && kc[1] == kc[2];
    const bool spreadForm = Is16<P>() && (f.form565 || f.form555);
    auto spread = f.form565 ? Spread565 : Spread555;
    const uint32_t K = f.form565 ? K565 : K555;

    // One pixel of alpha x under the colour.
    auto blend = [&](uint32_t d, uint32_t n, uint32_t x) -> uint32_t {
        if (white) {
            // Here x is below 255: the opaque runs are copies.
            if constexpr (Is16<P>()) {
                // The source value is added unscaled, which means that native values already carry
                // their alpha. The final mask removes the alpha byte from the top of n.
                if (spreadForm)
                    return (Fold(((spread(d) * ((256 - x) >> 3)) >> 5) & K) + n) & 0xFFFF;
                uint32_t out = 0;
                for (int i = 0; i < 3; ++i)
                    out += (((d & f.mask[i]) * (256 - x)) >> 8) & f.mask[i];
                return (out + n) & 0xFFFF;
            } else {
                return SurfaceRows::OverNative(d, n);
            }
        }
        const bool opaque = x == 255 && k.a == 255;
        // The pixel underneath gives way to both alphas together: x 128 and colour alpha 128 make
        // 16384 / 255 = 64, so it keeps 192 of 256.
        const uint32_t j = 256 - (x * k.a) / 255;
        if (equal && spreadForm) {
            const uint32_t kk = kc[0];
            if (opaque)
                return Fold(((spread(n) * (kk >> 3)) >> 5) & K);
            // Both products are added before the shift, so their fractions are combined and
            // truncated once.
            return Fold((((spread(n) * (kk >> 3)) + spread(d) * (j >> 3)) >> 5) & K);
        }
        if (equal && !Is16<P>()) {
            const uint32_t kk = kc[0];
            // Red and blue are multiplied together, as the empty byte between them takes the
            // overflow; green goes separately.
            if (opaque)
                return ((((n & 0x00FF00FF) * kk) >> 8) & 0x00FF00FF) + ((((n & 0xFF00) * kk) >> 8) & 0xFF00);
            return (((((d & 0x00FF00FF) * j) + ((n & 0x00FF00FF) * kk)) >> 8) & 0x00FF00FF) +
                   (((((d & 0xFF00) * j) + ((n & 0xFF00) * kk)) >> 8) & 0xFF00);
        }
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t M = f.mask[i];
            // An opaque pixel under an opaque colour leaves the destination out, which avoids
            // reading a 1/256 share of it.
            out += opaque ? (((n & M) * kc[i]) >> 8) & M : ((((d & M) * j) + ((n & M) * kc[i])) >> 8) & M;
        }
        return out;
    };

    // A 32-bit surface under the source's own words: whole rows, four pixels
    // at a time (transparent groups skipped, opaque ones copied), which
    // costs less than stepping through the short runs of soft edges.
    const bool rows32 = !Is16<P>() && !Mirrored && white && !src.indices;
    if constexpr (Is16<P>()) {
        // The row routines read src.native directly and ignore the runs, so a source with indices,
        // whose values must come through At(), cannot use them.
        if (!Mirrored && white && !src.indices && f.form565) {
            for (int j = 0; j < sr.mHeight; ++j)
                BlendRow::OverNativeSkip565(f.Row<P>(y + j) + x,
                                            src.native + size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX),
                                            sr.mWidth);
            return;
        }
    } else {
        if (rows32) {
            for (int j = 0; j < sr.mHeight; ++j) {
                uint32_t* d = reinterpret_cast<uint32_t*>(f.Row<P>(y + j)) + x;
                BlendRow::OverNativeSkip(d, src.native + size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX),
                                         sr.mWidth);
            }
            return;
        }
    }
    // A run that starts with alpha 0 is skipped whole.
    auto keep = [](uint32_t first) { return (first >> 24) != 0; };
    ForEachRun<P>(f, y, src, runs, sr, keep, [&](P* row, size_t start, int i, int n, uint32_t first) {
        const uint32_t alpha = first >> 24;
        for (int m = i; m < i + n; ++m) {
            const uint32_t v = src.At(start + size_t(m));
            // Mirroring turns the destination column, not the source order, so the run lengths
            // stay valid: in a width of 10, source column 0 lands at x + 9.
            P& d = row[Mirrored ? x + sr.mWidth - 1 - m : x + m];
            // A run that starts opaque is copied whole when the colour is white, so such a run
            // must not hold softer pixels. Other runs take the alpha of each pixel.
            if (white && alpha == 255)
                d = P(v);
            else
                d = P(blend(d, v, v >> 24));
        }
    });
}

template <typename P, bool Mirrored>
void BlitAddRuns(const Format& f, int x, int y, const NativeSource& src, const uint8_t* runs, const Rect& sr,
                 const Channels& k, bool white)
{
    uint32_t kc[3];
    ColourFactors(k, kc);
    // The display's tables saturate each channel at its largest value, so
    // on the 8-8-8 and 5-6-5 layouts whole rows go at once (a word of colour
    // 0, which the runs leave out, leaves its pixel as it is there too).
    if (!Mirrored && white && !src.indices) {
        if constexpr (Is16<P>()) {
            // AddNative565 is not given the format, so masks, shifts, widths and tables are
            // checked here before it replaces the general loop.
            if (f.form565 && f.mask[0] == 0xF800 && f.mask[2] == 0x1F && f.shift[0] == 11 && f.shift[1] == 5 &&
                f.shift[2] == 0 && f.bits[0] == 5 && f.bits[1] == 6 && f.bits[2] == 5 && f.SaturatingTables()) {
                for (int j = 0; j < sr.mHeight; ++j)
                    BlendRow::AddNative565(f.Row<P>(y + j) + x,
                                           src.native + size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX),
                                           sr.mWidth);
                return;
            }
        } else {
            if (f.Standard888()) {
                for (int j = 0; j < sr.mHeight; ++j)
                    BlendRow::AddNativeSkip(reinterpret_cast<uint32_t*>(f.Row<P>(y + j)) + x,
                                            src.native + size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX),
                                            sr.mWidth);
                return;
            }
        }
    }
    // Adding black changes nothing, so a run is judged by its colour bits and not by its alpha.
    auto keep = [](uint32_t first) { return (first & 0xFFFFFF) != 0; };
    ForEachRun<P>(f, y, src, runs, sr, keep, [&](P* row, size_t start, int i, int n, uint32_t) {
        for (int m = i; m < i + n; ++m) {
            const uint32_t v = src.At(start + size_t(m));
            uint32_t add[3];
            for (int c = 0; c < 3; ++c) {
                // The channel is taken down to its own width, as AddSaturated expects. A field of
                // 31 with factor 128 adds 31 x 128 >> 8 = 15. Alpha plays no part here, since
                // native values already carry it.
                add[c] = (v & f.mask[c]) >> f.shift[c];
                if (!white)
                    add[c] = (add[c] * kc[c]) >> 8;
            }
            P& d = row[Mirrored ? x + sr.mWidth - 1 - m : x + m];
            d = P(f.AddSaturated(d, add));
        }
    });
}

// The plain blit of a volatile source: its ARGB pixels blended one by one.
template <typename P, typename Rows>
void BlitVolatile(const Format& f, int x, int y, Rows rows, const Rect& sr)
{
    const bool standard = f.standardOrder;
    for (int j = 0; j < sr.mHeight; ++j) {
        // Positions the reader on the source row and first column, so rows[i] counts from the
        // rectangle's left edge.
        rows.SetRow(sr.mY + j, sr.mX);
        P* row = f.Row<P>(y + j) + x;
        for (int i = 0; i < sr.mWidth; ++i) {
            const uint32_t p = rows[i];
            const uint32_t a = p >> 24;
            const uint32_t d = row[i];
            if constexpr (Is16<P>()) {
                if (standard && f.form565) {
                    // Builds the spread 5-6-5 form straight from ARGB: blue in bits 0 to 4, red in
                    // 11 to 15 and green in 21 to 26.
                    const uint32_t q = ((p & 0xFC00) << 11) + ((p >> 3) & 31) + ((p >> 8) & 0xF800);
                    const uint32_t t = Spread565(d);
                    // Moves t towards q by a / 8 parts of 32. q - t may wrap below zero; unsigned
                    // arithmetic and the final mask bring it back. Alpha 255 gives 31 parts, so 31
                    // over 0 becomes 30.
                    row[i] = P(Fold(((((q - t) * (a >> 3)) >> 5) + t) & K565));
                    continue;
                }
                if (standard && f.form555) {
                    // The same form for 5-5-5, where green keeps five bits and sits in 21 to 25.
                    const uint32_t q = ((p >> 3) & 31) + ((p >> 9) & 0x7C00) + ((p & 0xF800) << 10);
                    const uint32_t t = Spread555(d);
                    row[i] = P(Fold(((((q - t) * (a >> 3)) >> 5) + t) & K555));
                    continue;
                }
            } else {
                if (standard) {
                    // Also a step from d towards p, with red and blue in one word. These pixels do
                    // not carry their alpha yet, unlike the native values used by BlitRuns.
                    const uint32_t rb =
                        (((((p & 0x00FF00FF) - (d & 0x00FF00FF)) * a) >> 8) + (d & 0x00FF00FF)) & 0x00FF00FF;
                    const uint32_t g = (((((p & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00)) & 0xFF00;
                    row[i] = P(rb | g);
                    continue;
                }
            }
            // Any other layout: each channel of p by its mask's channel.
            const uint32_t pc[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t M = f.mask[c];
                // The 8-bit source channel is scaled by alpha first and then by the mask, which
                // places it in the field. Half a mask is added for rounding.
                out += (((d & M) * (256 - a) + ((pc[c] * a) >> 8) * M + (M >> 1)) >> 8) & M;
            }
            row[i] = P(out);
        }
    }
}

// The opaque path: native values copied, those of transparent pixels left out.
template <typename P>
void BlitCopy(const Format& f, int x, int y, const NativeSource& src, const Rect& sr, bool transparent)
{
    for (int j = 0; j < sr.mHeight; ++j) {
        P* row = f.Row<P>(y + j) + x;
        const size_t start = size_t(sr.mY + j) * size_t(src.width) + size_t(sr.mX);
        // Source words are 32 bits wide, so whole rows can be copied just to a 32-bit surface. A
        // 16-bit one needs each value narrowed, and transparency or indices need a look at each
        // pixel.
        if (!Is16<P>() && !transparent && !src.indices) {
            std::memcpy(row, src.native + start, size_t(sr.mWidth) * sizeof(uint32_t));
            continue;
        }
        for (int i = 0; i < sr.mWidth; ++i) {
            const uint32_t v = src.At(start + size_t(i));
            // The top byte is the alpha. Where it is 0 the destination pixel stays as it was.
            if (!transparent || (v >> 24) != 0)
                row[i] = P(v);
        }
    }
}

} // namespace

bool DDImage::FillRectNormal(const Rect& rect, const Color& color)
{
    // The rectangle is used as given, so the caller must have it inside the image.
    return OnSurface(*this, true, false,
                     [&](const Format& f, auto p) { FillNormal<decltype(p)>(f, rect, Channels(color)); });
}

bool DDImage::FillRectAdditive(const Rect& rect, const Color& color)
{
    // The last flag is true for the drawings that end in AddSaturated() and false for the others.
    return OnSurface(*this, true, true,
                     [&](const Format& f, auto p) { FillAdditive<decltype(p)>(f, rect, Channels(color)); });
}

bool DDImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color)
{
    return OnSurface(*this, true, false, [&](const Format& f, auto p) {
        LineNormal<decltype(p)>(f, mWidth, mHeight, x1, y1, x2, y2, Channels(color));
    });
}

bool DDImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color)
{
    return OnSurface(*this, true, true, [&](const Format& f, auto p) {
        LineAdditive<decltype(p)>(f, mWidth, mHeight, x1, y1, x2, y2, Channels(color));
    });
}

bool DDImage::DrawAntiAliasedLineNormal(double x1, double y1, double x2, double y2, const Color& color)
{
    // Passes the image size on, since the line is cut pixel by pixel rather than clipped
    // beforehand.
    return OnSurface(*this, false, false, [&](const Format& f, auto p) {
        AntiAliasedLine<decltype(p)>(f, mWidth, mHeight, x1, y1, x2, y2, Channels(color));
    });
}

bool DDImage::DrawAntiAliasedLineAdditive(double, double, double, double, const Color&)
{
    // There is no additive anti-aliased line: nothing is drawn (and nothing
    // needs the memory copies dropped).
    return false;
}

bool DDImage::FillCoverage(const Span* spans, int count, const Color& color, const uint8_t* coverage, int coverX,
                           int coverY, int coverWidth, int coverHeight)
{
    // Returning before the surface is asked for keeps an empty list from counting as a drawing.
    if (count <= 0)
        return false;
    Drawing d(*this, false);
    if (!d)
        return false;
    const Format& f = d.f;
    const Channels k(color);
    const uint32_t s = PlainColor(f, k);
    // Sizes and positions are computed in 64 bits, so large boxes or spans cannot overflow an int.
    const int64_t coverSize = int64_t(coverWidth) * coverHeight;
    for (int n = 0; n < count; ++n) {
        const Span& span = spans[n];
        if (span.mY < 0 || span.mY >= mHeight)
            continue;
        // Cuts the span to the image's columns; rows outside were skipped above.
        for (int64_t x = std::max(span.mX, 0); x < std::min(int64_t(span.mX) + span.mWidth, int64_t(mWidth)); ++x) {
            // Row times width plus column in the coverage box. With the box at (5, 10), 20 wide,
            // the pixel (8, 12) has index 2 x 20 - 5 + 8 = 43, which is row 2, column 3. The test
            // guards the ends of the array and not the columns, so spans should keep within the
            // box's width.
            const int64_t index = int64_t(span.mY - coverY) * coverWidth - coverX + x;
            if (index < 0 || index >= coverSize)
                continue;
            // Coverage 0 gives weight 0, and coverage 255 with alpha 255 gives 256 x 255 >> 8 =
            // 255, so the weight stays within the range Weighted needs.
            const uint32_t w = ((uint32_t(coverage[index]) + 1) * k.a) >> 8;
            if (f.bitCount == 16) {
                uint16_t& p = f.Row<uint16_t>(span.mY)[x];
                p = uint16_t(Weighted<uint16_t>(f, p, s, w));
            } else {
                uint32_t& p = f.Row<uint32_t>(span.mY)[x];
                p = Weighted<uint32_t>(f, p, s, w);
            }
        }
    }
    // True once the surface could be drawn on, even if the spans fell outside it.
    return true;
}

bool DDImage::BlitNormal(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(image);
    if (!src)
        return false;
    // The choice of path below depends on the source's mHasAlpha and mHasTransparency, so they
    // must be current.
    src->AnalyzeBits();
    DDImage* surfaceSource = dynamic_cast<DDImage*>(src);
    const bool white = color == Color::White;
    Rect sr = srcRect;
    // Clipping adjusts x, y and sr together. The paths below rely on it, as they write without
    // further tests.
    if (!ClipBlit(src, this, x, y, sr, false))
        return false;

    // A volatile source without a surface is read as plain ARGB, so no native form has to be
    // opened for it. Tinted drawing does not qualify, because BlitVolatile takes no colour.
    if (src->mVolatile && !(surfaceSource && surfaceSource->mSurface) && !mSurfaceOnly && white) {
        ImageSource source;
        if (!source.Open(src))
            return false;
        return OnSurface(*this, false, false, [&](const Format& f, auto p) {
            source.WithRows([&](auto rows) { BlitVolatile<decltype(p)>(f, x, y, rows, sr); });
        });
    }

    if (!src->mHasAlpha && white) {
        // With no alpha and no tint the blit is a pure copy, which DirectDraw can do. The one
        // pairing left to software is a source in video memory with a destination outside it.
        if (surfaceSource && surfaceSource->mSurface && (mInVideoMemory || !surfaceSource->mInVideoMemory)) {
            plat::DDSurface* surface = GetSurface();
            if (!surface)
                return false;
            // The Blt needs the surface unlocked; the nested lock is restored below without
            // changing mLockCount.
            if (mLockCount > 0)
                surface->Unlock();
            const plat::DDRect dest{x, y, x + sr.mWidth, y + sr.mHeight};
            const plat::DDRect from{sr.mX, sr.mY, sr.mX + sr.mWidth, sr.mY + sr.mHeight};
            const plat::DDBltFx fx;
            const int32_t result =
                surface->Blt(&dest, surfaceSource->mSurface, &from,
                             plat::DDBLT_WAIT | (src->mHasTransparency ? uint32_t(plat::DDBLT_KEYSRC) : 0u), &fx);
            if (mLockCount > 0)
                surface->Lock(nullptr, mLockDesc, plat::DDLOCK_WAIT);
            return result >= 0;
        }
        // Tested after the Blt, which does not involve the CPU. From here on the routines would
        // write to the surface themselves.
        if (mSurfaceOnly)
            return false;
        NativeSource native;
        if (!OpenNative(src, mDDInterface, native))
            return false;
        return OnSurface(*this, false, false, [&](const Format& f, auto p) {
            // Transparent pixels are skipped one by one, in place of the colour key of the Blt.
            BlitCopy<decltype(p)>(f, x, y, native, sr, src->mHasTransparency);
        });
    }

    if (mSurfaceOnly)
        return false;
    NativeSource native;
    if (!OpenNative(src, mDDInterface, native))
        return false;
    // BlitRuns steps through these lengths, so without them nothing is drawn.
    const uint8_t* runs = src->GetAlphaRunLengths();
    if (!runs)
        return false;
    return OnSurface(*this, false, false, [&](const Format& f, auto p) {
        BlitRuns<decltype(p), false>(f, x, y, native, runs, sr, Channels(color), white);
    });
}

namespace {

// The additive and mirrored blits share their set-up.
template <bool Mirrored, bool Additive>
bool BlitOnSurface(DDImage& dest, int x, int y, const Rect& srcRect, const Color& color, MemoryImage* src)
{
    Rect sr = srcRect;
    // The mirrored flag goes to the clipping too, because cutting the left of the destination then
    // removes the right of the source.
    if (!ClipBlit(src, &dest, x, y, sr, Mirrored))
        return false;
    NativeSource native;
    if (!OpenNative(src, dest.mDDInterface, native))
        return false;
    // The table must match the test that BlitRuns or BlitAddRuns puts to a run's first value:
    // alpha for the plain blit, colour for the additive one.
    const uint8_t* runs = Additive ? src->GetAdditiveRunLengths(dest.mDDInterface) : src->GetAlphaRunLengths();
    if (!runs)
        return false;
    const bool white = color == Color::White;
    return OnSurface(dest, false, Additive, [&](const Format& f, auto p) {
        if (Additive)
            BlitAddRuns<decltype(p), Mirrored>(f, x, y, native, runs, sr, Channels(color), white);
        else
            BlitRuns<decltype(p), Mirrored>(f, x, y, native, runs, sr, Channels(color), white);
    });
}

} // namespace

bool DDImage::BlitAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(image);
    // A surface reserved from the CPU is refused before its pixels are needed; the dispatching
    // Blit then falls back to the memory image.
    if (!src || mSurfaceOnly)
        return false;
    return BlitOnSurface<false, true>(*this, x, y, srcRect, color, src);
}

bool DDImage::BlitMirroredNormal(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(image);
    if (!src || mSurfaceOnly)
        return false;
    // Refreshes the source's flags and pixels' analysis before the native values and alpha runs
    // are fetched.
    src->AnalyzeBits();
    return BlitOnSurface<true, false>(*this, x, y, srcRect, color, src);
}

bool DDImage::BlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    // There is no memory fallback in the dispatching BlitMirrored, so false from here means that
    // the call draws nothing.
    MemoryImage* src = BlitSource(image);
    if (!src || mSurfaceOnly)
        return false;
    return BlitOnSurface<true, true>(*this, x, y, srcRect, color, src);
}

} // namespace Zelk
