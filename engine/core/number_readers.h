// The engine's lenient number readers: never an error, unreadable text
// reads as 0. The time, script, leaderboard and datalogger readers use them.
#pragma once

#include <string_view>

namespace vl {

// Leading blanks and tabs, an optional sign, digits with ',' thousands
// separators skipped, an optional '.' and up to nine fraction digits (a
// tenth digit ends the reading), an optional exponent. Stops at the first
// other character. Saturates instead of overflowing; never NaN or infinite.
double ParseDecimal(std::string_view text);

// "…h"/"…H": hexadecimal before the suffix; "0x…"/"%…": hexadecimal after
// the prefix; otherwise signed decimal. Hexadecimal keeps the low 32 bits
// ("FFFFFFFFh" is -1); decimal saturates at the int range.
int ParseInteger(std::string_view text);

}  // namespace vl
