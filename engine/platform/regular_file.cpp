#include "engine/platform/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

int OpenRegularFile(const char* path) {
  if (!path || !*path) return -1;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the
  // descriptor is refused right after unless it is a regular file.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

long ReadFully(int fd, void* buffer, size_t size) {
  size_t total = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (total < size) {
    ssize_t got = read(fd, out + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    total += size_t(got);
  }
  return long(total);
}

uint64_t RegularFileSize(const char* path) {
  FileDescriptor fd(OpenRegularFile(path));
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) return 0;
  return uint64_t(st.st_size);
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace vl
