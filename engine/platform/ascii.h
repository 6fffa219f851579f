// Byte-level text helpers. Names of positions, sources and actions compare
// with ASCII-only case folding, so that the result never depends on the
// process locale and bytes of UTF-8 sequences are compared as they are.
#pragma once

#include <string>
#include <string_view>

namespace vl {

constexpr char AsciiToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// <0, 0, >0 like strcmp, after folding A-Z to a-z. Null counts as "".
int AsciiCompareNoCase(const char* a, const char* b);
bool AsciiEqualsNoCase(std::string_view a, std::string_view b);

// The longest prefix of text with at most maxBytes bytes that does not end
// inside a UTF-8 sequence.
std::string_view CutAtCharBoundary(std::string_view text, size_t maxBytes);

// text without the unfinished UTF-8 sequence that a cut to a byte count can
// leave at its end.
std::string_view WithoutPartialCharAtEnd(std::string_view text);

// text made safe for one terminal line: control characters (C0, DEL, and C1
// written as UTF-8) become visible escapes such as "\n" and "\x1b"; the rest
// of UTF-8 stays as it is.
std::string EscapeControlChars(std::string_view text);

constexpr bool IsAsciiControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Replaces the control characters (below 0x20, and 0x7F) of size bytes at
// text with blanks, for texts that are drawn or written as one line. The
// count replaced.
int BlankControlChars(char* text, size_t size);

}  // namespace vl
