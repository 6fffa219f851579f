#include "cli/names.h"

#include "cli/text_format.h"

namespace vlcli {

std::string CutAtCharacter(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

std::string NameFromFile(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  // A name with control characters would be left out of the render.
  for (char& c : base)
    if (IsControlCharacter(c)) c = '_';
  if (base.empty()) base = "Source";
  return CutAtCharacter(base, kMaxNameBytes);
}

std::string UniqueName(const std::string& base,
                       const std::function<bool(const std::string&)>& taken) {
  std::string name = CutAtCharacter(base, kMaxNameBytes);
  if (!taken(name)) return name;
  for (int n = 2; n <= 999; ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    name = CutAtCharacter(base, kMaxNameBytes - suffix.size()) + suffix;
    if (!taken(name)) return name;
  }
  return {};
}

}  // namespace vlcli
