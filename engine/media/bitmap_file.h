// Windows bitmap files: the still-picture handler (uncompressed 24/32-bit,
// bottom-up) and the frame writer used by frame exports.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

struct VideoFile;

inline constexpr int kBitmapMaxSide = 4000;
inline constexpr uint32_t kBmpFileHeaderBytes = 14;
inline constexpr uint32_t kBmpInfoHeaderBytes = 40;

// Reads the whole picture into the handle as handler 1. 0, or: -1 file not
// opened; -2 headers short; -3 not an uncompressed 24/32-bit bottom-up BMP of
// 1 to 4000 pixels each way, or a pixel offset outside the file; -4/-5 no
// memory; -6 pixel data short.
int VideoFileOpenBitmap(const char* path, VideoFile* vf);

// Frees the bitmap handler's header copy and pixels.
void BitmapRelease(VideoFile* vf);

// Padded bytes of one BMP file row.
uint64_t BmpRowStride(int64_t width, int bitCount);

// Writes pixels (rows packed at width × bytes per pixel, bottom-up unless
// flip reverses them) as a BMP file. 0, or: -1 null header; -2 header size
// or bit count unusable; -3 null pixels; -4 file not created; -5 a write or
// the close failed (the partial file is removed).
int WriteBMP2(const char* path, const VlBitmapInfoHeader* header, const uint8_t* pixels, int flip);

}  // namespace vl
