#include "engine/render/audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/engine_info.h"
#include "engine/platform/clock.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

using namespace std::chrono_literals;

const VlWaveFormat kFormat = vltest::Pcm(8000, 1, 16);
constexpr size_t kBufferBytes = 64;

// Waits (bounded) until the output's thread has taken the pending chunk.
bool WaitUntilTaken(const vl::AudioOutput& out) {
  for (int i = 0; i < 5000 && out.busy(); ++i) std::this_thread::sleep_for(1ms);
  return !out.busy();
}

std::vector<uint8_t> Chunk(uint8_t fill, size_t bytes) { return std::vector<uint8_t>(bytes, fill); }

bool LogContains(const std::string& text) {
  return vltest::ReadFile(vl::Engine().logPath).find(text) != std::string::npos;
}

struct CaptureOutput {
  std::shared_ptr<vl::AudioCapture> capture = std::make_shared<vl::AudioCapture>();
  vl::AudioOutput out;

  int start() {
    auto device = vl::MakeCaptureAudioDevice(capture);
    if (vl::OpenAudioDevice(*device, kFormat, kBufferBytes, vl::AudioOutput::kBufferCount) != 0)
      return -1;
    return out.start(std::move(device), kBufferBytes);
  }
  void hold(bool on) {
    std::lock_guard<std::mutex> lock(capture->mutex);
    capture->holdBuffers = on;
  }
  std::vector<std::vector<uint8_t>> chunks() {
    std::lock_guard<std::mutex> lock(capture->mutex);
    return capture->chunks;
  }
};

TEST(AudioOutput, PlaysEveryChunkInOrderThroughTheThreeBuffers) {
  CaptureOutput c;
  ASSERT_EQ(c.start(), 0);
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 7; ++i) {
    sent.push_back(Chunk(uint8_t(i + 1), size_t(10 + i)));
    ASSERT_EQ(c.out.handOver(sent.back().data(), sent.back().size()), vl::AudioOutput::kHandedOver);
    ASSERT_TRUE(WaitUntilTaken(c.out));
  }
  c.out.end();
  EXPECT_EQ(c.chunks(), sent);
  EXPECT_EQ(c.capture->bufferIndexes, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
  EXPECT_EQ(c.capture->bufferBytes, kBufferBytes);
  EXPECT_EQ(c.capture->resetCount, 1);
  EXPECT_EQ(c.capture->closeCount, 1);
}

TEST(AudioOutput, AChunkNotYetTakenIsNeverOverwrittenAndTheNextIsDropped) {
  CaptureOutput c;
  ASSERT_EQ(c.start(), 0);
  c.hold(true);  // the device keeps playing everything it is given
  std::vector<uint8_t> renderBuffer = Chunk(1, 32);
  for (uint8_t fill : {1, 2, 3}) {
    renderBuffer.assign(32, fill);
    ASSERT_EQ(c.out.handOver(renderBuffer.data(), 32), vl::AudioOutput::kHandedOver);
    ASSERT_TRUE(WaitUntilTaken(c.out));
  }
  // All three buffers are playing: the fourth chunk waits in the hand-over.
  renderBuffer.assign(32, 4);
  ASSERT_EQ(c.out.handOver(renderBuffer.data(), 32), vl::AudioOutput::kHandedOver);
  EXPECT_TRUE(c.out.busy());
  // The render loop refills its buffer for the next chunk at once ...
  renderBuffer.assign(32, 5);
  // ... and that chunk is dropped, since the fourth has not been taken.
  EXPECT_EQ(c.out.handOver(renderBuffer.data(), 32), vl::AudioOutput::kDropped);
  EXPECT_TRUE(LogContains("Audio output lost! Buffer still in use."));

  c.hold(false);
  ASSERT_TRUE(WaitUntilTaken(c.out));
  c.out.end();
  EXPECT_EQ(c.chunks(), (std::vector<std::vector<uint8_t>>{Chunk(1, 32), Chunk(2, 32),
                                                            Chunk(3, 32), Chunk(4, 32)}));
}

// Chunks handed over as fast as the loop can: each one accepted arrives
// whole and in order, each one refused was reported as dropped.
TEST(AudioOutput, RapidHandOversArriveWholeAndInOrder) {
  CaptureOutput c;
  ASSERT_EQ(c.start(), 0);
  std::vector<std::vector<uint8_t>> accepted;
  std::vector<uint8_t> renderBuffer(kBufferBytes);
  int dropped = 0;
  for (int i = 0; i < 2000; ++i) {
    for (size_t b = 0; b < renderBuffer.size(); ++b) renderBuffer[b] = uint8_t(i * 7 + b);
    int r = c.out.handOver(renderBuffer.data(), renderBuffer.size());
    if (r == vl::AudioOutput::kHandedOver) accepted.push_back(renderBuffer);
    else if (r == vl::AudioOutput::kDropped) ++dropped;
    else FAIL() << "unexpected result " << r;
  }
  ASSERT_TRUE(WaitUntilTaken(c.out));
  c.out.end();
  EXPECT_EQ(int(accepted.size()) + dropped, 2000);
  EXPECT_EQ(c.chunks(), accepted);
}

TEST(AudioOutput, EndingWhileAllBuffersPlayIsPromptAndReleasesTheHandOver) {
  CaptureOutput c;
  ASSERT_EQ(c.start(), 0);
  c.hold(true);
  std::vector<uint8_t> chunk = Chunk(9, 16);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(c.out.handOver(chunk.data(), chunk.size()), 0);
    ASSERT_TRUE(WaitUntilTaken(c.out));
  }
  ASSERT_EQ(c.out.handOver(chunk.data(), chunk.size()), 0);
  auto before = std::chrono::steady_clock::now();
  c.out.end();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
  EXPECT_FALSE(c.out.busy());
  EXPECT_FALSE(c.out.running());
  EXPECT_EQ(c.chunks().size(), 3u);
  EXPECT_EQ(c.capture->resetCount, 1);
  EXPECT_EQ(c.out.handOver(chunk.data(), chunk.size()), vl::AudioOutput::kNotRunning);
  c.out.end();  // a second end changes nothing
  EXPECT_EQ(c.capture->closeCount, 1);
}

TEST(AudioOutput, ARefusedBufferEndsTheThreadForTheRestOfTheRender) {
  CaptureOutput c;
  c.capture->failQueueAt = 2;
  ASSERT_EQ(c.start(), 0);
  std::vector<uint8_t> chunk = Chunk(7, 8);
  ASSERT_EQ(c.out.handOver(chunk.data(), chunk.size()), 0);
  ASSERT_TRUE(WaitUntilTaken(c.out));
  ASSERT_EQ(c.out.handOver(chunk.data(), chunk.size()), 0);
  ASSERT_TRUE(WaitUntilTaken(c.out));
  for (int i = 0; i < 5000 && !c.out.ending(); ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(c.out.ending());
  EXPECT_EQ(c.out.handOver(chunk.data(), chunk.size()), vl::AudioOutput::kNotRunning);
  EXPECT_TRUE(LogContains("Audio output write (buffer # 2) failed! Error code: -5!"));
  c.out.end();
  EXPECT_EQ(c.chunks().size(), 1u);
}

TEST(AudioOutput, HandOverRefusesWhatDoesNotFit) {
  CaptureOutput c;
  std::vector<uint8_t> chunk = Chunk(1, kBufferBytes + 1);
  EXPECT_EQ(c.out.handOver(chunk.data(), 8), vl::AudioOutput::kNotRunning) << "not started";
  ASSERT_EQ(c.start(), 0);
  EXPECT_EQ(c.out.handOver(chunk.data(), chunk.size()), vl::AudioOutput::kTooLarge);
  EXPECT_EQ(c.out.handOver(nullptr, 8), vl::AudioOutput::kNotRunning);
  EXPECT_EQ(c.out.handOver(chunk.data(), kBufferBytes), vl::AudioOutput::kHandedOver);
  ASSERT_TRUE(WaitUntilTaken(c.out));
  c.out.end();
  ASSERT_EQ(c.chunks().size(), 1u);
  EXPECT_EQ(c.chunks()[0].size(), kBufferBytes);
}

TEST(AudioOutput, TheSameVolumeTwiceReachesTheDeviceOnce) {
  CaptureOutput c;
  EXPECT_EQ(c.out.setVolume(50), -1) << "no device";
  ASSERT_EQ(c.start(), 0);
  EXPECT_EQ(c.out.setVolume(50), 0);
  EXPECT_EQ(c.out.setVolume(50), 0);
  EXPECT_EQ(c.out.setVolume(150), 0);
  EXPECT_EQ(c.out.setVolume(-3), 0);
  EXPECT_EQ(c.capture->volumes,
            (std::vector<uint32_t>{32767u | 32767u << 16, 0xFFFFFFFFu, 0u}));
  // A device opened for the next render gets the volume again.
  c.out.end();
  ASSERT_EQ(c.start(), 0);
  EXPECT_EQ(c.out.setVolume(-3), 0);
  EXPECT_EQ(c.capture->volumes.size(), 4u);
  c.out.end();
}

// The null device paces the output by the engine clock: with three buffers
// of one second playing, the fourth chunk is taken only when the clock has
// passed the end of the first.
TEST(AudioOutput, NullDevicePacesTheThreadByTheEngineClock) {
  vl::ManualClock clock(1'000'000'000);
  vl::SetCurrentClock(&clock);
  {
    const VlWaveFormat f = vltest::Pcm(100, 1, 8);  // 100 bytes a second
    vl::AudioOutput out;
    auto device = vl::MakeNullAudioDevice();
    ASSERT_EQ(vl::OpenAudioDevice(*device, f, 100, 3), 0);
    ASSERT_EQ(out.start(std::move(device), 100), 0);
    std::vector<uint8_t> second = Chunk(127, 100);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(out.handOver(second.data(), 100), 0);
      ASSERT_TRUE(WaitUntilTaken(out));
    }
    ASSERT_EQ(out.handOver(second.data(), 100), 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(out.busy()) << "buffer 1 still plays until one second has passed";
    clock.advanceMs(999);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(out.busy());
    clock.advanceMs(1);
    EXPECT_TRUE(WaitUntilTaken(out));
    out.end();
  }
  vl::SetCurrentClock(nullptr);
}

// ---- The engine's output and VL_AUDIO -------------------------------------

class EngineAudioOutput : public vltest::FreshEngineTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("VL_AUDIO");
    hadVariable_ = old != nullptr;
    if (old) saved_ = old;
    vl::SetSoundDeviceFactory([this] { return vl::MakeCaptureAudioDevice(capture_); });
  }
  // The output's thread stops before the context goes; the device choice
  // goes with the context, the environment is the process's.
  void TearDown() override {
    vl::AudioOutEnd();
    if (hadVariable_) setenv("VL_AUDIO", saved_.c_str(), 1);
    else unsetenv("VL_AUDIO");
  }
  void Mode(const char* value) {
    if (value) setenv("VL_AUDIO", value, 1);
    else unsetenv("VL_AUDIO");
  }

  std::shared_ptr<vl::AudioCapture> capture_ = std::make_shared<vl::AudioCapture>();

 private:
  bool hadVariable_ = false;
  std::string saved_;
};

TEST_F(EngineAudioOutput, ModeFromTheEnvironment) {
  const struct {
    const char* value;
    vl::AudioMode mode;
  } cases[] = {{nullptr, vl::AudioMode::Auto}, {"", vl::AudioMode::Auto},
               {"auto", vl::AudioMode::Auto},  {"ALSA", vl::AudioMode::Alsa},
               {"null", vl::AudioMode::Null},  {"pulse", vl::AudioMode::Auto}};
  for (const auto& c : cases) {
    Mode(c.value);
    EXPECT_EQ(vl::AudioModeFromEnvironment(), c.mode) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(EngineAudioOutput, SoundDeviceIsUsedWhenItOpens) {
  Mode("auto");
  ASSERT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), 0);
  EXPECT_TRUE(vl::AudioOutRunning());
  EXPECT_EQ(capture_->openCount, 1);
  std::vector<uint8_t> chunk = Chunk(3, 20);
  EXPECT_EQ(vl::AudioOutHandOver(chunk.data(), chunk.size()), 0);
  EXPECT_EQ(vl::AudioOutSetVolume(80), 0);
  // Ending drops a chunk not yet taken, so wait for it to be played.
  for (int i = 0; i < 5000; ++i) {
    {
      std::lock_guard<std::mutex> lock(capture_->mutex);
      if (!capture_->chunks.empty()) break;
    }
    std::this_thread::sleep_for(1ms);
  }
  vl::AudioOutEnd();
  EXPECT_FALSE(vl::AudioOutRunning());
  EXPECT_EQ(capture_->chunks, std::vector<std::vector<uint8_t>>{chunk});
  EXPECT_EQ(vl::AudioOutSetVolume(70), -1);
}

TEST_F(EngineAudioOutput, AutoFallsBackToTheNullDevice) {
  capture_->openResult = -2;
  Mode(nullptr);
  ASSERT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), 0);
  EXPECT_TRUE(vl::AudioOutRunning());
  EXPECT_EQ(capture_->openCount, 1);
  EXPECT_TRUE(LogContains("the capture device could not be opened (code -2)"));
  std::vector<uint8_t> chunk = Chunk(3, 20);
  EXPECT_EQ(vl::AudioOutHandOver(chunk.data(), chunk.size()), 0);
}

TEST_F(EngineAudioOutput, AlsaModeDoesNotFallBack) {
  capture_->openResult = -2;
  Mode("alsa");
  EXPECT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), -1);
  EXPECT_FALSE(vl::AudioOutRunning());
  EXPECT_TRUE(LogContains("Audio output open failed! Error code: -2!"));
}

TEST_F(EngineAudioOutput, NullModeNeverOpensTheSoundDevice) {
  Mode("null");
  ASSERT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), 0);
  EXPECT_EQ(capture_->openCount, 0);
  EXPECT_TRUE(vl::AudioOutRunning());
}

TEST_F(EngineAudioOutput, ABusyDeviceIsTriedFiveTimes) {
  capture_->openResult = vl::kAudioDeviceBusy;
  Mode("alsa");
  EXPECT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), -1);
  EXPECT_EQ(capture_->openCount, 5);
}

TEST_F(EngineAudioOutput, AMissingAlsaDeviceFallsBackToNull) {
  vl::SetSoundDeviceFactory(nullptr);
  vl::SetAlsaDeviceName("velmora_no_such_pcm");
  Mode("alsa");
  EXPECT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), -1);
  Mode("auto");
  EXPECT_EQ(vl::AudioOutStart(kFormat, kBufferBytes), 0);
  EXPECT_TRUE(LogContains("the alsa device could not be opened"));
}

}  // namespace
