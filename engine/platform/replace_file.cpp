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
  return ReplaceFile(path, contents) == ReplaceResult::kReplaced;
}

ReplaceResult ReplaceFile(const std::string& path, std::string_view contents, int* error) {
  int ignored = 0;
  int& err = error ? *error : ignored;
  err = 0;
  auto notCreated = [&err](int code) {
    err = code;
    return ReplaceResult::kNotCreated;
  };
  if (path.empty()) return notCreated(ENOENT);
  std::string target = path;
  struct stat old {};
  bool exists = lstat(path.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return notCreated(errno);
    target = resolved;
    std::free(resolved);
    exists = lstat(target.c_str(), &old) == 0;
  }
  if (exists && !S_ISREG(old.st_mode)) return notCreated(EISDIR);
  // A file the user may not change stays as it is, as it would if it were
  // written in place.
  if (exists && access(target.c_str(), W_OK) != 0) return notCreated(errno);

  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return notCreated(EISDIR);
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
    if (fd < 0 && errno != EEXIST) return notCreated(errno);
  }
  if (fd < 0) return notCreated(EEXIST);
  ScopeGuard removeTemp([&temp] { unlink(temp.c_str()); });
  // Each step keeps the errno of the first call that failed.
  auto failed = [&err] {
    if (err == 0) err = errno ? errno : EIO;
    return false;
  };
  // Replacing a file keeps its permissions.
  bool ok = !exists || fchmod(fd, old.st_mode & 0777) == 0 || failed();
  ok = ok && (WriteAll(fd, contents) || failed()) && (fsync(fd) == 0 || failed());
  ok = (close(fd) == 0 || failed()) && ok;
  if (!ok) return ReplaceResult::kFailed;
  if (rename(temp.c_str(), target.c_str()) != 0) {
    failed();
    return ReplaceResult::kFailed;
  }
  removeTemp.dismiss();
  // The rename itself is durable only once the folder is synced. A file
  // system that cannot sync folders (EINVAL) has nothing more to do.
  // A folder the user may write but not read (mode -wx) cannot be opened
  // to sync it; the file is in place all the same.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    if (errno == EACCES) return ReplaceResult::kReplaced;
    err = errno;
    return ReplaceResult::kFailed;
  }
  const bool synced = fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
  if (!synced) err = errno;
  close(dir);
  return synced ? ReplaceResult::kReplaced : ReplaceResult::kFailed;
}

}  // namespace vl
