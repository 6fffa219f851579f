// Row kernels of the fast compositor (plain copy, vertical and horizontal
// bilinear blend) in scalar, SSE2 (the x86-64 baseline) and AVX2 form.
//
// The kernels of one level make up a RowKernels table. The table in use is
// picked once, from the processor on first use or from the level a test
// forces, and every row call goes through it: nothing looks at the level
// per row. Every level's kernels give the scalar kernel's bytes exactly and
// touch nothing outside the row they are given.
#pragma once

#include <cstdint>

namespace vl {

enum class SimdLevel { Scalar = 0, Sse2 = 1, Avx2 = 2 };
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2};

// The best level this processor runs.
SimdLevel DetectSimdLevel();
// The level the fast drawer uses: detected, or forced for tests (a level the
// processor lacks is lowered to what it has).
SimdLevel ActiveSimdLevel();
void ForceSimdLevel(SimdLevel level);
void ClearForcedSimdLevel();

// The horizontal half of the two-pass bilinear, for one destination row of
// 4-byte pixels: pixel i mixes the vertically blended columns column[i] and
// nextColumn[i] (less columnLo) with weights 255 - fraction[i] and
// fraction[i]; the sum is divided by 65,025 (4-byte sources) or shifted
// right by 16 (3-byte), then stored (u >= 99) or blended with opacity u.
// With opaque set, only pixels whose two columns are opaque are written;
// the caller draws the others. Every level but Scalar calls its table's
// kernel (at Scalar the drawer does this arithmetic itself).
struct HorizontalRow {
  const uint16_t* vertical;
  const int32_t* column;
  const int32_t* nextColumn;
  int columnLo;
  const uint16_t* fraction;
  const uint8_t* opaque;
  int count;
  bool divide65025;
  int u;
  uint8_t* dst;
};

// The row kernels of one SIMD level.
struct RowKernels {
  SimdLevel level;
  // Copies n 4-byte source pixels to n 4-byte destination pixels, skipping
  // pixels with alpha 0 and writing alpha 255.
  void (*copyRow4To4)(const uint8_t* src, uint8_t* dst, int n);
  // Copies n 3-byte source pixels to n 4-byte destination pixels (alpha 255).
  void (*copyRow3To4)(const uint8_t* src, uint8_t* dst, int n);
  // out[i] = (255 - fy) x row[i] + fy x next[i] for the n bytes of two rows.
  void (*blendBytes)(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);
  // The same for n 3-byte pixels, each spread to four 16-bit lanes (the
  // fourth 0), the layout the horizontal pass reads.
  void (*blendPixels3To4)(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);
  // The horizontal pass (HorizontalRow).
  void (*blendRowHorizontally)(const HorizontalRow& row);
};

// The kernels of a level. Only levels up to DetectSimdLevel() may be called.
const RowKernels& RowKernelsFor(SimdLevel level);
// The kernels of ActiveSimdLevel().
const RowKernels& ActiveRowKernels();

// The active level's kernels, under the names the drawer calls.
void CopyRow4To4(const uint8_t* src, uint8_t* dst, int n);
void CopyRow3To4(const uint8_t* src, uint8_t* dst, int n);

// Blends two source rows of count pixels (bpp 3 or 4) with weights 255 - fy
// and fy into 4 lanes of 16 bits per pixel (exact: at most 255 x 255).
// With opaque non-null (4-byte rows) it also notes which columns are opaque
// (alpha 128 or more) in both rows.
void BlendRowsVertically(const uint8_t* row, const uint8_t* next, uint32_t bpp, int count, int fy,
                         uint16_t* out, uint8_t* opaque);


}  // namespace vl
