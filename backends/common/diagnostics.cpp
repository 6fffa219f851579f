#include "backends/common/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "engine/platform/ascii.h"
#include "engine/platform/numbers.h"

namespace vl::backend {

void Diagnostics::note(const char* format, ...) {
  char text[kMessageBytes + 1];
  va_list args;
  va_start(args, format);
  const int n = FormatCV(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf cuts at a byte count, which can split a character.
  std::string message(WithoutPartialCharAtEnd(
      std::string_view(text, std::min(size_t(n), kMessageBytes))));
  std::lock_guard lock(mutex_);
  ring_[next_] = std::move(message);
  next_ = (next_ + 1) % kCapacity;
  if (count_ < kCapacity) ++count_;
}

int Diagnostics::copy(char* out, int size) const {
  std::string all;
  {
    std::lock_guard lock(mutex_);
    const size_t first = (next_ + kCapacity - count_) % kCapacity;
    for (size_t k = 0; k < count_; ++k) {
      all += ring_[(first + k) % kCapacity];
      all += '\n';
    }
  }
  if (out && size > 0) {
    const std::string_view kept = CutAtCharBoundary(all, size_t(size) - 1);
    std::memcpy(out, kept.data(), kept.size());
    out[kept.size()] = '\0';
  }
  return int(all.size());
}

void Diagnostics::clear() {
  std::lock_guard lock(mutex_);
  for (std::string& message : ring_) message.clear();
  next_ = count_ = 0;
}

}  // namespace vl::backend
