// Our YUV to BGR rows against swscale, which they replace between the
// decoder and the compositor: the same matrix, the same levels, the same
// chroma placement; and the AVX2 rows against the plain ones, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mediaio/av_common.h"
#include "mediaio/cpu_features.h"
#include "mediaio/picture_converter.h"
#include "mediaio/yuv_to_bgr.h"

namespace vltest::media {
namespace {

using namespace vl::mediaio;

// Planes of a width x height picture with chroma half as wide (rounded up)
// and, for 4:2:0, half as high; each row padded so that reads past a row's
// end would see other bytes.
struct Planes {
  int width, height, chromaWidth, chromaHeight, pad;
  bool yuv420;
  std::vector<uint8_t> y, u, v;
  Planes(int w, int h, bool is420, int padding = 5)
      : width(w), height(h), chromaWidth((w + 1) / 2), chromaHeight(is420 ? (h + 1) / 2 : h),
        pad(padding), yuv420(is420), y(size_t(w + pad) * h), u(size_t(chromaWidth + pad) * chromaHeight),
        v(u.size()) {}
  YuvSource source() const {
    return {y.data(), u.data(), v.data(), width + pad, chromaWidth + pad, chromaWidth + pad,
            yuv420 ? 1 : 0};
  }
  void fillNoise(uint32_t seed) {
    for (auto* plane : {&y, &u, &v})
      for (uint8_t& b : *plane) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
      }
  }
  // Extremes: every sample 0 or 255, which drive the sums to saturation.
  void fillExtremes(uint32_t seed) {
    fillNoise(seed);
    for (auto* plane : {&y, &u, &v})
      for (uint8_t& b : *plane) b = b & 1 ? 255 : 0;
  }
  void fill(int yv, int uv, int vv) {
    std::fill(y.begin(), y.end(), uint8_t(yv));
    std::fill(u.begin(), u.end(), uint8_t(uv));
    std::fill(v.begin(), v.end(), uint8_t(vv));
  }
};

// Output rows with a guard band after each row and before and after the
// picture, so that a write past a row's end shows.
struct Output {
  static constexpr uint8_t kGuard = 0xA5;
  static constexpr int kMargin = 24;
  int rowBytes, stride, height;
  std::vector<uint8_t> bytes;
  Output(int width, int h, int bytesPerPixel)
      : rowBytes(width * bytesPerPixel), stride(rowBytes + kMargin), height(h),
        bytes(size_t(stride) * h + 2 * kMargin, kGuard) {}
  // The first row's start and the signed stride for the given direction.
  uint8_t* first(bool bottomUp) {
    uint8_t* top = bytes.data() + kMargin;
    return bottomUp ? top + size_t(stride) * (height - 1) : top;
  }
  int step(bool bottomUp) const { return bottomUp ? -stride : stride; }
  std::string overwrittenGuard() const {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const std::ptrdiff_t inPicture = std::ptrdiff_t(i) - kMargin;
      const bool pixel = inPicture >= 0 && inPicture < std::ptrdiff_t(stride) * height &&
                         inPicture % stride < rowBytes;
      if (!pixel && bytes[i] != kGuard) {
        std::ostringstream out;
        out << "guard byte " << i << " overwritten";
        return out.str();
      }
    }
    return "";
  }
};

constexpr ColourMatrix kMatrices[] = {ColourMatrix::kBt601, ColourMatrix::kBt709,
                                      ColourMatrix::kBt2020, ColourMatrix::kSmpte240m};

// The AVX2 rows give the baseline's bytes whatever the width (odd ones, each
// length of the vector loop's tail, rows shorter than one step), 4:2:0 or
// 4:2:2, 3 or 4 bytes a pixel, either row direction, every matrix and both
// levels, on noise and on extremes; and they write nothing outside the rows.
TEST(YuvToBgrTest, Avx2RowsEqualBaselineForEveryShape) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "this processor has no AVX2 rows to compare";
  const int h = 5;
  int failures = 0;
  uint32_t seed = 7;
  for (int w = 1; w <= 100; ++w)
    for (const bool yuv420 : {true, false})
      for (const bool extremes : {false, true}) {
        Planes in(w, h, yuv420);
        extremes ? in.fillExtremes(++seed) : in.fillNoise(++seed);
        for (const int bpp : {3, 4})
          for (const bool bottomUp : {false, true})
            for (const ColourMatrix matrix : kMatrices)
              for (const bool fullRange : {false, true}) {
                const BgrWeights weights = BgrWeightsFor(matrix, fullRange);
                Output fast(w, h, bpp), plain(w, h, bpp);
                YuvToBgr(in.source(), w, h, weights, fast.first(bottomUp), fast.step(bottomUp), bpp);
                YuvToBgrBaseline(in.source(), w, h, weights, plain.first(bottomUp),
                                 plain.step(bottomUp), bpp);
                std::string diff = fast.overwrittenGuard();
                if (diff.empty() && fast.bytes != plain.bytes) {
                  const auto at = std::mismatch(fast.bytes.begin(), fast.bytes.end(),
                                                plain.bytes.begin());
                  std::ostringstream out;
                  out << "byte " << (at.first - fast.bytes.begin()) << ": " << int(*at.first)
                      << " against " << int(*at.second);
                  diff = out.str();
                }
                if (diff.empty()) continue;
                ADD_FAILURE() << "width " << w << (yuv420 ? " 4:2:0 " : " 4:2:2 ") << bpp
                              << " bytes" << (bottomUp ? " bottom-up" : " top-down")
                              << (extremes ? ", extremes" : ", noise") << ", matrix "
                              << int(matrix) << (fullRange ? " full" : " studio") << ": " << diff;
                if (++failures == 10) return;  // enough to see the pattern
              }
      }
}

// What the decoder used before: swscale from the planes, as the reader set
// it up (same size, the matrix and levels of the picture).
std::vector<uint8_t> Swscaled(const Planes& in, ColourMatrix matrix, bool fullRange, int bpp) {
  const AVPixelFormat from = in.yuv420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P;
  const AVPixelFormat to = bpp == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
  std::vector<uint8_t> out(size_t(in.width) * in.height * bpp);
  SwsPtr ctx(sws_getContext(in.width, in.height, from, in.width, in.height, to, SWS_BICUBIC,
                            nullptr, nullptr, nullptr));
  EXPECT_TRUE(ctx);
  if (!ctx) return out;
  const int* m = sws_getCoefficients(SwsColourSpace(matrix));
  sws_setColorspaceDetails(ctx.get(), m, fullRange ? 1 : 0, m, 1, 0, 1 << 16, 1 << 16);
  const YuvSource s = in.source();
  const uint8_t* src[4] = {s.y, s.u, s.v};
  const int srcStride[4] = {s.yStride, s.uStride, s.vStride};
  uint8_t* dst[4] = {out.data()};
  const int dstStride[4] = {in.width * bpp};
  sws_scale(ctx.get(), src, srcStride, 0, in.height, dst, dstStride);
  return out;
}

// Through the converter the reader uses, top-down.
std::vector<uint8_t> Converted(const Planes& in, ColourMatrix matrix, bool fullRange, int bpp) {
  std::vector<uint8_t> out(size_t(in.width) * in.height * bpp);
  PictureConverter converter;
  const YuvSource s = in.source();
  const uint8_t* src[4] = {s.y, s.u, s.v};
  const int srcStride[4] = {s.yStride, s.uStride, s.vStride};
  PictureRef ref{src, srcStride, in.yuv420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P, in.width,
                 in.height, fullRange};
  uint8_t* dst[4] = {out.data()};
  const int dstStride[4] = {in.width * bpp};
  const Status st = converter.convert(ref, dst, dstStride,
                                      bpp == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, true, matrix);
  EXPECT_TRUE(st.ok()) << st.message;
  return out;
}

// The exact matrix arithmetic in doubles, rounded once.
std::vector<uint8_t> Exact(const Planes& in, ColourMatrix matrix, bool fullRange, int bpp) {
  const auto [kr, kg, kb] = LumaWeightsOf(matrix);
  const double ys = fullRange ? 1 : 255.0 / 219, cs = fullRange ? 1 : 255.0 / 224;
  const YuvSource s = in.source();
  std::vector<uint8_t> out(size_t(in.width) * in.height * bpp, 255);
  for (int r = 0; r < in.height; ++r)
    for (int x = 0; x < in.width; ++x) {
      const int c = r >> s.chromaRowShift;
      const double yv = (s.y[r * s.yStride + x] - (fullRange ? 0 : 16)) * ys;
      const double u = (s.u[c * s.uStride + x / 2] - 128) * cs;
      const double v = (s.v[c * s.vStride + x / 2] - 128) * cs;
      const double rgb[3] = {yv + 2 * (1 - kb) * u,
                             yv - (2 * kb * (1 - kb) * u + 2 * kr * (1 - kr) * v) / kg,
                             yv + 2 * (1 - kr) * v};
      for (int k = 0; k < 3; ++k)
        out[(size_t(r) * in.width + x) * bpp + k] =
            uint8_t(std::clamp(std::lround(rgb[k]), 0L, 255L));
    }
  return out;
}

int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// Noise through the reader's converter lands within a step of the exact
// matrix arithmetic, and close to what swscale gave (whose studio-range rows
// are themselves up to 3 off it), for the matrices readers meet, both
// levels, both chroma layouts and both pixel sizes: the same factors, and
// each chroma sample on the same pixels.
TEST(YuvToBgrTest, DecodedPicturesFollowTheMatrixAndMatchSwscale) {
  uint32_t seed = 99;
  for (const bool yuv420 : {true, false})
    for (const ColourMatrix matrix : {ColourMatrix::kBt601, ColourMatrix::kBt709})
      for (const bool fullRange : {false, true})
        for (const int bpp : {3, 4}) {
          Planes in(64, 16, yuv420, 0);
          in.fillNoise(++seed);
          EXPECT_LE(LargestDifference(Converted(in, matrix, fullRange, bpp),
                                      Exact(in, matrix, fullRange, bpp)),
                    1)
              << (yuv420 ? "4:2:0 " : "4:2:2 ") << "matrix " << int(matrix)
              << (fullRange ? " full " : " studio ") << bpp << " bytes, against the matrix";
          EXPECT_LE(LargestDifference(Converted(in, matrix, fullRange, bpp),
                                      Swscaled(in, matrix, fullRange, bpp)),
                    3)
              << (yuv420 ? "4:2:0 " : "4:2:2 ") << "matrix " << int(matrix)
              << (fullRange ? " full " : " studio ") << bpp << " bytes";
        }
}

// Known colours: the studio and full ranges' black and white, and the
// primaries as a tagged clip carries them, reach the compositor as the
// values they stand for, and the alpha of 4-byte pixels is opaque.
TEST(YuvToBgrTest, KnownColoursComeOutExact) {
  struct Case {
    ColourMatrix matrix;
    bool fullRange;
    int y, u, v;
    int b, g, r;
  };
  const Case cases[] = {
      {ColourMatrix::kBt709, false, 16, 128, 128, 0, 0, 0},
      {ColourMatrix::kBt709, false, 235, 128, 128, 255, 255, 255},
      {ColourMatrix::kBt709, false, 126, 128, 128, 128, 128, 128},
      {ColourMatrix::kBt709, true, 0, 128, 128, 0, 0, 0},
      {ColourMatrix::kBt709, true, 255, 128, 128, 255, 255, 255},
      {ColourMatrix::kBt709, false, 63, 102, 240, 0, 0, 255},   // red
      {ColourMatrix::kBt709, false, 173, 42, 26, 0, 255, 0},    // green
      {ColourMatrix::kBt709, false, 32, 240, 118, 255, 0, 0},   // blue
      {ColourMatrix::kBt601, false, 81, 90, 240, 0, 0, 255},    // red
      {ColourMatrix::kBt601, false, 145, 54, 34, 0, 255, 0},    // green
      {ColourMatrix::kBt601, true, 76, 85, 255, 0, 0, 255},     // red, full range
  };
  for (const Case& c : cases)
    for (const int bpp : {3, 4}) {
      Planes in(40, 4, true, 0);
      in.fill(c.y, c.u, c.v);
      const std::vector<uint8_t> out = Converted(in, c.matrix, c.fullRange, bpp);
      const int want[4] = {c.b, c.g, c.r, 255};
      for (size_t i = 0; i < out.size(); ++i)
        if (std::abs(int(out[i]) - want[i % size_t(bpp)]) > 1) {
          ADD_FAILURE() << "YUV " << c.y << "," << c.u << "," << c.v << " matrix "
                        << int(c.matrix) << (c.fullRange ? " full" : " studio") << ", " << bpp
                        << " bytes: channel " << i % size_t(bpp) << " of pixel " << i / size_t(bpp)
                        << " is " << int(out[i]) << ", want " << want[i % size_t(bpp)];
          break;
        }
    }
}

}  // namespace
}  // namespace vltest::media
