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
  std::string tmp = NonEmptyEnv("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  return StripTrailingSlashes(tmp) + "/velmora-" + std::to_string(geteuid());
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

std::string ResolvePrivateTempDir(std::string* error) {
  std::string path = PrivateTempDirCandidate();
  return EnsurePrivateDir(path, geteuid(), error) ? path : std::string();
}

int OpenPrivateFile(const std::string& path, int flags) {
  return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace vl
