#pragma once
// The row kernels of the 3D stand-in's shading: bilinear samples, the rows of
// a stretch and a row of texels combined with one diffuse colour. The wider
// forms are chosen at run time on processors that have them; every form gives
// the bytes of the scalar one.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

// The widest row kernels a rasteriser uses: chosen once, from the processor
// and the settings' demand for the scalar forms.
enum class RowLevel { Scalar, Sse2, Avx2, Avx512 };

// The two halves of a bilinear blend, weights out of 256.
inline uint32_t Lerp(uint32_t c0, uint32_t c1, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((c0 & 0x00FF00FF) * g + (c1 & 0x00FF00FF) * f) >> 8) & 0x00FF00FF;
    const uint32_t ag = ((((c0 >> 8) & 0x00FF00FF) * g + ((c1 >> 8) & 0x00FF00FF) * f)) & 0xFF00FF00;
    return rb | ag;
}

// Bilinear blend of the 2 x 2 texels at r0[0], r0[1] (one row) and r1[0],
// r1[1] (the next): vertically by fv, then horizontally by fu (out of 256).
inline uint32_t Bilinear(const uint32_t* r0, const uint32_t* r1, uint32_t fu, uint32_t fv)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
    // Every product and sum stays below 65536 in its 16-bit lane.
    const __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(int16_t(256 - fv))),
                                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(int16_t(fv)))),
                                          8);
    const __m128i weights = _mm_set_epi16(int16_t(fu), int16_t(fu), int16_t(fu), int16_t(fu), int16_t(256 - fu),
                                          int16_t(256 - fu), int16_t(256 - fu), int16_t(256 - fu));
    const __m128i weighted = _mm_mullo_epi16(column, weights);
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    return Lerp(Lerp(r0[0], r1[0], fv), Lerp(r0[1], r1[1], fv), fu);
#endif
}

// Lerp of two whole rows by one weight: the columns of a stretch row.
void LerpRows(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t f, RowLevel level);

// A stretch row from the texture row's columns blended vertically: pixel i
// at u + i x du (16.16 texels) takes Lerp of the two columns around it, for
// as long as both lie inside the row, four pixels at a time. Returns how many
// pixels it made; the caller makes the rest as Lerp and the sampling do.
int LerpColumns(uint32_t* out, const uint32_t* columns, int n, int64_t u, int64_t du, uint64_t w);

// A row of texels at src combined with one diffuse colour into px (src may
// be px), channel by channel: Mul255(texel, factor) where the channel
// follows the texel (factor 255 gives the texel itself, the diffuse channel
// modulates it), and the bits of `fixedMask` from `fixed` (channels that do
// not depend on the texel). `factors` holds the four factors of a pixel in
// 16-bit lanes, blue first. Returns how many pixels were done; the caller
// finishes the row.
int CombineFlatRow(const uint32_t* src, uint32_t* px, int n, const uint16_t* factors, uint32_t fixedMask,
                   uint32_t fixed, RowLevel level);

} // namespace plat
