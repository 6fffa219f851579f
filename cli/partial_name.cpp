#include "cli/partial_name.h"

#include <charconv>

#include "cli/names.h"

namespace vlcli {
namespace {

constexpr std::string_view kPartialMark = ".partial";
constexpr size_t kRandomBytes = 6;  // mkstemps's "XXXXXX"

// ".avi" of "lap.avi"; "" when the name has no extension.
std::string ExtensionOf(const std::string& base) {
  size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
}

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PartialPattern MakePartialPattern(const std::string& target, long pid) {
  const std::string base = BaseNameOf(target);
  std::string extension = ExtensionOf(base);
  std::string stem = base.substr(0, base.size() - extension.size());
  const std::string middle = "." + std::to_string(pid) + "." + std::string(kRandomBytes, 'X');
  // "." STEM MIDDLE ".partial" EXT, with at least one byte of the stem.
  auto room = [&] { return 1 + middle.size() + kPartialMark.size() + extension.size(); };
  if (room() + 1 > kMaxFileNameBytes) extension.clear();
  if (room() + stem.size() > kMaxFileNameBytes)
    stem = CutAtCharacter(stem, kMaxFileNameBytes - room());
  if (stem.empty()) stem = "_";  // a stem of one multi-byte character that did not fit

  PartialPattern pattern;
  const std::string folder = DirectoryOf(target);
  pattern.path =
      (folder == "/" ? "" : folder) + "/." + stem + middle + std::string(kPartialMark) + extension;
  pattern.suffixBytes = int(kPartialMark.size() + extension.size());
  return pattern;
}

long PartialWriterPid(std::string_view name) {
  if (name.empty() || name[0] != '.') return 0;
  // The extension, if any, holds no '.' after its first.
  std::string_view rest = name;
  if (!EndsWith(rest, kPartialMark)) {
    size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return 0;
    rest = rest.substr(0, dot);
    if (!EndsWith(rest, kPartialMark)) return 0;
  }
  rest.remove_suffix(kPartialMark.size());
  // ".XXXXXX" of letters and digits.
  if (rest.size() < kRandomBytes + 1) return 0;
  std::string_view random = rest.substr(rest.size() - kRandomBytes);
  for (char c : random)
    if (!IsAlphanumeric(c)) return 0;
  rest.remove_suffix(kRandomBytes);
  if (!EndsWith(rest, ".")) return 0;
  rest.remove_suffix(1);
  // ".PID", written without leading zeros.
  size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return 0;
  std::string_view digits = rest.substr(dot + 1);
  long pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '0' || pid <= 0)
    return 0;
  return pid;
}

}  // namespace vlcli
