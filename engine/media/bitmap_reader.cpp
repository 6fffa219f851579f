#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/media/bitmap_file.h"
#include "engine/media/builtin_handlers.h"
#include "engine/media/reader_results.h"
#include "engine/platform/regular_file.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Info header sizes that hold the colour masks themselves (V2, V3, V4, V5);
// a plain 40-byte header is followed by them instead.
constexpr uint32_t kMaskHeaderSizes[] = {52, 56, 108, 124};
constexpr uint32_t kAlphaMaskHeaderBytes = 56;
constexpr uint32_t kRgbMasksBytes = 12;

// The BGRA layout of an uncompressed 32-bit file; only this one is served.
constexpr uint32_t kRedMask = 0x00FF0000u;
constexpr uint32_t kGreenMask = 0x0000FF00u;
constexpr uint32_t kBlueMask = 0x000000FFu;
constexpr uint32_t kAlphaMask = 0xFF000000u;

uint32_t LittleU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// How a file's pixels lie, as its headers describe them.
struct BmpLayout {
  uint32_t width = 0;
  uint32_t rows = 0;
  bool topDown = false;
  uint64_t headersEnd = 0;  // the first byte the pixels may start at
};

bool SidesAcceptable(const VlBitmapInfoHeader& h, BmpLayout* layout) {
  const int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
  if (h.width < 1 || h.width > kBitmapMaxSide || rows < 1 || rows > kBitmapMaxSide) return false;
  layout->width = uint32_t(h.width);
  layout->rows = uint32_t(rows);
  layout->topDown = h.height < 0;
  return true;
}

// The masks of a BI_BITFIELDS file (at the file position right after the
// first 40 header bytes) must give the plain BGRA layout. 0, -2 when the
// file ends inside them, -3 when they are not served.
int CheckMasks(int fd, const VlBitmapInfoHeader& h, BmpLayout* layout) {
  const bool inHeader = std::find(std::begin(kMaskHeaderSizes), std::end(kMaskHeaderSizes),
                                  h.size) != std::end(kMaskHeaderSizes);
  if (h.bitCount != 32 || (!inHeader && h.size != kBmpInfoHeaderBytes)) return -3;
  unsigned char bytes[16] = {};
  const size_t wanted = h.size >= kAlphaMaskHeaderBytes ? 16 : kRgbMasksBytes;
  if (ReadFully(fd, bytes, wanted) != long(wanted)) return -2;
  const uint32_t alpha = LittleU32(bytes + 12);
  if (LittleU32(bytes) != kRedMask || LittleU32(bytes + 4) != kGreenMask ||
      LittleU32(bytes + 8) != kBlueMask || (alpha != kAlphaMask && alpha != 0))
    return -3;
  if (!inHeader) layout->headersEnd += kRgbMasksBytes;
  return 0;
}

// Whether the file is one this handler serves, filling *layout: 0, or the
// open's -2 or -3.
int Describe(int fd, const VlBitmapInfoHeader& h, BmpLayout* layout) {
  if ((h.bitCount != 24 && h.bitCount != 32) || h.size < kBmpInfoHeaderBytes) return -3;
  if (!SidesAcceptable(h, layout)) return -3;
  layout->headersEnd = kBmpFileHeaderBytes + uint64_t(h.size);
  if (h.compression == kBiRgb) return 0;
  return h.compression == kBiBitfields ? CheckMasks(fd, h, layout) : -3;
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

// Top-down files are turned over: every frame in the engine is bottom-up.
void FlipRows(uint8_t* pixels, uint32_t rowBytes, uint32_t rows) {
  for (uint32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels + uint64_t(top) * rowBytes, pixels + uint64_t(top + 1) * rowBytes,
                     pixels + uint64_t(bottom) * rowBytes);
}

}  // namespace

uint64_t BmpRowStride(int64_t width, int bitCount) {
  uint64_t rowBytes = uint64_t(width) * uint64_t(bitCount / 8);
  return (rowBytes + 3) / 4 * 4;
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
  BmpLayout layout;
  if (int refused = Describe(fd.get(), header, &layout); refused != 0) return refused;

  // The pixels must start after the headers and inside the file.
  struct stat st {};
  uint64_t pixelOffset = LittleU32(fileHeader + 10);
  if (fstat(fd.get(), &st) != 0 || pixelOffset < layout.headersEnd ||
      pixelOffset > uint64_t(st.st_size))
    return -3;

  uint32_t bytesPerPixel = header.bitCount / 8u;
  uint32_t rowBytes = layout.width * bytesPerPixel;
  uint32_t imageBytes = rowBytes * layout.rows;  // at most 8192 x 8192 x 4
  vf->width = layout.width;
  vf->height = layout.rows;

  auto* kept = static_cast<VlBitmapInfoHeader*>(std::malloc(sizeof(VlBitmapInfoHeader)));
  if (!kept) return -4;
  auto* pixels = static_cast<uint8_t*>(std::calloc(imageBytes, 1));
  if (!pixels) {
    std::free(kept);
    return -5;
  }
  // Every header version is kept as the plain 40-byte header of the packed,
  // bottom-up, uncompressed pixels this handle serves.
  *kept = header;
  kept->size = kBmpInfoHeaderBytes;
  kept->height = int32_t(layout.rows);
  kept->compression = kBiRgb;
  kept->sizeImage = imageBytes;

  uint64_t total = 0;
  if (lseek(fd.get(), off_t(pixelOffset), SEEK_SET) >= 0)
    total = ReadRows(fd.get(), pixels, rowBytes,
                     uint32_t(BmpRowStride(layout.width, header.bitCount) - rowBytes), layout.rows);
  if (total != imageBytes) {
    std::free(kept);
    std::free(pixels);
    return -6;
  }
  if (layout.topDown) FlipRows(pixels, rowBytes, layout.rows);
  vf->bitmapHeader = kept;
  vf->bitmapPixels = pixels;
  vf->frameFormat = kept;
  vf->frame = pixels;
  vf->open = 1;
  vf->held = 1;
  return 0;
}

namespace {

int OpenBitmap(VideoFile* vf, const char* path, bool) { return VideoFileOpenBitmap(path, vf); }

// Frees the header copy and pixels the open made.
int CloseBitmap(VideoFile* vf) {
  std::free(vf->bitmapHeader);
  std::free(vf->bitmapPixels);
  vf->bitmapHeader = nullptr;
  vf->bitmapPixels = nullptr;
  vf->frame = nullptr;
  vf->frameFormat = nullptr;
  return 0;
}

}  // namespace

// A picture is read whole at its open: it has no audio, no timeline and no
// other size.
constinit const MediaHandlerOps kBitmapHandler = {
    .name = "bitmap",
    .open = OpenBitmap,
    .frame = HeldStillFrame,
    .close = CloseBitmap,
};

}  // namespace vl
