#include "engine/render/compose/simd_rows.h"

#include <emmintrin.h>

#include <atomic>
#include <cstring>

#include "engine/render/compose/simd_rows_kernels.h"
#include "engine/render/compose/compose_context.h"

namespace vl {
namespace {

// One table per level, indexed by the level. They are constants, so a
// pointer to one can be handed between threads with relaxed order.
constexpr RowKernels kKernels[] = {
    // The drawer never calls the horizontal kernel at Scalar; SSE2 is the
    // x86-64 baseline, so the entry is safe all the same.
    {SimdLevel::Scalar, CopyRow4To4Scalar, CopyRow3To4Scalar, BlendBytesScalar,
     BlendPixels3To4Scalar, BlendRowHorizontallySse2},
    {SimdLevel::Sse2, CopyRow4To4Sse2, CopyRow3To4Scalar, BlendBytesSse2, BlendPixels3To4Scalar,
     BlendRowHorizontallySse2},
    {SimdLevel::Avx2, CopyRow4To4Avx2, CopyRow3To4Avx2, BlendBytesAvx2, BlendPixels3To4Avx2,
     BlendRowHorizontallyAvx2},
};

std::atomic<const RowKernels*>& Active() { return ComposeCtx().activeRowKernels; }

const RowKernels* DetectedKernels() { return &kKernels[static_cast<int>(DetectSimdLevel())]; }

}  // namespace

SimdLevel DetectSimdLevel() {
  static const SimdLevel detected = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
  }();
  return detected;
}

const RowKernels& RowKernelsFor(SimdLevel level) { return kKernels[static_cast<int>(level)]; }

const RowKernels& ActiveRowKernels() {
  const RowKernels* active = Active().load(std::memory_order_relaxed);
  if (active != nullptr) return *active;
  // First use: the detected table, unless a level was forced meanwhile.
  const RowKernels* detected = DetectedKernels();
  if (Active().compare_exchange_strong(active, detected, std::memory_order_relaxed))
    return *detected;
  return *active;
}

SimdLevel ActiveSimdLevel() { return ActiveRowKernels().level; }

void ForceSimdLevel(SimdLevel level) {
  const SimdLevel usable = level < DetectSimdLevel() ? level : DetectSimdLevel();
  Active().store(&RowKernelsFor(usable), std::memory_order_relaxed);
}
void ClearForcedSimdLevel() { Active().store(DetectedKernels(), std::memory_order_relaxed); }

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

void BlendBytesScalar(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out) {
  const int gy = 255 - fy;
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(gy * row[i] + fy * next[i]);
}

void BlendPixels3To4Scalar(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out) {
  const int gy = 255 - fy;
  for (int c = 0; c < n; ++c, row += 3, next += 3, out += 4) {
    out[0] = static_cast<uint16_t>(gy * row[0] + fy * next[0]);
    out[1] = static_cast<uint16_t>(gy * row[1] + fy * next[1]);
    out[2] = static_cast<uint16_t>(gy * row[2] + fy * next[2]);
    out[3] = 0;
  }
}

void BlendBytesSse2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out) {
  const __m128i w0 = _mm_set1_epi16(static_cast<short>(255 - fy));
  const __m128i w1 = _mm_set1_epi16(static_cast<short>(fy));
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
    // 16-bit products wrap, but each sum is at most 65,025 and so exact.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), hi);
  }
  BlendBytesScalar(row + i, next + i, n - i, fy, out + i);
}

namespace {

// Exact x / 65,025 for 0 <= x < 2^24: a float estimate, corrected by the
// remainder (which floats hold exactly in this range). Over the sums that
// occur the estimate is already exact; the correction makes that a
// guarantee instead of a property of one rounding.
inline __m128i Divide65025(__m128i x) {
  const __m128 full = _mm_set1_ps(65025.0f);
  const __m128 xf = _mm_cvtepi32_ps(x);
  __m128i q = _mm_cvttps_epi32(_mm_mul_ps(xf, _mm_set1_ps(1.0f / 65025.0f)));
  const __m128 rest = _mm_sub_ps(xf, _mm_mul_ps(_mm_cvtepi32_ps(q), full));
  q = _mm_sub_epi32(q, _mm_castps_si128(_mm_cmpge_ps(rest, full)));
  return _mm_add_epi32(q, _mm_castps_si128(_mm_cmplt_ps(rest, _mm_setzero_ps())));
}

}  // namespace

void BlendRowHorizontallySse2(const HorizontalRow& h) {
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  // madd works on signed 16-bit lanes: the column sums (up to 65,025) are
  // offset by -32768, and 32768 x (gx + fx) = 32768 x 255 added back.
  const __m128i bias = _mm_set1_epi32(32768 * 255);
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const bool plain = h.u >= 99;
  const __m128i keep = _mm_set1_epi16(static_cast<short>(100 - h.u));
  const __m128i use = _mm_set1_epi16(static_cast<short>(h.u));
  // x / 100 == (x * 5243) >> 19 for every x up to 25,500 (255 x 100).
  const __m128i hundredth = _mm_set1_epi16(5243);
  // Locals: the pixel stores may alias anything, so fields read through h
  // would be loaded again for every pixel.
  const uint16_t* vertical = h.vertical;
  const int32_t* column = h.column;
  const int32_t* nextColumn = h.nextColumn;
  const uint16_t* fraction = h.fraction;
  const uint8_t* opaque = h.opaque;
  const int lo = h.columnLo, count = h.count;
  const bool divide = h.divide65025;
  uint8_t* d = h.dst;
  for (int i = 0; i < count; ++i, d += 4) {
    const int c0 = column[i] - lo, c1 = nextColumn[i] - lo;
    if (opaque != nullptr && !(opaque[c0] & opaque[c1])) continue;
    const int fx = fraction[i];
    const __m128i v0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertical + c0 * 4));
    const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertical + c1 * 4));
    const __m128i pairs = _mm_xor_si128(_mm_unpacklo_epi16(v0, v1), flip);
    const __m128i weights = _mm_set1_epi32((fx << 16) | (255 - fx));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, weights), bias);
    const __m128i value = divide ? Divide65025(sum) : _mm_srli_epi32(sum, 16);
    __m128i out = _mm_packs_epi32(value, zero);
    if (!plain) {
      int32_t old;
      std::memcpy(&old, d, 4);
      const __m128i before = _mm_unpacklo_epi8(_mm_cvtsi32_si128(old), zero);
      const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(before, keep), _mm_mullo_epi16(out, use));
      out = _mm_srli_epi16(_mm_mulhi_epu16(mixed, hundredth), 3);
    }
    const int32_t pixel = _mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(out, zero), alpha));
    std::memcpy(d, &pixel, 4);
  }
}

void BlendRowsVertically(const uint8_t* row, const uint8_t* next, uint32_t bpp, int count, int fy,
                         uint16_t* out, uint8_t* opaque) {
  if (bpp == 4) {
    ActiveRowKernels().blendBytes(row, next, count * 4, fy, out);
    if (opaque != nullptr)
      for (int c = 0; c < count; ++c)
        opaque[c] = (row[c * 4 + 3] >= 128) & (next[c * 4 + 3] >= 128);
    return;
  }
  ActiveRowKernels().blendPixels3To4(row, next, count, fy, out);
  if (opaque != nullptr)
    for (int c = 0; c < count; ++c) opaque[c] = 1;
}

void CopyRow4To4(const uint8_t* src, uint8_t* dst, int n) {
  ActiveRowKernels().copyRow4To4(src, dst, n);
}

void CopyRow3To4(const uint8_t* src, uint8_t* dst, int n) {
  ActiveRowKernels().copyRow3To4(src, dst, n);
}

}  // namespace vl
