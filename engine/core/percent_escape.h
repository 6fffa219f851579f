// Percent escaping of text that goes into line-oriented files: the bytes a
// format keeps stay, every other byte becomes '%' and two upper-case
// hexadecimal digits of its unsigned value (0xE9 is "%E9").
#pragma once

#include <string>
#include <string_view>

namespace vl {

inline bool IsAsciiAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Appends text to out, escaping every byte for which keep() is false.
template <typename Keep>
void AppendPercentEscaped(std::string& out, std::string_view text, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

// A text value of a line-oriented file (a file name, a title): printable
// bytes stay so the line stays readable; control characters, DEL, '%' and
// blanks at either end (which a reader trims) are escaped, so that the value
// reads back exactly with PercentUnescape.
std::string EscapeTextValue(std::string_view text);

// Turns "%" and two hexadecimal digits into that byte, unless the code is
// 0 (a "%00" stays as it is); copies everything else. Writes at most
// `limit` bytes.
std::string PercentUnescape(std::string_view text, size_t limit);

}  // namespace vl
