// The bytes of small BMP files made in code, for tests at any level.
#pragma once

#include <cstdint>
#include <string>

namespace vltest {

// A 24-bit BMP of one colour (0xRRGGBB), rows bottom-up and padded to 4
// bytes.
inline std::string SolidBmpBytes(int width, int height, uint32_t rgb) {
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  std::string file(54 + stride * size_t(height), '\0');
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = char(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, uint32_t(stride * size_t(height)));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const size_t at = 54 + size_t(row) * stride + size_t(column) * 3;
      file[at] = char(rgb & 0xFF);
      file[at + 1] = char((rgb >> 8) & 0xFF);
      file[at + 2] = char((rgb >> 16) & 0xFF);
    }
  return file;
}

}  // namespace vltest
