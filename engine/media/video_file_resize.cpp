// Asking a backend to deliver frames at another size.
#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

template <typename Functions, typename Record>
void Resize(VideoFile* vf, const Functions* backend, Record* rec, int width, int height,
            uint8_t mode, bool still, const char* stillFailure) {
  if (!backend) return;
  backend->setOutputSize(rec, width, height, mode);  // a backend that cannot scale says -100
  vf->width = PictureSide(rec->frameHeader.width);
  vf->height = PictureSide(rec->frameHeader.height);
  vf->frameFormat = &rec->frameHeader;
  if (!still) return;
  // The still's picture may have been replaced by the resize.
  int code = backend->getFrame(rec, 0);
  vf->frame = code == 0 ? rec->frame : nullptr;
  if (code != 0) LogMessage(VL_LOG_FILE, "%s%d", stillFailure, code);
}

}  // namespace

void VideoFileSetOutputSize(VideoFile* vf, int width, int height, uint8_t mode) {
  if (!vf || !vf->open) return;
  switch (vf->handler) {
    case kHandlerWmVideo:
      Resize(vf, WindowsMedia(), &vf->wm, width, height, mode, false, "");
      break;
    case kHandlerQtVideo:
    case kHandlerQtStill:
      Resize(vf, QuickTime(), &vf->qt, width, height, mode, vf->handler == kHandlerQtStill,
             "Unable to update QuickTime Image data!\n Error code: ");
      break;
    case kHandlerDsVideo:
    case kHandlerDsStill:
      Resize(vf, DirectShow(), &vf->ds, width, height, mode, vf->handler == kHandlerDsStill,
             "Unable to update image data!\nDS error code: ");
      break;
    default:
      break;
  }
}

}  // namespace vl
