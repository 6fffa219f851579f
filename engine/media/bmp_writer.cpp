#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "engine/core/runlog.h"
#include "engine/media/bitmap_file.h"
#include "engine/platform/replace_file.h"

namespace vl {
namespace {

void PutLittleU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char(uint8_t(v >> (8 * i)));
}

// The whole file: headers, then the rows (bottom-up unless flip reverses
// them), each padded with zero bytes.
std::string BitmapFileBytes(const VlBitmapInfoHeader& header, const uint8_t* pixels, int flip,
                            uint32_t rowBytes, uint32_t stride) {
  std::string file(size_t(kBmpFileHeaderBytes) + kBmpInfoHeaderBytes + header.sizeImage, '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutLittleU32(file.data() + 2, uint32_t(file.size()));
  PutLittleU32(file.data() + 10, kBmpFileHeaderBytes + kBmpInfoHeaderBytes);
  std::memcpy(file.data() + kBmpFileHeaderBytes, &header, sizeof header);
  char* row = file.data() + kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
  const int rows = header.height;
  for (int i = 0; i < rows; ++i, row += stride)
    std::memcpy(row, pixels + size_t(flip ? rows - i - 1 : i) * rowBytes, rowBytes);
  return file;
}

}  // namespace

int WriteBMP2(const char* path, const VlBitmapInfoHeader* header, const uint8_t* pixels, int flip) {
  if (!header) {
    LogMessage(VL_LOG_ERROR, "Internal error! Null format pointer in WriteBMP2()");
    return -1;
  }
  if (header->sizeImage == 0) {
    LogMessage(VL_LOG_ERROR, "Internal error! Zero bitmap size in WriteBMP2()");
    return -2;
  }
  // The file's sizes come from the picture itself, never from the caller's
  // size fields, so that header and rows always agree.
  const uint64_t stride = BmpRowStride(header->width, header->bitCount);
  const uint64_t imageBytes = stride * uint64_t(header->height > 0 ? header->height : 0);
  if ((header->bitCount != 24 && header->bitCount != 32) || header->width <= 0 ||
      header->height <= 0 ||
      imageBytes > std::numeric_limits<uint32_t>::max() - kBmpFileHeaderBytes - kBmpInfoHeaderBytes) {
    LogMessage(VL_LOG_ERROR, "Internal error! Unusable bitmap format %dx%d, %d bits in WriteBMP2()",
               int(header->width), int(header->height), int(header->bitCount));
    return -2;
  }
  if (!pixels) {
    LogMessage(VL_LOG_ERROR, "Internal error! Null bitmap data pointer in WriteBMP2()");
    return -3;
  }
  VlBitmapInfoHeader written = *header;
  written.size = kBmpInfoHeaderBytes;
  written.sizeImage = uint32_t(imageBytes);
  const uint32_t rowBytes = uint32_t(header->width) * (header->bitCount / 8u);
  const char* target = path ? path : "";
  // Written whole under another name and renamed over the target, so a
  // failed export never leaves half a picture, nor loses the old one.
  ReplaceResult result = ReplaceResult::kFailed;
  try {
    result = ReplaceFile(target, BitmapFileBytes(written, pixels, flip, rowBytes, uint32_t(stride)));
  } catch (const std::bad_alloc&) {
  }
  switch (result) {
    case ReplaceResult::kReplaced:
      return 0;
    case ReplaceResult::kNotCreated:
      LogMessage(VL_LOG_ERROR, "Unable to create bitmap file '%s'", target);
      return -4;
    case ReplaceResult::kFailed:
      break;
  }
  LogMessage(VL_LOG_ERROR, "Unable to write bitmap file '%s'", target);
  return -5;
}

}  // namespace vl
