// Locale-free number and clock texts for the program's output.
#pragma once

#include <string>
#include <string_view>

namespace vlcli {

// value with a fixed number of decimals ("12.50"), never through the C
// locale; NaN and infinities show as "0".
std::string FormatFixed(double value, int decimals);

// text with spaces in front (PadLeft) or behind (PadRight) up to width
// bytes; longer text is kept whole.
std::string PadLeft(std::string_view text, size_t width);
std::string PadRight(std::string_view text, size_t width);

// Whole seconds as "h:mm:ss" (rounded down; negative as 0).
std::string FormatClock(double seconds);

// C0 controls and DEL: never part of a name, never sent to a terminal.
inline bool IsControlCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// Names, options and extensions compare with ASCII-only case folding, as
// the engine compares names.
std::string AsciiLower(std::string_view text);
bool AsciiEqualsNoCase(std::string_view a, std::string_view b);

// text with every control character but '\n' and '\t' shown as '?', so
// outside text cannot send escape sequences to a terminal.
std::string PrintableText(std::string_view text);

}  // namespace vlcli
