// A backend module's diagnostic messages: what it notes while it opens,
// reads and writes, for tests and for a person reading a failure. The engine
// learns of failures only from result codes and never reads these. The last
// kCapacity messages are kept in order; the module's threads may note at the
// same time.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

namespace vl::backend {

class Diagnostics {
 public:
  static constexpr size_t kCapacity = 64;
  // A longer message is cut, at a character boundary.
  static constexpr size_t kMessageBytes = 480;

  // printf-style; numbers are written in the C locale whatever the
  // process locale is.
  void note(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The messages kept, oldest first, each ended by "\n", into out (size
  // bytes, always ended by a NUL when size > 0; a text that does not fit is
  // cut at a character boundary). Returns the length of the whole text, so
  // that a caller can tell it was cut, as snprintf does.
  int copy(char* out, int size) const;

  void clear();

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kCapacity> ring_;
  size_t next_ = 0;   // where the next message goes
  size_t count_ = 0;  // messages kept
};

}  // namespace vl::backend
