// Records that begin with their own size in a 16-bit field (the overlay
// records of a source). Older and newer writers stored other sizes, so a
// copy takes what both sides have and then claims the current size again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vl {

// The leading 16-bit size of the bytes at src (little-endian), or 0 when
// fewer than two bytes are available.
inline uint16_t LeadingRecordSize(const void* src, size_t srcBytes) {
  if (!src || srcBytes < 2) return 0;
  uint16_t size;
  std::memcpy(&size, src, sizeof size);
  return size;
}

// Copies min(leading size, recordSize, srcBytes) bytes of src over record
// and writes recordSize back into its size field. Returns false (record
// untouched) when src names no size, which callers read as "keep the
// defaults".
inline bool CopySizedRecord(void* record, size_t recordSize, const void* src, size_t srcBytes) {
  uint16_t leading = LeadingRecordSize(src, srcBytes);
  if (leading == 0) return false;
  size_t count = std::min({size_t(leading), recordSize, srcBytes});
  std::memmove(record, src, count);
  uint16_t own = uint16_t(recordSize);
  std::memcpy(record, &own, sizeof own);
  return true;
}

}  // namespace vl
