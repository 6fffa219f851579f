// A display position: a named rectangle of the output frame in percent,
// with a render order and a volume. The layout is stored in project files.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vl {

static_assert(std::endian::native == std::endian::little);

inline constexpr int kMaxPositions = 100;
inline constexpr int kBuiltinPositionCount = 22;
inline constexpr int kProtectedPositionCount = 4;  // indexes 0 to 3
inline constexpr int kPositionDisabled = 0;        // "# DISABLED"
inline constexpr int kPositionAudioOnly = 1;       // "_Audio Only"
inline constexpr int kPositionFull = 3;            // "_Full"

struct PositionRecord {
  char name[64];  // NUL-terminated, at most 63 bytes
  float left;     // percent of the output width
  float top;      // percent of the output height
  float right;
  float bottom;
  uint8_t renderOrder;  // higher is drawn later, over lower ones
  uint8_t volume;       // percent, combined with each source's own
  uint8_t padding[2];
};
static_assert(sizeof(PositionRecord) == 84);
static_assert(offsetof(PositionRecord, left) == 64 && offsetof(PositionRecord, renderOrder) == 80);

}  // namespace vl
