// The conversion rows written with AVX2 intrinsics; reached only after a
// run-time check of the processor. Every byte equals what the plain rows in
// yuv_to_bgr_rows.h give: the same 16-bit words, rounding multiplies and
// saturating sums, 32 pixels at a time.
#include <immintrin.h>

#include "mediaio/yuv_to_bgr_rows.h"

namespace vl::mediaio {
namespace {

constexpr int kStep = 32;

struct Factors {
  __m256i yOffset, cy, half, crv, cgu, cgv, cbu, chromaZero;
  explicit Factors(const BgrWeights& w)
      : yOffset(_mm256_set1_epi16(w.yOffset)),
        cy(_mm256_set1_epi16(w.cy)),
        half(_mm256_set1_epi16(32)),
        crv(_mm256_set1_epi16(w.crv)),
        cgu(_mm256_set1_epi16(w.cgu)),
        cgv(_mm256_set1_epi16(w.cgv)),
        cbu(_mm256_set1_epi16(w.cbu)),
        chromaZero(_mm256_set1_epi16(128)) {}
};

// Every step below stays within 128-bit lanes (crossing them is slow on
// some processors): the low lane holds pixels 0-15, the high one 16-31.

// 16 luma bytes widened to words, as unpacking leaves them: `low` holds
// pixels 0-7 | 16-23, `high` 8-15 | 24-31.
struct Halves {
  __m256i low, high;
};

Halves LumaTerms(__m256i bytes, const Factors& k) {
  const __m256i zero = _mm256_setzero_si256();
  auto term = [&](__m256i words) {
    const __m256i y = _mm256_slli_epi16(_mm256_sub_epi16(words, k.yOffset), 7);
    return _mm256_adds_epi16(_mm256_mulhrs_epi16(y, k.cy), k.half);
  };
  return {term(_mm256_unpacklo_epi8(bytes, zero)), term(_mm256_unpackhi_epi8(bytes, zero))};
}

// Chroma samples 0-7 in the low lane and 8-15 in the high one, as words
// centred on 0 and scaled by 2^8.
__m256i ChromaWords(const uint8_t* c, const Factors& k) {
  const __m256i bytes = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c))),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 8)), 1);
  const __m256i words = _mm256_unpacklo_epi8(bytes, _mm256_setzero_si256());
  return _mm256_slli_epi16(_mm256_sub_epi16(words, k.chromaZero), 8);
}

// Each sample's term repeated for its two pixels, in the luma's halves.
Halves Repeated(__m256i terms) {
  return {_mm256_unpacklo_epi16(terms, terms), _mm256_unpackhi_epi16(terms, terms)};
}

// One channel of 32 pixels as bytes in pixel order.
__m256i ChannelBytes(__m256i low, __m256i high) {
  return _mm256_packus_epi16(_mm256_srai_epi16(low, 6), _mm256_srai_epi16(high, 6));
}

// Writes 32 pixels from their blue, green and red bytes.
void Store(__m256i b, __m256i g, __m256i r, uint8_t* dst, int bytesPerPixel) {
  const __m256i opaque = _mm256_set1_epi8(-1);
  const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
  const __m256i raLow = _mm256_unpacklo_epi8(r, opaque), raHigh = _mm256_unpackhi_epi8(r, opaque);
  // Four pixels per lane: quad[0] holds pixels 0-3 | 16-19, quad[1] 4-7 |
  // 20-23, quad[2] 8-11 | 24-27, quad[3] 12-15 | 28-31.
  const __m256i quad[4] = {_mm256_unpacklo_epi16(bgLow, raLow), _mm256_unpackhi_epi16(bgLow, raLow),
                           _mm256_unpacklo_epi16(bgHigh, raHigh),
                           _mm256_unpackhi_epi16(bgHigh, raHigh)};
  const int half = 16 * bytesPerPixel;
  if (bytesPerPixel == 4) {
    for (int k = 0; k < 4; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k), _mm256_castsi256_si128(quad[k]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + half + 16 * k),
                       _mm256_extracti128_si256(quad[k], 1));
    }
    return;
  }
  // Each lane's four pixels lose their alpha (12 bytes), and each lane's
  // sixteen are joined into three whole vectors of 16 bytes.
  const __m256i dropAlpha = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                             0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  __m256i p[4];
  for (int k = 0; k < 4; ++k) p[k] = _mm256_shuffle_epi8(quad[k], dropAlpha);
  const __m256i joined[3] = {
      _mm256_or_si256(p[0], _mm256_slli_si256(p[1], 12)),
      _mm256_or_si256(_mm256_srli_si256(p[1], 4), _mm256_slli_si256(p[2], 8)),
      _mm256_or_si256(_mm256_srli_si256(p[2], 8), _mm256_slli_si256(p[3], 4))};
  for (int k = 0; k < 3; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k), _mm256_castsi256_si128(joined[k]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + half + 16 * k),
                     _mm256_extracti128_si256(joined[k], 1));
  }
}

void Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width,
         const BgrWeights& w, const Factors& k, int bytesPerPixel) {
  int x = 0;
  for (; x + kStep <= width; x += kStep) {
    const __m256i us = ChromaWords(u + x / 2, k), vs = ChromaWords(v + x / 2, k);
    const Halves red = Repeated(_mm256_mulhrs_epi16(vs, k.crv));
    const Halves green = Repeated(
        _mm256_adds_epi16(_mm256_mulhrs_epi16(us, k.cgu), _mm256_mulhrs_epi16(vs, k.cgv)));
    const Halves blue = Repeated(_mm256_mulhrs_epi16(us, k.cbu));
    const Halves luma =
        LumaTerms(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x)), k);
    Store(ChannelBytes(_mm256_adds_epi16(luma.low, blue.low),
                       _mm256_adds_epi16(luma.high, blue.high)),
          ChannelBytes(_mm256_subs_epi16(luma.low, green.low),
                       _mm256_subs_epi16(luma.high, green.high)),
          ChannelBytes(_mm256_adds_epi16(luma.low, red.low), _mm256_adds_epi16(luma.high, red.high)),
          dst + bytesPerPixel * x, bytesPerPixel);
  }
  PlainBgrRow(y, u, v, dst, x, width, w, bytesPerPixel);
}

}  // namespace

void YuvToBgrAvx2(const YuvSource& in, int width, int height, const BgrWeights& w, uint8_t* rows,
                  int stride, int bytesPerPixel) {
  const Factors k(w);
  ForEachBgrRow(in, height, rows, stride,
                [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst) {
                  Row(y, u, v, dst, width, w, k, bytesPerPixel);
                });
}

}  // namespace vl::mediaio
