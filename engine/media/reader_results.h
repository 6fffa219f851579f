// How a reader's answer becomes the handle's, for every handler row that
// reads frames or audio: the result codes the entry points return and the
// run-log lines that explain a failure.
#pragma once

#include <cstdint>

#include "engine/media/video_file.h"

namespace vl {

// A reader's frame fetch with the names its messages use.
struct FrameSource {
  const char* name;  // "AviGetFrame"
  int errorCode;     // returned for a reader error
  int noPixels;      // returned when the reader gave no pixels
};

// The handle's answer to a frame fetch that returned `code` with `pixels`:
// kMediaNothingThere passed on, other reader errors and missing pixels
// logged and turned into the source's codes, else 0 with vf->frame set.
int FetchFrame(VideoFile* vf, float seconds, int code, uint8_t* pixels, const FrameSource& source);

// The handle's answer to an audio fetch: bytes delivered (vf->audio set), or
// 0, with a log line naming `reader` for an error other than
// kMediaNothingThere.
int TakeAudio(VideoFile* vf, int code, uint8_t* audio, uint32_t bytes, const char* reader,
              float start);

// A still's frame: the picture it was opened (or last resized) with, or
// kMediaNothingThere when that refresh failed.
int HeldStillFrame(VideoFile* vf, float seconds);

}  // namespace vl
