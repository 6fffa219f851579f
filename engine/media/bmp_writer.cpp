#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/runlog.h"
#include "engine/media/bitmap_file.h"

namespace vl {
namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    ssize_t put = write(fd, p, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= size_t(put);
  }
  return true;
}

void PutLittleU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Writes the headers and the rows; false at the first failed write.
bool WriteBody(int fd, const VlBitmapInfoHeader& header, const uint8_t* pixels, int flip,
               uint32_t rowBytes, uint32_t stride) {
  unsigned char fileHeader[kBmpFileHeaderBytes] = {'B', 'M'};
  PutLittleU32(fileHeader + 2, header.sizeImage + kBmpFileHeaderBytes + kBmpInfoHeaderBytes);
  PutLittleU32(fileHeader + 10, kBmpFileHeaderBytes + kBmpInfoHeaderBytes);
  if (!WriteAll(fd, fileHeader, sizeof fileHeader) || !WriteAll(fd, &header, sizeof header))
    return false;
  std::vector<uint8_t> row(stride, 0);  // the padding bytes stay zero
  const int rows = header.height;
  for (int i = 0; i < rows; ++i) {
    size_t source = size_t(flip ? rows - i - 1 : i) * rowBytes;
    std::memcpy(row.data(), pixels + source, rowBytes);
    if (!WriteAll(fd, row.data(), stride)) return false;
  }
  return true;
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
  int fd = open(path ? path : "", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    LogMessage(VL_LOG_ERROR, "Unable to create bitmap file '%s'", path ? path : "");
    return -4;
  }
  VlBitmapInfoHeader written = *header;
  written.size = kBmpInfoHeaderBytes;
  written.sizeImage = uint32_t(imageBytes);
  const uint32_t rowBytes = uint32_t(header->width) * (header->bitCount / 8u);
  bool ok = WriteBody(fd, written, pixels, flip, rowBytes, uint32_t(stride));
  struct stat st {};
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (close(fd) != 0) ok = false;
  if (!ok) {
    if (regular) unlink(path);  // never leave a truncated picture behind
    LogMessage(VL_LOG_ERROR, "Unable to write bitmap file '%s'", path);
    return -5;
  }
  return 0;
}

}  // namespace vl
