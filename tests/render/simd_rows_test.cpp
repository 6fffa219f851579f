// The SIMD row kernels' integer tricks, at their boundaries.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/compose/simd_rows.h"

namespace {

// One destination pixel per entry: the two vertically blended columns and
// the weight are chosen so that the horizontal sum is exactly `sums[i]`.
struct HorizontalFixture {
  std::vector<uint16_t> vertical;
  std::vector<int32_t> column, nextColumn;
  std::vector<uint16_t> fraction;
  std::vector<uint8_t> dst;

  explicit HorizontalFixture(const std::vector<uint32_t>& sums) {
    for (uint32_t x : sums) {
      // fx = 1: x = 254 v0 + v1 with v1 below 254.
      const uint32_t v0 = x / 254, v1 = x % 254;
      const int32_t at = int32_t(column.size()) * 2;
      for (uint32_t v : {v0, v1})
        for (int k = 0; k < 4; ++k) vertical.push_back(uint16_t(v));
      column.push_back(at);
      nextColumn.push_back(at + 1);
      fraction.push_back(1);
    }
    dst.assign(sums.size() * 4, 0);
  }
  vl::HorizontalRow Row(bool divide, int u) {
    return {vertical.data(), column.data(), nextColumn.data(), 0, fraction.data(), nullptr,
            int(column.size()), divide, u, dst.data()};
  }
};

TEST(SimdRows, HorizontalDivisionIsExactAtEveryMultiple) {
  std::vector<uint32_t> sums;
  for (uint32_t k = 0; k <= 255; ++k)
    for (int delta = -3; delta <= 3; ++delta) {
      const int64_t x = int64_t(k) * 65025 + delta;
      if (x >= 0 && x <= 255 * 65025 + 3) sums.push_back(uint32_t(x));
    }
  HorizontalFixture f(sums);
  vl::BlendRowHorizontallySse2(f.Row(true, 100));
  for (size_t i = 0; i < sums.size(); ++i) {
    ASSERT_EQ(f.dst[i * 4], std::min<uint32_t>(sums[i] / 65025, 255)) << sums[i];
    ASSERT_EQ(f.dst[i * 4 + 3], 255);
  }
  vl::BlendRowHorizontallySse2(f.Row(false, 100));
  for (size_t i = 0; i < sums.size(); ++i) ASSERT_EQ(f.dst[i * 4 + 1], sums[i] >> 16);
}

TEST(SimdRows, BlendDividesByHundredExactly) {
  // Every destination and colour value, at a few opacities.
  std::vector<uint32_t> sums;
  for (uint32_t v = 0; v <= 255; ++v) sums.push_back(v * 65025);
  for (int u : {1, 30, 69, 98}) {
    for (int d = 0; d <= 255; ++d) {
      HorizontalFixture f(sums);
      for (size_t i = 0; i < f.dst.size(); ++i) f.dst[i] = uint8_t(d);
      vl::BlendRowHorizontallySse2(f.Row(true, u));
      for (uint32_t v = 0; v <= 255; ++v)
        ASSERT_EQ(f.dst[v * 4 + 2], (d * (100 - u) + int(v) * u) / 100) << d << " " << v << " " << u;
    }
  }
}

}  // namespace
