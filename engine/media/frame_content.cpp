#include "engine/media/frame_content.h"

#include <cstdlib>

namespace vl {

bool FrameHasPicture(const VlBitmapInfoHeader& header, const uint8_t* pixels) {
  if (!pixels || (header.bitCount != 24 && header.bitCount != 32)) return false;
  const uint64_t step = header.bitCount / 8u;
  const uint64_t bytes = uint64_t(std::abs(int64_t(header.width))) *
                         uint64_t(std::abs(int64_t(header.height))) * step;
  // Three colour bytes per pixel are read, never a word past the frame's end.
  for (uint64_t at = 0; at + 3 <= bytes; at += step) {
    uint32_t colour = uint32_t(pixels[at]) | uint32_t(pixels[at + 1]) << 8 |
                      uint32_t(pixels[at + 2]) << 16;
    if (colour != 0 && colour != 0x00FFFFFFu) return true;
  }
  return false;
}

}  // namespace vl
