// A source picture handed over as rows made when they are read, in place
// of a whole frame bitmap: a picture drawn scaled down is converted only in
// the rows the drawing samples, by the threads that draw it. Rows are as in
// a frame bitmap: packed, bottom-up (row 0 is the bottom line).
#pragma once

#include <cstdint>

namespace vl {

struct PictureRows {
  int width = 0;
  int height = 0;
  uint32_t bytesPerPixel = 3;
  const void* owner = nullptr;
  // Writes row `row` as width pixels into out. Several threads may make rows
  // at once.
  void (*make)(const void* owner, int row, uint8_t* out) = nullptr;

  bool valid() const { return make != nullptr && width > 0 && height > 0; }
};

}  // namespace vl
