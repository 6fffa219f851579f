// Reading from an open input handle: frames, audio and positioning.
#include <atomic>

#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

std::atomic<float> g_playbackRate{0.0f};

// Which reader a handle's frame fetch goes to, with its message names.
struct FrameSource {
  const char* name;
  int errorCode;    // returned for a reader error
  int noPixels;     // returned when the reader gave no pixels
};

int FetchFrame(VideoFile* vf, float t, int code, uint8_t* pixels, const FrameSource& source) {
  if (code == -99) return -99;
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

// Audio result of one reader: bytes delivered, or 0 with a log line.
int TakeAudio(VideoFile* vf, int code, uint8_t* audio, uint32_t bytes, const char* reader,
              float start) {
  if (code == -99) return 0;
  if (code == 0 && audio) {
    vf->audio = audio;
    return int(bytes);
  }
  if (code == 0) return 0;
  LogMessage(VL_LOG_FILE, "%s() failed with code %d in VideoFileGetAudio() at Pos: %0.2f\n",
             reader, code, double(start));
  return 0;
}

template <typename Functions, typename Record>
int BackendAudio(VideoFile* vf, const Functions* backend, Record* rec, const char* reader,
                 float start, float duration) {
  if (!backend) return 0;
  int code = backend->getAudio(rec, start, duration);
  return TakeAudio(vf, code, rec->audio, rec->audioBytes, reader, start);
}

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

}  // namespace

void SetMediaPlaybackRate(float fps) { g_playbackRate = fps; }
float MediaPlaybackRate() { return g_playbackRate.load(); }

void RefreshLoggerLength(VideoFile* vf) {
  if (vf->handler != kHandlerLogger || !vf->logger.lengthChanged) return;
  vf->length = vf->logger.length;
  vf->logger.lengthChanged = 0;
}

int VideoFileGetFrame(VideoFile* vf, float t) {
  if (!vf) return -99;
  if (!vf->open) {
    vf->frame = nullptr;
    return -99;
  }
  switch (vf->handler) {
    case kHandlerBitmap:
    case kHandlerQtStill:
    case kHandlerDsStill:  // a DirectShow still is drawn like any other still
      return vf->frame ? 0 : -99;  // a still whose refresh failed has no picture
    case kHandlerAvi: {
      vf->frame = nullptr;
      int code = Avi().getFrame(&vf->avi, t);
      // The reader's last frame ends where the clip does; at the clip's end
      // itself it stays on screen, not black.
      if (code == -99 && AviLastFrameHolds(vf->avi, t))
        code = Avi().getFrame(&vf->avi, AviLastFrameTime(vf->avi));
      return FetchFrame(vf, t, code, vf->avi.frame, {"AviGetFrame", -3, -4});
    }
    case kHandlerWmVideo: {
      vf->frame = nullptr;
      const WmFunctions* wm = WindowsMedia();
      int code = wm ? wm->getFrame(&vf->wm, t) : -100;
      return FetchFrame(vf, t, code, vf->wm.frame, {"WM9GetFrame", -1, -2});
    }
    case kHandlerQtVideo: {
      vf->frame = nullptr;
      const QtFunctions* qt = QuickTime();
      int code = qt ? qt->getFrame(&vf->qt, t) : -100;
      return FetchFrame(vf, t, code, vf->qt.frame, {"QtGetFrame", -1, -2});
    }
    case kHandlerDsVideo: {
      vf->frame = nullptr;
      const DsFunctions* ds = DirectShow();
      int code = ds ? ds->getFrame(&vf->ds, t) : -100;
      return FetchFrame(vf, t, code, vf->ds.frame, {"DsGetFrame", -1, -2});
    }
    case kHandlerLogger:
      return LoggerDrawFrame(&vf->logger, t);
    case kHandlerLeader:
      return LeaderDraw(&vf->leader);
    default:
      vf->frame = nullptr;
      return -99;
  }
}

int VideoFileGetAudio(VideoFile* vf, float start, float duration) {
  if (!vf || !vf->open) return 0;
  vf->audio = nullptr;
  if (vf->audioViaQT)
    return BackendAudio(vf, QuickTime(), &vf->qt, "QtGetAudio", start, duration);
  if (vf->audioViaDS)
    return BackendAudio(vf, DirectShow(), &vf->ds, "DsGetAudio", start, duration);
  switch (vf->handler) {
    case kHandlerAvi: {
      int code = Avi().getAudio(&vf->avi, start, duration);
      return TakeAudio(vf, code, vf->avi.audio, vf->avi.audioBytes, "VideoFileGetAudioAvi", start);
    }
    case kHandlerWmVideo:
    case kHandlerWmAudio:
      return BackendAudio(vf, WindowsMedia(), &vf->wm, "WM9GetAudio", start, duration);
    case kHandlerQtVideo:
    case kHandlerQtAudio:
      return BackendAudio(vf, QuickTime(), &vf->qt, "QtGetAudio", start, duration);
    case kHandlerDsVideo:
    case kHandlerDsAudio:
      return BackendAudio(vf, DirectShow(), &vf->ds, "DsGetAudio", start, duration);
    default:
      return 0;
  }
}

void VideoFileSeek(VideoFile* vf, float t) {
  if (!vf || !vf->open) return;
  switch (vf->handler) {
    case kHandlerWmVideo:
    case kHandlerWmAudio:
      if (const WmFunctions* wm = WindowsMedia()) wm->seek(&vf->wm, t);
      break;
    case kHandlerQtVideo:
    case kHandlerQtAudio:
      if (const QtFunctions* qt = QuickTime()) qt->seek(&vf->qt, t);
      break;
    case kHandlerDsVideo:
    case kHandlerDsAudio:
      if (const DsFunctions* ds = DirectShow()) ds->seek(&vf->ds, t);
      break;
    case kHandlerLogger:
      RefreshLoggerLength(vf);
      break;
    default:
      break;  // the AVI reader addresses frames by number
  }
}

void VideoFilePrepareRange(VideoFile* vf, float start, float end) {
  if (!vf || !vf->open) return;
  if (vf->handler == kHandlerLogger) {
    RefreshLoggerLength(vf);
    LoggerSetRange(&vf->logger, start, end);
  } else if (vf->handler == kHandlerAvi) {
    Avi().beginStreaming(&vf->avi, start, end);
  }
}

void VideoFileSetPlaybackRate(VideoFile* vf) {
  if (!vf || !vf->open) return;
  const float fps = MediaPlaybackRate();
  if (vf->handler == kHandlerWmVideo) {
    if (const WmFunctions* wm = WindowsMedia()) wm->setPlaybackRate(&vf->wm, fps);
  } else if (vf->handler == kHandlerQtVideo) {
    if (const QtFunctions* qt = QuickTime()) qt->setPlaybackRate(&vf->qt, fps);
  } else if (vf->handler == kHandlerDsVideo) {
    if (const DsFunctions* ds = DirectShow()) ds->setPlaybackRate(&vf->ds, fps);
  }
}

void VideoFilePrepareFrame(VideoFile* vf, float t) {
  if (!vf || !vf->open) return;
  if (vf->handler == kHandlerQtVideo) {
    if (const QtFunctions* qt = QuickTime()) qt->prepareFrame(&vf->qt, t);
  } else if (vf->handler == kHandlerDsVideo) {
    if (const DsFunctions* ds = DirectShow()) ds->prepareFrame(&vf->ds, t);
  } else if (vf->handler == kHandlerWmVideo) {
    if (const WmFunctions* wm = WindowsMedia()) wm->prepareFrame(&vf->wm, t);
  }
}

void VideoFileReuse(VideoFile* vf) {
  // Only a handle that still holds its file can be taken up again.
  if (!vf || vf->output || !vf->held) return;
  RefreshLoggerLength(vf);
  vf->open = 1;
}

}  // namespace vl
