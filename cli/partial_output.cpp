#include "cli/partial_output.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vlcli {
namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".avi" of "lap.avi"; "" when the name has no extension.
std::string ExtensionOf(const std::string& base) {
  size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

PartialOutput::~PartialOutput() { discard(); }

bool PartialOutput::create(const std::string& target, std::string* error) {
  discard();
  const std::string base = BaseNameOf(target);
  const std::string extension = ExtensionOf(base);
  const std::string stem = base.substr(0, base.size() - extension.size());
  std::string pattern = DirectoryOf(target) + "/." + stem + ".XXXXXX.partial" + extension;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int suffix = int(std::strlen(".partial") + extension.size());
  int fd = mkstemps(name.data(), suffix);
  if (fd < 0) {
    *error = "cannot create a file in '" + DirectoryOf(target) + "': " + std::strerror(errno);
    return false;
  }
  // mkstemps makes the file private; the finished video gets the mode any
  // new file of this user would have.
  fchmod(fd, 0666 & ~CurrentUmask());
  close(fd);
  target_ = target;
  temp_ = name.data();
  return true;
}

bool PartialOutput::commit(std::string* error) {
  if (temp_.empty()) {
    *error = "no output was written";
    return false;
  }
  if (rename(temp_.c_str(), target_.c_str()) != 0) {
    *error = "cannot move the finished video to '" + target_ + "': " + std::strerror(errno);
    return false;
  }
  temp_.clear();
  return true;
}

void PartialOutput::discard() {
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace vlcli
