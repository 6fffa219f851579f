// The sound device under the audio output: any PCM sink that takes queued
// buffers and tells when it is done with each. Three implementations: the
// ALSA device, a null device paced by the engine clock, and a capture device
// that records what it is given (tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"

namespace vl {

// Result of open when the device is held by someone else; the output retries.
inline constexpr int kAudioDeviceBusy = -16;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;

  // Opens the device for the format, with room for bufferCount buffers of
  // bufferBytes each. 0, kAudioDeviceBusy, or another negative code.
  virtual int open(const VlWaveFormat& format, size_t bufferBytes, int bufferCount) = 0;
  // Queues the first bytes of buffer `index`. The device may read the data
  // until done(index) says it has finished. 0 or a negative code.
  virtual int queue(int index, const uint8_t* data, size_t bytes) = 0;
  // Whether the device has finished with buffer `index` (a buffer never
  // queued is finished).
  virtual bool done(int index) = 0;
  // Makes a queue call that waits for room return at once (the output ends).
  virtual void interrupt() {}
  // Stops playback; afterwards every buffer is finished.
  virtual void reset() = 0;
  // Volume of both channels, 0..65535 each (left in the low 16 bits, right
  // in the high). 0 applied, negative refused.
  virtual int setVolume(uint32_t leftRight) = 0;
  // 0 closed, or a negative code (the device stays open).
  virtual int close() = 0;
};

// ALSA playback on a named PCM ("default" for the user's device).
std::unique_ptr<AudioDevice> MakeAlsaAudioDevice(const std::string& pcmName);

// Plays nothing; each buffer is finished when the engine clock has passed
// the time it would take to play, after the buffers queued before it.
std::unique_ptr<AudioDevice> MakeNullAudioDevice();

// What a capture device saw, shared with the test that made it.
struct AudioCapture {
  std::mutex mutex;
  // Set before use: the result open gives, and the queue call (counted from
  // 1) that fails with -5; 0 for none.
  int openResult = 0;
  int failQueueAt = 0;
  // While true, queued buffers stay unfinished (the device is "playing").
  bool holdBuffers = false;

  // Recorded.
  int openCount = 0;
  VlWaveFormat format{};
  size_t bufferBytes = 0;
  std::vector<std::vector<uint8_t>> chunks;  // every queued buffer, in order
  std::vector<int> bufferIndexes;            // which buffer carried each chunk
  std::vector<uint32_t> volumes;             // every setVolume call
  int resetCount = 0;
  int closeCount = 0;
};

std::unique_ptr<AudioDevice> MakeCaptureAudioDevice(std::shared_ptr<AudioCapture> capture);

}  // namespace vl
