#include "engine/platform/paths.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vl {
namespace {

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string();
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Where the private folder goes: XDG_RUNTIME_DIR, else TMPDIR, else /tmp.
std::string PrivateTempBase() {
  std::string base = NonEmptyEnv("XDG_RUNTIME_DIR");
  if (base.empty()) base = NonEmptyEnv("TMPDIR");
  return base.empty() ? std::string("/tmp") : StripTrailingSlashes(base);
}

// open(2) that never follows a symlink in the last component and never
// blocks on a FIFO; the file is kept only when it is a regular file of this
// user with a single name.
int OpenOwnRegularFile(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      st.st_nlink != 1) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || n >= ssize_t(sizeof buffer)) return {};
  return std::string(buffer, size_t(n));
}

std::string EngineModuleDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&EngineModuleDirectory), &info) == 0 || !info.dli_fname)
    return DirectoryOf(ExecutablePath());
  std::string file = info.dli_fname;
  // The main program reports its name as given on the command line.
  if (file.empty() || file.find('/') == std::string::npos) file = ExecutablePath();
  char resolved[PATH_MAX];
  if (realpath(file.c_str(), resolved)) file = resolved;
  return DirectoryOf(file);
}

std::string PluginDirectory() {
  std::string forced = NonEmptyEnv("VL_PLUGIN_DIR");
  return forced.empty() ? EngineModuleDirectory() : StripTrailingSlashes(forced);
}

std::string PrivateTempDirCandidate() {
  std::string runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return StripTrailingSlashes(runtime) + "/velmora";
  return PrivateTempBase() + "/velmora-" + std::to_string(geteuid());
}

bool EnsurePrivateDir(const std::string& path, uid_t owner, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = "'" + path + "' " + why;
    return false;
  };
  if (path.empty() || path[0] != '/') return refuse("is not an absolute path");
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return refuse(std::string("cannot be created: ") + std::strerror(errno));
  // O_NOFOLLOW makes a planted symlink fail here instead of being trusted.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return refuse(errno == ELOOP || errno == ENOTDIR ? "is not a folder (or is a symlink)"
                                                     : std::string("cannot be opened: ") +
                                                           std::strerror(errno));
  }
  struct stat st{};
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISDIR(st.st_mode)) {
    close(fd);
    return refuse("is not a folder");
  }
  if (ok && st.st_uid != owner) {
    close(fd);
    return refuse("belongs to another user");
  }
  if (ok && (st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) ok = false;
  close(fd);
  if (!ok) return refuse(std::string("cannot be made private: ") + std::strerror(errno));
  return true;
}

PrivateTempDir ResolvePrivateTempDir() {
  PrivateTempDir dir;
  std::string usual = PrivateTempDirCandidate();
  if (EnsurePrivateDir(usual, geteuid(), &dir.refusal)) {
    dir.path = usual;
    return dir;
  }
  // Any local user can plant the usual name; a folder that mkdtemp makes
  // cannot have been planted.
  std::string fresh = PrivateTempBase() + "/velmora-" + std::to_string(geteuid()) + "-XXXXXX";
  if (fresh[0] == '/' && mkdtemp(fresh.data())) {
    dir.path = fresh;
    dir.fresh = true;
  }
  return dir;
}

int OpenPrivateFile(const std::string& path, int flags) {
  return OpenOwnRegularFile(path, flags);
}

int CreatePrivateFile(const std::string& path) {
  return OpenOwnRegularFile(path, O_WRONLY | O_CREAT | O_EXCL);
}

int ReplacePrivateFile(const std::string& path) {
  unlink(path.c_str());
  return CreatePrivateFile(path);
}

}  // namespace vl
