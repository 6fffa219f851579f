// Little-endian binary records read from a file or from memory with a hard
// end, and written into memory. Every read says whether it got all the
// bytes it asked for, so a reader of a damaged or truncated file can tell
// exactly which item it stopped in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly size bytes into out: true, or false when fewer were
  // there (those that were are in out, the rest of out is left as it was).
  virtual bool read(void* out, size_t size) = 0;
  // Passes over size bytes: false when fewer were left.
  virtual bool skip(uint64_t size) = 0;

  bool readU8(uint8_t* value) { return read(value, 1); }
  bool readU16(uint16_t* value);
  bool readI32(int32_t* value);
};

// Bytes in memory; the view must outlive the source.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : rest_(bytes) {}
  bool read(void* out, size_t size) override;
  bool skip(uint64_t size) override;

 private:
  std::string_view rest_;
};

// An open file descriptor, read from its current offset through a buffer;
// the caller keeps and closes the descriptor.
class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(int fd) : fd_(fd) {}
  bool read(void* out, size_t size) override;
  bool skip(uint64_t size) override;

 private:
  bool fill();
  int fd_;
  char buffer_[64 * 1024];
  size_t begin_ = 0, end_ = 0;
  bool failed_ = false;
};

// Bytes collected in memory, to be written out whole.
class ByteSink {
 public:
  void write(const void* bytes, size_t size) {
    if (size > 0) bytes_.append(static_cast<const char*>(bytes), size);
  }
  void writeU8(uint8_t value) { write(&value, 1); }
  void writeU16(uint16_t value);
  void writeI32(int32_t value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace vl
