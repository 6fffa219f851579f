// Giving back what a handle holds.
#include "engine/media/handler_table.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// Audio decoded by a second backend (mix and match) is released as that
// backend's audio-only kind releases it, before the handle's own kind.
void ReleaseSecondAudio(VideoFile* vf, uint32_t& via, int kind) {
  if (!via) return;
  via = 0;
  if (auto close = HandlerOperation<&MediaHandlerOps::close>(kind)) close(vf);
}

}  // namespace

int VideoFileClose(VideoFile* vf) {
  if (!vf) return 0;
  vf->open = 0;
  // Resources are given back once; a second close finds nothing held.
  if (!vf->held) return 0;
  vf->held = 0;
  ReleaseSecondAudio(vf, vf->audioViaQT, kHandlerQtAudio);
  ReleaseSecondAudio(vf, vf->audioViaDS, kHandlerDsAudio);
  auto close = HandlerOperation<&MediaHandlerOps::close>(vf->handler);
  return close ? close(vf) : 0;
}

}  // namespace vl
