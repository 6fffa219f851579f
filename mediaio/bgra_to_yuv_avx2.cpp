// The conversion rows written with AVX2 intrinsics; reached only after a
// run-time check of the processor. Every byte equals what the plain rows in
// bgra_to_yuv_rows.h give: the same 15-bit weights, summed exactly in 32
// bits, the same rounding and the same clamp.
#include <immintrin.h>

#include "mediaio/bgra_to_yuv_rows.h"

namespace vl::mediaio {
namespace {

// Pixels per step of the vector loop: two loads of eight per row.
constexpr int kStep = 16;

// The 16-bit weights (blue, green, red, none for alpha) for each pixel's
// four channels once widened; repeated across the register.
__m256i ChannelWeights(int32_t b, int32_t g, int32_t r) {
  return _mm256_set_epi16(0, int16_t(r), int16_t(g), int16_t(b), 0, int16_t(r), int16_t(g),
                          int16_t(b), 0, int16_t(r), int16_t(g), int16_t(b), 0, int16_t(r),
                          int16_t(g), int16_t(b));
}

// The weights and biases across whole registers, made once per picture.
// Every weight fits in 16 bits (none reaches 32768 in magnitude), and the
// products and their sums fit in 32, so the multiply-adds are exact.
struct Weights {
  __m256i luma, u, v, lumaBias, chromaBias;
  explicit Weights(const YuvWeights& w)
      : luma(ChannelWeights(w.yb, w.yg, w.yr)),
        u(ChannelWeights(w.ub, w.ug, w.ur)),
        v(ChannelWeights(w.vb, w.vg, w.vr)),
        lumaBias(_mm256_set1_epi32(w.yBias)),
        chromaBias(_mm256_set1_epi32(kChromaBias)) {}
};

// Eight pixels' channels as 16-bit words: `low` holds pixels 0, 1 and 4, 5,
// `high` pixels 2, 3 and 6, 7 (unpacking works within 128-bit lanes).
struct Widened {
  __m256i low, high;
};

Widened Widen(const uint8_t* src) {
  const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i zero = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(px, zero), _mm256_unpackhi_epi8(px, zero)};
}

// The luma of eight widened pixels, as 32-bit values in pixel order.
__m256i Luma8(const Widened& p, const Weights& k) {
  // Per pixel: blue * yb + green * yg, and red * yr; the pairwise sum puts
  // pixels 0-3 in the low lane and 4-7 in the high one.
  const __m256i sum =
      _mm256_hadd_epi32(_mm256_madd_epi16(p.low, k.luma), _mm256_madd_epi16(p.high, k.luma));
  return _mm256_srai_epi32(_mm256_add_epi32(sum, k.lumaBias), 15);
}

// The luma of 16 pixels of a row, as bytes in pixel order. Luma never
// leaves 0..255 with these weights, so the saturating packs change nothing.
__m128i Luma16(const Widened& first, const Widened& second, const Weights& k) {
  const __m256i words = _mm256_packs_epi32(Luma8(first, k), Luma8(second, k));
  // Words: pixels 0-3, 8-11 | 4-7, 12-15.
  const __m256i bytes = _mm256_packus_epi16(words, words);
  // Dwords 0, 4, 1, 5 hold pixels 0-3, 4-7, 8-11, 12-15.
  const __m256i ordered =
      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
  return _mm256_castsi256_si128(ordered);
}

// The channel sums of the four 2x2 blocks of eight pixels from each of two
// rows, as 16-bit words (at most 1020): blocks 0, 1 in the low lane, 2, 3 in
// the high one.
__m256i BlockSums(const Widened& top, const Widened& bottom) {
  const __m256i low = _mm256_add_epi16(top.low, bottom.low);     // pixels 0, 1 | 4, 5
  const __m256i high = _mm256_add_epi16(top.high, bottom.high);  // pixels 2, 3 | 6, 7
  // Even pixels 0, 2 | 4, 6 plus odd ones 1, 3 | 5, 7.
  return _mm256_add_epi16(_mm256_unpacklo_epi64(low, high), _mm256_unpackhi_epi64(low, high));
}

// One chroma plane's values for eight blocks, as 32-bit values, blocks
// 0, 1, 4, 5 | 2, 3, 6, 7.
__m256i Chroma8(__m256i blocks0to3, __m256i blocks4to7, __m256i weights, __m256i bias) {
  const __m256i sum = _mm256_hadd_epi32(_mm256_madd_epi16(blocks0to3, weights),
                                        _mm256_madd_epi16(blocks4to7, weights));
  return _mm256_srai_epi32(_mm256_add_epi32(sum, bias), 17);
}

// 16 pixels of two rows: 16 luma bytes for each row, 8 of each chroma plane.
void Step(const uint8_t* top, const uint8_t* bottom, uint8_t* yTop, uint8_t* yBottom, uint8_t* u,
          uint8_t* v, const Weights& k) {
  const Widened t0 = Widen(top), t1 = Widen(top + 32);
  const Widened b0 = Widen(bottom), b1 = Widen(bottom + 32);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(yTop), Luma16(t0, t1, k));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(yBottom), Luma16(b0, b1, k));

  const __m256i blocks0to3 = BlockSums(t0, b0), blocks4to7 = BlockSums(t1, b1);
  const __m256i us = Chroma8(blocks0to3, blocks4to7, k.u, k.chromaBias);
  const __m256i vs = Chroma8(blocks0to3, blocks4to7, k.v, k.chromaBias);
  // Chroma is never negative with these weights; the unsigned saturation
  // clamps the full-range 256 of saturated blue or red to 255, as the
  // plain rows do. Words: u0 u1 u4 u5 v0 v1 v4 v5 | u2 u3 u6 u7 v2 v3 v6 v7.
  const __m256i words = _mm256_packs_epi32(us, vs);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  // Byte pairs from the two lanes, interleaved: u0-7 then v0-7.
  const __m128i uv =
      _mm_unpacklo_epi16(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(u), uv);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm_unpackhi_epi64(uv, uv));
}

}  // namespace

void BgraToYuv420Avx2(const uint8_t* rows, int stride, int width, int height, const YuvWeights& w,
                      const YuvPlanes& out) {
  const Weights k(w);
  ForEachRowPair(rows, stride, height, out, [&](const RowPair& p) {
    int x = 0;
    for (; x + kStep <= width; x += kStep)
      Step(p.top + 4 * x, p.bottom + 4 * x, p.yTop + x, p.yBottom + x, p.u + x / 2, p.v + x / 2, k);
    if (x < width) PlainRowPair(p, x, width, w);
  });
}

}  // namespace vl::mediaio
