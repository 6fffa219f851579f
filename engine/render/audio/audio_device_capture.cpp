// The capture device: records every buffer it is given, for tests.
#include "engine/render/audio/audio_device.h"

namespace vl {
namespace {

class CaptureAudioDevice final : public AudioDevice {
 public:
  explicit CaptureAudioDevice(std::shared_ptr<AudioCapture> capture) : c_(std::move(capture)) {}

  const char* name() const override { return "capture"; }

  int open(const VlWaveFormat& format, size_t bufferBytes, int bufferCount) override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    ++c_->openCount;
    if (c_->openResult != 0) return c_->openResult;
    c_->format = format;
    c_->bufferBytes = bufferBytes;
    playing_.assign(size_t(bufferCount > 0 ? bufferCount : 0), false);
    return 0;
  }

  int queue(int index, const uint8_t* data, size_t bytes) override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    if (index < 0 || size_t(index) >= playing_.size()) return -1;
    ++queued_;
    if (c_->failQueueAt != 0 && queued_ == c_->failQueueAt) return -5;
    c_->chunks.emplace_back(data, data + bytes);
    c_->bufferIndexes.push_back(index);
    playing_[size_t(index)] = true;
    return 0;
  }

  bool done(int index) override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    if (index < 0 || size_t(index) >= playing_.size()) return true;
    if (!c_->holdBuffers) playing_[size_t(index)] = false;
    return !playing_[size_t(index)];
  }

  void reset() override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    ++c_->resetCount;
    playing_.assign(playing_.size(), false);
  }

  int setVolume(uint32_t leftRight) override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    c_->volumes.push_back(leftRight);
    return 0;
  }

  int close() override {
    std::lock_guard<std::mutex> lock(c_->mutex);
    ++c_->closeCount;
    return 0;
  }

 private:
  std::shared_ptr<AudioCapture> c_;
  std::vector<bool> playing_;
  int queued_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeCaptureAudioDevice(std::shared_ptr<AudioCapture> capture) {
  return std::make_unique<CaptureAudioDevice>(std::move(capture));
}

}  // namespace vl
