// Guessing a media file's kind from its first 32 bytes and its name.
#pragma once

#include <cstddef>
#include <string_view>

namespace vl {

// Detection codes. Negative codes mean the file could not be examined.
enum MediaTypeGuess : int {
  kGuessBadName = -1,     // a '*' name other than the leaderboard's
  kGuessCannotOpen = -2,  // missing, unreadable or not a regular file
  kGuessTooShort = -3,    // fewer than 32 bytes
  kGuessUnknown = 0,
  kGuessBitmap = 1,
  kGuessAvi = 3,
  kGuessAsf = 4,
  kGuessLogger = 6,
  kGuessQuickTime = 7,
  kGuessImage = 9,
  kGuessLeader = 10,
  kGuessLoggerOptions = 253,
  kGuessLoggerConfig = 254,
  kGuessProject = 255,
};

inline constexpr size_t kSignatureBytes = 32;

// The whole detection: name rules, then the file's first 32 bytes.
int GuessMediaType(const char* path);

// The content and extension tests on the first 32 bytes alone.
int GuessFromSignature(const unsigned char (&head)[kSignatureBytes], std::string_view name);

// The extension used by the tests: the tail from a '.' at the fifth-, fourth-
// or third-last character (the first that fits), else the whole name.
std::string_view MediaFileExtension(std::string_view name);

}  // namespace vl
