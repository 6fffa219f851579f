#include "cli/output_target.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/partial_name.h"

namespace vlcli {
namespace {

OutputTarget Refused(const std::string& output, const std::string& why) {
  OutputTarget target;
  target.error = "the output '" + output + "' " + why + "; give the name of a regular file";
  return target;
}

OutputTarget Accepted(std::string path) {
  OutputTarget target;
  target.ok = true;
  target.path = std::move(path);
  return target;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

OutputTarget ResolveOutput(const std::string& output) {
  const std::string base = BaseNameOf(output);
  if (base.empty() || base == "." || base == "..") return Refused(output, "names a folder");
  if (base.size() > kMaxFileNameBytes)
    return Refused(output,
                   "has a name longer than " + std::to_string(kMaxFileNameBytes) + " bytes");

  struct stat st {};
  // Nothing there (or a folder that cannot be reached, which creating the
  // partial reports).
  if (lstat(output.c_str(), &st) != 0) return Accepted(output);
  if (S_ISREG(st.st_mode)) return Accepted(output);
  if (!S_ISLNK(st.st_mode)) return Refused(output, std::string("is ") + KindOf(st.st_mode));

  if (stat(output.c_str(), &st) != 0)
    return Refused(output,
                   std::string("is a link that leads nowhere (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode))
    return Refused(output, std::string("is a link to ") + KindOf(st.st_mode));
  std::unique_ptr<char, decltype(&free)> resolved(realpath(output.c_str(), nullptr), &free);
  if (!resolved)
    return Refused(output,
                   std::string("is a link that cannot be followed (") + std::strerror(errno) + ")");
  return Accepted(resolved.get());
}

}  // namespace vlcli
