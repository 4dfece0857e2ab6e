#pragma once
// The x86 vector intrinsics for the kernels built with their own target
// attributes (AVX2, AVX-512). GCC 12 takes the deliberately undefined operand
// of the 512-bit shifts (_mm512_undefined_epi32) for an uninitialised
// variable where they are inlined into a loop; the warning concerns the
// header, so it is switched off while the header is read.
#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// What a kernel of the wider forms is built for: its processor level is
// asked at run time before it is called.
#define ZELK_AVX2 __attribute__((target("avx2")))
#define ZELK_AVX512 __attribute__((target("avx512f,avx512bw")))

// The lanes of a masked round of 16 or 32 lanes that lie inside a row with
// `left` elements still to do: the last round of a row ends in such a mask.
inline __mmask16 RowMask16(int left) { return left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1); }
inline __mmask32 RowMask32(int left) { return left >= 32 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << left) - 1); }
#endif
