// A read-only view of a frame bitmap: size, pixel size and row stride.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

struct PictureRows;

struct SourceView {
  const uint8_t* bits = nullptr;
  // Rows made as they are read, in place of bits: only the drawers that read
  // a row or two at a time take such a view (see JobDrawsFromRows).
  const PictureRows* rows = nullptr;
  uint32_t bpp = 3;  // 3 or 4
  int width = 0, height = 0;
  size_t stride = 0;  // bytes per row, at least width * bpp

  const uint8_t* pixel(int column, int row) const {
    return bits + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * bpp;
  }
  const uint8_t* rowStart(int row) const { return bits + static_cast<size_t>(row) * stride; }
};

// Mean of the eight neighbours of (c, r), per channel (sum >> 3); a neighbour
// beyond an edge is replaced by the pixel itself along that axis.
inline void NeighbourMean(const SourceView& src, int c, int r, int mean[3]) {
  const int cl = c > 0 ? c - 1 : c, cr = c + 1 < src.width ? c + 1 : c;
  const int rb = r > 0 ? r - 1 : r, rt = r + 1 < src.height ? r + 1 : r;
  const int cols[3] = {cl, c, cr};
  const int rows[3] = {rb, r, rt};
  int sum[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j) {
    const uint8_t* line = src.rowStart(rows[j]);
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1) continue;
      const uint8_t* p = line + static_cast<size_t>(cols[i]) * src.bpp;
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
    }
  }
  for (int k = 0; k < 3; ++k) mean[k] = sum[k] >> 3;
}

}  // namespace vl
