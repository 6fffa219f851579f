// The exports that draw one source's picture for the dialogs and write
// frames to BMP files.
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "engine/core/sources.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/handler_table.h"
#include "engine/media/video_file.h"
#include "engine/platform/scope_guard.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/source_frames.h"
#include "engine/playback/source_picture.h"
#include "engine/script/held_file_handle.h"

namespace vl {
namespace {

// How long a frame export waits for the preview thread to let go of the
// preview bitmap.
constexpr int kPreviewIdleWaitMs = 1000;

// Draws are asked for on every slider movement, so their failures are
// traced, not logged.
bool UsableSink(const VlFrameSink* sink, const char* caller) {
  if (sink && sink->present) return true;
  LogMessage(VL_LOG_TRACE, "Invalid WindowDC in %s", caller);
  return false;
}

// The codes one draw export gives for the steps the two draws share.
struct DrawCodes {
  int fetchFailed, noBitmap, presentFailed;
};

int FinishDraw(VideoFile* vf, float seconds, const PictureRequest& request,
               const VlFrameSink& sink, const DrawCodes& codes) {
  std::vector<uint8_t> bitmap;
  switch (DrawSourcePicture(vf, seconds, request, &bitmap)) {
    case PictureOutcome::kFetchFailed:
      return codes.fetchFailed;
    case PictureOutcome::kNoBitmap:
      LogMessage(VL_LOG_TRACE, "No %dx%d picture in %s", request.width, request.height,
                 request.caller);
      return codes.noBitmap;
    case PictureOutcome::kDrawn:
      break;
  }
  return KeepAndPresentPicture(std::move(bitmap), sink, request.width, request.height) == 0
             ? 0
             : codes.presentFailed;
}

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" {

VL_API int DrawSourceFrame(int source, int absoluteTime, float time, const VlFrameSink* sink,
                           int width, int height, int keepRatio, int mirroring, float rotation,
                           const void* options, const VlLoggerConf* config) {
  static constexpr char kCaller[] = "DrawSourceFrame()";
  if (!EngineInitialised()) return -99;
  if (!BeginPictureDraw()) return 0;  // the draw in progress wins
  ScopeGuard endDraw([] { EndPictureDraw(); });
  StopPlayback();
  ReleaseSourcePicture();
  if (!UsableSink(sink, kCaller)) return -1;
  const SourceInfo* info = GetSourceInfo(source);
  const SourceParams* saved = GetSourceParams(source);
  if (!info || !saved) {
    LogMessage(VL_LOG_TRACE, "GetSourceFileName(%d) failed in %s", source, kCaller);
    return -2;
  }
  HeldFileHandle handle(info->fileName);
  VideoFile* vf = handle.get();
  if (!vf) {
    LogMessage(VL_LOG_TRACE, "ScriptFileHandlerGetVideo(%s) failed in %s", info->fileName, kCaller);
    return -4;
  }
  VideoFileReuse(vf);
  EditedOverlay overlay(vf->handler, options, config, saved);
  VideoFileApplySettings(vf, overlay.settings());

  PictureRequest request;
  request.width = width;
  request.height = height;
  request.keepRatio = keepRatio != 0 ? 1 : 0;
  request.mirroring = uint8_t(mirroring);
  request.rotation = rotation;
  // Gauges are smoothed: their lines and text are thin.
  request.quality = HandlerOverlayRecord(vf->handler) != OverlayRecord::kNone ? 2 : 1;
  request.caller = kCaller;
  const float seconds = SourcePictureTime(*info, absoluteTime != 0, time, vf->length);
  return FinishDraw(vf, seconds, request, *sink, DrawCodes{-5, -7, -9});
}

VL_API int RedrawSourceFrame(void) { return RepresentSourcePicture(); }

VL_API int DrawFilePreview(const char* path, float time, const VlFrameSink* sink, int width,
                           int height) {
  static constexpr char kCaller[] = "DrawFilePreview()";
  if (!EngineInitialised()) return -99;
  if (!BeginPictureDraw()) return 0;
  ScopeGuard endDraw([] { EndPictureDraw(); });
  StopPlayback();
  ReleaseSourcePicture();
  if (!UsableSink(sink, kCaller)) return -1;
  const char* file = path ? path : "";
  HeldFileHandle handle(file, [file] {
    LogMessage(VL_LOG_TRACE,
               "ScriptFileHandlerGetVideo(%s) failed in DrawFilePreview(). Opening it ourself...",
               file);
  });
  VideoFile* vf = handle.get();
  if (!vf) {
    LogMessage(VL_LOG_TRACE, "VideoFileOpen(%s) failed in %s", file, kCaller);
    return -2;
  }
  VideoFileReuse(vf);
  // A file about to be added has no settings of its own yet; its handle may
  // still hold a source's from an earlier call.
  VideoFileApplySettings(vf, DefaultOverlaySettings());

  PictureRequest request;
  request.width = width;
  request.height = height;
  request.caller = kCaller;
  return FinishDraw(vf, FilePreviewTime(time, vf->length), request, *sink, DrawCodes{-3, -5, -7});
}

VL_API int ExportSourceFrame(int source, float time, const char* path, const void* options) {
  static constexpr char kCaller[] = "ExportVideoFrame()";
  if (!EngineInitialised()) return -99;
  StopPlayback();
  const SourceInfo* info = GetSourceInfo(source);
  const SourceParams* saved = GetSourceParams(source);
  if (!info || !saved) {
    LogMessage(VL_LOG_FILE, "GetSourceFileName(%d) failed in %s", source, kCaller);
    return -1;
  }
  HeldFileHandle handle(info->fileName);
  VideoFile* vf = handle.get();
  if (!vf) {
    LogMessage(VL_LOG_FILE, "ScriptFileHandlerGetVideo(%s) failed in %s", info->fileName, kCaller);
    return -3;
  }
  VideoFileReuse(vf);
  EditedOverlay overlay(vf->handler, options, nullptr, saved);
  VideoFileApplySettings(vf, overlay.settings());
  // Readers that can rescale deliver their largest picture within this.
  VideoFileSetOutputSize(vf, 4000, 4000, 1);
  const float seconds = ExportSourceTime(*info, time);
  VideoFileSeek(vf, seconds);
  const int fetched = VideoFileGetFrame(vf, seconds);
  if (fetched != 0 || !vf->frame || !vf->frameFormat) {
    LogMessage(VL_LOG_FILE, "VideoFileGetFrame(%.02f) failed in %s", double(seconds), kCaller);
    return -4;
  }
  // Top-down frames are written upright.
  const int written =
      WriteBMP2(path, vf->frameFormat, vf->frame, HandlerRowsTopDown(vf->handler) ? 1 : 0);
  if (written != 0) {
    LogMessage(VL_LOG_FILE, "WriteBMP2(%s) failed in %s. Result: %d", path ? path : "", kCaller,
               written);
    return -5;
  }
  return 0;
}

VL_API int ExportPreviewFrame(const char* path) {
  if (!EngineInitialised()) return -99;
  StopPlayback();
  PreviewWaitIdle(kPreviewIdleWaitMs);
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!CopyPreviewPicture(&pixels, &width, &height)) return -99;
  const VlBitmapInfoHeader header = PackedFrameHeader(uint32_t(width), uint32_t(height), 32);
  return WriteBMP2(path, &header, pixels.data(), 0);
}

}  // extern "C"
