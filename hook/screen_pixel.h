// Reads the colour of one pixel of the screen.
#pragma once

#include <cstdint>
#include <optional>

#include "hook/x_connection.h"

namespace vl::hook {

// The colour of the root window's pixel at (x, y), as R | G << 8 | B << 16,
// on a connection opened for the call; nothing when there is no display,
// the point is off the screen or the server refused the read.
std::optional<int> ReadScreenColour(int x, int y);

// The same on a given connection.
std::optional<int> ReadScreenColour(const XConnection& x, int px, int py);

// The pixel value in the first pixel of a Z-format image row: bitsPerPixel
// 8, 16, 24 or 32, in the server's byte order (XCB_IMAGE_ORDER_*). Nothing
// for another size or too little data.
std::optional<uint32_t> FirstPixelValue(const uint8_t* data, int length, int bitsPerPixel,
                                        int byteOrder);

}  // namespace vl::hook
