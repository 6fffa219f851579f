#include "engine/core/fixed_text.h"

#include <cstring>

#include "engine/platform/ascii.h"

namespace vl {

std::string_view FixedTextView(const char* field, size_t width) {
  return std::string_view(field, strnlen(field, width));
}

void StoreFixedText(char* field, size_t width, std::string_view text) {
  std::string_view kept = CutAtCharBoundary(text, width);
  if (!kept.empty()) std::memcpy(field, kept.data(), kept.size());
  std::memset(field + kept.size(), 0, width - kept.size());
}

}  // namespace vl
