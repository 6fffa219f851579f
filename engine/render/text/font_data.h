// The built-in glyph strips as packed bits (generated data in font_data.cpp).
#pragma once

#include <cstdint>

namespace vl {

constexpr int kFontCount = 6;

struct PackedStrip {
  int width, height;
  const uint8_t* bits;  // rows bottom-up, (width + 7) / 8 bytes each, MSB first, 1 = ink
};

extern const PackedStrip kPackedStrips[kFontCount];

}  // namespace vl
