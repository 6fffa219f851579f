// The SIMD row kernels: each level's kernels against the scalar ones over
// odd widths and unaligned rows, the choice of kernel table, and the
// integer tricks at their boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/render/compose/simd_rows.h"
#include "tests/support/fresh_engine.h"

namespace {

// Pixel counts around every vector width (4 and 8 pixels, 16 and 32 bytes)
// and their multiples, so each kernel runs with and without a tail.
constexpr int kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};
// Rows start this many elements past the start of their allocation, which
// is 16-byte aligned.
constexpr int kOffsets[] = {0, 1, 2, 3};
// Elements kept after each output row that no kernel may write.
constexpr size_t kGuard = 40;

// The levels this processor runs.
std::vector<vl::SimdLevel> UsableLevels() {
  std::vector<vl::SimdLevel> levels;
  for (vl::SimdLevel level : vl::kSimdLevels)
    if (level <= vl::DetectSimdLevel()) levels.push_back(level);
  return levels;
}

// The levels with a horizontal kernel of their own that this processor runs.
std::vector<vl::SimdLevel> VectorLevels() {
  std::vector<vl::SimdLevel> levels = UsableLevels();
  levels.erase(levels.begin());  // Scalar: the drawer does that arithmetic itself
  return levels;
}

// An input row of exactly `offset` + size elements, so that under the
// address sanitizer a read past the row's end is a reported error.
template <typename T>
struct InputRow {
  std::vector<T> elements;
  int offset;
  InputRow(std::vector<T> row, int rowOffset)
      : elements(size_t(rowOffset), T(0x5A)), offset(rowOffset) {
    elements.insert(elements.end(), row.begin(), row.end());
  }
  const T* data() const { return elements.data() + offset; }
};

// An output row inside a buffer with guard elements before and after it.
template <typename T>
struct GuardedRow {
  std::vector<T> elements;
  size_t begin, end;
  GuardedRow(const std::vector<T>& initial, int offset)
      : begin(size_t(offset)), end(size_t(offset) + initial.size()) {
    for (size_t i = 0; i < begin; ++i) elements.push_back(GuardValue(i));
    elements.insert(elements.end(), initial.begin(), initial.end());
    for (size_t i = 0; i < kGuard; ++i) elements.push_back(GuardValue(end + i));
  }
  static T GuardValue(size_t i) { return T(0xC3 ^ (i * 37)); }
  T* data() { return elements.data() + begin; }
  std::vector<T> row() const {
    return std::vector<T>(elements.begin() + long(begin), elements.begin() + long(end));
  }
  // The first guard element that changed, or -1.
  long FirstTouchedGuard() const {
    for (size_t i = 0; i < elements.size(); ++i)
      if ((i < begin || i >= end) && elements[i] != GuardValue(i)) return long(i);
    return -1;
  }
};

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(rng());
  return bytes;
}

// 4-byte pixels whose alpha is often 0 (skipped by the copy) or at the
// 128 threshold.
std::vector<uint8_t> RandomPixels4(std::mt19937& rng, int n) {
  static const uint8_t kAlphas[] = {0, 0, 1, 127, 128, 255, 255};
  std::vector<uint8_t> bytes = RandomBytes(rng, size_t(n) * 4);
  for (int i = 0; i < n; ++i) bytes[size_t(i) * 4 + 3] = kAlphas[rng() % 7];
  return bytes;
}

// What one kernel call left: its output row, and the first guard element it
// touched (-1 none).
struct KernelOutput {
  std::vector<uint16_t> row;
  long touchedGuard;
};

template <typename T>
KernelOutput Output(const GuardedRow<T>& out) {
  const std::vector<T> row = out.row();
  return {std::vector<uint16_t>(row.begin(), row.end()), out.FirstTouchedGuard()};
}

// One call of one kernel of a table on inputs made from seed, with every
// row starting offset elements into its buffer.
struct KernelCase {
  const char* name;
  KernelOutput (*run)(const vl::RowKernels& k, int width, int offset, uint32_t seed);
};

const KernelCase kKernelCases[] = {
    {"CopyRow4To4",
     [](const vl::RowKernels& k, int width, int offset, uint32_t seed) {
       std::mt19937 rng(seed);
       const InputRow<uint8_t> src(RandomPixels4(rng, width), offset);
       GuardedRow<uint8_t> dst(RandomBytes(rng, size_t(width) * 4), 3 - offset);
       k.copyRow4To4(src.data(), dst.data(), width);
       return Output(dst);
     }},
    {"CopyRow3To4",
     [](const vl::RowKernels& k, int width, int offset, uint32_t seed) {
       std::mt19937 rng(seed);
       const InputRow<uint8_t> src(RandomBytes(rng, size_t(width) * 3), offset);
       GuardedRow<uint8_t> dst(RandomBytes(rng, size_t(width) * 4), 3 - offset);
       k.copyRow3To4(src.data(), dst.data(), width);
       return Output(dst);
     }},
    {"BlendBytes",
     [](const vl::RowKernels& k, int width, int offset, uint32_t seed) {
       std::mt19937 rng(seed);
       static const int kWeights[] = {0, 1, 127, 128, 254, 255};
       const int fy = kWeights[seed % 6];
       const int n = width * 4;
       const InputRow<uint8_t> row(RandomBytes(rng, size_t(n)), offset);
       const InputRow<uint8_t> next(RandomBytes(rng, size_t(n)), (offset + 1) % 4);
       GuardedRow<uint16_t> out(std::vector<uint16_t>(size_t(n), 0xBEEF), offset);
       k.blendBytes(row.data(), next.data(), n, fy, out.data());
       return Output(out);
     }},
    {"BlendPixels3To4",
     [](const vl::RowKernels& k, int width, int offset, uint32_t seed) {
       std::mt19937 rng(seed);
       static const int kWeights[] = {0, 1, 127, 128, 254, 255};
       const int fy = kWeights[seed % 6];
       const InputRow<uint8_t> row(RandomBytes(rng, size_t(width) * 3), offset);
       const InputRow<uint8_t> next(RandomBytes(rng, size_t(width) * 3), (offset + 1) % 4);
       GuardedRow<uint16_t> out(std::vector<uint16_t>(size_t(width) * 4, 0xBEEF), offset);
       k.blendPixels3To4(row.data(), next.data(), width, fy, out.data());
       return Output(out);
     }},
};

TEST(SimdRows, EveryKernelMatchesScalarAtEveryLevel) {
  const vl::RowKernels& scalar = vl::RowKernelsFor(vl::SimdLevel::Scalar);
  for (const KernelCase& kernel : kKernelCases) {
    uint32_t seed = 1;
    for (int width : kWidths)
      for (int offset : kOffsets) {
        ++seed;
        const KernelOutput expected = kernel.run(scalar, width, offset, seed);
        ASSERT_EQ(expected.touchedGuard, -1) << kernel.name << " scalar, width " << width;
        for (vl::SimdLevel level : UsableLevels()) {
          const KernelOutput got = kernel.run(vl::RowKernelsFor(level), width, offset, seed);
          const std::string where = std::string(kernel.name) + " level " +
                                    std::to_string(int(level)) + " width " +
                                    std::to_string(width) + " offset " + std::to_string(offset);
          ASSERT_EQ(got.touchedGuard, -1) << where;
          ASSERT_EQ(got.row, expected.row) << where;
        }
      }
  }
}

TEST(SimdRows, ScalarKernelsComputeWhatTheyPromise) {
  // The yardstick itself, on one row of each kind.
  const vl::RowKernels& k = vl::RowKernelsFor(vl::SimdLevel::Scalar);
  const uint8_t four[8] = {1, 2, 3, 0, 4, 5, 6, 7};
  uint8_t dst[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  k.copyRow4To4(four, dst, 2);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{9, 9, 9, 9, 4, 5, 6, 255}));
  const uint8_t three[6] = {1, 2, 3, 4, 5, 6};
  k.copyRow3To4(three, dst, 2);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
  const uint8_t row[2] = {255, 10}, next[2] = {0, 20};
  uint16_t out[2];
  k.blendBytes(row, next, 2, 1, out);
  EXPECT_EQ(out[0], 254 * 255);
  EXPECT_EQ(out[1], 254 * 10 + 20);
  const uint8_t rowPixel[3] = {255, 10, 0}, nextPixel[3] = {0, 20, 255};
  uint16_t lanes[4] = {1, 1, 1, 1};
  k.blendPixels3To4(rowPixel, nextPixel, 1, 1, lanes);
  EXPECT_EQ(std::vector<uint16_t>(lanes, lanes + 4),
            (std::vector<uint16_t>{254 * 255, 254 * 10 + 20, 255, 0}));
}

using ForcedLevelTest = vltest::FreshEngineTest;

TEST_F(ForcedLevelTest, ForcingALevelSwapsTheWholeTable) {
  const vl::SimdLevel best = vl::DetectSimdLevel();
  EXPECT_EQ(vl::ActiveSimdLevel(), best);
  EXPECT_EQ(&vl::ActiveRowKernels(), &vl::RowKernelsFor(best));
  for (vl::SimdLevel level : vl::kSimdLevels) {
    vl::ForceSimdLevel(level);
    // A level the processor lacks is lowered to the best it has.
    const vl::SimdLevel expected = std::min(level, best);
    EXPECT_EQ(vl::ActiveSimdLevel(), expected) << int(level);
    EXPECT_EQ(&vl::ActiveRowKernels(), &vl::RowKernelsFor(expected)) << int(level);
  }
  vl::ClearForcedSimdLevel();
  EXPECT_EQ(&vl::ActiveRowKernels(), &vl::RowKernelsFor(best));
}

TEST(SimdRows, VectorLevelsBringTheirOwnKernels) {
  // A table that quietly held the scalar kernel would pass every comparison
  // above while the vector kernel went untested and unused.
  const vl::RowKernels& scalar = vl::RowKernelsFor(vl::SimdLevel::Scalar);
  const vl::RowKernels& sse2 = vl::RowKernelsFor(vl::SimdLevel::Sse2);
  const vl::RowKernels& avx2 = vl::RowKernelsFor(vl::SimdLevel::Avx2);
  EXPECT_NE(sse2.copyRow4To4, scalar.copyRow4To4);
  EXPECT_NE(sse2.blendBytes, scalar.blendBytes);
  EXPECT_NE(avx2.copyRow4To4, sse2.copyRow4To4);
  EXPECT_NE(avx2.copyRow3To4, scalar.copyRow3To4);
  EXPECT_NE(avx2.blendBytes, sse2.blendBytes);
  EXPECT_NE(avx2.blendPixels3To4, sse2.blendPixels3To4);
  EXPECT_NE(avx2.blendRowHorizontally, sse2.blendRowHorizontally);
}

TEST_F(ForcedLevelTest, VerticalBlendIsTheSameAtEveryLevel) {
  // The entry point the drawer calls, with its opaque-column notes, for both
  // source layouts.
  std::mt19937 rng(5);
  for (uint32_t bpp : {3u, 4u})
    for (int count : kWidths) {
      const std::vector<uint8_t> row = bpp == 4 ? RandomPixels4(rng, count)
                                                : RandomBytes(rng, size_t(count) * 3);
      const std::vector<uint8_t> next = bpp == 4 ? RandomPixels4(rng, count)
                                                 : RandomBytes(rng, size_t(count) * 3);
      const int fy = int(rng() % 256);
      std::vector<uint16_t> expectedOut;
      std::vector<uint8_t> expectedOpaque;
      for (vl::SimdLevel level : UsableLevels()) {
        vl::ForceSimdLevel(level);
        GuardedRow<uint16_t> out(std::vector<uint16_t>(size_t(count) * 4, 7), 1);
        GuardedRow<uint8_t> opaque(std::vector<uint8_t>(size_t(count), 9), 2);
        vl::BlendRowsVertically(row.data(), next.data(), bpp, count, fy, out.data(), opaque.data());
        ASSERT_EQ(out.FirstTouchedGuard(), -1) << bpp << " " << count;
        ASSERT_EQ(opaque.FirstTouchedGuard(), -1) << bpp << " " << count;
        if (level == vl::SimdLevel::Scalar) {
          expectedOut = out.row();
          expectedOpaque = opaque.row();
          for (int c = 0; c < count; ++c) {  // spot check against the promise
            const size_t at = size_t(c) * bpp;
            ASSERT_EQ(expectedOut[size_t(c) * 4], (255 - fy) * row[at] + fy * next[at]);
            const bool bothOpaque =
                bpp == 3 || (row[size_t(c) * 4 + 3] >= 128 && next[size_t(c) * 4 + 3] >= 128);
            ASSERT_EQ(expectedOpaque[size_t(c)], bothOpaque ? 1 : 0);
          }
          continue;
        }
        ASSERT_EQ(out.row(), expectedOut)
            << "level " << int(level) << " bpp " << bpp << " count " << count;
        ASSERT_EQ(opaque.row(), expectedOpaque) << "level " << int(level) << " count " << count;
      }
    }
}

// The horizontal blend as the drawer's scalar loop does it, pixel by pixel.
void HorizontalByHand(const vl::HorizontalRow& h, uint8_t* dst) {
  for (int i = 0; i < h.count; ++i, dst += 4) {
    const int c0 = h.column[i] - h.columnLo, c1 = h.nextColumn[i] - h.columnLo;
    if (h.opaque != nullptr && !(h.opaque[c0] & h.opaque[c1])) continue;
    const uint32_t fx = h.fraction[i], gx = 255 - fx;
    for (int k = 0; k < 3; ++k) {
      const uint32_t sum = gx * h.vertical[c0 * 4 + k] + fx * h.vertical[c1 * 4 + k];
      const uint32_t value = h.divide65025 ? sum / 65025 : sum >> 16;
      const uint32_t keep = uint32_t(100 - h.u), use = uint32_t(h.u);
      dst[k] = uint8_t(h.u >= 99 ? value : (dst[k] * keep + value * use) / 100);
    }
    dst[3] = 255;
  }
}

TEST(SimdRows, HorizontalBlendMatchesThePixelLoop) {
  // Random rows at every width and destination alignment: columns that go
  // back and forth, fractions at both ends, with and without the opaque
  // notes, stored and blended.
  std::mt19937 rng(11);
  const int kColumnLo = 5;
  for (int width : kWidths)
    for (int offset : kOffsets)
      for (bool withOpaque : {false, true})
        for (int u : {100, 99, 98, 50, 1}) {
          const int columns = width / 2 + 2;
          std::vector<uint16_t> vertical(size_t(columns) * 4);
          for (uint16_t& v : vertical) v = uint16_t(rng() % 65026);
          std::vector<uint8_t> opaque(static_cast<size_t>(columns));
          for (uint8_t& o : opaque) o = uint8_t(rng() % 4 != 0);
          const size_t n = static_cast<size_t>(width);
          std::vector<int32_t> column(n), nextColumn(n);
          std::vector<uint16_t> fraction(n);
          for (int i = 0; i < width; ++i) {
            column[size_t(i)] = kColumnLo + int32_t(rng() % uint32_t(columns));
            nextColumn[size_t(i)] = kColumnLo + int32_t(rng() % uint32_t(columns));
            fraction[size_t(i)] = uint16_t(i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : rng() % 256);
          }
          const std::vector<uint8_t> before = RandomBytes(rng, size_t(width) * 4);
          GuardedRow<uint8_t> dst(before, offset);
          const bool divide = (width + offset) % 2 == 0;
          const vl::HorizontalRow h{vertical.data(), column.data(), nextColumn.data(), kColumnLo,
                                    fraction.data(), withOpaque ? opaque.data() : nullptr,
                                    width, divide, u, dst.data()};
          std::vector<uint8_t> expected = before;
          HorizontalByHand(h, expected.data());
          for (vl::SimdLevel level : VectorLevels()) {
            GuardedRow<uint8_t> out(before, offset);
            vl::HorizontalRow row = h;
            row.dst = out.data();
            vl::RowKernelsFor(level).blendRowHorizontally(row);
            ASSERT_EQ(out.FirstTouchedGuard(), -1) << width << " " << offset;
            ASSERT_EQ(out.row(), expected) << "level " << int(level) << " width " << width
                                           << " offset " << offset << " opaque " << withOpaque
                                           << " u " << u;
          }
        }
}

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
  for (vl::SimdLevel level : VectorLevels()) {
    const auto blend = vl::RowKernelsFor(level).blendRowHorizontally;
    HorizontalFixture f(sums);
    blend(f.Row(true, 100));
    for (size_t i = 0; i < sums.size(); ++i) {
      ASSERT_EQ(f.dst[i * 4], std::min<uint32_t>(sums[i] / 65025, 255))
          << "level " << int(level) << " sum " << sums[i];
      ASSERT_EQ(f.dst[i * 4 + 3], 255);
    }
    blend(f.Row(false, 100));
    for (size_t i = 0; i < sums.size(); ++i)
      ASSERT_EQ(f.dst[i * 4 + 1], sums[i] >> 16) << "level " << int(level);
  }
}

TEST(SimdRows, BlendDividesByHundredExactly) {
  // Every destination and colour value, at a few opacities.
  std::vector<uint32_t> sums;
  for (uint32_t v = 0; v <= 255; ++v) sums.push_back(v * 65025);
  for (vl::SimdLevel level : VectorLevels())
    for (int u : {1, 30, 69, 98}) {
      for (int d = 0; d <= 255; ++d) {
        HorizontalFixture f(sums);
        for (size_t i = 0; i < f.dst.size(); ++i) f.dst[i] = uint8_t(d);
        vl::RowKernelsFor(level).blendRowHorizontally(f.Row(true, u));
        for (uint32_t v = 0; v <= 255; ++v)
          ASSERT_EQ(f.dst[v * 4 + 2], (d * (100 - u) + int(v) * u) / 100)
              << "level " << int(level) << " " << d << " " << v << " " << u;
      }
    }
}

}  // namespace
