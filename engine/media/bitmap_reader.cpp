#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/media/bitmap_file.h"
#include "engine/media/regular_file.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

uint32_t LittleU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Acceptable(const VlBitmapInfoHeader& h) {
  return (h.bitCount == 24 || h.bitCount == 32) && h.compression == 0 &&
         h.size >= kBmpInfoHeaderBytes && h.width >= 1 && h.width <= kBitmapMaxSide &&
         h.height >= 1 && h.height <= kBitmapMaxSide;
}

// Reads `rows` rows of rowBytes each, skipping the file's row padding.
// Returns the bytes stored.
uint64_t ReadRows(int fd, uint8_t* out, uint32_t rowBytes, uint32_t padding, uint32_t rows) {
  if (padding == 0) {
    long got = ReadFully(fd, out, uint64_t(rowBytes) * rows);
    return got > 0 ? uint64_t(got) : 0;
  }
  uint64_t total = 0;
  for (uint32_t row = 0; row < rows; ++row) {
    long got = ReadFully(fd, out + total, rowBytes);
    if (got > 0) total += uint64_t(got);
    if (got != long(rowBytes)) break;
    if (lseek(fd, padding, SEEK_CUR) < 0) break;
  }
  return total;
}

}  // namespace

uint64_t BmpRowStride(int64_t width, int bitCount) {
  uint64_t rowBytes = uint64_t(width) * uint64_t(bitCount / 8);
  return (rowBytes + 3) / 4 * 4;
}

void BitmapRelease(VideoFile* vf) {
  std::free(vf->bitmapHeader);
  std::free(vf->bitmapPixels);
  vf->bitmapHeader = nullptr;
  vf->bitmapPixels = nullptr;
}

int VideoFileOpenBitmap(const char* path, VideoFile* vf) {
  vf->handler = kHandlerBitmap;
  vf->output = 0;
  vf->length = vf->rangeStart = vf->rangeEnd = 0;
  vf->frame = nullptr;

  FileDescriptor fd(OpenRegularFile(path));
  if (!fd.valid()) return -1;
  unsigned char fileHeader[kBmpFileHeaderBytes];
  VlBitmapInfoHeader header;
  if (ReadFully(fd.get(), fileHeader, sizeof fileHeader) != long(sizeof fileHeader) ||
      ReadFully(fd.get(), &header, sizeof header) != long(sizeof header))
    return -2;
  if (!Acceptable(header)) return -3;

  // The pixels must start after the headers and inside the file.
  struct stat st {};
  uint64_t pixelOffset = LittleU32(fileHeader + 10);
  if (fstat(fd.get(), &st) != 0 || pixelOffset < kBmpFileHeaderBytes + uint64_t(header.size) ||
      pixelOffset > uint64_t(st.st_size))
    return -3;

  uint32_t bytesPerPixel = header.bitCount / 8u;
  uint32_t rowBytes = uint32_t(header.width) * bytesPerPixel;
  uint32_t imageBytes = rowBytes * uint32_t(header.height);
  vf->width = uint32_t(header.width);
  vf->height = uint32_t(header.height);

  auto* kept = static_cast<VlBitmapInfoHeader*>(std::malloc(sizeof(VlBitmapInfoHeader)));
  if (!kept) return -4;
  auto* pixels = static_cast<uint8_t*>(std::calloc(imageBytes, 1));
  if (!pixels) {
    std::free(kept);
    return -5;
  }
  // Later header versions are kept as the plain 40-byte header of the
  // packed pixels this handle serves.
  *kept = header;
  kept->size = kBmpInfoHeaderBytes;
  kept->sizeImage = imageBytes;

  uint64_t total = 0;
  if (lseek(fd.get(), off_t(pixelOffset), SEEK_SET) >= 0)
    total = ReadRows(fd.get(), pixels, rowBytes, uint32_t(BmpRowStride(header.width, header.bitCount) - rowBytes),
                     uint32_t(header.height));
  if (total != imageBytes) {
    std::free(kept);
    std::free(pixels);
    return -6;
  }
  vf->bitmapHeader = kept;
  vf->bitmapPixels = pixels;
  vf->frameFormat = kept;
  vf->frame = pixels;
  vf->open = 1;
  vf->held = 1;
  return 0;
}

}  // namespace vl
