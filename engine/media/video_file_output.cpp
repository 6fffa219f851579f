// Writing an output file: each output kind is written by the row of one
// handler kind, which creates the writer and takes its frames and chunks.
#include "engine/media/avi_state.h"
#include "engine/media/handler_table.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// The handler kind whose row writes each output kind.
struct OutputWriter {
  int output;
  uint8_t handler;
};
constexpr OutputWriter kOutputWriters[] = {
    {kOutputAvi, kHandlerAvi},
    {kOutputWindowsMedia, kHandlerWmVideo},
    {kOutputQuickTime, kHandlerQtVideo},
};

int CreateWriter(int kind, const char* path, VideoFile* vf) {
  for (const OutputWriter& writer : kOutputWriters) {
    if (writer.output != kind) continue;
    auto create = HandlerOperation<&MediaHandlerOps::create>(writer.handler);
    return create ? create(vf, path) : -100;
  }
  return -100;  // no such output kind
}

}  // namespace

int VideoFileCreate(int kind, const char* path, VideoFile* vf) {
  if (!vf || !path) return -1;
  vf->output = 1;
  vf->handler = kHandlerNone;
  int code = CreateWriter(kind, path, vf);
  vf->held = 1;
  if (code < 0) {
    VideoFileClose(vf);  // a failed writer may hold state that only its close frees
    return code;
  }
  vf->open = 1;
  return 0;
}

int VideoFileCheckOutput(int kind, int width, int height, float fps, float audioChunkRate,
                         const VlWaveFormat& audio, std::string* why) {
  if (kind != kOutputAvi) return 0;
  return AviCheckOutput(width, height, fps, audioChunkRate, audio, why);
}

int VideoFilePutPrepare(VideoFile* vf) {
  if (!vf || !vf->open) return 0;
  auto prepare = HandlerOperation<&MediaHandlerOps::putPrepare>(vf->handler);
  return prepare ? prepare(vf) : 0;
}

int VideoFilePutFrame(VideoFile* vf, int n) {
  if (!vf || !vf->open) return 0;
  auto put = HandlerOperation<&MediaHandlerOps::putFrame>(vf->handler);
  return put ? put(vf, n) : -1;
}

int VideoFilePassFrame(VideoFile* out, VideoFile* in, float t, int n) {
  if (!out || !out->open || !in) return kMediaNothingThere;
  auto pass = HandlerOperation<&MediaHandlerOps::passFrame>(out->handler);
  return pass ? pass(out, in, t, n) : kMediaNothingThere;
}

int VideoFilePutAudioChunk(VideoFile* vf, int n) {
  if (!vf || !vf->open || vf->audioBytes == 0) return 0;
  auto put = HandlerOperation<&MediaHandlerOps::putAudio>(vf->handler);
  return put ? put(vf, n) : -1;
}

}  // namespace vl
