/*
 * Makes rows of 32-bit pixels with integer arithmetic: a blend of two rows by one weight, a blend
 * of neighbouring columns along one row, and a product of a row with four channel factors. Each
 * public function starts with a wide vector form where it is allowed and lets narrower code go on
 * from the pixel where that stopped. LerpRows finishes the row itself, whereas LerpColumns and
 * CombineFlatRow return how many pixels they made and leave the rest to the caller. The vector
 * forms of an operation use the same rounding, so the width chosen does not change the pixels.
 */
#include "platform/d3d/ShadeRows.h"
#include "platform/cpu/CpuFeatures.h"

// The 256-bit forms are chosen at run time and built with their own target
// attributes, so they need the x86 headers but no AVX from the compiler's
// settings.
#include "platform/cpu/WideIntrinsics.h"

namespace plat {

namespace {

#if defined(__x86_64__)
// Eight pixels at a time: where the first and the last pixel of a group take
// columns inside the row, so do those between (u moves one way); their
// positions then fit 32-bit lanes (rows are narrower than 32768 texels).
ZELK_AVX2 int LerpColumnsAvx2(uint32_t* out, const uint32_t* columns, int n, int64_t u,
                              int64_t du, uint64_t w)
{
    // A step of up to 0x10000000 times 7 is 0x70000000, which still fits a signed 32-bit lane.
    // Returning 0 leaves the row to the four-pixel loop, which works out positions in 64 bits.
    if (w >= 32768 || du > 0x10000000 || du < -0x10000000)
        return 0;
    const __m256i zero = _mm256_setzero_si256(), k256 = _mm256_set1_epi16(256);
    const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(du)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // Positions are 16.16 fixed point, and taking off half a texel puts weight 0 at a texel's
        // centre: u 0x28000 (2.5) becomes 0x20000, column 2 with no share of column 3.
        const int64_t first = u + du * i - 0x8000, last = first + du * 7;
        // Cast to unsigned, a negative column becomes huge, so one comparison covers both ends.
        // The limit is w - 1 because the column after is read too.
        if (uint64_t(first >> 16) >= w - 1 || uint64_t(last >> 16) >= w - 1)
            break;
        const __m256i su = _mm256_add_epi32(_mm256_set1_epi32(int32_t(first)), steps);
        const __m256i at = _mm256_srai_epi32(su, 16);
        // Rounds the 16-bit fraction to a weight of 0 to 256: 0x8000 gives 128, and 0xFFFF gives
        // 256, all of the right-hand column.
        const __m256i f = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(su, _mm256_set1_epi32(0xFFFF)),
                                                             _mm256_set1_epi32(0x80)),
                                            8);
        const __m256i c0 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(columns), at, 4);
        const __m256i c1 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(columns + 1), at, 4);
        // Each pixel's weight in the four 16-bit lanes of its channels.
        const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        // Unpacking works within each 128-bit half, so the low part holds pixels 0, 1, 4, 5 and
        // the high part 2, 3, 6, 7. The weights are spread the same way as the colours, and the
        // final pack restores the order.
        const __m256i fLo = _mm256_unpacklo_epi32(f2, f2), fHi = _mm256_unpackhi_epi32(f2, f2);
        // A channel going from 100 to 200 with weight 64 gives (100 x 192 + 200 x 64) >> 8 = 125.
        // The sum is at most 255 x 256 = 65280, above the signed range, so the shift must be the
        // logical one.
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(c0, zero), _mm256_sub_epi16(k256, fLo)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(c1, zero), fLo)),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(c0, zero), _mm256_sub_epi16(k256, fHi)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(c1, zero), fHi)),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

#if defined(__x86_64__)
// Lerp of two whole rows by one weight f, eight pixels at a time: per
// 16-bit lane (c0 x (256 - f) + c1 x f) >> 8, whose sum stays below 65536.
// Returns how many pixels it made.
ZELK_AVX2 int LerpRowsAvx2(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n,
                           uint32_t f)
{
    const __m256i zero = _mm256_setzero_si256();
    // f must lie in 0 to 256, so that the two weights add up to 256 and neither is negative.
    const __m256i wf = _mm256_set1_epi16(int16_t(f)), wg = _mm256_set1_epi16(int16_t(256 - f));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + i));
        const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + i));
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(c0, zero), wg),
                                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(c1, zero), wf)),
                                             8);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(c0, zero), wg),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(c1, zero), wf)),
                                             8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

} // namespace

void LerpRows(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t f, RowLevel level)
{
    int i = 0;
#if defined(__x86_64__)
    if (level >= RowLevel::Avx2)
        i = LerpRowsAvx2(out, r0, r1, n, f);
#endif
    // Makes the up to seven pixels left by the wide form, or the whole row when that form did not
    // run.
    for (; i < n; ++i)
        out[i] = Lerp(r0[i], r1[i], f);
}

// Pixel i is sampled at u + du x i. Work stops at the first group with a pixel whose two columns
// are not both inside the row, so the caller must handle everything from the returned index on,
// edges included.
int LerpColumns(uint32_t* out, const uint32_t* columns, int n, int64_t u, int64_t du, uint64_t w)
{
    int i = 0;
#if defined(__x86_64__)
    if (plat::CpuHasAvx2())
        i = LerpColumnsAvx2(out, columns, n, u, du, w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    // Goes on from the wide form's stop, and can still make the first half of a group of eight
    // whose second half leaves the row.
    for (; i + 4 <= n; i += 4) {
        uint32_t at[4], f[4];
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
            const int64_t su = u + du * (i + k) - 0x8000, iu = su >> 16;
            inside = inside && uint64_t(iu) < w - 1;
            // Stored even for a column outside the row, but used as an index only after the whole
            // group has passed the inside test.
            at[k] = uint32_t(iu);
            f[k] = uint32_t(((su & 0xFFFF) + 0x80) >> 8);
        }
        if (!inside)
            break;
        const __m128i c0 = _mm_set_epi32(int(columns[at[3]]), int(columns[at[2]]), int(columns[at[1]]), int(columns[at[0]]));
        const __m128i c1 =
            _mm_set_epi32(int(columns[at[3] + 1]), int(columns[at[2] + 1]), int(columns[at[1] + 1]), int(columns[at[0] + 1]));
        // Per 16-bit lane (c0 x (256 - f) + c1 x f) >> 8, as Lerp's packed sums.
        const __m128i fLo = _mm_set_epi16(short(f[1]), short(f[1]), short(f[1]), short(f[1]), short(f[0]), short(f[0]),
                                          short(f[0]), short(f[0]));
        const __m128i fHi = _mm_set_epi16(short(f[3]), short(f[3]), short(f[3]), short(f[3]), short(f[2]), short(f[2]),
                                          short(f[2]), short(f[2]));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c0, zero), _mm_sub_epi16(k256, fLo)),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(c1, zero), fLo)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c0, zero), _mm_sub_epi16(k256, fHi)),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(c1, zero), fHi)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    return i;
}

#if defined(__x86_64__)
namespace {

// Mul255 in each 16-bit lane: t x f + 128 stays below 65536, and so does its
// sum with its own top byte.
ZELK_AVX2 inline __m256i Mul255x16(__m256i t16, __m256i f, __m256i round)
{
    // Divides by 255 with rounding and no division: 200 x 128 + 128 = 25728, plus its top byte 100
    // is 25828, and the shift gives 100. With 255 x 255 the result is 255 again, so a full factor
    // changes nothing. Factors must not exceed 255, or the lane overflows.
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(t16, f), round);
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

ZELK_AVX2 int CombineFlatRowAvx2(const uint32_t* src, uint32_t* px, int n,
                                 const uint16_t* factors, uint32_t fixedMask, uint32_t fixed)
{
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(128);
    // The four factors repeat for every pixel, factors[0] on the lowest byte (blue) and factors[3]
    // on the highest (alpha).
    const __m256i f = _mm256_set_epi16(int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]),
                                       int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]),
                                       int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]),
                                       int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]));
    // Bits in fixedMask come from fixed and the others from the product. With both 0xFF000000
    // every pixel comes out opaque, whatever its source alpha.
    const __m256i keep = _mm256_set1_epi32(int32_t(~fixedMask)), put = _mm256_set1_epi32(int32_t(fixed & fixedMask));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // Each group is loaded whole before its result is stored, so src and px may be the same
        // row.
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i m = _mm256_packus_epi16(Mul255x16(_mm256_unpacklo_epi8(t, zero), f, round),
                                              Mul255x16(_mm256_unpackhi_epi8(t, zero), f, round));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i), _mm256_or_si256(_mm256_and_si256(m, keep), put));
    }
    return i;
}

ZELK_AVX512 inline __m512i Mul255x32(__m512i t16, __m512i f, __m512i round)
{
    const __m512i x = _mm512_add_epi16(_mm512_mullo_epi16(t16, f), round);
    return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
}

// Sixteen pixels a round, the last round of the row masked.
ZELK_AVX512 int CombineFlatRowAvx512(const uint32_t* src, uint32_t* px, int n, const uint16_t* factors,
                                     uint32_t fixedMask, uint32_t fixed)
{
    const __m512i zero = _mm512_setzero_si512(), round = _mm512_set1_epi16(128);
    const __m512i f = _mm512_set1_epi64(int64_t(uint64_t(factors[3]) << 48 | uint64_t(factors[2]) << 32 |
                                                uint64_t(factors[1]) << 16 | uint64_t(factors[0])));
    const __m512i keep = _mm512_set1_epi32(int32_t(~fixedMask)), put = _mm512_set1_epi32(int32_t(fixed & fixedMask));
    for (int i = 0; i < n; i += 16) {
        const __mmask16 lanes = RowMask16(n - i);
        // Lanes outside the mask load as zero and are not stored: a row of 20 takes a full round
        // and one of 4 pixels, touching nothing beyond its end.
        const __m512i t = _mm512_maskz_loadu_epi32(lanes, src + i);
        const __m512i m = _mm512_packus_epi16(Mul255x32(_mm512_unpacklo_epi8(t, zero), f, round),
                                              Mul255x32(_mm512_unpackhi_epi8(t, zero), f, round));
        _mm512_mask_storeu_epi32(px + i, lanes, _mm512_or_si512(_mm512_and_si512(m, keep), put));
    }
    return n;
}

} // namespace
#endif

int CombineFlatRow(const uint32_t* src, uint32_t* px, int n, const uint16_t* factors, uint32_t fixedMask,
                   uint32_t fixed, RowLevel level)
{
    int i = 0;
#if defined(__x86_64__)
    // The masked form completes the row, so nothing is left for the loops below.
    if (level >= RowLevel::Avx512)
        return CombineFlatRowAvx512(src, px, n, factors, fixedMask, fixed);
    // For 15 pixels this makes 8, the four-pixel loop 4 more, and the function returns 12, leaving
    // 3 to the caller.
    if (level >= RowLevel::Avx2)
        i = CombineFlatRowAvx2(src, px, n, factors, fixedMask, fixed);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const __m128i f = _mm_set_epi16(int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]),
                                    int16_t(factors[3]), int16_t(factors[2]), int16_t(factors[1]), int16_t(factors[0]));
    const __m128i keep = _mm_set1_epi32(int32_t(~fixedMask)), put = _mm_set1_epi32(int32_t(fixed & fixedMask));
    // The same rounded division by 255 as Mul255x16, in 128-bit registers.
    auto mul = [&](__m128i t16) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(t16, f), round);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i m = _mm_packus_epi16(mul(_mm_unpacklo_epi8(t, zero)), mul(_mm_unpackhi_epi8(t, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_or_si128(_mm_and_si128(m, keep), put));
    }
#endif
    return i;
}

} // namespace plat
