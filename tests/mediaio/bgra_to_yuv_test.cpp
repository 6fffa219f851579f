// Our BGRA to YUV 4:2:0 rows against swscale, which they replace on the way
// to the encoder: the same matrix, the same levels, the same orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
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

// Output planes with a margin after every row, filled with a mark: a vector
// store that runs past the end of a row leaves its bytes there, where the
// next row could not cover them up.
struct PaddedYuv {
  static constexpr int kMargin = 16;  // as wide as the widest store
  static constexpr uint8_t kMark = 0xA5;
  int yStride, cStride;
  std::vector<uint8_t> y, u, v;
  PaddedYuv(int w, int h)
      : yStride(w + kMargin),
        cStride(w / 2 + kMargin),
        y(size_t(yStride) * h, kMark),
        u(size_t(cStride) * (h / 2), kMark),
        v(u.size(), kMark) {}
  YuvPlanes planes() { return {y.data(), u.data(), v.data(), yStride, cStride, cStride}; }
  // "" if every margin still holds the mark, else the first plane that lost it.
  std::string overwrittenMargin(int w) const {
    const auto intact = [](const std::vector<uint8_t>& plane, int stride, int rowWidth) {
      for (size_t row = 0; row < plane.size(); row += size_t(stride))
        if (std::any_of(plane.begin() + std::ptrdiff_t(row) + rowWidth,
                        plane.begin() + std::ptrdiff_t(row) + stride,
                        [](uint8_t b) { return b != kMark; }))
          return false;
      return true;
    };
    if (!intact(y, yStride, w)) return "Y written past the end of a row";
    if (!intact(u, cStride, w / 2)) return "U written past the end of a row";
    if (!intact(v, cStride, w / 2)) return "V written past the end of a row";
    return "";
  }
};

// Where a picture's rows lie in their buffer: `offset` bytes in, so that rows
// start at any alignment, `pad` bytes between rows, top-down or bottom-up.
struct SourceLayout {
  int offset;
  int pad;
  bool bottomUp;
};

// A BGRA picture laid out as `layout` says, with the first row and the
// stride to hand to the conversion.
struct PlacedBgra {
  std::vector<uint8_t> buffer;
  uint8_t* first;
  int stride;
  PlacedBgra(int w, int h, SourceLayout layout, uint32_t seed) {
    const int rowBytes = w * 4 + layout.pad;
    buffer = Noise(size_t(layout.offset) + size_t(rowBytes) * h, seed);
    uint8_t* top = buffer.data() + layout.offset;
    first = layout.bottomUp ? top + size_t(rowBytes) * (h - 1) : top;
    stride = layout.bottomUp ? -rowBytes : rowBytes;
  }
  uint8_t* at(int x, int y) { return first + std::ptrdiff_t(y) * stride + 4 * x; }
  // Paints each 2x2 block one corner of the colour cube (blue, green and red
  // each 0 or 255), so that luma and chroma reach their extremes: full-range
  // chroma of saturated blue or red is where 256 is clamped to 255.
  void paintCubeCorners(int w, int h, uint32_t seed) {
    std::mt19937 gen(seed);
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) {
        const uint32_t corner = gen();
        for (int i = 0; i < 4; ++i) {
          uint8_t* p = at(x + i % 2, y + i / 2);
          for (int c = 0; c < 3; ++c) p[c] = (corner >> c) & 1 ? 255 : 0;
        }
      }
  }
};

// "" if a and b hold the same bytes, else where they first differ.
std::string FirstDifference(const char* plane, const std::vector<uint8_t>& a,
                            const std::vector<uint8_t>& b, int stride) {
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  if (diff.first == a.end()) return "";
  const std::ptrdiff_t i = diff.first - a.begin();
  std::ostringstream out;
  out << plane << " row " << i / stride << " column " << i % stride << ": " << int(*diff.first)
      << " against " << int(*diff.second);
  return out.str();
}

// The AVX2 rows give the baseline's bytes whatever the width (each length
// of the vector loops' tails, and rows shorter than one vector step), the
// alignment and direction of the rows, the matrix and the levels, on noise
// and on saturated colours; and they write nothing past the end of a row.
TEST(BgraToYuvTest, Avx2RowsEqualBaselineForEveryShape) {
  if (!BgraToYuv420UsesAvx2()) GTEST_SKIP() << "this processor has no AVX2 rows to compare";
  constexpr SourceLayout kSourceLayouts[] = {
      {0, 0, false}, {1, 4, false}, {3, 7, true}, {2, 1, true}};
  constexpr ColourMatrix kMatrices[] = {ColourMatrix::kBt601, ColourMatrix::kBt709,
                                        ColourMatrix::kBt2020, ColourMatrix::kSmpte240m};
  const int h = 6;
  int failures = 0;
  bool topReached = false;
  uint32_t seed = 1;
  for (int w = 2; w <= 70; w += 2) {
    for (const SourceLayout& layout : kSourceLayouts) {
      for (const bool corners : {false, true}) {
        PlacedBgra pic(w, h, layout, ++seed);
        if (corners) pic.paintCubeCorners(w, h, seed);
        for (const ColourMatrix matrix : kMatrices) {
          for (const bool fullRange : {false, true}) {
            const YuvWeights weights = WeightsFor(matrix, fullRange);
            PaddedYuv wide(w, h), base(w, h);
            BgraToYuv420(pic.first, pic.stride, w, h, weights, wide.planes());
            BgraToYuv420Baseline(pic.first, pic.stride, w, h, weights, base.planes());
            topReached |= std::count(base.u.begin(), base.u.end(), 255) > 0;
            std::string diff = FirstDifference("Y", wide.y, base.y, wide.yStride);
            if (diff.empty()) diff = FirstDifference("U", wide.u, base.u, wide.cStride);
            if (diff.empty()) diff = FirstDifference("V", wide.v, base.v, wide.cStride);
            if (diff.empty()) diff = wide.overwrittenMargin(w);
            if (diff.empty()) continue;
            ADD_FAILURE() << "width " << w << ", rows at +" << layout.offset << " padded by "
                          << layout.pad << (layout.bottomUp ? " bottom-up" : " top-down")
                          << (corners ? ", cube corners" : ", noise") << ", matrix "
                          << int(matrix) << (fullRange ? " full" : " studio") << ": " << diff;
            if (++failures == 10) return;  // enough to see the pattern
          }
        }
      }
    }
  }
  EXPECT_TRUE(topReached) << "no case reached the top of the chroma range";
}

}  // namespace
}  // namespace vltest::media
