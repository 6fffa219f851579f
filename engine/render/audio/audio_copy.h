// The audio mixer: adds one source's PCM samples into the output chunk,
// converting sample size, channel count and sample rate on the way, with the
// source's volume and channel option, saturating instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

// A source's channel option (its AudioOpts).
enum AudioOption : int {
  kAudioNormal = 0,
  kAudioSwapChannels = 1,
  kAudioMonoLeft = 2,
  kAudioMonoRight = 3,
  kAudioMonoMix = 4,
};

// Common mixing range: every sample is scaled to +-1,000,000,000.
inline constexpr int64_t kMixLimit = 1'000'000'000;
inline constexpr int64_t kMixScale8 = 7'874'015;   // per step of an 8-bit sample
inline constexpr int64_t kMixScale16 = 30'518;     // per step of a 16-bit sample
// 8-bit samples are unsigned around this value.
inline constexpr int kSilence8 = 127;

// Whether a format is PCM the mixer takes: 1 or 2 channels, 8 or 16 bits, a
// sample rate above 0 and a block alignment that holds a whole frame.
bool IsMixableFormat(const VlWaveFormat& format);

// Mixes srcBytes of source audio into the first outBytes of out (which has
// outFormat). volume is in percent (0 or less mixes nothing; above 100
// amplifies); options is an AudioOption. Returns the output bytes mixed,
// 0 when nothing was. Only whole output frames are written.
size_t AudioCopy(const VlWaveFormat& srcFormat, const uint8_t* src, size_t srcBytes,
                 const VlWaveFormat& outFormat, uint8_t* out, size_t outBytes, int volume,
                 int options);

}  // namespace vl
