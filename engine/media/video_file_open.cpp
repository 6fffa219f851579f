// VideoFileOpen: choosing the handler for an input file.
#include <cstring>

#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/handler_table.h"
#include "engine/media/type_detect.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// Opens through the family of `kind`'s row (see MediaHandlerOps::open);
// kMediaNoHandler when the kind has no row to open with.
int OpenThrough(int kind, VideoFile* vf, const char* path, bool quiet) {
  auto open = HandlerOperation<&MediaHandlerOps::open>(kind);
  return open ? open(vf, path, quiet) : kMediaNoHandler;
}

// The last resort for every kind the engine does not read itself, and a
// second chance for pictures and movies.
bool OpenWithQuickTimeThenDirectShow(VideoFile* vf, const char* path, int guess) {
  if (OpenThrough(kHandlerQtVideo, vf, path, true) == 0) {
    LogMessage(VL_LOG_TRACE, "Using QuickTime handler");
    return true;
  }
  bool pictureOrMovie = guess == kGuessBitmap || guess == kGuessQuickTime || guess == kGuessImage;
  if (pictureOrMovie && DirectShowInGeneralUse() &&
      OpenThrough(kHandlerDsVideo, vf, path, true) == 0) {
    LogMessage(VL_LOG_TRACE, "Using DirectShow handler");
    return true;
  }
  return false;
}

bool OpenWithWindowsMediaOrDirectShow(VideoFile* vf, const char* path) {
  if (OpenThrough(kHandlerWmVideo, vf, path, true) == 0) {
    LogMessage(VL_LOG_TRACE, "Using Windows Media handler");
    return true;
  }
  if (DirectShowInGeneralUse() && OpenThrough(kHandlerDsVideo, vf, path, true) == 0) {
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
      return OpenThrough(kHandlerAvi, vf, path, quiet);
    case kGuessLogger:
      return OpenThrough(kHandlerLogger, vf, path, quiet);
    case kGuessLeader:
      return OpenThrough(kHandlerLeader, vf, path, quiet);
    case kGuessBitmap:
      if (OpenThrough(kHandlerBitmap, vf, path, quiet) == 0) {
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
  return kMediaNoHandler;
}

}  // namespace vl
