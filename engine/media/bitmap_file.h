// Windows bitmap files: the still-picture handler (24/32-bit uncompressed,
// bottom-up or top-down, any header version) and the frame writer used by
// frame exports.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

struct VideoFile;

// The largest side of a picture read, the same as for every other picture.
inline constexpr int kBitmapMaxSide = 8192;
inline constexpr uint32_t kBmpFileHeaderBytes = 14;
inline constexpr uint32_t kBmpInfoHeaderBytes = 40;

// Reads the whole picture into the handle as handler 1, rows bottom-up; the
// bitmap row's close frees it. 0, or: -1 file not opened; -2 headers (colour
// masks included) short; -3 not a 24/32-bit BMP of 1 to 8192 pixels each way
// that is uncompressed or has the plain BGRA colour masks, or a pixel offset
// outside the file; -4/-5 no memory; -6 pixel data short.
int VideoFileOpenBitmap(const char* path, VideoFile* vf);

// The header of an uncompressed bottom-up frame whose rows are packed: how
// frames travel between the readers, the compositor and the writers.
inline VlBitmapInfoHeader PackedFrameHeader(uint32_t width, uint32_t height, uint16_t bitCount) {
  return VlPackedFrameHeader(width, height, bitCount);
}

// Padded bytes of one BMP file row.
uint64_t BmpRowStride(int64_t width, int bitCount);

// Writes pixels (rows packed at width × bytes per pixel, bottom-up unless
// flip reverses them) as a BMP file, replacing a file at path whole or not
// at all. 0, or: -1 null header; -2 header size or bit count unusable; -3
// null pixels; -4 file not created (the path is not a regular file or its
// folder is missing or not writable); -5 writing it failed (no memory, a
// full disk). On -4 and -5 a file already at path is left as it was.
int WriteBMP2(const char* path, const VlBitmapInfoHeader* header, const uint8_t* pixels, int flip);

}  // namespace vl
