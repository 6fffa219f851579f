// Whether a decoded frame shows a picture at all. Some decoders hand out
// frames that are entirely black or entirely white when they cannot really
// decode a stream; such frames count as no video.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

// True at the first pixel whose colour is neither pure black nor pure white
// (alpha ignored). Only 24- and 32-bit frames are examined; anything else,
// or a missing frame, has no picture.
bool FrameHasPicture(const VlBitmapInfoHeader& header, const uint8_t* pixels);

}  // namespace vl
