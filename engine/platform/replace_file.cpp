#include "engine/platform/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/platform/ascii.h"
#include "engine/platform/scope_guard.h"

namespace vl {
namespace {

// Writes all of data to fd; false on any failure (a full disk among them).
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(size_t(n));
  }
  return true;
}

// A different hidden name for each try; a name taken is simply skipped.
unsigned TempNameBits(int attempt) {
  unsigned bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == ssize_t(sizeof bits)) return bits;
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return unsigned(now.tv_nsec) ^ (unsigned(getpid()) << 8) ^ unsigned(attempt);
}

}  // namespace

bool ReplaceFileWith(const std::string& path, std::string_view contents) {
  if (path.empty()) return false;
  std::string target = path;
  struct stat old {};
  bool exists = lstat(path.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return false;
    target = resolved;
    std::free(resolved);
    exists = lstat(target.c_str(), &old) == 0;
  }
  if (exists && !S_ISREG(old.st_mode)) return false;
  // A file the user may not change stays as it is, as it would if it were
  // written in place.
  if (exists && access(target.c_str(), W_OK) != 0) return false;

  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  // Room for the hidden name's additions within the longest file name.
  constexpr size_t kBaseKept = 200;
  std::string stem = "." + std::string(CutAtCharBoundary(base, kBaseKept)) + ".";

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[16];
    char* end = std::to_chars(suffix, suffix + sizeof suffix, TempNameBits(attempt), 16).ptr;
    temp = folder + "/" + stem + std::string(suffix, end) + ".tmp";
    // A new file, so the user's umask sets its mode as for any new file.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  ScopeGuard removeTemp([&temp] { unlink(temp.c_str()); });
  // Replacing a file keeps its permissions.
  bool ok = !exists || fchmod(fd, old.st_mode & 0777) == 0;
  ok = ok && WriteAll(fd, contents) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (!ok || rename(temp.c_str(), target.c_str()) != 0) return false;
  removeTemp.dismiss();
  return true;
}


}  // namespace vl
