// Chroma key: a colour is keyed out when its luminance and both colour
// differences lie within the tolerances around the key colour's.
#pragma once

#include <cstdint>

namespace vl {

// The key reference, made once per compositor call and passed along, so that
// slices of jobs with different keys never share one.
struct ChromaKey {
  int32_t y = 0, cb = 0, cr = 0;  // key luminance and differences, x1000
  int32_t tolY = 0, tolC = 0;     // tolerances, x1000
};

ChromaKey SetChromaKey(uint8_t red, uint8_t green, uint8_t blue, uint8_t colorRange,
                       uint8_t brightnessRange);

inline bool IsChromaKeyColor(const ChromaKey& key, int blue, int green, int red) {
  const int32_t y = 299 * red + 587 * green + 114 * blue;
  const int32_t cb = 500 * blue - 331 * green - 169 * red + 128000;
  const int32_t cr = 500 * red - 419 * green - 81 * blue + 128000;
  auto within = [](int32_t d, int32_t tol) { return d <= tol && -d <= tol; };
  return within(y - key.y, key.tolY) && within(cb - key.cb, key.tolC) &&
         within(cr - key.cr, key.tolC);
}

}  // namespace vl
