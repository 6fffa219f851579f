// The rows of the three backend families (Windows Media, QuickTime,
// DirectShow): one set of operations written once over a family's traits,
// and per family the kinds that take each of them. Every operation does
// nothing (or answers as an absent backend) while its module is not loaded.
#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/builtin_handlers.h"
#include "engine/media/handler_open.h"
#include "engine/media/reader_results.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// One backend writer as the user is told about it.
struct WriterTarget {
  const char* file;       // "Windows Media file"
  const char* codeLabel;  // "Error code"
};

struct WindowsMediaFamily {
  static const WmFunctions* Functions() { return WindowsMedia(); }
  static WM9struct& Record(VideoFile* vf) { return vf->wm; }
  static int Open(VideoFile* vf, const char* path, bool) { return VideoFileOpenWM(path, vf); }
  static constexpr uint8_t kVideo = kHandlerWmVideo;
  static constexpr const char* kGetFrame = "WM9GetFrame";
  static constexpr const char* kGetAudio = "WM9GetAudio";
  static constexpr const char* kPrepareFailure =
      "Failed to prepare for writing in output Windows Media file.\nError code ";
  static constexpr WriterTarget kTarget = {"Windows Media file", "Error code"};
};

struct QuickTimeFamily {
  static const QtFunctions* Functions() { return QuickTime(); }
  static QTstruct& Record(VideoFile* vf) { return vf->qt; }
  static int Open(VideoFile* vf, const char* path, bool) { return VideoFileOpenQT(path, vf); }
  static constexpr uint8_t kVideo = kHandlerQtVideo;
  static constexpr const char* kGetFrame = "QtGetFrame";
  static constexpr const char* kGetAudio = "QtGetAudio";
  static constexpr const char* kStillFailure =
      "Unable to update QuickTime Image data!\n Error code: ";
  static constexpr WriterTarget kTarget = {"QuickTime file", "Error code"};
};

struct DirectShowFamily {
  static const DsFunctions* Functions() { return DirectShow(); }
  static DSstruct& Record(VideoFile* vf) { return vf->ds; }
  static int Open(VideoFile* vf, const char* path, bool quiet) {
    return VideoFileOpenDS(path, vf, quiet);
  }
  static constexpr uint8_t kVideo = kHandlerDsVideo;
  static constexpr const char* kGetFrame = "DsGetFrame";
  static constexpr const char* kGetAudio = "DsGetAudio";
  static constexpr const char* kStillFailure = "Unable to update image data!\nDS error code: ";
  static constexpr const char* kPrepareFailure =
      "Failed to prepare for writing in output video file.\nError code ";
  static constexpr WriterTarget kTarget = {"video file", "DS error code"};
};

template <typename F>
int Frame(VideoFile* vf, float t) {
  vf->frame = nullptr;
  const auto* backend = F::Functions();
  int code = backend ? backend->getFrame(&F::Record(vf), t) : -100;
  return FetchFrame(vf, t, code, F::Record(vf).frame, {F::kGetFrame, -1, -2});
}

template <typename F>
int Audio(VideoFile* vf, float start, float duration) {
  const auto* backend = F::Functions();
  if (!backend) return 0;
  auto& rec = F::Record(vf);
  int code = backend->getAudio(&rec, start, duration);
  return TakeAudio(vf, code, rec.audio, rec.audioBytes, F::kGetAudio, start);
}

template <typename F>
void Seek(VideoFile* vf, float t) {
  if (const auto* backend = F::Functions()) backend->seek(&F::Record(vf), t);
}

template <typename F>
void PlaybackRate(VideoFile* vf, float fps) {
  if (const auto* backend = F::Functions()) backend->setPlaybackRate(&F::Record(vf), fps);
}

template <typename F>
void PrepareFrame(VideoFile* vf, float t) {
  if (const auto* backend = F::Functions()) backend->prepareFrame(&F::Record(vf), t);
}

template <typename F, bool Still>
void OutputSize(VideoFile* vf, int width, int height, uint8_t mode) {
  const auto* backend = F::Functions();
  if (!backend) return;
  auto& rec = F::Record(vf);
  backend->setOutputSize(&rec, width, height, mode);  // a backend that cannot scale says -100
  vf->width = PictureSide(rec.frameHeader.width);
  vf->height = PictureSide(rec.frameHeader.height);
  vf->frameFormat = &rec.frameHeader;
  if constexpr (Still) {
    // The still's picture may have been replaced by the resize.
    int code = backend->getFrame(&rec, 0);
    vf->frame = code == 0 ? rec.frame : nullptr;
    if (code != 0) LogMessage(VL_LOG_FILE, "%s%d", F::kStillFailure, code);
  }
}

// An output file that could not be completed is reported, as the AVI
// writer's is.
template <typename F>
int Close(VideoFile* vf) {
  const auto* backend = F::Functions();
  return backend ? backend->close(&F::Record(vf)) : 0;
}

// What every backend output record takes from the handle before Create.
template <typename F>
int Create(VideoFile* vf, const char* path) {
  const auto* backend = F::Functions();
  if (!backend) return -100;
  vf->handler = F::kVideo;
  auto& rec = F::Record(vf);
  rec.frame = vf->frame;
  rec.outVideoKbps = vf->outVideoKbps;
  rec.outAudioKbps = vf->outAudioKbps;
  // Every writer is handed 32-bit uncompressed frames.
  rec.frameHeader = PackedFrameHeader(vf->width, vf->height, 32);
  vf->frameFormat = &rec.frameHeader;
  rec.outFps = vf->outFps;
  rec.outAudioChunkRate = vf->outAudioChunkRate;
  rec.audioFormat = vf->audioFormat;
  rec.audio = vf->audio;
  rec.audioBytes = vf->audioBytes;
  return backend->create(path, &rec);
}

template <typename F>
int PutPrepare(VideoFile* vf) {
  int code = 0;
  if (const auto* backend = F::Functions()) code = backend->putPrepare(&F::Record(vf));
  if (code != 0) LogMessage(VL_LOG_FILE, "%s%d", F::kPrepareFailure, code);
  return code;
}

template <typename F>
int ReportWrite(int code, const char* what, int number) {
  if (code != 0)
    LogMessage(VL_LOG_ERROR, "Failed to write %s # %d to output %s.\n%s %d", what, number,
               F::kTarget.file, F::kTarget.codeLabel, code);
  return code;
}

template <typename F>
int PutFrame(VideoFile* vf, int n) {
  const auto* backend = F::Functions();
  int code = backend ? backend->putFrame(&F::Record(vf), float(n) / vf->outFps) : -100;
  return ReportWrite<F>(code, "video frame", n);
}

template <typename F>
int PutAudio(VideoFile* vf, int n) {
  const float at = float(n) / vf->outAudioChunkRate;
  F::Record(vf).audioBytes = vf->audioBytes;
  const auto* backend = F::Functions();
  int code = backend ? backend->putAudio(&F::Record(vf), at) : -100;
  return ReportWrite<F>(code, "audio chunk", n);
}

// A family's video kind reads, positions and resizes; its writer is reached
// through the same kind.
template <typename F>
constexpr MediaHandlerOps VideoKind(const char* name) {
  return {.name = name,
          .open = F::Open,
          .frame = Frame<F>,
          .audio = Audio<F>,
          .seek = Seek<F>,
          .playbackRate = PlaybackRate<F>,
          .prepareFrame = PrepareFrame<F>,
          .outputSize = OutputSize<F, false>,
          .close = Close<F>,
          .putFrame = PutFrame<F>,
          .putAudio = PutAudio<F>};
}

// An audio-only file has no picture to fetch, pace or resize.
template <typename F>
constexpr MediaHandlerOps AudioKind(const char* name) {
  return {.name = name, .open = F::Open, .audio = Audio<F>, .seek = Seek<F>, .close = Close<F>};
}

// A still keeps the picture it was opened with and is refreshed only when
// resized; it has no audio and no timeline.
template <typename F>
constexpr MediaHandlerOps StillKind(const char* name) {
  return {.name = name,
          .open = F::Open,
          .frame = HeldStillFrame,
          .outputSize = OutputSize<F, true>,
          .close = Close<F>};
}

template <typename F>
constexpr MediaHandlerOps WithCreate(MediaHandlerOps ops) {
  ops.create = Create<F>;
  return ops;
}

template <typename F>
constexpr MediaHandlerOps WithPutPrepare(MediaHandlerOps ops) {
  ops.putPrepare = PutPrepare<F>;
  return ops;
}

// QuickTime delivers its pictures top-down.
constexpr MediaHandlerOps WithTopDownRows(MediaHandlerOps ops) {
  ops.topDownRows = true;
  return ops;
}

}  // namespace

// The DirectShow writer is reached only by a handle opened for writing
// elsewhere: no output kind creates one. The QuickTime writer has no prepare.
constinit const MediaHandlerOps kWmVideoHandler = WithPutPrepare<WindowsMediaFamily>(
    WithCreate<WindowsMediaFamily>(VideoKind<WindowsMediaFamily>("Windows Media video")));
constinit const MediaHandlerOps kWmAudioHandler =
    AudioKind<WindowsMediaFamily>("Windows Media audio");
constinit const MediaHandlerOps kQtVideoHandler =
    WithTopDownRows(WithCreate<QuickTimeFamily>(VideoKind<QuickTimeFamily>("QuickTime video")));
constinit const MediaHandlerOps kQtAudioHandler = AudioKind<QuickTimeFamily>("QuickTime audio");
constinit const MediaHandlerOps kQtStillHandler =
    WithTopDownRows(StillKind<QuickTimeFamily>("QuickTime still"));
constinit const MediaHandlerOps kDsVideoHandler =
    WithPutPrepare<DirectShowFamily>(VideoKind<DirectShowFamily>("DirectShow video"));
constinit const MediaHandlerOps kDsAudioHandler = AudioKind<DirectShowFamily>("DirectShow audio");
constinit const MediaHandlerOps kDsStillHandler = StillKind<DirectShowFamily>("DirectShow still");

}  // namespace vl
