// ALSA playback. The device's own ring holds every queued buffer, so queue
// copies the data in (with the preview volume as a software gain) and a
// buffer counts as finished once the device has played past its last frame.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "engine/core/runlog.h"
#include "engine/render/audio/audio_device.h"
#include "engine/render/audio/audio_gain.h"

namespace vl {
namespace {

// ALSA reports configuration trouble on stderr by default; the engine logs
// its own trace line for each failure instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaAudioDevice final : public AudioDevice {
 public:
  explicit AlsaAudioDevice(std::string pcmName) : pcmName_(std::move(pcmName)) {}
  ~AlsaAudioDevice() override { close(); }

  const char* name() const override { return "alsa"; }

  int open(const VlWaveFormat& format, size_t bufferBytes, int bufferCount) override {
    close();
    if (format.blockAlign == 0 || format.avgBytesPerSec == 0 || bufferCount < 1) return -EINVAL;
    snd_lib_error_set_handler(QuietAlsaErrors);
    int r = snd_pcm_open(&pcm_, pcmName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (r < 0) {
      pcm_ = nullptr;
      LogMessage(VL_LOG_TRACE, "ALSA: cannot open '%s': %s", pcmName_.c_str(), snd_strerror(r));
      return r == -EBUSY ? kAudioDeviceBusy : r;
    }
    format_ = format;
    // Room for every buffer the output may have queued at once.
    double seconds = double(bufferBytes) * bufferCount / format.avgBytesPerSec;
    unsigned latencyUs = unsigned(std::clamp(seconds * 1e6, 100'000.0, 10'000'000.0));
    r = snd_pcm_set_params(pcm_, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                           SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.samplesPerSec,
                           1, latencyUs);
    if (r >= 0) r = StartEarly();
    if (r < 0) {
      LogMessage(VL_LOG_TRACE, "ALSA: cannot set up '%s': %s", pcmName_.c_str(), snd_strerror(r));
      close();
      return r;
    }
    ends_.assign(size_t(bufferCount), 0);
    written_ = 0;
    interrupted_ = false;
    return 0;
  }

  int queue(int index, const uint8_t* data, size_t bytes) override {
    if (!pcm_ || index < 0 || size_t(index) >= ends_.size()) return -EBADF;
    const uint8_t* frames = ApplyGain(data, bytes);
    snd_pcm_uframes_t left = bytes / format_.blockAlign;
    while (left > 0) {
      if (interrupted_.load(std::memory_order_acquire)) break;
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, frames, left);
      if (n == -EAGAIN) {
        snd_pcm_wait(pcm_, 20);
        continue;
      }
      if (n < 0) {
        int r = snd_pcm_recover(pcm_, int(n), 1);
        if (r < 0) return r;
        continue;
      }
      left -= snd_pcm_uframes_t(n);
      frames += size_t(n) * format_.blockAlign;
      written_ += n;
    }
    ends_[size_t(index)] = written_;
    return 0;
  }

  bool done(int index) override {
    if (!pcm_ || index < 0 || size_t(index) >= ends_.size()) return true;
    snd_pcm_sframes_t delay = 0;
    // Not running (under-run, or never started): nothing is left to play.
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0) return true;
    return written_ - std::max<snd_pcm_sframes_t>(delay, 0) >= ends_[size_t(index)];
  }

  void interrupt() override { interrupted_.store(true, std::memory_order_release); }

  void reset() override {
    if (pcm_) snd_pcm_drop(pcm_);
    written_ = 0;
    std::fill(ends_.begin(), ends_.end(), 0);
  }

  // Called by the render thread while the audio thread queues.
  int setVolume(uint32_t leftRight) override {
    gain_.store(leftRight, std::memory_order_relaxed);
    return 0;
  }

  int close() override {
    if (!pcm_) return 0;
    int r = snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return r < 0 ? r : 0;
  }

 private:
  // Playback starts as soon as a little sound is queued, not when the whole
  // ring is full.
  int StartEarly() {
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    int r = snd_pcm_sw_params_current(pcm_, sw);
    if (r >= 0) r = snd_pcm_sw_params_set_start_threshold(pcm_, sw, format_.samplesPerSec / 20 + 1);
    if (r >= 0) r = snd_pcm_sw_params(pcm_, sw);
    return r;
  }

  const uint8_t* ApplyGain(const uint8_t* data, size_t bytes) {
    const uint32_t gain = gain_.load(std::memory_order_relaxed);
    if (gain == kFullGain) return data;
    scaled_.assign(data, data + bytes);
    ApplySoftwareGain(scaled_.data(), bytes, format_, gain);
    return scaled_.data();
  }

  std::string pcmName_;
  snd_pcm_t* pcm_ = nullptr;
  VlWaveFormat format_{};
  std::vector<snd_pcm_sframes_t> ends_;  // frames written up to each buffer's end
  snd_pcm_sframes_t written_ = 0;
  std::atomic<bool> interrupted_{false};
  std::atomic<uint32_t> gain_{kFullGain};
  std::vector<uint8_t> scaled_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeAlsaAudioDevice(const std::string& pcmName) {
  return std::make_unique<AlsaAudioDevice>(pcmName);
}

}  // namespace vl
