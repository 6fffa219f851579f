#include "engine/render/audio/audio_chunks.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/numbers.h"
#include "engine/render/audio/audio_copy.h"

namespace vl {

VlWaveFormat OutputAudioFormat(int formatCode, uint32_t sampleRate) {
  if (formatCode == 0) return VlPcmWaveFormat(0, 0, sampleRate);
  const uint16_t channels = (formatCode == 1 || formatCode == 3) ? 1 : 2;
  const uint16_t bits = (formatCode == 1 || formatCode == 2) ? 8 : 16;
  return VlPcmWaveFormat(channels, bits, sampleRate);
}

double AudioChunkRate(bool toFile, double framesPerSecond) {
  if (!toFile) return 2.5;
  return framesPerSecond < 5.0 ? 1.0 : 5.0;
}

size_t AudioRenderBufferBytes(const VlWaveFormat& format, double chunkSeconds) {
  int64_t oneChunk = RoundHalfEven64(double(format.avgBytesPerSec) * chunkSeconds);
  return oneChunk > 0 ? size_t(oneChunk) * 2 : 0;
}

void FillAudioSilence(uint8_t* buffer, size_t bytes, const VlWaveFormat& format) {
  if (!buffer) return;
  std::memset(buffer, format.bitsPerSample == 8 ? kSilence8 : 0, bytes);
}

int64_t AudioSampleIndex(double seconds, uint32_t sampleRate) {
  if (!(seconds > 0.0)) return 0;
  return RoundHalfEven64(seconds * double(sampleRate));
}

size_t AudioBytesBetween(double startSeconds, double endSeconds, const VlWaveFormat& format) {
  int64_t first = AudioSampleIndex(startSeconds, format.samplesPerSec);
  int64_t end = AudioSampleIndex(endSeconds, format.samplesPerSec);
  if (end <= first) return 0;
  return size_t(end - first) * format.blockAlign;
}

double AudioChunkStart(int64_t chunk, double chunkSeconds) {
  return double(chunk) * chunkSeconds;
}

size_t AudioChunkBytes(int64_t chunk, double chunkSeconds, const VlWaveFormat& format,
                       double limitSeconds) {
  double start = AudioChunkStart(chunk, chunkSeconds);
  double end = AudioChunkStart(chunk + 1, chunkSeconds);
  if (limitSeconds >= 0.0) end = std::min(end, limitSeconds);
  return AudioBytesBetween(start, end, format);
}

}  // namespace vl
