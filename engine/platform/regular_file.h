// Opening media files for reading. Paths come from project files written by
// others, so only regular files are accepted: a FIFO, device or folder could
// block a read forever or never end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

// A read-only descriptor of a regular file (never blocks on a FIFO), or -1.
int OpenRegularFile(const char* path);

// Reads up to `size` bytes, retrying short reads; the count read, or -1.
long ReadFully(int fd, void* buffer, size_t size);

// Size in bytes of a regular file; 0 when it cannot be opened.
uint64_t RegularFileSize(const char* path);

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace vl
