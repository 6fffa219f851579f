#include "engine/core/percent_escape.h"

#include <algorithm>

namespace vl {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapeTextValue(std::string_view text) {
  // Blanks at either end are escaped as well: a reader trims them.
  const size_t first = std::min(text.find_first_not_of(' '), text.size());
  const size_t end = first == text.size() ? first : text.find_last_not_of(' ') + 1;
  auto printable = [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '%'; };
  auto none = [](unsigned char) { return false; };
  std::string out;
  out.reserve(text.size());
  AppendPercentEscaped(out, text.substr(0, first), none);
  AppendPercentEscaped(out, text.substr(first, end - first), printable);
  AppendPercentEscaped(out, text.substr(end), none);
  return out;
}

std::string PercentUnescape(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0 && (high | low) != 0) {
        out.push_back(char(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace vl
