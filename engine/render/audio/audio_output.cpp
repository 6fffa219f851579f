#include "engine/render/audio/audio_output.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/runlog.h"
#include "engine/platform/log_module.h"
#include "engine/render/audio/audio_context.h"

namespace vl {

namespace {
constexpr int kEndTimeoutMs = 1000;
}

int AudioOutput::start(std::unique_ptr<AudioDevice> device, size_t bufferBytes) {
  end();
  if (!device) return -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    device_ = std::move(device);
    lastVolume_ = -1;  // a newly opened device has not had any volume yet
  }
  bufferBytes_ = bufferBytes;
  for (int i = 0; i < kBufferCount; ++i) {
    try {
      buffers_[size_t(i)].assign(bufferBytes, 0);
    } catch (const std::bad_alloc&) {
      end();
      LogMessage(VL_LOG_FILE, "Unable to allocate %zu bytes of memory for audio output buffer %d!",
                 bufferBytes, i);
      return -2;
    }
  }
  try {
    handOver_.assign(bufferBytes, 0);
  } catch (const std::bad_alloc&) {
    end();
    LogMessage(VL_LOG_FILE, "Unable to allocate %zu bytes of memory for audio output buffer %d!",
               bufferBytes, kBufferCount);
    return -2;
  }
  ending_.store(false, std::memory_order_release);
  busy_.store(false, std::memory_order_release);
  lastBuffer_ = 0;
  threadRunning_.store(true, std::memory_order_release);
  if (!thread_.start([this](StoppableThread::Context& ctx) {
        SetLogModule("audio");
        run(ctx);
      })) {
    threadRunning_.store(false, std::memory_order_release);
    end();
    LogMessage(VL_LOG_FILE, "Audio output thread failed to start!");
    return -5;
  }
  return 0;
}

int AudioOutput::setVolume(int previewVolume) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (previewVolume == lastVolume_) return 0;
  if (!device_ || !running()) return -1;
  lastVolume_ = previewVolume;
  uint32_t w = uint32_t(std::clamp(previewVolume, 0, 100)) * 65535u / 100u;
  return device_->setVolume(w | (w << 16)) < 0 ? -2 : 0;
}

int AudioOutput::handOver(const uint8_t* chunk, size_t bytes) {
  if (!chunk || !running() || ending()) return kNotRunning;
  if (bytes > bufferBytes_) return kTooLarge;
  if (busy()) {
    LogMessage(VL_LOG_FILE, "Audio output lost! Buffer still in use.");
    return kDropped;
  }
  std::memcpy(handOver_.data(), chunk, bytes);
  handOverBytes_ = bytes;
  busy_.store(true, std::memory_order_release);
  thread_.wake();
  return kHandedOver;
}

void AudioOutput::run(StoppableThread::Context& ctx) {
  for (;;) {
    ctx.waitForWake(-1);
    if (stopping(ctx)) return;
    if (!busy()) continue;  // woken without a chunk to take

    const int next = (lastBuffer_ + 1) % kBufferCount;
    if (!device_->done(next)) {
      LogMessage(VL_LOG_TRACE, "All audio buffers full in AudioOutThread()");
      while (!device_->done(next)) {
        if (stopping(ctx)) {
          busy_.store(false, std::memory_order_release);
          return;
        }
        ctx.waitForWake(1);
      }
    }
    const size_t bytes = handOverBytes_;
    uint8_t* buffer = buffers_[size_t(next)].data();
    std::memcpy(buffer, handOver_.data(), bytes);
    busy_.store(false, std::memory_order_release);
    lastBuffer_ = next;
    int r = device_->queue(next, buffer, bytes);
    if (r < 0) {
      ending_.store(true, std::memory_order_release);
      LogMessage(VL_LOG_FILE, "Audio output write (buffer # %d) failed! Error code: %d!", next, r);
      return;
    }
  }
}

void AudioOutput::end() {
  ending_.store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_) device_->interrupt();
  }
  threadRunning_.store(false, std::memory_order_release);
  if (thread_.running()) {
    thread_.stopAndJoin(kEndTimeoutMs, [] {
      LogMessage(VL_LOG_TRACE, "Timeout in AudioOutEnd() - terminating thread");
    });
  }
  std::unique_ptr<AudioDevice> device;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    device = std::move(device_);
  }
  if (device) {
    device->reset();
    int r = device->close();
    if (r < 0) LogMessage(VL_LOG_FILE, "Audio device close failed with code %d", r);
  }
  for (auto& buffer : buffers_) std::vector<uint8_t>().swap(buffer);
  std::vector<uint8_t>().swap(handOver_);
  bufferBytes_ = 0;
  handOverBytes_ = 0;
  busy_.store(false, std::memory_order_release);
}

// ---- The engine's output -----------------------------------------------------

namespace {
AudioOutput& EngineAudioOutput() { return AudioCtx().audioOutput; }
}  // namespace

int AudioOutStart(const VlWaveFormat& format, size_t bufferBytes) {
  AudioOutput& output = EngineAudioOutput();
  output.end();
  int error = 0;
  std::unique_ptr<AudioDevice> device = OpenChosenAudioDevice(
      AudioModeFromEnvironment(), format, bufferBytes, AudioOutput::kBufferCount, &error);
  if (!device) {
    LogMessage(VL_LOG_FILE, "Audio output open failed! Error code: %d!", error);
    return -1;
  }
  return output.start(std::move(device), bufferBytes);
}

int AudioOutSetVolume(int previewVolume) { return EngineAudioOutput().setVolume(previewVolume); }

int AudioOutHandOver(const uint8_t* chunk, size_t bytes) {
  return EngineAudioOutput().handOver(chunk, bytes);
}

void AudioOutEnd() { EngineAudioOutput().end(); }

bool AudioOutRunning() { return EngineAudioOutput().running(); }

}  // namespace vl

