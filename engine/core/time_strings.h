// Times are seconds in 32-bit floats, at most 99 hours, shown and stored as
// "hh:mm:ss.ss" time strings.
#pragma once

#include <string>
#include <string_view>

namespace vl {

inline constexpr float kMaxTimeSeconds = 356400.0f;  // 99 hours

// Reads "s", "m:s" or "h:m:s" (each field a decimal number, a decimal comma
// accepted near the end). Null, empty, over 15 characters or four fields
// read as 0; results above 99 hours clamp to 356,400.
float ReadTimeString(std::string_view text);

// "%02d:%02d:%05.2f" of the time rounded to whole hundredths, halves to
// even, so 59.999 shows as 00:01:00.00. Negative times show as zero. The
// text lives in a per-thread buffer that the next call overwrites.
const char* FormatTimeString(float seconds);

// FormatTimeString(ReadTimeString(text)), as a new string.
std::string NormalizeTimeString(std::string_view text);

// Clock times in packed digits ("123456.78" for 12:34:56.78), as data-logger
// time columns write them; ':' separators are accepted too.
float ReadPackedTime(std::string_view text);

// Seconds to hundredths of a second, rounded halves to even.
int TimeToHundredths(float seconds);

// 0 when text is acceptable as a time; -1 null or empty, -2 a third ':',
// -3 a second '.', -4 any other character than a digit, ':' or '.'.
int ValidateTime(const char* text);

}  // namespace vl
