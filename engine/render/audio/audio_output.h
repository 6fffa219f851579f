// The audio output of a preview: three buffers that the sound device plays
// in turn, fed by a thread of its own, so the render loop never waits for the
// device. The render loop hands each mixed chunk over; the output copies it
// at once, so the loop may refill its audio render buffer straight away.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "engine/platform/thread.h"
#include "engine/render/audio/audio_device.h"

namespace vl {

class AudioOutput {
 public:
  static constexpr int kBufferCount = 3;

  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { end(); }

  // Takes an open device and starts the thread, with buffers of bufferBytes
  // (the audio render buffer's size). 0; -1 no device; -2 a buffer could not
  // be allocated; -5 the thread could not be started. Any running output is
  // ended first; on failure the device is closed. (Devices here need no
  // buffer preparation and events cannot fail, so -3 and -4 do not occur.)
  int start(std::unique_ptr<AudioDevice> device, size_t bufferBytes);

  // Applies the preview volume (percent, limited to 0..100) to the device.
  // 0 applied or unchanged; -1 no device or no thread; -2 the device refused.
  int setVolume(int previewVolume);

  // Results of handOver.
  enum HandOver : int { kHandedOver = 0, kDropped = 1, kNotRunning = -1, kTooLarge = -2 };
  // Copies a chunk for the thread to play and wakes it. A chunk that comes
  // while the previous one has not been taken yet is dropped (and logged).
  int handOver(const uint8_t* chunk, size_t bytes);

  // Stops and joins the thread, stops the device and closes it.
  void end();

  bool running() const { return threadRunning_.load(std::memory_order_acquire); }
  bool ending() const { return ending_.load(std::memory_order_acquire); }
  // True from a hand-over until the thread has copied the chunk.
  bool busy() const { return busy_.load(std::memory_order_acquire); }
  size_t bufferBytes() const { return bufferBytes_; }

 private:
  void run(StoppableThread::Context& ctx);
  bool stopping(const StoppableThread::Context& ctx) const {
    return ending_.load(std::memory_order_acquire) || ctx.stopRequested();
  }

  std::mutex mutex_;  // device_ and lastVolume_ against setVolume from other threads
  std::unique_ptr<AudioDevice> device_;
  int lastVolume_ = -1;
  std::array<std::vector<uint8_t>, kBufferCount> buffers_;
  std::vector<uint8_t> handOver_;
  size_t bufferBytes_ = 0;
  size_t handOverBytes_ = 0;
  int lastBuffer_ = 0;
  std::atomic<bool> busy_{false};
  std::atomic<bool> ending_{false};
  std::atomic<bool> threadRunning_{false};
  StoppableThread thread_;
};

// ---- The engine's audio output (one per engine) --------------------------

// Opens the sound device that VL_AUDIO chooses and starts the output.
// 0; -1 the device could not be opened; -2, -5 as AudioOutput::start.
int AudioOutStart(const VlWaveFormat& format, size_t bufferBytes);
int AudioOutSetVolume(int previewVolume);
int AudioOutHandOver(const uint8_t* chunk, size_t bytes);
void AudioOutEnd();
bool AudioOutRunning();

// ---- Choosing the device ---------------------------------------------------

// VL_AUDIO: "auto" (or unset) the sound device, falling back to the null
// device when it cannot be opened; "alsa" the sound device only; "null" the
// null device. Other values count as auto.
enum class AudioMode { Auto, Alsa, Null };
AudioMode AudioModeFromEnvironment();

// Opens a device, trying again (five attempts in all) while it is busy.
int OpenAudioDevice(AudioDevice& device, const VlWaveFormat& format, size_t bufferBytes,
                    int bufferCount);

// The device the mode chooses, opened; null with *error set when none could be.
std::unique_ptr<AudioDevice> OpenChosenAudioDevice(AudioMode mode, const VlWaveFormat& format,
                                                   size_t bufferBytes, int bufferCount,
                                                   int* error);

// Test hooks. The factory makes the device used in place of ALSA (null
// restores ALSA); the PCM name is the ALSA device to open ("default").
void SetSoundDeviceFactory(std::function<std::unique_ptr<AudioDevice>()> factory);
void SetAlsaDeviceName(const std::string& pcmName);

}  // namespace vl
