// The preview volume as a software gain, for sound devices without a volume
// of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

// Full volume on both channels.
inline constexpr uint32_t kFullGain = 0xFFFFFFFFu;

// Scales the whole frames of bytes in place: each channel by its gain
// (0..65535, left in the low 16 bits, right in the high; mono uses left).
// 8-bit samples are scaled around the mixer's silence, so silence stays
// silence.
void ApplySoftwareGain(uint8_t* data, size_t bytes, const VlWaveFormat& format, uint32_t leftRight);

}  // namespace vl
