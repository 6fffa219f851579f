// The null sound device: plays in silence at the speed a device would, by the
// engine clock, so a preview without sound keeps the same buffer rhythm.
#include <vector>

#include "engine/platform/clock.h"
#include "engine/render/audio/audio_device.h"

namespace vl {
namespace {

class NullAudioDevice final : public AudioDevice {
 public:
  const char* name() const override { return "null"; }

  int open(const VlWaveFormat& format, size_t, int bufferCount) override {
    if (format.avgBytesPerSec == 0 || bufferCount < 1) return -1;
    bytesPerSecond_ = format.avgBytesPerSec;
    ends_.assign(size_t(bufferCount), 0);
    playedUntilNs_ = 0;
    return 0;
  }

  int queue(int index, const uint8_t*, size_t bytes) override {
    if (index < 0 || size_t(index) >= ends_.size()) return -1;
    int64_t now = CurrentClock().nowNs();
    int64_t start = playedUntilNs_ > now ? playedUntilNs_ : now;
    int64_t duration = int64_t(double(bytes) * 1e9 / double(bytesPerSecond_));
    playedUntilNs_ = start + duration;
    ends_[size_t(index)] = playedUntilNs_;
    return 0;
  }

  bool done(int index) override {
    if (index < 0 || size_t(index) >= ends_.size()) return true;
    return CurrentClock().nowNs() >= ends_[size_t(index)];
  }

  void reset() override {
    for (int64_t& end : ends_) end = 0;
    playedUntilNs_ = 0;
  }

  int setVolume(uint32_t) override { return 0; }
  int close() override { return 0; }

 private:
  uint32_t bytesPerSecond_ = 0;
  std::vector<int64_t> ends_;
  int64_t playedUntilNs_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace vl
