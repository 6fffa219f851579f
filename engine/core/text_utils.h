// Helpers of the line-oriented readers (script, datalogger and leaderboard
// files).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl {

// Removes trailing blanks, tabs, CR and LF, then leading blanks and tabs.
std::string_view TrimView(std::string_view text);
// The same, in place on a NUL-terminated text.
void TrimText(char* text);

// Splits line at the first separator into a trimmed key and a trimmed value
// (the whole remainder). Both outputs start empty. Returns 0, also for an
// empty line, or -1 when the separator is not among the first keyLimit
// characters of the line.
int SplitKeyValue(std::string* key, char separator, std::string_view line, std::string* value,
                  size_t keyLimit = 128);

}  // namespace vl
