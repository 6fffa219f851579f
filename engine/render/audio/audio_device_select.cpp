// Which sound device the audio output uses (VL_AUDIO), and opening it.
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/runlog.h"
#include "engine/platform/ascii.h"
#include "engine/render/audio/audio_output.h"
#include "engine/render/audio/audio_context.h"

namespace vl {
namespace {

constexpr int kOpenAttempts = 5;


AudioDeviceChoice& TheChoice() { return AudioCtx().audioDevice; }

std::unique_ptr<AudioDevice> MakeSoundDevice() {
  AudioDeviceChoice& c = TheChoice();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.factory) return c.factory();
  return MakeAlsaAudioDevice(c.alsaName);
}

}  // namespace

AudioMode AudioModeFromEnvironment() {
  const char* value = std::getenv("VL_AUDIO");
  if (!value || !*value || AsciiEqualsNoCase(value, "auto")) return AudioMode::Auto;
  if (AsciiEqualsNoCase(value, "alsa")) return AudioMode::Alsa;
  if (AsciiEqualsNoCase(value, "null")) return AudioMode::Null;
  LogMessage(VL_LOG_FILE, "VL_AUDIO=%s is not auto, alsa or null; using auto", value);
  return AudioMode::Auto;
}

int OpenAudioDevice(AudioDevice& device, const VlWaveFormat& format, size_t bufferBytes,
                    int bufferCount) {
  int r = device.open(format, bufferBytes, bufferCount);
  for (int attempt = 1; r == kAudioDeviceBusy && attempt < kOpenAttempts; ++attempt) {
    std::this_thread::yield();
    r = device.open(format, bufferBytes, bufferCount);
  }
  return r;
}

std::unique_ptr<AudioDevice> OpenChosenAudioDevice(AudioMode mode, const VlWaveFormat& format,
                                                   size_t bufferBytes, int bufferCount,
                                                   int* error) {
  int r = 0;
  if (mode != AudioMode::Null) {
    std::unique_ptr<AudioDevice> device = MakeSoundDevice();
    r = OpenAudioDevice(*device, format, bufferBytes, bufferCount);
    if (r == 0) return device;
    if (mode == AudioMode::Alsa) {
      if (error) *error = r;
      return nullptr;
    }
    LogMessage(VL_LOG_FILE, "Audio output: the %s device could not be opened (code %d); "
               "playing without sound", device->name(), r);
  }
  std::unique_ptr<AudioDevice> device = MakeNullAudioDevice();
  r = OpenAudioDevice(*device, format, bufferBytes, bufferCount);
  if (r == 0) return device;
  if (error) *error = r;
  return nullptr;
}

void SetSoundDeviceFactory(std::function<std::unique_ptr<AudioDevice>()> factory) {
  AudioDeviceChoice& c = TheChoice();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.factory = std::move(factory);
}

void SetAlsaDeviceName(const std::string& pcmName) {
  AudioDeviceChoice& c = TheChoice();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.alsaName = pcmName;
}

}  // namespace vl
