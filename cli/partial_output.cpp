#include "cli/partial_output.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/partial_name.h"

namespace vlcli {
namespace {

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

PartialOutput::~PartialOutput() { discard(); }

bool PartialOutput::create(const std::string& target, std::string* error) {
  discard();
  const PartialPattern pattern = MakePartialPattern(target, long(getpid()));
  std::vector<char> name(pattern.path.begin(), pattern.path.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), pattern.suffixBytes);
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
  // The output was checked before the render; something may have taken its
  // place since, and rename would replace a device or a link as readily.
  struct stat now {};
  if (lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    *error = "'" + target_ +
             "' is no longer a regular file; the finished video was not moved there";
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
