#include "engine/render/audio/audio_gain.h"

#include <cstring>

#include "engine/render/audio/audio_copy.h"

namespace vl {

void ApplySoftwareGain(uint8_t* data, size_t bytes, const VlWaveFormat& format, uint32_t leftRight) {
  if (!data || leftRight == kFullGain || !IsMixableFormat(format)) return;
  const int64_t gains[2] = {int64_t(leftRight & 0xFFFF), int64_t(leftRight >> 16)};
  const size_t sampleBytes = format.bitsPerSample / 8;
  const size_t frames = bytes / format.blockAlign;
  for (size_t f = 0; f < frames; ++f) {
    for (size_t ch = 0; ch < format.channels; ++ch) {
      uint8_t* p = data + f * format.blockAlign + ch * sampleBytes;
      const int64_t g = gains[ch];
      if (sampleBytes == 1) {
        *p = uint8_t((int64_t(*p) - kSilence8) * g / 0xFFFF + kSilence8);
      } else {
        int16_t v;
        std::memcpy(&v, p, sizeof v);
        v = int16_t(int64_t(v) * g / 0xFFFF);
        std::memcpy(p, &v, sizeof v);
      }
    }
  }
}

}  // namespace vl
