// The translucent fills of surface rows (declared in WideRows.h), onto the
// 8-8-8 and the 5-6-5 layouts. Each has a 512-bit form that ends a row in a
// masked round, a 256-bit and a 128-bit form, chosen at run time through the
// one processor check, and a scalar tail; every form writes the bytes of the
// scalar definition.
//
// On 5-6-5 the surface fill keeps ((channel field x inv + field mask) >> 8)
// of each field. With the field's value c at its place, that is
// (c x inv + 31) >> 8 for red and blue and (c x inv + 63) >> 8 for green
// (c x inv + 63 <= 16191), so each channel fits a 16-bit lane as it is.
#include "framework/graphics/SurfaceRows.h"
#include "framework/graphics/WideRows.h"
#include "platform/cpu/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/cpu/WideIntrinsics.h"
#if defined(__x86_64__) || defined(__i386__)
#define ZELK_WIDE_FILL_X86 1
#endif

namespace Zelk {
namespace BlendRow {

namespace {

// ---- the scalar definition on 5-6-5 ----

inline uint16_t Fill565(uint16_t d, uint16_t s, uint32_t inv)
{
    const uint32_t red = ((uint32_t(d >> 11) * inv + 31) >> 8) << 11;
    const uint32_t green = (((uint32_t(d >> 5) & 63) * inv + 63) >> 8) << 5;
    const uint32_t blue = ((uint32_t(d) & 31) * inv + 31) >> 8;
    return uint16_t(s + red + green + blue);
}

// ---- 128-bit forms ----

#if defined(__SSE2__)
int Fill565Sse2(uint16_t* d, int n, uint16_t s, uint32_t inv)
{
    const __m128i inv16 = _mm_set1_epi16(int16_t(inv));
    const __m128i add = _mm_set1_epi16(int16_t(s));
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        const __m128i v = _mm_loadu_si128(out);
        const __m128i r = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), inv16), five), 8), 11);
        const __m128i g = _mm_slli_epi16(
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), six), inv16), six), 8), 5);
        const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, five), inv16), five), 8);
        _mm_storeu_si128(out, _mm_add_epi16(_mm_or_si128(_mm_or_si128(r, g), b), add));
    }
    return i;
}

int Fill888Sse2(uint32_t* d, int n, uint32_t s, uint32_t inv)
{
    const int i = n & ~3;
    SurfaceRows::FillOverRow(d, i, s, inv);
    return i;
}
#else
int Fill565Sse2(uint16_t*, int, uint16_t, uint32_t) { return 0; }
int Fill888Sse2(uint32_t*, int, uint32_t, uint32_t) { return 0; }
#endif

#if ZELK_WIDE_FILL_X86
// ---- 256-bit forms ----

ZELK_AVX2 inline __m256i Fill565x16(__m256i v, __m256i inv16, __m256i add)
{
    const __m256i five = _mm256_set1_epi16(31), six = _mm256_set1_epi16(63);
    const __m256i r = _mm256_slli_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(v, 11), inv16), five), 8), 11);
    const __m256i g = _mm256_slli_epi16(
        _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 5), six), inv16), six), 8),
        5);
    const __m256i b =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(v, five), inv16), five), 8);
    return _mm256_add_epi16(_mm256_or_si256(_mm256_or_si256(r, g), b), add);
}

ZELK_AVX2 int Fill565Avx2(uint16_t* d, int n, uint16_t s, uint32_t inv)
{
    const __m256i inv16 = _mm256_set1_epi16(int16_t(inv));
    const __m256i add = _mm256_set1_epi16(int16_t(s));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(out, Fill565x16(_mm256_loadu_si256(out), inv16, add));
    }
    return i;
}

// s plus each channel of the pixel times inv / 256, the alpha byte 0 (the
// alpha lane's product is cleared before the pack).
ZELK_AVX2 inline __m256i Fill888x8(__m256i v, __m256i inv16, __m256i add)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), inv16), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), inv16), 8);
    return _mm256_add_epi8(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colourMask), add);
}

ZELK_AVX2 int Fill888Avx2(uint32_t* d, int n, uint32_t s, uint32_t inv)
{
    const __m256i inv16 = _mm256_set1_epi16(int16_t(inv));
    const __m256i add = _mm256_set1_epi32(int32_t(s));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(out, Fill888x8(_mm256_loadu_si256(out), inv16, add));
    }
    return i;
}

// ---- 512-bit forms: the last pixels of a row in a masked round ----

ZELK_AVX512 int Fill565Avx512(uint16_t* d, int n, uint16_t s, uint32_t inv)
{
    const __m512i inv16 = _mm512_set1_epi16(int16_t(inv));
    const __m512i add = _mm512_set1_epi16(int16_t(s));
    const __m512i five = _mm512_set1_epi16(31), six = _mm512_set1_epi16(63);
    for (int i = 0; i < n; i += 32) {
        const int left = n - i;
        const __mmask32 inside = RowMask32(left);
        const __m512i v = _mm512_maskz_loadu_epi16(inside, d + i);
        const __m512i r = _mm512_slli_epi16(
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(v, 11), inv16), five), 8), 11);
        const __m512i g = _mm512_slli_epi16(
            _mm512_srli_epi16(
                _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(v, 5), six), inv16), six), 8),
            5);
        const __m512i b =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(v, five), inv16), five), 8);
        _mm512_mask_storeu_epi16(d + i, inside,
                                 _mm512_add_epi16(_mm512_or_si512(_mm512_or_si512(r, g), b), add));
    }
    return n;
}

ZELK_AVX512 int Fill888Avx512(uint32_t* d, int n, uint32_t s, uint32_t inv)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i colourMask = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i inv16 = _mm512_set1_epi16(int16_t(inv));
    const __m512i add = _mm512_set1_epi32(int32_t(s));
    for (int i = 0; i < n; i += 16) {
        const int left = n - i;
        const __mmask16 inside = RowMask16(left);
        const __m512i v = _mm512_maskz_loadu_epi32(inside, d + i);
        const __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(v, zero), inv16), 8);
        const __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(v, zero), inv16), 8);
        _mm512_mask_storeu_epi32(d + i, inside,
                                 _mm512_add_epi8(_mm512_and_si512(_mm512_packus_epi16(lo, hi), colourMask), add));
    }
    return n;
}

#endif

} // namespace

void FillOver565(uint16_t* d, int n, uint16_t s, uint32_t inv)
{
    int i = 0;
#if ZELK_WIDE_FILL_X86
    if (n >= 32 && plat::CpuHasAvx512BW())
        return void(Fill565Avx512(d, n, s, inv));
    if (plat::CpuHasAvx2())
        i = Fill565Avx2(d, n, s, inv);
#endif
    i += Fill565Sse2(d + i, n - i, s, inv);
    for (; i < n; ++i)
        d[i] = Fill565(d[i], s, inv);
}

void FillOver888(uint32_t* d, int n, uint32_t s, uint32_t inv)
{
    int i = 0;
#if ZELK_WIDE_FILL_X86
    if (n >= 16 && plat::CpuHasAvx512BW())
        return void(Fill888Avx512(d, n, s, inv));
    if (plat::CpuHasAvx2())
        i = Fill888Avx2(d, n, s, inv);
#endif
    i += Fill888Sse2(d + i, n - i, s, inv);
    for (; i < n; ++i)
        d[i] = SurfaceRows::FillOver(d[i], s, inv);
}

} // namespace BlendRow
} // namespace Zelk
