#include "engine/platform/byte_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl {

bool ByteSource::readU16(uint16_t* value) {
  uint8_t b[2];
  if (!read(b, sizeof b)) return false;
  *value = uint16_t(b[0] | b[1] << 8);
  return true;
}

bool ByteSource::readI32(int32_t* value) {
  uint8_t b[4];
  if (!read(b, sizeof b)) return false;
  *value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

bool MemoryByteSource::read(void* out, size_t size) {
  const size_t got = size < rest_.size() ? size : rest_.size();
  // An exhausted view may have no data pointer at all, and memcpy must
  // never see a null pointer, even for no bytes.
  if (got > 0) std::memcpy(out, rest_.data(), got);
  rest_.remove_prefix(got);
  return got == size;
}

bool MemoryByteSource::skip(uint64_t size) {
  if (size > rest_.size()) {
    rest_ = {};
    return false;
  }
  rest_.remove_prefix(size_t(size));
  return true;
}

bool FileByteSource::fill() {
  if (failed_) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed_ = true;  // end of file or a read error: nothing more comes
      return false;
    }
    begin_ = 0;
    end_ = size_t(got);
    return true;
  }
}

bool FileByteSource::read(void* out, size_t size) {
  char* to = static_cast<char*>(out);
  while (size > 0) {
    if (begin_ == end_ && !fill()) return false;
    const size_t take = size < end_ - begin_ ? size : end_ - begin_;
    std::memcpy(to, buffer_ + begin_, take);
    begin_ += take;
    to += take;
    size -= take;
  }
  return true;
}

bool FileByteSource::skip(uint64_t size) {
  while (size > 0) {
    if (begin_ == end_ && !fill()) return false;
    const uint64_t take = size < end_ - begin_ ? size : end_ - begin_;
    begin_ += size_t(take);
    size -= take;
  }
  return true;
}

void ByteSink::writeU16(uint16_t value) {
  const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  write(b, sizeof b);
}

void ByteSink::writeI32(int32_t value) {
  const uint32_t v = uint32_t(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  write(b, sizeof b);
}

}  // namespace vl
