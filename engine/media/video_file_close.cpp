// Giving back what a handle holds.
#include "engine/media/backend_loader.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

bool IsQuickTime(uint8_t h) { return h == kHandlerQtVideo || h == kHandlerQtAudio || h == kHandlerQtStill; }
bool IsDirectShow(uint8_t h) { return h == kHandlerDsVideo || h == kHandlerDsAudio || h == kHandlerDsStill; }

}  // namespace

int VideoFileClose(VideoFile* vf) {
  if (!vf) return 0;
  vf->open = 0;
  // Resources are given back once; a second close finds nothing held.
  if (!vf->held) return 0;
  vf->held = 0;
  // A mixed handle has its audio in a second backend; both are released.
  if (IsQuickTime(vf->handler) || vf->audioViaQT) {
    vf->audioViaQT = 0;
    if (const QtFunctions* qt = QuickTime()) qt->close(&vf->qt);
  }
  if (IsDirectShow(vf->handler) || vf->audioViaDS) {
    vf->audioViaDS = 0;
    if (const DsFunctions* ds = DirectShow()) ds->close(&vf->ds);
  }
  switch (vf->handler) {
    case kHandlerWmVideo:
    case kHandlerWmAudio:
      if (const WmFunctions* wm = WindowsMedia()) wm->close(&vf->wm);
      break;
    case kHandlerBitmap:
      BitmapRelease(vf);
      vf->frame = nullptr;
      vf->frameFormat = nullptr;
      break;
    case kHandlerLogger:
      LoggerClose(&vf->logger);
      vf->frame = nullptr;
      break;
    case kHandlerLeader:
      LeaderClose(&vf->leader);
      vf->frame = nullptr;
      break;
    case kHandlerAvi:
      return Avi().close(&vf->avi);
    default:
      break;
  }
  return 0;
}

}  // namespace vl
