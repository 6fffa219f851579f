#include "engine/platform/ascii.h"

namespace vl {

int AsciiCompareNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    unsigned char ca = (unsigned char)AsciiToLower(*a);
    unsigned char cb = (unsigned char)AsciiToLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

std::string_view CutAtCharBoundary(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the
  // sequence that the cut would split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::string_view WithoutPartialCharAtEnd(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The last sequence starts at most three continuation bytes from the end.
  size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 4 && (byte(lead - 1) & 0xC0) == 0x80) --lead;
  if (lead == 0) return text;
  --lead;
  unsigned char c = byte(lead);
  size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return text.size() - lead < length ? text.substr(0, lead) : text;
}

std::string EscapeControlChars(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  auto hex = [](std::string& out, unsigned char c) {
    out.append("\\x").push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      hex(out, c);
      hex(out, next);
      ++i;
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c < 0x20 || c == 0x7F) {
      hex(out, c);
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}

int BlankControlChars(char* text, size_t size) {
  int replaced = 0;
  for (size_t i = 0; i < size; ++i) {
    if (!IsAsciiControl(text[i])) continue;
    text[i] = ' ';
    ++replaced;
  }
  return replaced;
}

}  // namespace vl
