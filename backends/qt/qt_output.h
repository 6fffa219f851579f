// Writing a QuickTime record's file: a MOV or MP4 (by its extension) with
// H.264 video and AAC sound.
#pragma once

#include <memory>

#include "backends/contract/vl_backend.h"
#include "mediaio/mediaio.h"

namespace vl::backend::qt {

class Output {
 public:
  // Makes the file for rec's frame header, audio format and rates; 0 or
  // the create's code.
  static int Create(const char* path, const QTstruct* rec, std::unique_ptr<Output>* out);
  int putFrame(const QTstruct* rec, float seconds);
  int putAudio(const QTstruct* rec, float seconds);
  // Completes the file: 0, or the code of the first write or of the
  // trailer that failed.
  int finish();

 private:
  Output() = default;
  std::unique_ptr<mediaio::Writer> writer_;
  bool hasAudio_ = false;
  int frameBytes_ = 0;
  int blockAlign_ = 0;
  double fps_ = 30;
  int firstFailure_ = 0;  // the code of the first write that failed
};

}  // namespace vl::backend::qt
