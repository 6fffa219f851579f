#include "engine/core/text_utils.h"

#include <cstring>

namespace vl {

std::string_view TrimView(std::string_view text) {
  size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end + 1);
  return text.substr(text.find_first_not_of(" \t"));
}

void TrimText(char* text) {
  if (!text) return;
  std::string_view trimmed = TrimView(text);
  if (!trimmed.empty()) std::memmove(text, trimmed.data(), trimmed.size());
  text[trimmed.size()] = '\0';
}

int SplitKeyValue(std::string* key, char separator, std::string_view line, std::string* value,
                  size_t keyLimit) {
  key->clear();
  value->clear();
  if (line.empty()) return 0;
  size_t at = line.substr(0, keyLimit).find(separator);
  if (at == std::string_view::npos) return -1;
  key->assign(TrimView(line.substr(0, at)));
  value->assign(TrimView(line.substr(at + 1)));
  return 0;
}

}  // namespace vl
