#include "engine/render/audio/audio_chunks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/numbers.h"
#include "tests/audio/audio_fixtures.h"

namespace {

TEST(AudioChunks, OutputFormatFromTheFormatCode) {
  struct Case {
    int code;
    uint16_t channels, bits, blockAlign;
  } cases[] = {{1, 1, 8, 1}, {2, 2, 8, 2}, {3, 1, 16, 2}, {4, 2, 16, 4}, {9, 2, 16, 4}};
  for (const Case& c : cases) {
    VlWaveFormat f = vl::OutputAudioFormat(c.code, 22050);
    EXPECT_EQ(f.formatTag, VL_PCM_FORMAT_TAG);
    EXPECT_EQ(f.channels, c.channels) << c.code;
    EXPECT_EQ(f.bitsPerSample, c.bits) << c.code;
    EXPECT_EQ(f.blockAlign, c.blockAlign) << c.code;
    EXPECT_EQ(f.avgBytesPerSec, c.blockAlign * 22050u) << c.code;
    EXPECT_EQ(f.extraSize, 0);
  }
  EXPECT_EQ(vl::OutputAudioFormat(0, 44100).channels, 0) << "code 0 is no audio";
}

TEST(AudioChunks, ChunkRatesAndTheRenderBuffer) {
  EXPECT_EQ(vl::AudioChunkRate(true, 29.97), 5.0);
  EXPECT_EQ(vl::AudioChunkRate(true, 4.0), 1.0);
  EXPECT_EQ(vl::AudioChunkRate(false, 60.0), 2.5);
  const VlWaveFormat cd = vl::OutputAudioFormat(4, 44100);
  EXPECT_EQ(vl::AudioRenderBufferBytes(cd, 1.0 / 5.0), 2u * 35280);
  EXPECT_EQ(vl::AudioChunkBytes(0, 0.2, cd, -1), 35280u);
  EXPECT_EQ(vl::AudioChunkBytes(3, 0.4, cd, -1), 70560u);
  EXPECT_EQ(vl::AudioChunkBytes(0, 1.0, vl::OutputAudioFormat(1, 8000), -1), 8000u);
}

TEST(AudioChunks, SilenceDependsOnTheSampleSize) {
  uint8_t b[4] = {1, 2, 3, 4};
  vl::FillAudioSilence(b, 4, vl::OutputAudioFormat(2, 8000));
  EXPECT_EQ(b[0], 127);
  EXPECT_EQ(b[3], 127);
  vl::FillAudioSilence(b, 4, vl::OutputAudioFormat(4, 8000));
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[3], 0);
}

TEST(AudioChunks, TheLastChunkIsCutAtTheEndTime) {
  const VlWaveFormat f = vl::OutputAudioFormat(4, 44100);
  // A 1.3 s render in 0.2 s chunks: six full chunks and 0.1 s.
  EXPECT_EQ(vl::AudioChunkBytes(5, 0.2, f, 1.3), 35280u);
  EXPECT_EQ(vl::AudioChunkBytes(6, 0.2, f, 1.3), 17640u);
  EXPECT_EQ(vl::AudioChunkBytes(7, 0.2, f, 1.3), 0u);
  EXPECT_EQ(vl::AudioBytesBetween(2.0, 1.0, f), 0u);
}

// Every chunk of an hour-long file render starts within half a sample of
// k x chunk duration, and the chunks add up to exactly an hour of samples,
// whatever the rate; chunk sizes differ by one sample at most.
TEST(AudioChunks, AnHourOfChunksStaysOnTheSampleGrid) {
  const uint32_t rates[] = {44100, 48000, 22050, 8000, 44101, 11025, 32000};
  for (bool slowFrames : {false, true}) {
    const double chunkSeconds = 1.0 / vl::AudioChunkRate(true, slowFrames ? 4.0 : 29.97);
    const int64_t chunks = int64_t(std::llround(3600.0 / chunkSeconds));
    for (uint32_t rate : rates) {
      const VlWaveFormat f = vl::OutputAudioFormat(4, rate);
      int64_t samples = 0;
      size_t smallest = SIZE_MAX, largest = 0;
      for (int64_t k = 0; k < chunks; ++k) {
        const double ideal = double(k) * chunkSeconds * rate;
        ASSERT_LE(std::fabs(double(samples) - ideal), 0.5) << rate << " Hz, chunk " << k;
        size_t bytes = vl::AudioChunkBytes(k, chunkSeconds, f, 3600.0);
        ASSERT_EQ(bytes % f.blockAlign, 0u);
        smallest = std::min(smallest, bytes);
        largest = std::max(largest, bytes);
        samples += int64_t(bytes / f.blockAlign);
      }
      EXPECT_EQ(samples, int64_t(3600) * rate) << rate << " Hz";
      EXPECT_LE(largest - smallest, size_t(f.blockAlign)) << rate << " Hz";
      EXPECT_LE(largest, vl::AudioRenderBufferBytes(f, chunkSeconds)) << "fits the buffer";
    }
  }
}

}  // namespace
