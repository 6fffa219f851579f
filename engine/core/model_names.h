// Names of positions, sources and actions: fixed 64-byte fields holding at
// most 63 bytes, compared with ASCII case folding.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "engine/platform/ascii.h"

namespace vl {

inline constexpr size_t kMaxNameLength = 63;

// The text of a fixed-width field, stopping at its first NUL or its end.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Zero-fills the field and stores text, cut at a character boundary so
// that a terminating NUL always fits.
template <size_t N>
void StoreFieldText(char (&field)[N], std::string_view text) {
  std::string_view kept = CutAtCharBoundary(text, N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, kept.data(), kept.size());
}

enum class NameCheck { kOk, kMissing, kTooLong };

// A name given for a new or renamed item: present, and short enough for a
// 64-byte field.
inline NameCheck CheckNewName(const char* name, size_t maxLength = kMaxNameLength) {
  if (!name || !*name) return NameCheck::kMissing;
  if (strnlen(name, maxLength + 1) > maxLength) return NameCheck::kTooLong;
  return NameCheck::kOk;
}

// Index of the first item whose name equals name without regard to case,
// or -1. Items are anything with a fixed-width char field `name`.
template <typename Item>
int FindNamed(const Item* items, int count, std::string_view name) {
  for (int i = 0; i < count; ++i)
    if (AsciiEqualsNoCase(FieldText(items[i].name), name)) return i;
  return -1;
}

// Whether another item than `self` already carries the name.
template <typename Item>
bool NameTakenByOther(const Item* items, int count, std::string_view name, int self) {
  for (int i = 0; i < count; ++i)
    if (i != self && AsciiEqualsNoCase(FieldText(items[i].name), name)) return true;
  return false;
}

}  // namespace vl
