// Sound through the QuickTime module: exact PCM by position, sounds at
// their time in coded audio, the shapes delivered, and sound-only files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/backends/qt/qt_test_support.h"

namespace {

using backendtest::ClipRecipe;
using backendtest::MakeClip;
using qttest::OpenRecord;

constexpr int kRate = 8000;

// Stereo 16-bit sample k: left k mod 30000, right its negative.
int16_t LeftOf(int64_t k) { return int16_t(k % 30000); }

std::string CountingPcmFile(int seconds) {
  const std::string path = backendtest::ClipPath("counting.s16");
  FILE* f = fopen(path.c_str(), "wb");
  for (int64_t k = 0; k < int64_t(seconds) * kRate; ++k) {
    const int16_t pair[2] = {LeftOf(k), int16_t(-LeftOf(k))};
    fwrite(pair, sizeof pair, 1, f);
  }
  fclose(f);
  return path;
}

// A movie with 2 s of counting PCM beside its pictures.
std::string CountingMovie() {
  ClipRecipe recipe;
  recipe.audioInputs = {"-f", "s16le", "-ar", std::to_string(kRate), "-ac", "2", "-i",
                      CountingPcmFile(2)};
  recipe.audioArgs = {"-c:a", "pcm_s16le"};
  return MakeClip("counting.mov", recipe);
}

// Whether the delivered audio is the counting PCM from sample `first`.
::testing::AssertionResult CountsFrom(const QTstruct& rec, int64_t first, int64_t samples) {
  if (rec.audioBytes != uint32_t(samples * 4))
    return ::testing::AssertionFailure() << rec.audioBytes << " bytes, not " << samples * 4;
  const int16_t* pcm = reinterpret_cast<const int16_t*>(rec.audio);
  for (int64_t i = 0; i < samples; ++i) {
    if (pcm[2 * i] != LeftOf(first + i) || pcm[2 * i + 1] != -LeftOf(first + i))
      return ::testing::AssertionFailure() << "sample " << i << " is " << pcm[2 * i] << ", not "
                                           << LeftOf(first + i);
  }
  return ::testing::AssertionSuccess();
}

TEST(QtAudio, ExactPcmFromTheRequestedStartInAnyOrder) {
  OpenRecord rec(CountingMovie());
  ASSERT_EQ(rec.code(), 0) << qttest::Diagnostics();
  EXPECT_EQ(rec->audioFormat.channels, 2);
  EXPECT_EQ(rec->audioFormat.bitsPerSample, 16);
  EXPECT_EQ(rec->audioFormat.samplesPerSec, uint32_t(kRate));
  // Contiguous chunks, then jumps back and forward: each starts at its own
  // sample, never where the last one ended.
  for (float start : {0.0f, 0.2f, 0.4f, 1.5f, 0.1f, 0.3f, 1.0f}) {
    ASSERT_EQ(QtGetAudio(rec.get(), start, 0.2f), 0) << start;
    EXPECT_TRUE(CountsFrom(*rec.get(), std::llround(start * kRate), 1600)) << "at " << start;
  }
  // The end is cut at the file's length; nothing at or past it.
  ASSERT_EQ(QtGetAudio(rec.get(), 1.9f, 0.5f), 0);
  EXPECT_EQ(rec->audioBytes, uint32_t(std::llround((rec->duration - 1.9f) * kRate) * 4));
  EXPECT_EQ(QtGetAudio(rec.get(), rec->duration + 0.1f, 0.2f), -99);
  EXPECT_EQ(QtGetAudio(rec.get(), 0.5f, 0), -99);
}

// Where the first loud sample of a chunk lies, in seconds from its start.
double LoudFrom(const QTstruct& rec) {
  const int16_t* pcm = reinterpret_cast<const int16_t*>(rec.audio);
  const int channels = rec.audioFormat.channels;
  for (size_t i = 0; i < rec.audioBytes / 2 / size_t(channels); ++i)
    if (std::abs(int(pcm[i * size_t(channels)])) > 3000) return double(i) / rec.audioFormat.samplesPerSec;
  return -1;
}

TEST(QtAudio, CodedSoundIsHeardAtItsTime) {
  // Bursts at 0.5 s and 1.25 s in AAC beside H.264, as a camera writes.
  ClipRecipe recipe;
  recipe.frames = 50;
  recipe.audioInputs = {"-f", "lavfi", "-i",
                      "aevalsrc='0.8*sin(2*PI*1000*t)*(between(t,0.5,0.6)+between(t,1.25,1.35))':"
                      "s=48000:d=2"};
  recipe.audioArgs = {"-c:a", "aac", "-b:a", "128k"};
  OpenRecord rec(MakeClip("bursts.mp4", recipe));
  ASSERT_EQ(rec.code(), 0) << qttest::Diagnostics();
  for (double burst : {0.5, 1.25}) {
    const float start = float(burst - 0.2);
    ASSERT_EQ(QtGetAudio(rec.get(), start, 0.4f), 0);
    EXPECT_NEAR(LoudFrom(*rec.get()), 0.2, 0.001) << "burst at " << burst;
  }
}

TEST(QtAudio, WideSoundIsDeliveredAsStereo16Bit) {
  const std::string path = backendtest::ClipPath("six-channels-24bit.wav");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=44100:d=1",
                                 "-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:a",
                                 "pcm_s24le", path}));
  OpenRecord rec(path);
  ASSERT_EQ(rec.code(), 0) << qttest::Diagnostics();
  EXPECT_EQ(rec->hasVideo, 0);
  EXPECT_EQ(rec->audioFormat.channels, 2);
  EXPECT_EQ(rec->audioFormat.bitsPerSample, 16);
  EXPECT_EQ(rec->audioFormat.blockAlign, 4);
  ASSERT_EQ(QtGetAudio(rec.get(), 0.25f, 0.5f), 0);
  EXPECT_EQ(rec->audioBytes, 22050u * 4);
  EXPECT_GE(LoudFrom(*rec.get()), 0.0);
  EXPECT_EQ(QtGetFrame(rec.get(), 0.3f), -99);
}

TEST(QtAudio, TaggedMp3StaysSoundOnly) {
  const std::string cover = backendtest::ClipPath("cover.png");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "color=red:s=64x64", "-frames:v", "1",
                                 cover}));
  const std::string path = backendtest::ClipPath("tagged.mp3");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=44100:d=2",
                                 "-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame",
                                 "-c:v", "png", "-disposition:v", "attached_pic", "-id3v2_version",
                                 "3", path}));
  OpenRecord rec(path);
  ASSERT_EQ(rec.code(), 0) << qttest::Diagnostics();
  EXPECT_EQ(rec->hasVideo, 0);
  EXPECT_NEAR(rec->duration, 2.0, 0.1);
  EXPECT_EQ(QtGetAudio(rec.get(), 0.5f, 0.5f), 0);
  EXPECT_GT(rec->audioBytes, 0u);
}

}  // namespace
