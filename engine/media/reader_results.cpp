#include "engine/media/reader_results.h"

#include "engine/core/runlog.h"

namespace vl {

int FetchFrame(VideoFile* vf, float t, int code, uint8_t* pixels, const FrameSource& source) {
  if (code == kMediaNothingThere) return kMediaNothingThere;
  if (code != 0) {
    LogMessage(VL_LOG_FILE, "%s() returned error code %d on frame at %.02f", source.name, code,
               double(t));
    return source.errorCode;
  }
  if (!pixels) {
    LogMessage(VL_LOG_FILE, "%s() could not read frame at %.02f", source.name, double(t));
    return source.noPixels;
  }
  vf->frame = pixels;
  return 0;
}

int TakeAudio(VideoFile* vf, int code, uint8_t* audio, uint32_t bytes, const char* reader,
              float start) {
  if (code == kMediaNothingThere) return 0;
  if (code == 0 && audio) {
    vf->audio = audio;
    return int(bytes);
  }
  if (code == 0) return 0;
  LogMessage(VL_LOG_FILE, "%s() failed with code %d in VideoFileGetAudio() at Pos: %0.2f\n",
             reader, code, double(start));
  return 0;
}

int HeldStillFrame(VideoFile* vf, float) { return vf->frame ? kMediaOk : kMediaNothingThere; }

}  // namespace vl
