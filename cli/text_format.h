// Locale-free number and clock texts for the program's output.
#pragma once

#include <string>
#include <string_view>

namespace vlcli {

// value with a fixed number of decimals ("12.50"), never through the C
// locale; NaN and infinities show as "0".
std::string FormatFixed(double value, int decimals);

// Whole seconds as "h:mm:ss" (rounded down; negative as 0).
std::string FormatClock(double seconds);

// text with every control character but '\n' and '\t' shown as '?', so
// outside text cannot send escape sequences to a terminal.
std::string PrintableText(std::string_view text);

}  // namespace vlcli
