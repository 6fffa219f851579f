#include "engine/render/audio/audio_copy.h"

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"

namespace {

using vltest::Pcm;
using vltest::Pcm16;
using vltest::Samples16;

// Mixes 16-bit source samples into a 16-bit output holding `out`; returns
// the output samples and stores the byte count AudioCopy answered.
std::vector<int16_t> Mix16(const VlWaveFormat& sf, const std::vector<int16_t>& src,
                           const VlWaveFormat& of, std::vector<int16_t> out, int volume,
                           int options, size_t* mixed = nullptr) {
  std::vector<uint8_t> s = Pcm16(src), o = Pcm16(out);
  size_t n = vl::AudioCopy(sf, s.data(), s.size(), of, o.data(), o.size(), volume, options);
  if (mixed) *mixed = n;
  return Samples16(o);
}

TEST(AudioCopy, DownsamplingAveragesTwoFramesAndAdvancesByTheRatio) {
  // 48 kHz into 22.05 kHz: ratio 2.18, two source frames per output frame.
  std::vector<int16_t> src;
  for (int i = 0; i < 20; ++i) {
    src.push_back(int16_t(i * 100));
    src.push_back(int16_t(-i * 100));
  }
  size_t mixed = 0;
  std::vector<int16_t> out = Mix16(Pcm(48000, 2, 16), src, Pcm(22050, 2, 16),
                                   std::vector<int16_t>(24, 0), 100, 0, &mixed);
  // Frames 0+1, 2+3, 4+5, ... until the 0.18 drift skips frame 12; the last
  // output frame has only frame 19 left to average.
  const int expectLeft[] = {50, 250, 450, 650, 850, 1050, 1350, 1550, 1750, 1900};
  ASSERT_EQ(mixed, 10u * 4);
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(out[size_t(j) * 2], expectLeft[j]) << "frame " << j;
    EXPECT_EQ(out[size_t(j) * 2 + 1], -expectLeft[j]) << "frame " << j;
  }
  for (size_t i = 20; i < out.size(); ++i) EXPECT_EQ(out[i], 0) << "untouched past the end";
}

TEST(AudioCopy, UpsamplingRepeatsSomeSourceFrames) {
  // 44.1 kHz into 48 kHz: ratio 0.92, one frame each, frames 0 and 11 twice.
  std::vector<int16_t> src;
  for (int i = 0; i < 12; ++i) src.push_back(int16_t(i * 10 + 1));
  size_t mixed = 0;
  std::vector<int16_t> out = Mix16(Pcm(44100, 1, 16), src, Pcm(48000, 1, 16),
                                   std::vector<int16_t>(14, 0), 100, 0, &mixed);
  EXPECT_EQ(mixed, 14u * 2);
  EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 111}));
}

TEST(AudioCopy, MixingSaturatesInsteadOfWrapping) {
  const VlWaveFormat mono = Pcm(44100, 1, 16);
  EXPECT_EQ(Mix16(mono, {30000, -30000, 1000}, mono, {30000, -30000, -400}, 100, 0),
            (std::vector<int16_t>{32767, -32767, 600}));
}

TEST(AudioCopy, Volume50TruncatesAfterDividingFirst) {
  const VlWaveFormat mono = Pcm(44100, 1, 16);
  EXPECT_EQ(Mix16(mono, {1000, 999, -999}, mono, {0, 0, 0}, 50, 0),
            (std::vector<int16_t>{500, 499, -499}));
}

TEST(AudioCopy, VolumesAbove200StayIn64BitsAndSaturate) {
  const VlWaveFormat mono = Pcm(44100, 1, 16);
  // 32767 at 255 % is 2.55e9 in the mixing range: beyond 32 bits.
  EXPECT_EQ(Mix16(mono, {32767, -32768, 10000, 100}, mono, {0, 0, 0, 0}, 255, 0),
            (std::vector<int16_t>{32767, -32767, 25500, 255}));
  // Two full-scale frames averaged: their sum is beyond 32 bits as well.
  EXPECT_EQ(Mix16(Pcm(48000, 1, 16), {32767, 32767, -32768, -32768}, Pcm(24000, 1, 16), {0, 0},
                  250, 0),
            (std::vector<int16_t>{32767, -32767}));
}

struct OptionCase {
  int option;
  uint16_t outChannels;
  std::vector<int16_t> expected;
};

TEST(AudioCopy, ChannelOptionsFromAStereoSource) {
  const OptionCase cases[] = {
      {vl::kAudioNormal, 2, {1000, -2000}},
      {vl::kAudioSwapChannels, 2, {-2000, 1000}},
      {vl::kAudioMonoLeft, 2, {1000, 1000}},
      {vl::kAudioMonoRight, 2, {-2000, -2000}},
      {vl::kAudioMonoMix, 2, {-500, -500}},
      {7, 2, {1000, -2000}},  // unknown options leave the channels as they are
      // Into mono output the two channels are added, not averaged.
      {vl::kAudioNormal, 1, {-1000}},
      {vl::kAudioSwapChannels, 1, {-1000}},
      {vl::kAudioMonoLeft, 1, {2000}},
      {vl::kAudioMonoRight, 1, {-4000}},
      {vl::kAudioMonoMix, 1, {-1000}},
  };
  for (const OptionCase& c : cases) {
    std::vector<int16_t> out(c.outChannels, 0);
    EXPECT_EQ(Mix16(Pcm(44100, 2, 16), {1000, -2000}, Pcm(44100, c.outChannels, 16), out, 100,
                    c.option),
              c.expected)
        << "option " << c.option << ", " << c.outChannels << " output channel(s)";
  }
}

TEST(AudioCopy, MonoSourceFillsBothOutputChannels) {
  EXPECT_EQ(Mix16(Pcm(44100, 1, 16), {1234}, Pcm(44100, 2, 16), {0, 100}, 100, 0),
            (std::vector<int16_t>{1234, 1334}));
}

TEST(AudioCopy, EightBitSamplesAreUnsignedAround127) {
  // 8-bit source into 16-bit output.
  std::vector<uint8_t> src8 = {200, 127, 0, 255};
  std::vector<uint8_t> out16 = Pcm16({0, 0, 0, 0});
  ASSERT_EQ(vl::AudioCopy(Pcm(8000, 1, 8), src8.data(), src8.size(), Pcm(8000, 1, 16),
                          out16.data(), out16.size(), 100, 0),
            8u);
  // (200 - 127) x 7874015 / 30518; -127 x 7874015; 128 steps are clamped.
  EXPECT_EQ(Samples16(out16), (std::vector<int16_t>{18834, 0, -32767, 32767}));

  // 16-bit source into 8-bit output (silence 127 there).
  std::vector<uint8_t> src16 = Pcm16({1000, -1000, 32767, -32768});
  std::vector<uint8_t> out8 = {127, 127, 127, 127};
  ASSERT_EQ(vl::AudioCopy(Pcm(8000, 1, 16), src16.data(), src16.size(), Pcm(8000, 1, 8),
                          out8.data(), out8.size(), 100, 0),
            4u);
  EXPECT_EQ(out8, (std::vector<uint8_t>{130, 124, 253, 0}));

  // 8-bit into 8-bit: full scale saturates at 254, not 255 or a wrap.
  std::vector<uint8_t> a = {255, 0, 227};
  std::vector<uint8_t> b = {255, 0, 127};
  ASSERT_EQ(vl::AudioCopy(Pcm(8000, 1, 8), a.data(), a.size(), Pcm(8000, 1, 8), b.data(),
                          b.size(), 100, 0),
            3u);
  EXPECT_EQ(b, (std::vector<uint8_t>{254, 0, 227}));
}

TEST(AudioCopy, FormatsItCannotMixAddNothing) {
  VlWaveFormat good = Pcm(44100, 2, 16);
  VlWaveFormat notPcm = good, threeChannels = good, bits24 = good, noAlign = good,
               shortAlign = good, noRate = good;
  notPcm.formatTag = 3;
  threeChannels.channels = 3;
  bits24.bitsPerSample = 24;
  noAlign.blockAlign = 0;
  shortAlign.blockAlign = 2;  // a 16-bit stereo frame needs 4
  noRate.samplesPerSec = 0;
  std::vector<uint8_t> src = Pcm16({1000, 1000, 1000, 1000});
  for (const VlWaveFormat& bad : {notPcm, threeChannels, bits24, noAlign, shortAlign, noRate}) {
    std::vector<uint8_t> out(8, 0);
    EXPECT_EQ(vl::AudioCopy(bad, src.data(), src.size(), good, out.data(), out.size(), 100, 0), 0u);
    EXPECT_EQ(vl::AudioCopy(good, src.data(), src.size(), bad, out.data(), out.size(), 100, 0), 0u);
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
  }
  std::vector<uint8_t> out(8, 0);
  EXPECT_EQ(vl::AudioCopy(good, src.data(), src.size(), good, out.data(), out.size(), 0, 0), 0u);
  EXPECT_EQ(vl::AudioCopy(good, src.data(), src.size(), good, out.data(), out.size(), -50, 0), 0u);
  EXPECT_EQ(vl::AudioCopy(good, nullptr, src.size(), good, out.data(), out.size(), 100, 0), 0u);
  EXPECT_EQ(vl::AudioCopy(good, src.data(), 3, good, out.data(), out.size(), 100, 0), 0u)
      << "less than one source frame";
  EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
}

TEST(AudioCopy, WritesOnlyWholeOutputFrames) {
  const VlWaveFormat stereo = Pcm(44100, 2, 16);
  std::vector<uint8_t> src = Pcm16({1000, 2000, 3000, 4000});
  std::vector<uint8_t> out(8, 0);
  // A byte count of 6 holds one whole frame and half of the next.
  EXPECT_EQ(vl::AudioCopy(stereo, src.data(), src.size(), stereo, out.data(), 6, 100, 0), 4u);
  EXPECT_EQ(Samples16(out), (std::vector<int16_t>{1000, 2000, 0, 0}));
}

}  // namespace
