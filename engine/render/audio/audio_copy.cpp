#include "engine/render/audio/audio_copy.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/numbers.h"

namespace vl {
namespace {

int64_t Clamp(int64_t v) { return std::clamp(v, -kMixLimit, kMixLimit); }

int BytesPerSample(const VlWaveFormat& f) { return f.bitsPerSample / 8; }

// One sample, scaled to the mixing range and clamped.
int64_t ReadScaled(const uint8_t* p, int bits) {
  if (bits == 8) return Clamp((int64_t(p[0]) - kSilence8) * kMixScale8);
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return Clamp(int64_t(v) * kMixScale16);
}

// Back from the mixing range; the value is already clamped, so it fits.
void WriteScaled(uint8_t* p, int bits, int64_t value) {
  if (bits == 8) {
    p[0] = uint8_t(value / kMixScale8 + kSilence8);
    return;
  }
  int16_t v = int16_t(value / kMixScale16);
  std::memcpy(p, &v, sizeof v);
}

}  // namespace

bool IsMixableFormat(const VlWaveFormat& f) {
  if (f.formatTag != VL_PCM_FORMAT_TAG) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec == 0) return false;
  // A block shorter than its frame would make the last frame read past the end.
  return f.blockAlign != 0 && f.blockAlign >= f.channels * BytesPerSample(f);
}

size_t AudioCopy(const VlWaveFormat& sf, const uint8_t* src, size_t srcBytes,
                 const VlWaveFormat& of, uint8_t* out, size_t outBytes, int volume,
                 int options) {
  if (!src || !out || volume <= 0) return 0;
  if (!IsMixableFormat(sf) || !IsMixableFormat(of)) return 0;

  // Source frames per output frame, as 8.24 fixed point, and how many source
  // frames are averaged for each output frame.
  const float ratio = float(sf.samplesPerSec) / float(of.samplesPerSec);
  const uint64_t step = uint64_t(RoundHalfEven64(double(ratio) * 16777216.0));
  const int64_t averaged = std::max<int64_t>(1, RoundHalfEven64(ratio));

  const size_t srcBlock = sf.blockAlign;
  const size_t outBlock = of.blockAlign;
  const int srcBits = sf.bitsPerSample;
  const int outBits = of.bitsPerSample;
  const int srcSampleBytes = BytesPerSample(sf);
  const int outSampleBytes = BytesPerSample(of);
  const bool srcStereo = sf.channels == 2;
  const int64_t srcFrames = int64_t(srcBytes / srcBlock);

  uint64_t position = 0;
  size_t offset = 0;
  while (offset + outBlock <= outBytes) {
    const int64_t k = int64_t(position >> 24);
    if (k >= srcFrames) break;

    int64_t sumL = 0, sumR = 0, count = 0;
    for (int64_t i = 0; i < averaged && k + i < srcFrames; ++i) {
      const uint8_t* frame = src + size_t(k + i) * srcBlock;
      int64_t left = ReadScaled(frame, srcBits);
      int64_t right = srcStereo ? ReadScaled(frame + srcSampleBytes, srcBits) : left;
      if (volume != 100) {
        left = left / 100 * volume;
        right = right / 100 * volume;
      }
      sumL += Clamp(left);
      sumR += Clamp(right);
      ++count;
    }
    int64_t L = sumL / count;
    int64_t R = sumR / count;

    switch (options) {
      case kAudioSwapChannels: std::swap(L, R); break;
      case kAudioMonoLeft: R = L; break;
      case kAudioMonoRight: L = R; break;
      case kAudioMonoMix: L = R = Clamp((L + R) / 2); break;
      default: break;
    }

    uint8_t* target = out + offset;
    if (of.channels == 2) {
      L = Clamp(L + ReadScaled(target, outBits));
      R = Clamp(R + ReadScaled(target + outSampleBytes, outBits));
      WriteScaled(target, outBits, L);
      WriteScaled(target + outSampleBytes, outBits, R);
    } else {
      // Both channels of a stereo source are added, not averaged.
      int64_t value = srcStereo ? L + R : L;
      value = Clamp(value + ReadScaled(target, outBits));
      WriteScaled(target, outBits, value);
    }

    position += step;
    offset += outBlock;
  }
  return offset;
}

}  // namespace vl
