#include "cli/stale_partials.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "cli/partial_name.h"

namespace vlcli {
namespace {

// A process we may not signal still exists.
bool ProcessExists(long pid) { return kill(pid_t(pid), 0) == 0 || errno == EPERM; }

bool IsStale(int folder, const char* name) {
  const long pid = PartialWriterPid(name);
  if (pid <= 0 || pid > INT_MAX || pid == long(getpid()) || ProcessExists(pid)) return false;
  struct stat st {};
  return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == geteuid();
}

}  // namespace

std::vector<std::string> RemoveStalePartials(const std::string& folder) {
  std::vector<std::string> removed;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return removed;
  const int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (IsStale(fd, entry->d_name) && unlinkat(fd, entry->d_name, 0) == 0)
      removed.emplace_back(entry->d_name);
  }
  closedir(dir);
  return removed;
}

}  // namespace vlcli
