#include "engine/media/handler_open.h"

#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"

namespace vl {
namespace {

// The handle's common fields from the live record's picture and length.
void TakeCommonFields(VideoFile* vf, const VlBitmapInfoHeader& header, float length) {
  vf->width = PictureSide(header.width);
  vf->height = PictureSide(header.height);
  vf->frameFormat = &header;
  vf->length = length;
  vf->rangeStart = 0;
  vf->rangeEnd = length;
}

void MarkOpen(VideoFile* vf) {
  vf->open = 1;
  vf->held = 1;
}

uint8_t BackendKind(bool hasVideo, float duration, uint8_t video, uint8_t audioOnly,
                    uint8_t still) {
  if (!hasVideo) return audioOnly;
  return duration < kStillDuration ? still : video;
}

}  // namespace

void RequestDirectShowAudioOnly(DSstruct* ds) {
  ds->hasVideo = VL_DS_AUDIO_ONLY_VIDEO;
  ds->hasAudio = VL_DS_AUDIO_ONLY_AUDIO;
}

int VideoFileOpenAvi(bool quiet, const char* path, VideoFile* vf) {
  vf->handler = kHandlerAvi;
  if (Avi().open(&vf->avi, path, quiet) != 0) return -1;
  TakeCommonFields(vf, vf->avi.frameHeader, vf->avi.length);
  vf->audioFormat = vf->avi.audioFormat;
  MarkOpen(vf);
  return 0;
}

int VideoFileOpenWM(const char* path, VideoFile* vf) {
  const WmFunctions* wm = WindowsMedia();
  if (!wm) return -100;
  int code = wm->open(path, &vf->wm);
  if (code != 0) {
    LogMessage(VL_LOG_TRACE, "WM9DllOpen ('%s') failed with code %d!", path, code);
    return -1;
  }
  vf->handler = vf->wm.hasVideo ? kHandlerWmVideo : kHandlerWmAudio;
  TakeCommonFields(vf, vf->wm.frameHeader, vf->wm.duration);
  vf->audioFormat = vf->wm.audioFormat;
  MarkOpen(vf);
  return 0;
}

int VideoFileOpenQT(const char* path, VideoFile* vf) {
  const QtFunctions* qt = QuickTime();
  if (!qt) return -100;
  int code = qt->open(path, &vf->qt);
  if (code != 0) {
    LogMessage(VL_LOG_TRACE, "QtDllOpen ('%s') failed with code %d!", path, code);
    return -1;
  }
  vf->handler = BackendKind(vf->qt.hasVideo, vf->qt.duration, kHandlerQtVideo, kHandlerQtAudio,
                            kHandlerQtStill);
  TakeCommonFields(vf, vf->qt.frameHeader, vf->qt.duration);
  if (vf->handler == kHandlerQtStill) {
    if (qt->getFrame(&vf->qt, 0) != 0 || !vf->qt.frame) {
      qt->close(&vf->qt);  // nothing else would release the opened movie
      return -2;
    }
    vf->frame = vf->qt.frame;
  } else {
    vf->audioFormat = vf->qt.audioFormat;
  }
  MarkOpen(vf);
  return 0;
}

int VideoFileOpenDS(const char* path, VideoFile* vf, bool quiet) {
  const DsFunctions* ds = DirectShow();
  if (!ds) return -100;
  int code = ds->open(path, &vf->ds);
  if (code != 0) {
    LogMessage(VL_LOG_TRACE, "DsDllOpen ('%s') failed with code %d!", path, code);
    if (!quiet)
      LogMessage(VL_LOG_ERROR, "Unable to open media file '%s'\n\n DS error code: %d", path, code);
    return -1;
  }
  vf->handler = BackendKind(vf->ds.hasVideo, vf->ds.duration, kHandlerDsVideo, kHandlerDsAudio,
                            kHandlerDsStill);
  TakeCommonFields(vf, vf->ds.frameHeader, vf->ds.duration);
  if (vf->handler == kHandlerDsStill) {
    code = ds->getFrame(&vf->ds, 0);
    if (code != 0 || !vf->ds.frame) {
      if (!quiet)
        LogMessage(VL_LOG_ERROR, "Unable to get image data '%s'\n\nDS error code: %d", path, code);
      ds->close(&vf->ds);
      return -2;
    }
    vf->frame = vf->ds.frame;
  } else {
    vf->audioFormat = vf->ds.audioFormat;
  }
  MarkOpen(vf);
  return 0;
}

int VideoFileOpenQTaudio(VideoFile* vf, const char* path) {
  vf->audioViaQT = 0;
  const QtFunctions* qt = QuickTime();
  if (!qt) return -100;
  int code = qt->open(path, &vf->qt);
  if (code != 0) {
    LogMessage(VL_LOG_FILE, "QtDllOpen ('%s' - audio) failed with code %d!", path, code);
    return -1;
  }
  code = qt->getAudio(&vf->qt, 0, 0.3f);
  if (code == 0 && vf->qt.audioBytes > 0) {
    LogMessage(VL_LOG_TRACE, "QtDllGetAudio(0.0, 0.5) returned %d bytes in VideoFileOpenQTaudio()",
               int(vf->qt.audioBytes));
    vf->audioFormat = vf->qt.audioFormat;
    vf->audio = nullptr;
    vf->audioViaQT = 1;
    LogMessage(VL_LOG_FILE, "Using QuickTime to decode audio for '%s'", path);
    return 0;
  }
  LogMessage(VL_LOG_FILE, "QtDllGetAudio ('%s' - audio) failed with code %d!", path, code);
  qt->close(&vf->qt);  // the movie is of no use without its audio
  return -2;
}

int VideoFileOpenDSaudio(VideoFile* vf, const char* path) {
  vf->audioViaDS = 0;
  const DsFunctions* ds = DirectShow();
  if (!ds) return -100;
  RequestDirectShowAudioOnly(&vf->ds);
  int code = ds->open(path, &vf->ds);
  if (code != 0) {
    LogMessage(VL_LOG_TRACE, "DsDllOpen ('%s' - audio) failed with code %d!", path, code);
    return -1;
  }
  code = vf->ds.hasAudio ? ds->getAudio(&vf->ds, 0, 0.3f) : -22;
  if (code == 0 && vf->ds.audioBytes > 0) {
    LogMessage(VL_LOG_TRACE, "DsDllGetAudio(0.0, 0.5) returned %d bytes in VideoFileOpenDSaudio()",
               int(vf->ds.audioBytes));
    vf->audioFormat = vf->ds.audioFormat;
    vf->audioViaDS = 1;
    LogMessage(VL_LOG_FILE, "Using DirectShow to decode audio for '%s'", path);
    return 0;
  }
  LogMessage(VL_LOG_FILE, "DsDllGetAudio ('%s' - audio) failed with code %d!", path, code);
  ds->close(&vf->ds);
  return -2;
}

}  // namespace vl
