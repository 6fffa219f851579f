// Small PCM helpers for the audio tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "backends/contract/vl_backend.h"

namespace vltest {

inline VlWaveFormat Pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
  VlWaveFormat f{};
  f.formatTag = VL_PCM_FORMAT_TAG;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = uint16_t(channels * bits / 8);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

inline std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace vltest
