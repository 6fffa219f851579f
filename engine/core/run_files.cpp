#include "engine/core/run_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/platform/numbers.h"
#include "engine/platform/paths.h"
#include "engine/platform/process.h"

namespace vl {
namespace {

constexpr int kScriptNameAttempts = 16;

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsUpperHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The part of name between prefix and suffix; false when it lacks either.
bool StripAround(std::string_view name, std::string_view prefix, std::string_view suffix,
                 std::string_view* middle) {
  if (name.size() < prefix.size() + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(name.size() - suffix.size()) != suffix) return false;
  *middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return true;
}

pid_t ParsePid(std::string_view digits) {
  int pid = 0;
  if (!IsDigits(digits) || digits[0] == '0' || !ParseInt(digits, &pid)) return 0;
  return pid_t(pid);
}

struct EndedLog {
  std::string name;
  int64_t modifiedNs;
};

// A regular file of this user, looked at without following a link.
bool IsOwnRegularFile(int dirFd, const char* name, int64_t* modifiedNs) {
  struct stat st{};
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  *modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace

std::string LogFileName(pid_t pid) { return "VL-log-" + std::to_string(pid) + ".csv"; }

std::string ScriptFileName(pid_t pid, uint32_t token) {
  char name[48];
  FormatC(name, sizeof name, "VL-%d-%08X.tmp", int(pid), token);
  return name;
}

pid_t PidOfLogName(std::string_view name) {
  std::string_view pid;
  return StripAround(name, "VL-log-", ".csv", &pid) ? ParsePid(pid) : 0;
}

pid_t PidOfScriptName(std::string_view name) {
  std::string_view middle;
  if (!StripAround(name, "VL-", ".tmp", &middle)) return 0;
  size_t dash = middle.find('-');
  if (dash == std::string_view::npos) return 0;
  std::string_view token = middle.substr(dash + 1);
  if (token.size() != 8 || !IsUpperHex(token)) return 0;
  return ParsePid(middle.substr(0, dash));
}

std::string CreateScriptFile(const std::string& dir, pid_t pid, uint32_t firstToken) {
  uint32_t token = firstToken;
  for (int attempt = 0; attempt < kScriptNameAttempts; ++attempt, token = RandomBits32()) {
    std::string path = dir + "/" + ScriptFileName(pid, token);
    int fd = CreatePrivateFile(path);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

void RemoveLeftoverFiles(const std::string& dir, size_t keptLogs) {
  DIR* folder = opendir(dir.c_str());
  if (!folder) return;
  int dirFd = dirfd(folder);
  std::vector<EndedLog> endedLogs;
  while (dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    pid_t scriptPid = PidOfScriptName(name);
    pid_t pid = scriptPid ? scriptPid : PidOfLogName(name);
    int64_t modifiedNs = 0;
    if (pid == 0 || ProcessExists(pid) || !IsOwnRegularFile(dirFd, entry->d_name, &modifiedNs))
      continue;
    if (scriptPid)
      unlinkat(dirFd, entry->d_name, 0);
    else
      endedLogs.push_back({entry->d_name, modifiedNs});
  }
  // The newest logs of ended processes stay for a look after a crash.
  std::sort(endedLogs.begin(), endedLogs.end(),
            [](const EndedLog& a, const EndedLog& b) { return a.modifiedNs > b.modifiedNs; });
  for (size_t i = keptLogs; i < endedLogs.size(); ++i)
    unlinkat(dirFd, endedLogs[i].name.c_str(), 0);
  closedir(folder);
}

}  // namespace vl
