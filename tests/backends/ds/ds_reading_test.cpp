// Reading frames and audio out of AVI files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "backends/ds/ds_testing.h"
#include "tests/backends/ds/ds_media.h"

namespace dstest {
namespace {

using DsReading = DsModuleTest;

// The frame number the record's picture carries.
int ShownIndex(const DSstruct& rec) {
  return rec.frame ? backendtest::BlockCodedIndex(rec.frame, 3, false) : -2;
}

// Render times as the engine makes them: floats.
float FrameStart(int n) { return float(n / kFrameRate); }

TEST_F(DsReading, OpenDescribesVideoAndAudio) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  EXPECT_EQ(rec.hasVideo, 1);
  EXPECT_EQ(rec.hasAudio, 1);
  EXPECT_EQ(rec.outputMode, 0);
  EXPECT_NEAR(rec.duration, kFrames / kFrameRate, 0.05);
  const VlBitmapInfoHeader expected =
      VlPackedFrameHeader(backendtest::kClipWidth, backendtest::kClipHeight, 24);
  EXPECT_EQ(std::memcmp(&rec.frameHeader, &expected, sizeof expected), 0);
  const VlWaveFormat format = VlPcmWaveFormat(2, 16, kRate);
  EXPECT_EQ(std::memcmp(&rec.audioFormat, &format, sizeof format), 0);
  EXPECT_EQ(rec.frame, nullptr);  // nothing fetched yet
  EXPECT_EQ(rec.audioBytes, 0u);
  EXPECT_NE(rec.internal, nullptr);
  DsClose(&rec);
}

TEST_F(DsReading, EachFrameShowsFromItsStartUntilTheNext) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  for (int n = 0; n < kFrames; ++n) {
    SCOPED_TRACE(n);
    // Its float start (which may lie a hair below the exact one), its middle
    // and the last float before the next frame's start.
    const float times[] = {FrameStart(n), float((n + 0.5) / kFrameRate),
                           float((n + 1) / kFrameRate - 1e-4)};
    for (float t : times) {
      if (!(t <= rec.duration)) continue;
      ASSERT_EQ(DsGetFrame(&rec, t), 0) << t << "\n" << Diagnostics();
      EXPECT_EQ(ShownIndex(rec), n) << "at " << t;
    }
  }
  DsClose(&rec);
}

// At 29.97 frames a second many float frame starts lie a little below the
// exact ones; each still shows its own frame.
TEST_F(DsReading, NtscFramesShowFromTheirFloatStarts) {
  backendtest::ClipRecipe recipe;
  recipe.frames = 60;
  recipe.rate = "30000/1001";
  recipe.videoArgs = XvidVideo();
  const std::string path = backendtest::MakeClip("ntsc.avi", recipe);
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(path.c_str(), &rec), 0) << Diagnostics();
  for (int n = 0; n < 60; ++n) {
    const float t = float(n * 1001.0 / 30000.0);
    ASSERT_EQ(DsGetFrame(&rec, t), 0) << t;
    EXPECT_EQ(ShownIndex(rec), n) << "at " << t;
  }
  DsClose(&rec);
}

TEST_F(DsReading, RandomOrderGivesWhatSequentialOrderGives) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  std::vector<int> order(kFrames);
  for (int n = 0; n < kFrames; ++n) order[n] = n;
  std::shuffle(order.begin(), order.end(), std::mt19937(20101029));
  for (int k = 0; k < kFrames; ++k) {
    const int n = order[k];
    // Every other fetch is announced first, as the render loop does.
    if (k % 2) DsPrepareFrame(&rec, FrameStart(n));
    ASSERT_EQ(DsGetFrame(&rec, FrameStart(n)), 0) << n;
    EXPECT_EQ(ShownIndex(rec), n);
  }
  DsClose(&rec);
}

TEST_F(DsReading, NoFrameBeyondTheEndOrWithoutVideo) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  const float beyond[] = {std::nextafter(rec.duration, 1e9f), rec.duration + 1, 1e30f,
                          std::nanf("")};
  for (float t : beyond) {
    EXPECT_EQ(DsGetFrame(&rec, t), -99) << t;
    EXPECT_EQ(rec.frame, nullptr);
    DsPrepareFrame(&rec, t);  // ignored
    DsSeek(&rec, t);          // ignored
  }
  EXPECT_EQ(DsGetFrame(&rec, rec.duration), 0);
  EXPECT_EQ(ShownIndex(rec), kFrames - 1);
  DsClose(&rec);

  DSstruct audioOnly = FreshRecord(true);
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &audioOnly), 0) << Diagnostics();
  EXPECT_EQ(DsGetFrame(&audioOnly, 0), -99);
  EXPECT_EQ(audioOnly.frame, nullptr);
  DsClose(&audioOnly);
}

TEST_F(DsReading, AFetchPastItsDeadlineFailsAndLeavesThePictureAlone) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(DsGetFrame(&rec, FrameStart(1)), 0);
  const uint8_t* const shown = rec.frame;
  const std::vector<uint8_t> pixels(shown, shown + rec.frameHeader.sizeImage);

  // No decode of a frame 45 frames from a key frame is done at once.
  const int previous = vl::ds::SetFrameDeadlineMs(0);
  const int code = DsGetFrame(&rec, FrameStart(46));
  vl::ds::SetFrameDeadlineMs(previous);
  EXPECT_EQ(code, -4);
  EXPECT_EQ(rec.frame, shown);
  EXPECT_EQ(std::memcmp(rec.frame, pixels.data(), pixels.size()), 0);
  EXPECT_EQ(ShownIndex(rec), 1);
  // The decode went on; the next fetch takes it.
  ASSERT_EQ(DsGetFrame(&rec, FrameStart(46)), 0);
  EXPECT_EQ(ShownIndex(rec), 46);
  DsClose(&rec);
}

TEST_F(DsReading, AudioStartsAtTheNearestSampleWhateverTheOrder) {
  const std::vector<uint8_t> reference = ReferencePcm(VideoWithAudio());
  ASSERT_GE(reference.size(), size_t(2 * kRate * 4));
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  // Backwards, overlapping, with gaps and with chunks that end mid-sample.
  const float requests[][2] = {{1.2f, 0.3f}, {0.0f, 0.04f}, {0.04f, 0.04f}, {1.0f, 1.0f / 30},
                               {0.5f, 0.5f}, {0.6f, 0.1f},  {0.01f, 0.33f}, {0.0f, 0.5f}};
  for (const auto& r : requests) {
    SCOPED_TRACE(testing::Message() << r[0] << " + " << r[1]);
    ASSERT_EQ(DsGetAudio(&rec, r[0], r[1]), 0) << Diagnostics();
    const int64_t first = std::llround(double(r[0]) * kRate);
    const int64_t bytes = (std::llround(double(r[1]) * kRate * 4) + 3) / 4 * 4;
    ASSERT_EQ(int64_t(rec.audioBytes), bytes);
    ASSERT_NE(rec.audio, nullptr);
    EXPECT_EQ(std::memcmp(rec.audio, reference.data() + first * 4, size_t(bytes)), 0);
  }
  DsClose(&rec);
}

TEST_F(DsReading, AudioRequestsWithNothingToDeliver) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  const float requests[][2] = {{rec.duration, 0.5f}, {rec.duration + 3, 0.5f},
                               {0.5f, 0.0f},         {0.5f, -0.5f},
                               {std::nanf(""), 0.5f}, {0.5f, std::nanf("")}};
  for (const auto& r : requests) {
    SCOPED_TRACE(testing::Message() << r[0] << " + " << r[1]);
    ASSERT_EQ(DsGetAudio(&rec, 0.0f, 0.1f), 0);  // so that audioBytes has something to lose
    EXPECT_EQ(DsGetAudio(&rec, r[0], r[1]), -99);
    EXPECT_EQ(rec.audioBytes, 0u);
  }
  DsClose(&rec);

  DSstruct silent = FreshRecord();
  ASSERT_EQ(DsOpen(VideoOnly().c_str(), &silent), 0) << Diagnostics();
  EXPECT_EQ(silent.hasAudio, 0);
  EXPECT_EQ(DsGetAudio(&silent, 0.0f, 0.5f), -99);
  DsClose(&silent);
}

TEST_F(DsReading, AudioCutShortByTheStreamEndSaysSo) {
  // 16-bit stereo at 48 kHz: half a second is 96000 bytes; starting 20000
  // samples before the audio's end at 1.5 s, 80000 of them exist.
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(AudioEndsEarly().c_str(), &rec), 0) << Diagnostics();
  ASSERT_GT(rec.duration, 1.9f);
  const float start = float(1.5 - 20000.0 / kRate);
  ASSERT_EQ(DsGetAudio(&rec, start, 0.5f), 0) << Diagnostics();
  EXPECT_EQ(rec.audioBytes, 80000u);
  char line[200];
  snprintf(line, sizeof line,
           "Audio data truncated at %.03f + %.03f! Got: %d bytes, Wanted: %d bytes, Rate: %d / sec",
           double(start), 0.5, 80000, 96000, kRate * 4);
  EXPECT_NE(Diagnostics().find(line), std::string::npos) << line << "\n" << Diagnostics();
  // The audio ends before the picture: the time is inside the file, the
  // stream has nothing left.
  EXPECT_EQ(DsGetAudio(&rec, 1.75f, 0.1f), 0);
  EXPECT_EQ(rec.audioBytes, 0u);
  DsClose(&rec);
}

// Audio silent for its first half second: the bytes are silence up to the
// first sound and sound from there, to the sample.
TEST_F(DsReading, SilenceLastsUntilTheFirstSound) {
  for (int bits : {16, 8}) {
    SCOPED_TRACE(bits);
    const LateSound file = LateSoundFile(bits);
    DSstruct rec = FreshRecord(true);
    ASSERT_EQ(DsOpen(file.path.c_str(), &rec), 0) << Diagnostics();
    ASSERT_EQ(rec.audioFormat.bitsPerSample, bits);
    ASSERT_EQ(rec.audioFormat.channels, file.channels);
    const int blockAlign = rec.audioFormat.blockAlign;
    const uint8_t silence = bits == 8 ? 128 : 0;
    // A quarter second before the sound to a quarter second after it; and
    // from a quarter second before the file's start, where this module
    // makes the silence itself.
    struct Request {
      float start;
      float length;
      double soundFrom;  // seconds into the request
    };
    const Request requests[] = {{0.25f, 0.5f, 0.25}, {-0.25f, 1.0f, 0.75}};
    for (const Request& r : requests) {
      SCOPED_TRACE(r.start);
      ASSERT_EQ(DsGetAudio(&rec, r.start, r.length), 0) << Diagnostics();
      ASSERT_EQ(rec.audioBytes, uint32_t(std::llround(r.length * file.rate)) * uint32_t(blockAlign));
      const int64_t boundary = std::llround(r.soundFrom * file.rate) * blockAlign;
      const int64_t slack = 2 * blockAlign;  // a sample or two either way
      const int64_t end = std::min<int64_t>(rec.audioBytes, boundary + 1000 * blockAlign);
      for (int64_t i = 0; i < boundary - slack; ++i)
        ASSERT_EQ(rec.audio[i], silence) << "byte " << i;
      // Sound, in every sample once it has begun (16-bit: the high byte).
      for (int64_t i = boundary + slack; i + blockAlign <= end; i += blockAlign) {
        const uint8_t level = bits == 8 ? rec.audio[i] : rec.audio[i + 1];
        ASSERT_NE(level, silence) << "byte " << i;
      }
    }
    DsClose(&rec);
  }
}

TEST_F(DsReading, AudioOnlyRequestOpensTheAudioOfAnUndecodableVideo) {
  const std::string path = WithUnknownVideoCodec(VideoWithAudio(), "unknown-video.avi");
  const std::vector<uint8_t> reference = ReferencePcm(VideoWithAudio());

  DSstruct rec = FreshRecord(true);
  ASSERT_EQ(DsOpen(path.c_str(), &rec), 0) << Diagnostics();
  EXPECT_EQ(rec.hasVideo, 0);
  EXPECT_EQ(rec.hasAudio, 1);
  EXPECT_GT(rec.duration, 1.9f);
  ASSERT_EQ(DsGetAudio(&rec, 0.0f, 0.5f), 0) << Diagnostics();
  ASSERT_EQ(rec.audioBytes, uint32_t(kRate / 2 * 4));
  EXPECT_EQ(std::memcmp(rec.audio, reference.data(), rec.audioBytes), 0);
  EXPECT_EQ(DsGetFrame(&rec, 0.0f), -99);
  DsClose(&rec);

  // Asked for both, the same file still gives its audio, and says why
  // there is no video.
  DSstruct both = FreshRecord();
  ASSERT_EQ(DsOpen(path.c_str(), &both), 0) << Diagnostics();
  EXPECT_EQ(both.hasVideo, 0);
  EXPECT_EQ(both.hasAudio, 1);
  EXPECT_NE(Diagnostics().find("Failed to connect video grabber in DsOpen(): "), std::string::npos)
      << Diagnostics();
  DsClose(&both);
}

TEST_F(DsReading, AudioOnlyRequestOfAFileWithoutAudioFails) {
  DSstruct rec = FreshRecord(true);
  EXPECT_EQ(DsOpen(VideoOnly().c_str(), &rec), -99);
  EXPECT_EQ(rec.internal, nullptr);
  EXPECT_EQ(rec.hasVideo, 0);
  EXPECT_EQ(rec.hasAudio, 0);
  EXPECT_NE(Diagnostics().find("File has no compatible video or audio!\n"), std::string::npos);
  EXPECT_EQ(DsClose(&rec), 0);
}

}  // namespace
}  // namespace dstest
