// Whether a file is an ASF file (.wmv, .wma, .asf), told from its first
// sixteen bytes alone: this module reads nothing else, and a file that is
// not one is refused before any demuxer looks at it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::wm9 {

// The ASF header object's GUID as it is stored at the start of the file.
inline constexpr uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool StartsWithAsfHeader(const uint8_t* bytes, size_t size);

enum class AsfCheck { kAsf, kNotAsf, kUnreadable };
// Opens path (regular files only, no following into devices) and checks
// its start; *error gets errno when it cannot be read.
AsfCheck CheckAsfFile(const char* path, int* error);

}  // namespace vl::wm9
