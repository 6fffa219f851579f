// VideoFileOpen: choosing the handler for an input file.
#include <cstring>

#include "engine/core/runlog.h"
#include "engine/media/avi_procedure.h"
#include "engine/media/backend_loader.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/handler_open.h"
#include "engine/media/type_detect.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

int OpenLogger(VideoFile* vf, const char* path, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Using DataLogger handler");
  vf->handler = kHandlerLogger;
  if (LoggerOpen(path, &vf->logger, quiet) != 0) return -99;
  vf->width = vf->logger.width;
  vf->height = vf->logger.height;
  vf->frameFormat = vf->logger.frameFormat;
  vf->frame = vf->logger.frame;
  vf->length = vf->logger.length;
  vf->rangeStart = 0;
  vf->rangeEnd = vf->length;
  vf->open = vf->held = 1;
  return 0;
}

int OpenLeader(VideoFile* vf, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Using LeaderBoard handler");
  vf->handler = kHandlerLeader;
  if (LeaderOpen(&vf->leader, quiet) != 0) return -99;
  vf->width = vf->leader.width;
  vf->height = vf->leader.height;
  vf->frameFormat = vf->leader.frameFormat;
  vf->frame = vf->leader.frame;
  vf->length = vf->rangeStart = vf->rangeEnd = 0;
  vf->open = vf->held = 1;
  return 0;
}

// The last resort for every kind the engine does not read itself, and a
// second chance for pictures and movies.
bool OpenWithQuickTimeThenDirectShow(VideoFile* vf, const char* path, int guess) {
  if (VideoFileOpenQT(path, vf) == 0) {
    LogMessage(VL_LOG_TRACE, "Using QuickTime handler");
    return true;
  }
  bool pictureOrMovie = guess == kGuessBitmap || guess == kGuessQuickTime || guess == kGuessImage;
  if (pictureOrMovie && DirectShowInGeneralUse() && VideoFileOpenDS(path, vf, true) == 0) {
    LogMessage(VL_LOG_TRACE, "Using DirectShow handler");
    return true;
  }
  return false;
}

bool OpenWithWindowsMediaOrDirectShow(VideoFile* vf, const char* path) {
  if (VideoFileOpenWM(path, vf) == 0) {
    LogMessage(VL_LOG_TRACE, "Using Windows Media handler");
    return true;
  }
  if (DirectShowInGeneralUse() && VideoFileOpenDS(path, vf, true) == 0) {
    LogMessage(VL_LOG_TRACE, "Using DirectShow handler");
    return true;
  }
  return false;
}

// The final message names the modules whose absence may be the reason.
void ReportUnopenable(const char* path) {
  bool qt = QuickTime() != nullptr, wm = WindowsMedia() != nullptr;
  if (qt && wm) {
    LogMessage(VL_LOG_ERROR, "Unrecognized or unsupported media type: '%s'", path);
  } else if (qt) {
    LogMessage(VL_LOG_ERROR,
               "Please install the Windows Media module VLWM9.so for better media file "
               "compatibility.\nUnable to open media file: '%s'",
               path);
  } else if (wm) {
    LogMessage(VL_LOG_ERROR,
               "Please install the QuickTime module VLQT.so for better media file "
               "compatibility.\nUnable to open media file: '%s'",
               path);
  } else {
    LogMessage(VL_LOG_ERROR,
               "Please install the QuickTime module VLQT.so and the Windows Media module VLWM9.so "
               "for much better media file compatibility.\nUnable to open media file: '%s'",
               path);
  }
}

}  // namespace

int VideoFileOpen(VideoFile* vf, const char* path, bool quiet) {
  if (!vf || !path) {
    if (!quiet) LogMessage(VL_LOG_ERROR, "Internal error! Null pointer when opening media file.");
    return -1;
  }
  LogMessage(VL_LOG_TRACE, "VideoFileOpen(%s)", path);
  // A handle still holding a file gives it back before it is cleared.
  if (vf->held) VideoFileClose(vf);
  std::memset(static_cast<void*>(vf), 0, sizeof *vf);

  const int guess = GuessMediaType(path);
  if (guess < 0) {
    if (!quiet) LogMessage(VL_LOG_ERROR, "Unable to open media file: '%s'", path);
    return -2;
  }
  switch (guess) {
    case kGuessAvi:
      return OpenAviFile(vf, path, quiet);
    case kGuessLogger:
      return OpenLogger(vf, path, quiet);
    case kGuessLeader:
      return OpenLeader(vf, quiet);
    case kGuessBitmap:
      if (VideoFileOpenBitmap(path, vf) == 0) {
        LogMessage(VL_LOG_TRACE, "Using 24/32 BPP Bitmap handler");
        return 0;
      }
      break;
    case kGuessQuickTime:
    case kGuessImage:
      break;
    default:
      if (OpenWithWindowsMediaOrDirectShow(vf, path)) return 0;
      break;
  }
  if (OpenWithQuickTimeThenDirectShow(vf, path, guess)) return 0;
  if (!quiet) ReportUnopenable(path);
  return -99;
}

}  // namespace vl
