#include "backends/wm9/asf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl::wm9 {

bool StartsWithAsfHeader(const uint8_t* bytes, size_t size) {
  return bytes && size >= sizeof kAsfHeaderGuid &&
         std::memcmp(bytes, kAsfHeaderGuid, sizeof kAsfHeaderGuid) == 0;
}

AsfCheck CheckAsfFile(const char* path, int* error) {
  *error = 0;
  // Non-blocking, so that a FIFO cannot hold the caller; it is refused below.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = errno;
    return AsfCheck::kUnreadable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = errno ? errno : EINVAL;
    close(fd);
    return AsfCheck::kUnreadable;
  }
  uint8_t head[sizeof kAsfHeaderGuid];
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  return StartsWithAsfHeader(head, got) ? AsfCheck::kAsf : AsfCheck::kNotAsf;
}

}  // namespace vl::wm9
