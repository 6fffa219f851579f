// Reading a movie, a still or a sound file for a QuickTime record: frames
// as 32-bit top-down rows at any time, decoded ahead on a frame thread, and
// PCM audio at any start.
#pragma once

#include <memory>
#include <vector>

#include "backends/common/frame_worker.h"
#include "backends/contract/vl_backend.h"
#include "mediaio/mediaio.h"

namespace vl::backend::qt {

class Input {
 public:
  // Opens path into rec (cleared by the caller); 0 or the open's code.
  static int Open(const char* path, QTstruct* rec, std::unique_ptr<Input>* out);
  ~Input();

  int outputSize(QTstruct* rec, int width, int height, int mode);
  void seek(QTstruct* rec, float seconds);
  void setPlaybackRate(float fps);
  void prepareFrame(float seconds);
  int getFrame(QTstruct* rec, float seconds);
  int getAudio(QTstruct* rec, float start, float duration);

 private:
  Input() = default;
  bool hasVideo() const { return worker_ != nullptr; }

  std::unique_ptr<mediaio::Reader> reader_;
  std::unique_ptr<FrameWorker> worker_;
  bool still_ = false;
  float duration_ = 0;
  double framePeriod_ = 0;  // seconds between the frames the engine asks for; 0 for no read-ahead
  mediaio::AudioFormat audio_;
  std::vector<uint8_t> audioBuffer_;
};

}  // namespace vl::backend::qt
