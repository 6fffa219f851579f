// Reading from an open input handle: frames, audio, positioning and size,
// each passed to the row of the handle's kind.
#include "engine/media/handler_table.h"
#include "engine/media/media_context.h"
#include "engine/media/picture_rows.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

// Audio decoded by a second backend (mix and match) is read as that
// backend's audio-only kind reads it; otherwise the handle's own kind.
int AudioKind(const VideoFile& vf) {
  if (vf.audioViaQT) return kHandlerQtAudio;
  if (vf.audioViaDS) return kHandlerDsAudio;
  return vf.handler;
}

}  // namespace

void SetMediaPlaybackRate(float fps) { MediaCtx().videoInput.playbackRate = fps; }
float MediaPlaybackRate() { return MediaCtx().videoInput.playbackRate.load(); }

void RefreshLoggerLength(VideoFile* vf) {
  if (vf->handler != kHandlerLogger || !vf->logger.lengthChanged) return;
  vf->length = vf->logger.length;
  vf->logger.lengthChanged = 0;
}

int VideoFileGetFrame(VideoFile* vf, float t) {
  if (!vf) return kMediaNothingThere;
  auto frame = vf->open ? HandlerOperation<&MediaHandlerOps::frame>(vf->handler) : nullptr;
  if (!frame) {
    vf->frame = nullptr;
    return kMediaNothingThere;
  }
  return frame(vf, t);
}

int VideoFileFrameInto(VideoFile* vf, float t, uint8_t* bgra, int width, int height) {
  if (!vf || !vf->open || !bgra || width <= 0 || height <= 0) return kMediaNothingThere;
  auto into = HandlerOperation<&MediaHandlerOps::frameInto>(vf->handler);
  return into ? into(vf, t, bgra, width, height) : kMediaNothingThere;
}

int VideoFileFrameRows(VideoFile* vf, float t, PictureRows* rows) {
  if (!vf || !vf->open || !rows) return kMediaNothingThere;
  *rows = PictureRows{};
  auto hand = HandlerOperation<&MediaHandlerOps::frameRows>(vf->handler);
  const int code = hand ? hand(vf, t, rows) : kMediaNothingThere;
  if (code != 0) *rows = PictureRows{};
  return code;
}

int VideoFileGetAudio(VideoFile* vf, float start, float duration) {
  if (!vf || !vf->open) return 0;
  vf->audio = nullptr;
  auto audio = HandlerOperation<&MediaHandlerOps::audio>(AudioKind(*vf));
  return audio ? audio(vf, start, duration) : 0;
}

void VideoFileSeek(VideoFile* vf, float t) {
  if (!vf || !vf->open) return;
  if (auto seek = HandlerOperation<&MediaHandlerOps::seek>(vf->handler)) seek(vf, t);
}

void VideoFilePrepareRange(VideoFile* vf, float start, float end) {
  if (!vf || !vf->open) return;
  if (auto prepare = HandlerOperation<&MediaHandlerOps::prepareRange>(vf->handler))
    prepare(vf, start, end);
}

void VideoFileSetPlaybackRate(VideoFile* vf) {
  if (!vf || !vf->open) return;
  if (auto rate = HandlerOperation<&MediaHandlerOps::playbackRate>(vf->handler))
    rate(vf, MediaPlaybackRate());
}

void VideoFilePrepareFrame(VideoFile* vf, float t) {
  if (!vf || !vf->open) return;
  if (auto prepare = HandlerOperation<&MediaHandlerOps::prepareFrame>(vf->handler)) prepare(vf, t);
}

void VideoFileSetOutputSize(VideoFile* vf, int width, int height, uint8_t mode) {
  if (!vf || !vf->open) return;
  if (auto resize = HandlerOperation<&MediaHandlerOps::outputSize>(vf->handler))
    resize(vf, width, height, mode);
}

void VideoFileApplySettings(VideoFile* vf, const SourceOverlaySettings& settings) {
  if (!vf || !vf->open) return;
  if (auto apply = HandlerOperation<&MediaHandlerOps::applySettings>(vf->handler)) apply(vf, settings);
}

void VideoFileReuse(VideoFile* vf) {
  // Only a handle that still holds its file can be taken up again.
  if (!vf || vf->output || !vf->held) return;
  if (auto reuse = HandlerOperation<&MediaHandlerOps::reuse>(vf->handler)) reuse(vf);
  vf->open = 1;
}

}  // namespace vl
