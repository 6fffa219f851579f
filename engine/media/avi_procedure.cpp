#include "engine/media/avi_procedure.h"

#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/frame_content.h"
#include "engine/media/handler_open.h"
#include "engine/platform/regular_file.h"

namespace vl {
namespace {

struct AviProbe {
  bool dsVideo = false, dsAudio = false;
  bool vfwVideo = false, vfwAudio = false;
  bool qtVideo = false, qtAudio = false;
};

bool QuickTimeShowsPicture(VideoFile* vf, const QtFunctions& qt) {
  for (float at : {5.0f, 0.0f}) {
    if (qt.getFrame(&vf->qt, at) == 0 && FrameHasPicture(vf->qt.frameHeader, vf->qt.frame))
      return true;
  }
  return false;
}

// First pass: one handler for both. True when the handle is left open with it.
bool ProbeVideoForWindows(VideoFile* vf, const char* path, uint64_t fileSize, AviProbe* p) {
  if (VideoFileOpenAvi(true, path, vf) != 0) return false;
  p->vfwVideo = vf->avi.hasVideo && VideoFileGetFrame(vf, 0) == 0;
  if (!p->vfwVideo) LogMessage(VL_LOG_TRACE, "VfW AVI handler has no video");
  p->vfwAudio = vf->avi.hasAudio && VideoFileGetAudio(vf, 0, 0.5f) > 0;
  if (!p->vfwAudio) LogMessage(VL_LOG_TRACE, "VfW AVI handler has no audio");
  if (p->vfwVideo && p->vfwAudio && fileSize < kLargeAviBytes) {
    LogMessage(VL_LOG_TRACE, "Using VfW AVI handler (1)");
    return true;
  }
  VideoFileClose(vf);
  return false;
}

bool ProbeDirectShow(VideoFile* vf, const char* path, AviProbe* p) {
  if (DirectShow() && !DirectShowInGeneralUse()) RequestDirectShowAudioOnly(&vf->ds);
  if (VideoFileOpenDS(path, vf, true) != 0) return false;
  p->dsVideo = vf->ds.hasVideo && vf->handler == kHandlerDsVideo && VideoFileGetFrame(vf, 0) == 0;
  if (!p->dsVideo) LogMessage(VL_LOG_TRACE, "DirectShow AVI handler has no video");
  p->dsAudio = vf->ds.hasAudio && VideoFileGetAudio(vf, 0, 0.5f) > 0;
  if (!p->dsAudio) LogMessage(VL_LOG_TRACE, "DirectShow AVI handler has no audio");
  if (p->dsVideo && p->dsAudio) {
    LogMessage(VL_LOG_TRACE, "Using DirectShow AVI handler (1)");
    return true;
  }
  VideoFileClose(vf);
  return false;
}

bool ProbeQuickTime(VideoFile* vf, const char* path, AviProbe* p) {
  if (VideoFileOpenQT(path, vf) != 0) return false;
  const QtFunctions& qt = *QuickTime();
  p->qtVideo = QuickTimeShowsPicture(vf, qt);
  if (!p->qtVideo) LogMessage(VL_LOG_TRACE, "QT AVI handler has no video");
  p->qtAudio = qt.getAudio(&vf->qt, 0, 0.3f) == 0 && vf->qt.audioBytes > 0;
  if (!p->qtAudio) LogMessage(VL_LOG_TRACE, "QT AVI handler has no audio");
  if (p->qtVideo && p->qtAudio) {
    LogMessage(VL_LOG_TRACE, "Using QT AVI handler (1)");
    return true;
  }
  VideoFileClose(vf);
  return false;
}

// Second pass: video from DirectShow or the AVI reader, audio from whichever
// handler delivered it.
int CombineHandlers(VideoFile* vf, const char* path, bool quiet, const AviProbe& p) {
  if (p.dsVideo) {
    if (VideoFileOpenDS(path, vf, quiet) == 0) {
      if (p.dsAudio) {
        LogMessage(VL_LOG_TRACE, "Using DirectShow AVI handler (2)");
      } else if (p.qtAudio) {
        LogMessage(VL_LOG_TRACE, "Using DS-V / QT-A AVI handler (2)");
        VideoFileOpenQTaudio(vf, path);
      } else {
        LogMessage(VL_LOG_TRACE, "Using DirectShow AVI handler with no audio (2)");
      }
      return 0;
    }
    LogMessage(VL_LOG_FILE,
               "DirectShow unexpectedly failed to open AVI file on 2nd attempt, after 1st attempt "
               "worked");
  }
  if (VideoFileOpenAvi(quiet, path, vf) != 0) return kMediaNoHandler;
  if (p.vfwAudio) {
    LogMessage(VL_LOG_TRACE, "Using VfW AVI handler (2)");
  } else if (p.dsAudio) {
    LogMessage(VL_LOG_TRACE, "Using VfW-V / DS-A AVI handler (2)");
    VideoFileOpenDSaudio(vf, path);
  } else if (p.qtAudio) {
    LogMessage(VL_LOG_TRACE, "Using VfW-V / QT-A AVI handler (2)");
    VideoFileOpenQTaudio(vf, path);
  } else {
    LogMessage(VL_LOG_TRACE, "Using VfW AVI handler (2) with no audio");
  }
  return 0;
}

}  // namespace

int OpenAviFile(VideoFile* vf, const char* path, bool quiet) {
  const uint64_t fileSize = RegularFileSize(path);
  LogMessage(VL_LOG_TRACE, "AVI File Size: %d MB", int(fileSize / 1048576));

  AviProbe p;
  if (ProbeVideoForWindows(vf, path, fileSize, &p)) return 0;
  if (ProbeDirectShow(vf, path, &p)) return 0;
  if (ProbeQuickTime(vf, path, &p)) return 0;

  LogMessage(VL_LOG_FILE,
             "Difficult AVI file; using mix & match mode\n(DS-V: %d, DS-A: %d, VfW-V: %d, VfW-A: "
             "%d, QT-V: %d, QT-A: %d)",
             int(p.dsVideo), int(p.dsAudio), int(p.vfwVideo), int(p.vfwAudio), int(p.qtVideo),
             int(p.qtAudio));
  return CombineHandlers(vf, path, quiet, p);
}

}  // namespace vl
