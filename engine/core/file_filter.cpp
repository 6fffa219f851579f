#include "engine/core/file_filter.h"

#include <vector>

#include "engine/core/text_utils.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string WithCase(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

void AddPattern(std::vector<std::string>& patterns, std::string pattern) {
  for (const std::string& known : patterns)
    if (known == pattern) return;
  patterns.push_back(std::move(pattern));
}

std::string QtPatterns(std::string_view pipePatterns) {
  std::vector<std::string> patterns;
  for (std::string_view raw : Split(pipePatterns, ';')) {
    std::string_view pattern = TrimView(raw);
    if (pattern.empty()) continue;
    if (pattern == "*.*") {
      AddPattern(patterns, "*");
      continue;
    }
    AddPattern(patterns, WithCase(pattern, true));
    AddPattern(patterns, WithCase(pattern, false));
  }
  std::string joined;
  for (const std::string& p : patterns) joined += (joined.empty() ? "" : " ") + p;
  return joined;
}

}  // namespace

std::string QtFilterFromPipeFilter(std::string_view filter) {
  std::vector<std::string_view> items = Split(filter, '|');
  std::string out;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    std::string patterns = QtPatterns(items[i + 1]);
    if (patterns.empty()) continue;
    if (!out.empty()) out += ";;";
    out += std::string(TrimView(items[i])) + " (" + patterns + ")";
  }
  return out;
}

}  // namespace vl
