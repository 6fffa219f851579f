#include "engine/render/simd_rows.h"

#include <emmintrin.h>

#include <atomic>
#include <cstring>

namespace vl {
namespace {

std::atomic<int> g_forcedLevel{-1};

}  // namespace

SimdLevel DetectSimdLevel() {
  static const SimdLevel detected = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
  }();
  return detected;
}

SimdLevel ActiveSimdLevel() {
  const int forced = g_forcedLevel.load(std::memory_order_relaxed);
  const SimdLevel best = DetectSimdLevel();
  if (forced < 0 || forced > static_cast<int>(best)) return best;
  return static_cast<SimdLevel>(forced);
}

void ForceSimdLevel(SimdLevel level) {
  g_forcedLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}
void ClearForcedSimdLevel() { g_forcedLevel.store(-1, std::memory_order_relaxed); }

void CopyRow4To4Scalar(const uint8_t* src, uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4, dst += 4) {
    if (src[3] == 0) continue;
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = 255;
  }
}

void CopyRow4To4Sse2(const uint8_t* src, uint8_t* dst, int n) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    // Lanes whose alpha is 0 keep the destination.
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero);
    const __m128i opaque = _mm_or_si128(s, alphaMask);
    const __m128i out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), out);
  }
  CopyRow4To4Scalar(src + i * 4, dst + i * 4, n - i);
}

void CopyRow3To4Scalar(const uint8_t* src, uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3, dst += 4) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = 255;
  }
}

void CopyRow4To4(const uint8_t* src, uint8_t* dst, int n) {
  switch (ActiveSimdLevel()) {
    case SimdLevel::Avx2: CopyRow4To4Avx2(src, dst, n); break;
    case SimdLevel::Sse2: CopyRow4To4Sse2(src, dst, n); break;
    default: CopyRow4To4Scalar(src, dst, n); break;
  }
}

void CopyRow3To4(const uint8_t* src, uint8_t* dst, int n) {
  if (ActiveSimdLevel() == SimdLevel::Avx2)
    CopyRow3To4Avx2(src, dst, n);
  else
    CopyRow3To4Scalar(src, dst, n);
}

}  // namespace vl
