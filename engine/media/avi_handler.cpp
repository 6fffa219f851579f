// The AVI handler's row: a handle served by the AVI reader or writer
// through the operations in use (Avi()).
#include "engine/core/runlog.h"
#include "engine/media/avi_procedure.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/builtin_handlers.h"
#include "engine/media/reader_results.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// A time past the last frame's interval but not past the clip's end, which
// counts: a render holds a source up to its end.
bool AviLastFrameHolds(const AviRecord& avi, float t) {
  return avi.hasVideo && avi.frameCount > 0 && avi.fps > 0 && t >= 0 &&
         double(t) <= double(avi.length) + 0.0005;
}

// A time inside the last frame's interval, away from its edges.
float AviLastFrameTime(const AviRecord& avi) {
  return float((double(avi.frameCount) - 0.75) / double(avi.fps));
}

// fetch(time) for the frame a source shows at t. The reader's last frame
// ends where the clip does; at the clip's end itself it stays on screen,
// not black.
template <typename Fetch>
int FetchAt(const AviRecord& avi, float t, Fetch fetch) {
  const int code = fetch(t);
  if (code == kMediaNothingThere && AviLastFrameHolds(avi, t)) return fetch(AviLastFrameTime(avi));
  return code;
}

int Frame(VideoFile* vf, float t) {
  vf->frame = nullptr;
  const int code = FetchAt(vf->avi, t, [vf](float at) { return Avi().getFrame(&vf->avi, at); });
  return FetchFrame(vf, t, code, vf->avi.frame, {"AviGetFrame", -3, -4});
}

// A reader that hands its picture elsewhere keeps no fetched frame: the
// handle must not point at pixels it let go of.
void ForgetFetchedFrame(VideoFile* vf) {
  vf->frame = nullptr;
  vf->avi.frame = nullptr;
}

int FrameInto(VideoFile* vf, float t, uint8_t* bgra, int width, int height) {
  if (!Avi().frameInto) return kMediaNothingThere;
  ForgetFetchedFrame(vf);
  return FetchAt(vf->avi, t,
                 [&](float at) { return Avi().frameInto(&vf->avi, at, bgra, width, height); });
}

int FrameRows(VideoFile* vf, float t, PictureRows* rows) {
  if (!Avi().frameRows) return kMediaNothingThere;
  ForgetFetchedFrame(vf);
  return FetchAt(vf->avi, t, [&](float at) { return Avi().frameRows(&vf->avi, at, rows); });
}

int Audio(VideoFile* vf, float start, float duration) {
  int code = Avi().getAudio(&vf->avi, start, duration);
  return TakeAudio(vf, code, vf->avi.audio, vf->avi.audioBytes, "VideoFileGetAudioAvi", start);
}

void PrepareRange(VideoFile* vf, float start, float end) {
  Avi().beginStreaming(&vf->avi, start, end);
}

int Close(VideoFile* vf) { return Avi().close(&vf->avi); }

int Create(VideoFile* vf, const char* path) {
  vf->handler = kHandlerAvi;
  AviRecord& avi = vf->avi;
  avi.frame = vf->frame;
  avi.frameHeader = PackedFrameHeader(vf->width, vf->height, 32);
  vf->frameFormat = &avi.frameHeader;
  avi.fps = vf->outFps;
  avi.chunkRate = vf->outAudioChunkRate;
  avi.audioFormat = vf->audioFormat;
  avi.audio = vf->audio;
  avi.audioBytes = vf->audioBytes;
  return Avi().create(&avi, path);
}

// A frame write's answer, with the message a failure owes the user.
int FrameWritten(VideoFile* vf, int n, int code) {
  if (code == 0) return 0;
  // The system's reason ("No space left on device") tells the user what to do.
  const char* reason = Avi().failureReason(&vf->avi);
  LogMessage(VL_LOG_ERROR,
             "Failed to write video frame # %d to output AVI file.\nError code %d  (%s)%s%s", n,
             code, Avi().errorName(code), *reason ? "\n\n" : "", reason);
  return -1;
}

int PutFrame(VideoFile* vf, int n) {
  const uint32_t bytes = vf->frameFormat ? vf->frameFormat->sizeImage : 0;
  return FrameWritten(vf, n, Avi().putFrame(&vf->avi, n, bytes));
}

// Only an AVI source's own picture can go to an AVI output unconverted.
int PassFrame(VideoFile* out, VideoFile* in, float t, int n) {
  if (in->handler != kHandlerAvi || !in->open || !Avi().passFrame) return kMediaNothingThere;
  ForgetFetchedFrame(in);
  const int code = Avi().passFrame(&out->avi, &in->avi, t, n);
  return code == kMediaNothingThere ? code : FrameWritten(out, n, code);
}

int PutAudio(VideoFile* vf, int n) {
  vf->avi.audioBytes = vf->audioBytes;
  return Avi().putAudio(&vf->avi, n);
}

}  // namespace

// The AVI reader addresses frames by number: it takes no seek.
constinit const MediaHandlerOps kAviHandler = {
    .name = "AVI",
    .open = OpenAviFile,
    .frame = Frame,
    .frameInto = FrameInto,
    .frameRows = FrameRows,
    .audio = Audio,
    .prepareRange = PrepareRange,
    .close = Close,
    .create = Create,
    .putFrame = PutFrame,
    .putAudio = PutAudio,
    .passFrame = PassFrame,
};

}  // namespace vl
