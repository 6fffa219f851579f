#include "engine/render/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/clock.h"
#include "tests/audio/audio_fixtures.h"

namespace {

class ClockGuard {
 public:
  explicit ClockGuard(const vl::Clock* clock) { vl::SetCurrentClock(clock); }
  ~ClockGuard() { vl::SetCurrentClock(nullptr); }
};

TEST(NullAudioDevice, BuffersFinishOneAfterAnotherByTheClock) {
  vl::ManualClock clock(5'000'000'000);
  ClockGuard guard(&clock);
  auto device = vl::MakeNullAudioDevice();
  const VlWaveFormat f = vltest::Pcm(500, 1, 16);  // 1,000 bytes a second
  ASSERT_EQ(device->open(f, 1000, 3), 0);
  EXPECT_TRUE(device->done(0)) << "never queued";
  uint8_t data[1000] = {};
  ASSERT_EQ(device->queue(0, data, 500), 0);   // 0.5 s
  ASSERT_EQ(device->queue(1, data, 1000), 0);  // then 1 s
  EXPECT_FALSE(device->done(0));
  clock.advanceMs(499);
  EXPECT_FALSE(device->done(0));
  clock.advanceMs(1);
  EXPECT_TRUE(device->done(0));
  EXPECT_FALSE(device->done(1));
  clock.advanceMs(1000);
  EXPECT_TRUE(device->done(1));
  // After a gap the next buffer starts from now, not from the old end.
  clock.advanceMs(5000);
  ASSERT_EQ(device->queue(2, data, 100), 0);
  clock.advanceMs(99);
  EXPECT_FALSE(device->done(2));
  device->reset();
  EXPECT_TRUE(device->done(2));
  EXPECT_EQ(device->queue(3, data, 10), -1) << "no such buffer";
  EXPECT_EQ(device->close(), 0);
}

TEST(NullAudioDevice, RefusesAFormatWithoutARate) {
  auto device = vl::MakeNullAudioDevice();
  VlWaveFormat f = vltest::Pcm(0, 2, 16);
  EXPECT_NE(device->open(f, 100, 3), 0);
}

TEST(AlsaAudioDevice, AnUnknownDeviceFailsToOpenCleanly) {
  auto device = vl::MakeAlsaAudioDevice("velmora_no_such_pcm");
  EXPECT_LT(device->open(vltest::Pcm(44100, 2, 16), 70560, 3), 0);
  uint8_t data[16] = {};
  EXPECT_LT(device->queue(0, data, sizeof data), 0);
  EXPECT_TRUE(device->done(0));
  device->reset();
  EXPECT_EQ(device->close(), 0);
}

// ALSA's own "null" PCM needs no sound card; where the configuration lacks
// it the test has nothing to check.
TEST(AlsaAudioDevice, PlaysIntoAlsasNullDevice) {
  auto device = vl::MakeAlsaAudioDevice("null");
  const VlWaveFormat f = vltest::Pcm(8000, 2, 16);
  if (device->open(f, 3200, 3) != 0) GTEST_SKIP() << "no ALSA null PCM here";
  std::vector<uint8_t> data(3200, 0);
  EXPECT_EQ(device->setVolume(0x80008000u), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(device->queue(i, data.data(), data.size()), 0);
  bool finished = false;
  for (int i = 0; i < 3000 && !finished; ++i) {
    finished = device->done(2);
    if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(finished);
  device->interrupt();
  device->reset();
  EXPECT_EQ(device->close(), 0);
}

}  // namespace
