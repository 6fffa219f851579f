// Writing an output file through the AVI writer or a backend writer.
#include "engine/core/runlog.h"
#include "engine/media/avi_state.h"
#include "engine/media/backend_loader.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// What every backend output record takes from the handle before Create.
template <typename Record>
void PrepareBackendRecord(VideoFile* vf, Record* rec) {
  rec->frame = vf->frame;
  rec->outVideoKbps = vf->outVideoKbps;
  rec->outAudioKbps = vf->outAudioKbps;
  // Every writer is handed 32-bit uncompressed frames.
  rec->frameHeader = PackedFrameHeader(vf->width, vf->height, 32);
  vf->frameFormat = &rec->frameHeader;
  rec->outFps = vf->outFps;
  rec->outAudioChunkRate = vf->outAudioChunkRate;
  rec->audioFormat = vf->audioFormat;
  rec->audio = vf->audio;
  rec->audioBytes = vf->audioBytes;
}

int CreateWriter(int kind, const char* path, VideoFile* vf) {
  switch (kind) {
    case kOutputAvi: {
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
    case kOutputWindowsMedia: {
      const WmFunctions* wm = WindowsMedia();
      if (!wm) return -100;
      vf->handler = kHandlerWmVideo;
      PrepareBackendRecord(vf, &vf->wm);
      return wm->create(path, &vf->wm);
    }
    case kOutputQuickTime: {
      const QtFunctions* qt = QuickTime();
      if (!qt) return -100;
      vf->handler = kHandlerQtVideo;
      PrepareBackendRecord(vf, &vf->qt);
      return qt->create(path, &vf->qt);
    }
    default:
      return -100;
  }
}

// One backend writer as the user is told about it.
struct WriterTarget {
  const char* file;       // "Windows Media file"
  const char* codeLabel;  // "Error code"
};
constexpr WriterTarget kWmTarget = {"Windows Media file", "Error code"};
constexpr WriterTarget kQtTarget = {"QuickTime file", "Error code"};
constexpr WriterTarget kDsTarget = {"video file", "DS error code"};

int ReportWrite(int code, const char* what, int number, const WriterTarget& target) {
  if (code != 0)
    LogMessage(VL_LOG_ERROR, "Failed to write %s # %d to output %s.\n%s %d", what, number,
               target.file, target.codeLabel, code);
  return code;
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
  int code = 0;
  if (vf->handler == kHandlerWmVideo) {
    if (const WmFunctions* wm = WindowsMedia()) code = wm->putPrepare(&vf->wm);
    if (code != 0)
      LogMessage(VL_LOG_FILE,
                 "Failed to prepare for writing in output Windows Media file.\nError code %d",
                 code);
  } else if (vf->handler == kHandlerDsVideo) {
    if (const DsFunctions* ds = DirectShow()) code = ds->putPrepare(&vf->ds);
    if (code != 0)
      LogMessage(VL_LOG_FILE, "Failed to prepare for writing in output video file.\nError code %d",
                 code);
  }
  return code;
}

int VideoFilePutFrame(VideoFile* vf, int n) {
  if (!vf || !vf->open) return 0;
  switch (vf->handler) {
    case kHandlerAvi: {
      const uint32_t bytes = vf->frameFormat ? vf->frameFormat->sizeImage : 0;
      int code = Avi().putFrame(&vf->avi, n, bytes);
      if (code == 0) return 0;
      // The system's reason ("No space left on device") tells the user what to do.
      const char* reason = Avi().failureReason(&vf->avi);
      LogMessage(VL_LOG_ERROR,
                 "Failed to write video frame # %d to output AVI file.\nError code %d  (%s)%s%s", n,
                 code, Avi().errorName(code), *reason ? "\n\n" : "", reason);
      return -1;
    }
    case kHandlerWmVideo: {
      const WmFunctions* wm = WindowsMedia();
      int code = wm ? wm->putFrame(&vf->wm, float(n) / vf->outFps) : -100;
      return ReportWrite(code, "video frame", n, kWmTarget);
    }
    case kHandlerQtVideo: {
      const QtFunctions* qt = QuickTime();
      int code = qt ? qt->putFrame(&vf->qt, float(n) / vf->outFps) : -100;
      return ReportWrite(code, "video frame", n, kQtTarget);
    }
    case kHandlerDsVideo: {
      const DsFunctions* ds = DirectShow();
      int code = ds ? ds->putFrame(&vf->ds, float(n) / vf->outFps) : -100;
      return ReportWrite(code, "video frame", n, kDsTarget);
    }
    default:
      return -1;
  }
}

int VideoFilePutAudioChunk(VideoFile* vf, int n) {
  if (!vf || !vf->open || vf->audioBytes == 0) return 0;
  const float at = float(n) / vf->outAudioChunkRate;
  switch (vf->handler) {
    case kHandlerAvi:
      vf->avi.audioBytes = vf->audioBytes;
      return Avi().putAudio(&vf->avi, n);
    case kHandlerWmVideo: {
      vf->wm.audioBytes = vf->audioBytes;
      const WmFunctions* wm = WindowsMedia();
      int code = wm ? wm->putAudio(&vf->wm, at) : -100;
      return ReportWrite(code, "audio chunk", n, kWmTarget);
    }
    case kHandlerQtVideo: {
      vf->qt.audioBytes = vf->audioBytes;
      const QtFunctions* qt = QuickTime();
      int code = qt ? qt->putAudio(&vf->qt, at) : -100;
      return ReportWrite(code, "audio chunk", n, kQtTarget);
    }
    case kHandlerDsVideo: {
      vf->ds.audioBytes = vf->audioBytes;
      const DsFunctions* ds = DirectShow();
      int code = ds ? ds->putAudio(&vf->ds, at) : -100;
      return ReportWrite(code, "audio chunk", n, kDsTarget);
    }
    default:
      return -1;
  }
}

}  // namespace vl
