// Our BGRA to YUV 4:2:0 rows against swscale, which they replace on the way
// to the encoder: the same matrix, the same levels, the same orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "mediaio/av_common.h"
#include "mediaio/bgra_to_yuv.h"
#include "mediaio/picture_converter.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vltest::media {
namespace {

using namespace vl::mediaio;

struct Yuv {
  int width = 0, height = 0;
  std::vector<uint8_t> y, u, v;
  Yuv(int w, int h)
      : width(w), height(h), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()) {}
  uint8_t* data(int plane) { return plane == 0 ? y.data() : plane == 1 ? u.data() : v.data(); }
  int stride(int plane) const { return plane == 0 ? width : width / 2; }
  YuvPlanes planes() { return {y.data(), u.data(), v.data(), width, width / 2, width / 2}; }
};

// A top-down BGRA picture.
struct Bgra {
  int width, height;
  std::vector<uint8_t> px;
  Bgra(int w, int h) : width(w), height(h), px(size_t(w) * h * 4, 255) {}
  uint8_t* at(int x, int y) { return &px[(size_t(y) * width + x) * 4]; }
  void set(int x, int y, int r, int g, int b) {
    uint8_t* p = at(x, y);
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
  }
};

// What the writer used before: swscale, with the matrix by picture height.
Yuv SwscaleReference(Bgra& pic, bool fullRange) {
  Yuv out(pic.width, pic.height);
  SwsPtr ctx(sws_getContext(pic.width, pic.height, AV_PIX_FMT_BGRA, pic.width, pic.height,
                            AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
  EXPECT_TRUE(ctx);
  if (!ctx) return out;
  const int* m = sws_getCoefficients(pic.height < 720 ? SWS_CS_ITU601 : SWS_CS_ITU709);
  sws_setColorspaceDetails(ctx.get(), m, 1, m, fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
  const uint8_t* src[4] = {pic.px.data()};
  const int srcStride[4] = {pic.width * 4};
  uint8_t* dst[4] = {out.data(0), out.data(1), out.data(2)};
  const int dstStride[4] = {out.stride(0), out.stride(1), out.stride(2)};
  sws_scale(ctx.get(), src, srcStride, 0, pic.height, dst, dstStride);
  return out;
}

// Through the converter the writer uses, top-down.
Yuv Converted(Bgra& pic, bool fullRange) {
  Yuv out(pic.width, pic.height);
  PictureConverter converter;
  uint8_t* src[4] = {pic.px.data()};
  const int srcStride[4] = {pic.width * 4};
  PictureRef ref{src, srcStride, AV_PIX_FMT_BGRA, pic.width, pic.height, true};
  uint8_t* dst[4] = {out.data(0), out.data(1), out.data(2)};
  const int dstStride[4] = {out.stride(0), out.stride(1), out.stride(2)};
  Status st = converter.convert(ref, dst, dstStride, AV_PIX_FMT_YUV420P, fullRange,
                                MatrixForHeight(pic.height));
  EXPECT_TRUE(st.ok()) << st.message;
  return out;
}

// Largest difference of plane `plane` over the samples at least `margin`
// samples inside the picture.
int MaxDifference(Yuv& a, Yuv& b, int plane, int margin) {
  const int w = plane == 0 ? a.width : a.width / 2;
  const int h = plane == 0 ? a.height : a.height / 2;
  int worst = 0;
  for (int y = margin; y < h - margin; ++y)
    for (int x = margin; x < w - margin; ++x) {
      const size_t i = size_t(y) * w + x;
      worst = std::max(worst, std::abs(int(a.data(plane)[i]) - int(b.data(plane)[i])));
    }
  return worst;
}

struct Layout {
  int height;  // below 720 rows BT.601, from 720 BT.709
  bool fullRange;
};
constexpr Layout kLayouts[] = {{16, false}, {16, true}, {720, false}, {720, true}};

// Flat colours, the corners of the colour cube among them: the levels, the
// matrix and the saturation at the extremes (no wrap-around) agree.
TEST(BgraToYuvTest, FlatColoursMatchSwscale) {
  const int colours[][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},    {0, 255, 0},
                            {0, 0, 255},   {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
                            {128, 128, 128}, {17, 200, 90}, {230, 180, 150}, {3, 4, 250}};
  for (const Layout& layout : kLayouts) {
    for (const auto& c : colours) {
      Bgra pic(8, layout.height);
      for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) pic.set(x, y, c[0], c[1], c[2]);
      Yuv want = SwscaleReference(pic, layout.fullRange);
      Yuv got = Converted(pic, layout.fullRange);
      for (int plane = 0; plane < 3; ++plane) {
        EXPECT_LE(MaxDifference(want, got, plane, 0), 1)
            << "plane " << plane << " rgb " << c[0] << "," << c[1] << "," << c[2] << " height "
            << layout.height << (layout.fullRange ? " full" : " studio");
      }
    }
  }
}

// Smooth ramps in both directions: chroma from 2x2 means lands where
// swscale's filters put it, away from the edges where their borders differ.
TEST(BgraToYuvTest, RampsMatchSwscale) {
  for (const Layout& layout : kLayouts) {
    Bgra pic(64, layout.height);
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x)
        pic.set(x, y, x * 4, y * 255 / (pic.height - 1), 255 - x * 3);
    Yuv want = SwscaleReference(pic, layout.fullRange);
    Yuv got = Converted(pic, layout.fullRange);
    EXPECT_LE(MaxDifference(want, got, 0, 0), 1) << layout.height;
    EXPECT_LE(MaxDifference(want, got, 1, 2), 2) << layout.height;
    EXPECT_LE(MaxDifference(want, got, 2, 2), 2) << layout.height;
  }
}

std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(bytes);
  for (uint8_t& b : v) b = uint8_t(gen());
  return v;
}

// Bottom-up rows, read through a negative stride, give the picture upright.
TEST(BgraToYuvTest, BottomUpRowsComeOutUpright) {
  const int w = 70, h = 10;  // 70: the vector loops' tails are used
  Bgra upright(w, h), flipped(w, h);
  upright.px = Noise(upright.px.size(), 7);
  for (int y = 0; y < h; ++y)
    std::copy_n(upright.at(0, y), w * 4, flipped.at(0, h - 1 - y));
  const YuvWeights weights = WeightsFor(ColourMatrix::kBt601, false);
  Yuv a(w, h), b(w, h);
  BgraToYuv420(upright.px.data(), w * 4, w, h, weights, a.planes());
  BgraToYuv420(flipped.at(0, h - 1), -w * 4, w, h, weights, b.planes());
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.u, b.u);
  EXPECT_EQ(a.v, b.v);
}

// The AVX2 rows and the baseline ones are the same arithmetic.
TEST(BgraToYuvTest, WideRowsEqualBaseline) {
  const int w = 70, h = 12;
  std::vector<uint8_t> px = Noise(size_t(w) * h * 4, 11);
  for (const Layout& layout : kLayouts) {
    const YuvWeights weights = WeightsFor(MatrixForHeight(layout.height), layout.fullRange);
    Yuv wide(w, h), base(w, h);
    BgraToYuv420(px.data(), w * 4, w, h, weights, wide.planes());
    BgraToYuv420Baseline(px.data(), w * 4, w, h, weights, base.planes());
    EXPECT_EQ(wide.y, base.y);
    EXPECT_EQ(wide.u, base.u);
    EXPECT_EQ(wide.v, base.v);
  }
}

}  // namespace
}  // namespace vltest::media
