#include "engine/render/audio/audio_gain.h"

#include <gtest/gtest.h>

#include "engine/render/audio/audio_device.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using vltest::Pcm;
using vltest::Pcm16;
using vltest::Samples16;

uint32_t Gain(uint32_t left, uint32_t right) { return left | right << 16; }

TEST(SoftwareGain, ScalesEachChannelByItsGain) {
  std::vector<uint8_t> stereo = Pcm16({1000, 1000, -32768, 32767});
  vl::ApplySoftwareGain(stereo.data(), stereo.size(), Pcm(8000, 2, 16), Gain(32767, 0));
  EXPECT_EQ(Samples16(stereo), (std::vector<int16_t>{499, 0, -16383, 0}));

  std::vector<uint8_t> mono = Pcm16({1000, -1000});
  vl::ApplySoftwareGain(mono.data(), mono.size(), Pcm(8000, 1, 16), Gain(65535, 0));
  EXPECT_EQ(Samples16(mono), (std::vector<int16_t>{1000, -1000})) << "mono follows the left gain";

  std::vector<uint8_t> full = Pcm16({1234, -4321});
  vl::ApplySoftwareGain(full.data(), full.size(), Pcm(8000, 2, 16), vl::kFullGain);
  EXPECT_EQ(Samples16(full), (std::vector<int16_t>{1234, -4321}));
}

TEST(SoftwareGain, EightBitSilenceStaysSilence) {
  std::vector<uint8_t> samples = {127, 227, 27, 255, 0};
  vl::ApplySoftwareGain(samples.data(), samples.size(), Pcm(8000, 1, 8), Gain(32767, 32767));
  EXPECT_EQ(samples, (std::vector<uint8_t>{127, 176, 78, 190, 64}));
}

TEST(SoftwareGain, LeavesPartialFramesAndUnknownFormatsAlone) {
  std::vector<uint8_t> bytes = Pcm16({1000, 1000, 1000});
  vl::ApplySoftwareGain(bytes.data(), 6, Pcm(8000, 2, 16), 0);
  EXPECT_EQ(Samples16(bytes), (std::vector<int16_t>{0, 0, 1000}));
  VlWaveFormat odd = Pcm(8000, 2, 16);
  odd.bitsPerSample = 24;
  std::vector<uint8_t> other = Pcm16({1000, 1000});
  vl::ApplySoftwareGain(other.data(), other.size(), odd, 0);
  EXPECT_EQ(Samples16(other), (std::vector<int16_t>{1000, 1000}));
}

// ALSA's "file" PCM writes what it plays into a file, without a sound card:
// the preview volume reaches the samples the device gets.
TEST(AlsaAudioDevice, AppliesThePreviewVolumeToWhatItPlays) {
  const std::string path = vltest::MakeTempSubdir("alsa-file") + "/played.raw";
  auto device = vl::MakeAlsaAudioDevice("file:FILE=\"" + path + "\",FORMAT=raw");
  const VlWaveFormat f = Pcm(8000, 2, 16);
  if (device->open(f, 4000, 3) != 0) GTEST_SKIP() << "no ALSA file PCM here";
  ASSERT_EQ(device->setVolume(Gain(32767, 65535)), 0);
  std::vector<int16_t> samples;
  for (int i = 0; i < 1000; ++i) {
    samples.push_back(1000);
    samples.push_back(-1000);
  }
  std::vector<uint8_t> data = Pcm16(samples);
  ASSERT_EQ(device->queue(0, data.data(), data.size()), 0);
  EXPECT_EQ(data, Pcm16(samples)) << "the caller's buffer is not changed";
  ASSERT_EQ(device->close(), 0);
  std::string played = vltest::ReadFile(path);
  ASSERT_GE(played.size(), 4u);
  std::vector<int16_t> out = Samples16(std::vector<uint8_t>(played.begin(), played.end()));
  EXPECT_EQ(out[0], 499);
  EXPECT_EQ(out[1], -1000);
}

}  // namespace
