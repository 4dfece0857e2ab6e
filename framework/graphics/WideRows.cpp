/*
 * Blends, adds, gathers and fills rows of pixels, taking the widest vector form the processor
 * offers and finishing with narrower ones. Most helpers return how many pixels they dealt with
 * from the start of the row, and the public function passes the rest, at d + i and s + i, to the
 * next form and then to a scalar loop. The 512-bit helpers finish the row themselves with masks,
 * so their callers return at once. A vector form and its scalar loop must give equal bytes, or
 * pixels would change with row length and processor. No state is kept between calls.
 */
#include "framework/graphics/WideRows.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/SurfaceRows.h"
#include "platform/cpu/CpuFeatures.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include "platform/cpu/WideIntrinsics.h"
// Where this stays undefined, the #if tests below read it as 0, which leaves the SSE2 helpers and
// the scalar loops.
#define ZELK_WIDE_ROWS_X86 1
#endif

namespace Zelk {
namespace BlendRow {

namespace {

// Adds blue, green and red each up to 255 and keeps the destination's top byte: 200 + 100 = 300 is
// stored as 255. The source's top byte is ignored here, while the vector forms add all four bytes,
// so the two agree only for sources whose top byte is 0.
inline uint32_t AddSaturated(uint32_t dp, uint32_t sp)
{
    uint32_t out = dp & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t c = ((dp >> shift) & 0xFF) + ((sp >> shift) & 0xFF);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// The weight f runs from 31 at alpha 1 down to 0 at alpha 255. With alpha 128, f = 16 and a red of
// 31 keeps 31 x 16 / 32 = 15. The colour is then added as one number and cut to 16 bits, which
// drops the alpha. No field is capped, so a sum too large for its field would carry into the next
// one.
inline uint16_t Over565(uint16_t d, uint32_t n)
{
    const uint32_t a = n >> 24;
    if (a == 0)
        return d;
    const uint32_t f = (256 - a) >> 3;
    const uint32_t kept = (((uint32_t(d >> 11) & 31) * f) >> 5) << 11 | (((uint32_t(d >> 5) & 63) * f) >> 5) << 5 |
                          ((uint32_t(d & 31) * f) >> 5);
    return uint16_t(kept + n);
}

// Over565 for eight pixels a round. Returns the pixels covered, a multiple of 8, or 0 in a build
// without SSE2, so the caller's loop must take up from there.
int OverNativeSkip565Sse2(uint16_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
    const __m128i k256 = _mm_set1_epi16(256);
    for (; i + 8 <= n; i += 8) {
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        // Eight alphas and eight colours in 16-bit lanes (the colours
        // sign-extended first, so the signed pack keeps their bits).
        const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(w0, 24), _mm_srli_epi32(w1, 24));
        const __m128i none = _mm_cmpeq_epi16(alpha, zero);
        // All eight alphas are 0, so the destination is neither read nor written.
        if (_mm_movemask_epi8(none) == 0xFFFF)
            continue;
        const __m128i colour = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(w0, 16), 16),
                                               _mm_srai_epi32(_mm_slli_epi32(w1, 16), 16));
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadu_si128(out);
        // The weight stays at or below 32, so the largest product, 63 x 32 = 2016, fits its 16-bit
        // lane.
        const __m128i f = _mm_srli_epi16(_mm_sub_epi16(k256, alpha), 3);
        const __m128i r = _mm_slli_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(dv, 11), f), 5), 11);
        const __m128i g =
            _mm_slli_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(dv, 5), six), f), 5), 5);
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(dv, five), f), 5);
        // The lane add wraps at 16 bits, just as the cast in Over565 does.
        const __m128i mixed = _mm_add_epi16(_mm_or_si128(_mm_or_si128(r, g), b), colour);
        // Lanes of alpha 0 take the old pixel back. Their weight of 32 would already keep the
        // channels whole, but the colour bits of such a word would still have been added.
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(none, dv), _mm_andnot_si128(none, mixed)));
    }
#endif
    return i;
}

// AddSaturated with whole-register byte adds, which include the top byte: the destination alpha
// survives because the source's is 0. Returns the pixels covered, leaving at most three when SSE2
// is built in.
int AddColorsSse2(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Eight at a time, a group of colours that are all 0 passed over.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(s0, s1), zero)) == 0xFFFF)
            continue;
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(out, _mm_adds_epu8(_mm_loadu_si128(out), s0));
        _mm_storeu_si128(out + 1, _mm_adds_epu8(_mm_loadu_si128(out + 1), s1));
    }
    // At most one round of four is left here. It has no test for zero, since adding 0 writes the
    // same bytes back.
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dv, sv));
    }
#endif
    return i;
}

// Pixels of a group whose destinations are not all opaque, one at a time.
inline void OverSeparateEach(uint32_t* d, const uint32_t* s, int n)
{
    for (int k = 0; k < n; ++k)
        d[k] = Blend::OverSeparate(d[k], s[k]);
}

// Blends four pixels a round when all four destinations are opaque, and hands any other group to
// the scalar blend. Either way the group is finished, so the returned count covers it.
int OverSeparateSse2(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero)) == 0xFFFF)
            continue;
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadu_si128(out);
        // The lane arithmetic below always writes alpha 255, which suits opaque destinations only.
        // One translucent pixel sends the whole group to the scalar path.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dv, alphaMask), alphaMask)) != 0xFFFF) {
            OverSeparateEach(d + i, s + i, 4);
            continue;
        }
        // Per 16-bit lane floor(D x (256 - a) / 256) + floor(S x a / 256);
        // a source alpha of 0 gives the pixel back.
        auto half = [&](__m128i s16, __m128i d16) {
            // Selector 0xFF copies lane 3 of each pixel, its alpha, over all four lanes, so each
            // channel is multiplied by its own pixel's alpha.
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            // The largest product, 255 x 256 = 65280, fits an unsigned 16-bit lane. With alpha
            // 128, D = 100 and S = 200 the two shares are 50 and 100, giving 150.
            const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(k256, a)), 8);
            return _mm_add_epi16(kept, _mm_srli_epi16(_mm_mullo_epi16(s16, a), 8));
        };
        const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        // The two shares never add up to more than 255, so the pack changes no channel. The alpha
        // lane was mixed like a colour, and the OR overwrites it with 255.
        _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
    }
#endif
    return i;
}

// Adds four native words a round. A pixel that receives colour ends with a top byte of 0, while
// one whose word has no colour keeps all its bytes.
int AddNativeSkipSse2(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colorMask = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        // The top byte is dropped before the test, so a word with alpha but a colour of 0 also
        // counts as nothing to add.
        const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), colorMask);
        const __m128i none = _mm_cmpeq_epi32(c, zero);
        if (_mm_movemask_epi8(none) == 0xFFFF)
            continue;
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadu_si128(out);
        // Both top bytes are 0 here, so the saturating add leaves the result's top byte at 0.
        const __m128i sum = _mm_adds_epu8(_mm_and_si128(dv, colorMask), c);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(none, dv), _mm_andnot_si128(none, sum)));
    }
#endif
    return i;
}

// Caps each field by itself, so nothing carries into its neighbour: reds of 20 and 15 give 31, not
// 35. Only the low 16 bits of the word are used.
inline uint16_t Add565(uint16_t d, uint32_t s)
{
    const uint32_t r = std::min<uint32_t>((d >> 11) + ((s >> 11) & 31), 31);
    const uint32_t g = std::min<uint32_t>(((d >> 5) & 63) + ((s >> 5) & 63), 63);
    const uint32_t b = std::min<uint32_t>((d & 31) + (s & 31), 31);
    return uint16_t(r << 11 | g << 5 | b);
}

#if defined(__SSE2__)
// Eight 5-6-5 sums in 16-bit lanes: each channel moved to the top of its
// lane, so the unsigned saturating add ends it at its largest value.
inline __m128i Add565x8(__m128i dv, __m128i c)
{
    const __m128i redMask = _mm_set1_epi16(int16_t(0xF800)), greenMask = _mm_set1_epi16(0x07E0);
    // Red is already at the top of its lane. A sum that is too large becomes 0xFFFF, and the mask
    // cuts that to 0xF800, a red of 31.
    const __m128i red = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(dv, redMask), _mm_and_si128(c, redMask)), redMask);
    // The last mask is needed when green saturates: 0xFFFF shifted down by 5 is 0x07FF, whose low
    // five bits would otherwise set the whole blue field.
    const __m128i green = _mm_and_si128(_mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(_mm_and_si128(dv, greenMask), 5),
                                                                      _mm_slli_epi16(_mm_and_si128(c, greenMask), 5)),
                                                       5),
                                        greenMask);
    const __m128i blue = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(dv, 11), _mm_slli_epi16(c, 11)), 11);
    return _mm_or_si128(_mm_or_si128(red, green), blue);
}
#endif

// Add565 eight pixels a round. It needs no test for empty words, because adding 0 to a 5-6-5 pixel
// gives the pixel back. Returns the pixels covered.
int AddNative565Sse2(uint16_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        // The low halves, sign-extended so the signed pack keeps their bits.
        const __m128i c = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(w0, 16), 16),
                                          _mm_srai_epi32(_mm_slli_epi32(w1, 16), 16));
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(out, Add565x8(_mm_loadu_si128(out), c));
    }
#endif
    return i;
}

#if ZELK_WIDE_ROWS_X86
// A group of colours that are all 0 adds nothing: its pixels are neither
// read nor written (a sprite's transparent corners).
ZELK_AVX2 int AddColorsAvx2(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
        // The test reports whether the AND of its two arguments is 0, so passing the same value
        // twice asks whether that value is 0.
        if (_mm256_testz_si256(_mm256_or_si256(s0, s1), _mm256_or_si256(s0, s1)))
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(out, _mm256_adds_epu8(_mm256_loadu_si256(out), s0));
        _mm256_storeu_si256(out + 1, _mm256_adds_epu8(_mm256_loadu_si256(out + 1), s1));
    }
    // Runs at most once, and leaves fewer than eight pixels for the 128-bit form.
    for (; i + 8 <= n; i += 8) {
        __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(dv, sv));
    }
    return i;
}

// Thirty-two pixels a round, all-0 groups skipped as above; the last pixels
// in masked rounds of sixteen, so a row of any length ends here. A masked
// first round brings the destination to a whole cache line, so the rounds
// after it do not each read and write two lines of it.
ZELK_AVX512 int AddColorsAvx512(uint32_t* d, const uint32_t* s, int n)
{
    // Counts the pixels up to the next 64-byte boundary: an address 16 bytes past one gives 48 / 4
    // = 12, and an aligned address gives 0. The minimum keeps a short row from being overrun.
    int i = std::min(n, int((64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63) / 4);
    if (i > 0) {
        const __mmask16 m = RowMask16(i);
        _mm512_mask_storeu_epi32(d, m, _mm512_adds_epu8(_mm512_maskz_loadu_epi32(m, d), _mm512_maskz_loadu_epi32(m, s)));
    }
    for (; i + 32 <= n; i += 32) {
        const __m512i s0 = _mm512_loadu_si512(s + i);
        const __m512i s1 = _mm512_loadu_si512(s + i + 16);
        if (_mm512_test_epi32_mask(_mm512_or_si512(s0, s1), _mm512_or_si512(s0, s1)) == 0)
            continue;
        _mm512_storeu_si512(d + i, _mm512_adds_epu8(_mm512_loadu_si512(d + i), s0));
        _mm512_storeu_si512(d + i + 16, _mm512_adds_epu8(_mm512_loadu_si512(d + i + 16), s1));
    }
    // Up to 31 pixels can remain, so this may run twice. The mask function is then given more than
    // 16 and has to return a full mask for it.
    for (; i < n; i += 16) {
        const int left = n - i;
        const __mmask16 m = RowMask16(left);
        // Masked-out elements are not accessed, so the load cannot fault past the end of the row.
        // They read as 0.
        const __m512i sv = _mm512_maskz_loadu_epi32(m, s + i);
        _mm512_mask_storeu_epi32(d + i, m, _mm512_adds_epu8(_mm512_maskz_loadu_epi32(m, d + i), sv));
    }
    return n;
}

// Sixteen-bit lanes of the destination times (256 - the word's alpha) / 256.
ZELK_AVX2 inline __m256i KeptShare(__m256i n16, __m256i d16)
{
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(n16, 0xFF), 0xFF);
    // For an alpha of 0 the factor is 256 and the lane comes back unchanged. For 255 the factor is
    // 1 and any byte becomes 0.
    return _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(256), a)), 8);
}

// Sorts each group of eight into three cases: all alpha 0 is skipped, all alpha 255 is copied, and
// anything else is blended. Returns the pixels covered, so up to seven are left to the caller.
ZELK_AVX2 int OverNativeSkipAvx2(uint32_t* d, const uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colorMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i alpha = _mm256_and_si256(nv, alphaMask);
        const __m256i none = _mm256_cmpeq_epi32(alpha, zero);
        if (_mm256_movemask_epi8(none) == -1)
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        // The copy equals the blend, because at alpha 255 the kept share of every channel is 255 x
        // 1 / 256 = 0. It also saves reading the destination.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            _mm256_storeu_si256(out, nv);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(out);
        // Unpacking and packing work within each 128-bit lane, so the pixel
        // order comes back as it was.
        const __m256i lo = KeptShare(_mm256_unpacklo_epi8(nv, zero), _mm256_unpacklo_epi8(dv, zero));
        const __m256i hi = KeptShare(_mm256_unpackhi_epi8(nv, zero), _mm256_unpackhi_epi8(dv, zero));
        // Clearing the kept top byte lets the word's own alpha through the add. The byte add wraps
        // instead of capping, so it relies on premultiplied colours: at alpha a the kept share is
        // at most 255 - a and the colour at most a. With alpha 128, D = 200 and a colour of 60 the
        // result is 100 + 60 = 160.
        const __m256i mixed = _mm256_add_epi8(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colorMask), nv);
        // Picks the old pixel where the word's alpha is 0, whatever its colour bits hold.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(mixed, dv, none));
    }
    return i;
}

// KeptShare over four 128-bit lanes. Arithmetic on 16-bit lanes at this width needs AVX-512BW,
// which is why the callers test for that and not just for the base set.
ZELK_AVX512 inline __m512i KeptShare512(__m512i n16, __m512i d16)
{
    const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(n16, 0xFF), 0xFF);
    return _mm512_srli_epi16(_mm512_mullo_epi16(d16, _mm512_sub_epi16(_mm512_set1_epi16(256), a)), 8);
}

// Sixteen words a round: a group of alpha 0 passed over, one of alpha 255
// stored, any other blended and stored where the alpha is not 0. The last
// words in a masked round (the words past the row read as alpha 0), so a row
// of any length ends here.
ZELK_AVX512 int OverNativeSkipAvx512(uint32_t* d, const uint32_t* s, int n)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i colorMask = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i alphaMask = _mm512_set1_epi32(int32_t(0xFF000000u));
    for (int i = 0; i < n; i += 16) {
        const int left = n - i;
        const __mmask16 inside = RowMask16(left);
        const __m512i nv = _mm512_maskz_loadu_epi32(inside, s + i);
        // Words outside the row were loaded as 0, so this mask already excludes them and can serve
        // alone as the store mask.
        const __mmask16 drawn = _mm512_test_epi32_mask(nv, alphaMask);
        if (drawn == 0)
            continue;
        // All sixteen alphas can be 255 only when the whole round lies inside the row, so the
        // unmasked store cannot write past its end.
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(nv, alphaMask), alphaMask) == 0xFFFF) {
            _mm512_storeu_si512(d + i, nv);
            continue;
        }
        const __m512i dv = _mm512_maskz_loadu_epi32(inside, d + i);
        const __m512i lo = KeptShare512(_mm512_unpacklo_epi8(nv, zero), _mm512_unpacklo_epi8(dv, zero));
        const __m512i hi = KeptShare512(_mm512_unpackhi_epi8(nv, zero), _mm512_unpackhi_epi8(dv, zero));
        const __m512i mixed = _mm512_add_epi8(_mm512_and_si512(_mm512_packus_epi16(lo, hi), colorMask), nv);
        _mm512_mask_storeu_epi32(d + i, drawn, mixed);
    }
    return n;
}

// Sum of the kept share and the source share, each truncated by itself as in the 128-bit form.
// Adding before the shift could give a result one higher.
ZELK_AVX2 inline __m256i SeparateShare(__m256i s16, __m256i d16)
{
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i kept = _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(256), a)), 8);
    return _mm256_add_epi16(kept, _mm256_srli_epi16(_mm256_mullo_epi16(s16, a), 8));
}

// The eight-pixel form of OverSeparateSse2, with the same choice per group: skip, scalar or lanes.
// Returns a multiple of 8.
ZELK_AVX2 int OverSeparateAvx2(uint32_t* d, const uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaMask), zero)) == -1)
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        const __m256i dv = _mm256_loadu_si256(out);
        // A single destination that is not opaque sends all eight pixels to the scalar blend,
        // since the store below forces alpha to 255.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dv, alphaMask), alphaMask)) != -1) {
            OverSeparateEach(d + i, s + i, 8);
            continue;
        }
        const __m256i lo = SeparateShare(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
        const __m256i hi = SeparateShare(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask));
    }
    return i;
}

// The eight-word form of AddNativeSkipSse2. Up to seven pixels are left to the narrower forms.
ZELK_AVX2 int AddNativeSkipAvx2(uint32_t* d, const uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colorMask = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i c = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), colorMask);
        const __m256i none = _mm256_cmpeq_epi32(c, zero);
        if (_mm256_movemask_epi8(none) == -1)
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        const __m256i dv = _mm256_loadu_si256(out);
        const __m256i sum = _mm256_adds_epu8(_mm256_and_si256(dv, colorMask), c);
        // Without this choice a pixel that receives no colour would lose its top byte.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(sum, dv, none));
    }
    return i;
}

// Sixteen words a round, only those whose colour is not 0 read and written,
// the last ones in a masked round: a row of any length ends here.
ZELK_AVX512 int AddNativeSkipAvx512(uint32_t* d, const uint32_t* s, int n)
{
    const __m512i colorMask = _mm512_set1_epi32(0x00FFFFFF);
    for (int i = 0; i < n; i += 16) {
        const int left = n - i;
        const __mmask16 inside = RowMask16(left);
        const __m512i c = _mm512_and_si512(_mm512_maskz_loadu_epi32(inside, s + i), colorMask);
        const __mmask16 lit = _mm512_test_epi32_mask(c, c);
        if (lit == 0)
            continue;
        // Lanes without colour load as 0 and are masked out of the store too, so their pixels keep
        // every byte.
        const __m512i dv = _mm512_maskz_loadu_epi32(lit, d + i);
        _mm512_mask_storeu_epi32(d + i, lit, _mm512_adds_epu8(_mm512_and_si512(dv, colorMask), c));
    }
    return n;
}

// Fills the upper half with copies of bit 15, so the signed pack returns the low half unchanged.
// Without it 0xF800 would count as 63488 and be packed to 0x7FFF.
ZELK_AVX2 inline __m256i Low16(__m256i w)
{
    return _mm256_srai_epi32(_mm256_slli_epi32(w, 16), 16);
}

// Add565x8 widened to sixteen pixels, with the same shifts and masks. Returns a multiple of 16.
ZELK_AVX2 int AddNative565Avx2(uint16_t* d, const uint32_t* s, int n)
{
    const __m256i redMask = _mm256_set1_epi16(int16_t(0xF800)), greenMask = _mm256_set1_epi16(0x07E0);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
        // Words 0-3 beside 4-7 and 8-11 beside 12-15: the pack works within
        // each 128-bit half and so gives the colours in pixel order.
        const __m256i c = _mm256_packs_epi32(Low16(_mm256_permute2x128_si256(w0, w1, 0x20)),
                                             Low16(_mm256_permute2x128_si256(w0, w1, 0x31)));
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        const __m256i dv = _mm256_loadu_si256(out);
        const __m256i red = _mm256_and_si256(
            _mm256_adds_epu16(_mm256_and_si256(dv, redMask), _mm256_and_si256(c, redMask)), redMask);
        const __m256i green = _mm256_and_si256(
            _mm256_srli_epi16(_mm256_adds_epu16(_mm256_slli_epi16(_mm256_and_si256(dv, greenMask), 5),
                                                _mm256_slli_epi16(_mm256_and_si256(c, greenMask), 5)),
                              5),
            greenMask);
        const __m256i blue =
            _mm256_srli_epi16(_mm256_adds_epu16(_mm256_slli_epi16(dv, 11), _mm256_slli_epi16(c, 11)), 11);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_or_si256(red, green), blue));
    }
    return i;
}

// Computes (D x inv + add) >> 8 for each channel. With inv = 128, add = 25600 and D = 100 that is
// 38400 >> 8 = 150. Returns the pixels filled before the first group it cannot take.
ZELK_AVX2 int FillOverOpaqueAvx2(uint32_t* d, int n, uint32_t inv, uint32_t addR,
                                 uint32_t addG, uint32_t addB)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i inv16 = _mm256_set1_epi16(int16_t(inv));
    // Lanes from the lowest up are blue, green, red and alpha, the last with 0 to add. Each addend
    // must fit 16 bits, or it would spill into the next lane.
    const __m256i add16 = _mm256_set1_epi64x(int64_t(uint64_t(addR) << 32 | uint64_t(addG) << 16 | addB));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        const __m256i v = _mm256_loadu_si256(out);
        // Stops instead of skipping, because the return value can describe only an unbroken run
        // from the start of the row.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, alphaMask), alphaMask)) != -1)
            break;
        // Every product and sum stays below 65536 in its 16-bit lane.
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), inv16), add16), 8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), inv16), add16), 8);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask));
    }
    return i;
}

// Eight indices that lie within seven past the first (as an enlargement's
// do) take one load of the eight pixels from the first and a
// shuffle; others are read one by one.
ZELK_AVX2 int GatherAvx2(uint32_t* out, const uint32_t* row, int width, const int* index,
                         int n)
{
    const __m256i seven = _mm256_set1_epi32(7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const int first = index[i];
        // Offsets from the first index. One that lies before the first wraps to a huge unsigned
        // number and so fails the range test below, as happens in a mirrored row.
        const __m256i at = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i)),
                                            _mm256_set1_epi32(first));
        // The first test keeps the eight-pixel load inside the row, even when the indices
        // themselves would fit. The second holds only if every offset is at most 7.
        if (first + 8 > width ||
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(at, seven), seven)) != -1) {
            for (int k = i; k < i + 8; ++k)
                out[k] = row[index[k]];
            continue;
        }
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
        // Indices 10, 10, 11, 11, 12, 12, 13, 13 give offsets 0, 0, 1, 1, 2, 2, 3, 3, which pick
        // their pixels out of the one load.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(pixels, at));
    }
    return i;
}

#endif

} // namespace

// Rows of sixteen or more go wholly to the 512-bit form where it exists. Otherwise the surface row
// routine blends what the 256-bit form left, which is the whole row without AVX2.
void OverNativeSkip(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (n >= 16 && plat::CpuHasAvx512BW())
        return void(OverNativeSkipAvx512(d, s, n));
    if (plat::CpuHasAvx2())
        i = OverNativeSkipAvx2(d, s, n);
#endif
    SurfaceRows::OverNativeSkipRow(d + i, n - i, s + i);
}

// The 128-bit form is the widest here, so no processor check is made. The loop takes the last
// pixels, up to seven of them with SSE2.
void OverNativeSkip565(uint16_t* d, const uint32_t* s, int n)
{
    int i = OverNativeSkip565Sse2(d, s, n);
    for (; i < n; ++i)
        d[i] = Over565(d[i], s[i]);
}

void AddColors(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (n >= 16 && plat::CpuHasAvx512BW())
        return void(AddColorsAvx512(d, s, n));
    if (plat::CpuHasAvx2())
        i = AddColorsAvx2(d, s, n);
#endif
    // The helper counts from the pointers it is given, so its result is added to i, not assigned.
    i += AddColorsSse2(d + i, s + i, n - i);
    for (; i < n; ++i)
        d[i] = AddSaturated(d[i], s[i]);
}

// The width matters only to the vector form, which may load pixels the indices do not name. The
// scalar loop relies on the caller's indices being inside the row.
void Gather(uint32_t* out, const uint32_t* row, int width, const int* index, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (plat::CpuHasAvx2())
        i = GatherAvx2(out, row, width, index, n);
#endif
    (void)width;
    for (; i < n; ++i)
        out[i] = row[index[i]];
}

// Each stage starts where the last one stopped. The scalar call may receive a count of 0, for
// which it does nothing.
void OverSeparate(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (plat::CpuHasAvx2())
        i = OverSeparateAvx2(d, s, n);
#endif
    i += OverSeparateSse2(d + i, s + i, n - i);
    OverSeparateEach(d + i, s + i, n - i);
}

int FillOverOpaque(uint32_t* d, int n, uint32_t inv, uint32_t addR, uint32_t addG, uint32_t addB)
{
#if ZELK_WIDE_ROWS_X86
    if (plat::CpuHasAvx2())
        return FillOverOpaqueAvx2(d, n, inv, addR, addG, addB);
#endif
    (void)d, (void)n, (void)inv, (void)addR, (void)addG, (void)addB;
    // Zero tells the caller that the whole row is still to be filled.
    return 0;
}

void AddNativeSkip(uint32_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (n >= 16 && plat::CpuHasAvx512BW())
        return void(AddNativeSkipAvx512(d, s, n));
    if (plat::CpuHasAvx2())
        i = AddNativeSkipAvx2(d, s, n);
#endif
    i += AddNativeSkipSse2(d + i, s + i, n - i);
    // The test matters as much as the add: a word without colour must leave the pixel's top byte
    // alone, so such pixels are not written.
    for (; i < n; ++i)
        if (s[i] & 0xFFFFFF)
            d[i] = SurfaceRows::AddNative(d[i], s[i]);
}

// After the 256-bit rounds fewer than sixteen pixels remain, so the 128-bit form runs at most once
// and the loop ends the row. Without AVX2 the 128-bit form starts from the first pixel.
void AddNative565(uint16_t* d, const uint32_t* s, int n)
{
    int i = 0;
#if ZELK_WIDE_ROWS_X86
    if (plat::CpuHasAvx2())
        i = AddNative565Avx2(d, s, n);
#endif
    i += AddNative565Sse2(d + i, s + i, n - i);
    for (; i < n; ++i)
        d[i] = Add565(d[i], s[i]);
}

} // namespace BlendRow
} // namespace Zelk
