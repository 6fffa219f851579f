// Small whole-frame helpers beside the compositor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

// Clears a frame: 4-byte frames become opaque black (every whole 4-byte word
// 0xFF000000; a trailing partial word is zeroed byte by byte, never written
// past), other frames all zero.
void ClearFrameBitmap(size_t byteCount, uint8_t* bits, uint32_t bytesPerPixel);

// Mixes two colours (red in the low byte, then green, blue, alpha) in YCbCr:
// fraction 0 gives colorA, 1 gives colorB.
uint32_t BlendColorsYCbCr(uint32_t colorA, uint32_t colorB, float fraction);

}  // namespace vl
