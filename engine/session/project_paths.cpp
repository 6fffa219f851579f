#include "engine/session/project_paths.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/api/velmora.h"
#include "engine/core/runlog.h"

namespace vl {
namespace {

// The longest project folder the conversion works with, as the file
// format's writers have always had it.
constexpr size_t kMaxFolderLength = 2045;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names written on Windows that are absolute there: "C:..." or "\...".
bool IsWindowsAbsolute(std::string_view name) {
  return (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':') ||
         (!name.empty() && name[0] == '\\');
}

// Removes "." components and doubled separators, so that "./p.vlp" from
// /home/u gives the folder "/home/u/" that the media names begin with.
// ".." stays: undoing it by text would be wrong across symbolic links.
std::string WithoutDotComponents(std::string_view folder) {
  std::string out = "/";
  size_t at = 0;
  while (at < folder.size()) {
    size_t next = folder.find('/', at);
    if (next == std::string_view::npos) next = folder.size();
    std::string_view part = folder.substr(at, next - at);
    if (!part.empty() && part != ".") {
      out.append(part);
      out.push_back('/');
    }
    at = next + 1;
  }
  return out;
}

// The project's folder, ending with '/'; empty when it cannot be found or
// is too long.
std::string ProjectFolder(const char* projectPath) {
  std::string full = projectPath ? projectPath : "";
  if (full.empty() || full[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return {};
    full = std::string(cwd) + "/" + full;
  }
  // Up to and including the last separator: a path ending in '/' names
  // a folder, and the file name part is empty.
  std::string folder = WithoutDotComponents(std::string_view(full).substr(0, full.rfind('/') + 1));
  if (folder.size() > kMaxFolderLength) return {};
  return folder;
}

int MakeAbsolute(const std::string& folder, char* path, size_t length) {
  std::string_view name(path, length);
  if (name[0] == '/' || name[0] == '*' || IsWindowsAbsolute(name)) return 1;
  if (folder.size() + length + 1 > kProjectPathBytes) return 0;
  // Names written on Windows separate their folders with '\'.
  std::string joined = folder;
  for (char c : name) joined.push_back(c == '\\' ? '/' : c);
  std::memcpy(path, joined.c_str(), joined.size() + 1);
  return 1;
}

int MakeRelative(const std::string& folder, char* path, size_t length) {
  std::string_view name(path, length);
  if (IsWindowsAbsolute(name)) return 0;
  if (name[0] != '/') return 1;
  // The folder ends with '/', so a match always ends at a whole name.
  if (!name.starts_with(folder)) return 0;
  const size_t rest = length - folder.size();
  std::memmove(path, path + folder.size(), rest);
  std::memset(path + rest, 0, kProjectPathBytes - rest);
  return 1;
}

}  // namespace

int ConvertRelativePath(const char* projectPath, char* path, bool toAbsolute) {
  if (!path) return 0;
  const size_t length = strnlen(path, kProjectPathBytes);
  if (length == kProjectPathBytes) return 0;
  const std::string folder = ProjectFolder(projectPath);
  if (folder.empty()) return 0;
  LogMessage(VL_LOG_TRACE, "ConvertRelativePath(%d)\nPrj:'%s'\nFile:'%s'\nDir:'%s'",
             toAbsolute ? 1 : 0, projectPath ? projectPath : "", path, folder.c_str());
  int result = 0;
  if (length > 0)
    result = toAbsolute ? MakeAbsolute(folder, path, length) : MakeRelative(folder, path, length);
  LogMessage(VL_LOG_TRACE, "Result: %d\nFile:'%s'", result, path);
  return result;
}

}  // namespace vl
