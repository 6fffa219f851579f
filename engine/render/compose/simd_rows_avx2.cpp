// AVX2 row kernels. This file is compiled with -mavx2 and only ever called
// after the processor has been checked for AVX2.
#include <immintrin.h>

#include "engine/render/compose/simd_rows.h"
#include "engine/render/compose/simd_rows_kernels.h"

namespace vl {

void CopyRow4To4Avx2(const uint8_t* src, uint8_t* dst, int n) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
    const __m256i out = _mm256_blendv_epi8(_mm256_or_si256(s, alphaMask), d, clear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), out);
  }
  CopyRow4To4Scalar(src + i * 4, dst + i * 4, n - i);
}

void CopyRow3To4Avx2(const uint8_t* src, uint8_t* dst, int n) {
  // Four 3-byte pixels per 128-bit lane, spread to 4 bytes each.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  // Each step reads 16 bytes at src + 12 (the last 4 unused), so stop while
  // the read stays inside the row.
  for (; i + 8 <= n && (i + 8) * 3 + 4 <= n * 3; i += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3 + 12));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    const __m256i out = _mm256_or_si256(_mm256_shuffle_epi8(both, spread), alpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), out);
  }
  CopyRow3To4Scalar(src + i * 3, dst + i * 4, n - i);
}

void BlendBytesAvx2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out) {
  const __m256i w0 = _mm256_set1_epi16(static_cast<short>(255 - fy));
  const __m256i w1 = _mm256_set1_epi16(static_cast<short>(fy));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i)));
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, w0), _mm256_mullo_epi16(b, w1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), sum);
  }
  BlendBytesScalar(row + i, next + i, n - i, fy, out + i);
}

// Two 3-byte pixels from an 8-byte read in each 128-bit lane, spread to
// four 16-bit lanes each, the fourth 0.
inline __m256i FourPixels3(const uint8_t* p) {
  const __m256i spread = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 3, -1, 4, -1, 5, -1, -1, -1,
                                          0, -1, 1, -1, 2, -1, -1, -1, 3, -1, 4, -1, 5, -1, -1, -1);
  const __m256i both = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 6)), 1);
  return _mm256_shuffle_epi8(both, spread);
}

void BlendPixels3To4Avx2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out) {
  const __m256i w0 = _mm256_set1_epi16(static_cast<short>(255 - fy));
  const __m256i w1 = _mm256_set1_epi16(static_cast<short>(fy));
  int i = 0;
  // Each step reads 8 bytes at pixel i + 2, two past its four pixels: stop
  // while that stays inside the row.
  for (; (i + 4) * 3 + 2 <= n * 3; i += 4) {
    const __m256i a = FourPixels3(row + i * 3);
    const __m256i b = FourPixels3(next + i * 3);
    // As in BlendBytes: each sum is at most 65,025, so the wrapped products add up exactly.
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, w0), _mm256_mullo_epi16(b, w1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), sum);
  }
  BlendPixels3To4Scalar(row + i * 3, next + i * 3, n - i, fy, out + i * 4);
}

namespace {

// Exact x / 65,025 for 0 <= x < 2^24, as the SSE2 kernel computes it: a
// float estimate corrected by the remainder, which floats hold exactly here.
inline __m256i Divide65025(__m256i x) {
  const __m256 full = _mm256_set1_ps(65025.0f);
  const __m256 xf = _mm256_cvtepi32_ps(x);
  __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(xf, _mm256_set1_ps(1.0f / 65025.0f)));
  const __m256 rest = _mm256_sub_ps(xf, _mm256_mul_ps(_mm256_cvtepi32_ps(q), full));
  q = _mm256_sub_epi32(q, _mm256_castps_si256(_mm256_cmp_ps(rest, full, _CMP_GE_OQ)));
  return _mm256_add_epi32(q, _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_setzero_ps(), _CMP_LT_OQ)));
}

// The two vertically blended columns of one pixel as (first, second) word
// pairs per channel.
inline __m128i ColumnPairs(const uint16_t* vertical, int c0, int c1) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertical + c0 * 4)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertical + c1 * 4)));
}

}  // namespace

// Four pixels a step, two per register: `even` holds pixels 0 | 2 and `odd`
// 1 | 3 (one per 128-bit lane), so that packing their sums gives 0, 1 | 2, 3,
// the order of the destination's words. Steps with a pixel the caller draws
// itself, and the tail, go to the SSE2 kernel, whose arithmetic this is.
void BlendRowHorizontallyAvx2(const HorizontalRow& h) {
  const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i bias = _mm256_set1_epi32(32768 * 255);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi32(255);
  const __m256i evenLanes = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
  const __m256i oddLanes = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  const bool plain = h.u >= 99;
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(100 - h.u));
  const __m256i use = _mm256_set1_epi16(static_cast<short>(h.u));
  const __m256i hundredth = _mm256_set1_epi16(5243);  // x / 100 == (x * 5243) >> 19 up to 25,500
  const uint16_t* vertical = h.vertical;
  const int32_t* column = h.column;
  const int32_t* nextColumn = h.nextColumn;
  const uint8_t* opaque = h.opaque;
  const int lo = h.columnLo, count = h.count;
  const bool divide = h.divide65025;
  auto bySse2 = [&](int from, int n) {
    HorizontalRow part = h;
    part.column += from;
    part.nextColumn += from;
    part.fraction += from;
    part.count = n;
    part.dst = h.dst + 4 * from;
    BlendRowHorizontallySse2(part);
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    int c0[4], c1[4];
    bool drawn = true;
    for (int k = 0; k < 4; ++k) {
      c0[k] = column[i + k] - lo;
      c1[k] = nextColumn[i + k] - lo;
      if (opaque != nullptr) drawn &= (opaque[c0[k]] & opaque[c1[k]]) != 0;
    }
    if (!drawn) {
      bySse2(i, 4);
      continue;
    }
    const __m256i even = _mm256_xor_si256(
        _mm256_inserti128_si256(_mm256_castsi128_si256(ColumnPairs(vertical, c0[0], c1[0])),
                                ColumnPairs(vertical, c0[2], c1[2]), 1),
        flip);
    const __m256i odd = _mm256_xor_si256(
        _mm256_inserti128_si256(_mm256_castsi128_si256(ColumnPairs(vertical, c0[1], c1[1])),
                                ColumnPairs(vertical, c0[3], c1[3]), 1),
        flip);
    // Each pixel's weights (255 - fx, fx) as one word pair, spread over its lane.
    const __m128i fx = _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(h.fraction + i)));
    const __m256i weights = _mm256_castsi128_si256(_mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(full, fx)));
    const __m256i evenSum = _mm256_add_epi32(
        _mm256_madd_epi16(even, _mm256_permutevar8x32_epi32(weights, evenLanes)), bias);
    const __m256i oddSum = _mm256_add_epi32(
        _mm256_madd_epi16(odd, _mm256_permutevar8x32_epi32(weights, oddLanes)), bias);
    __m256i words = divide ? _mm256_packs_epi32(Divide65025(evenSum), Divide65025(oddSum))
                           : _mm256_packs_epi32(_mm256_srli_epi32(evenSum, 16),
                                                _mm256_srli_epi32(oddSum, 16));
    uint8_t* d = h.dst + 4 * i;
    if (!plain) {
      const __m256i before = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
      const __m256i mixed =
          _mm256_add_epi16(_mm256_mullo_epi16(before, keep), _mm256_mullo_epi16(words, use));
      words = _mm256_srli_epi16(_mm256_mulhi_epu16(mixed, hundredth), 3);
    }
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m128i out = _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(out, alpha));
  }
  if (i < count) bySse2(i, count - i);
}

}  // namespace vl
