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

// A name given for a new or renamed item must be present and fit a 64-byte
// field: 0, missingCode for a null or empty name (each export has its
// own), or -96 for a name of 64 bytes or more.
inline int CheckNewName(const char* name, int missingCode) {
  if (!name || !*name) return missingCode;
  if (strnlen(name, kMaxNameLength + 1) > kMaxNameLength) return -96;
  return 0;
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
