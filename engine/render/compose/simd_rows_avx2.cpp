// AVX2 row kernels. This file is compiled with -mavx2 and only ever called
// after the processor has been checked for AVX2.
#include <immintrin.h>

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

}  // namespace vl
