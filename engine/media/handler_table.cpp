#include "engine/media/handler_table.h"

#include "engine/media/builtin_handlers.h"
#include "engine/media/media_context.h"
#include "engine/media/video_file.h"

namespace vl {
namespace {

struct BuiltIn {
  uint8_t kind;
  const MediaHandlerOps* ops;
};

constexpr BuiltIn kBuiltIn[] = {
    {kHandlerBitmap, &kBitmapHandler},   {kHandlerAvi, &kAviHandler},
    {kHandlerWmVideo, &kWmVideoHandler}, {kHandlerWmAudio, &kWmAudioHandler},
    {kHandlerQtVideo, &kQtVideoHandler}, {kHandlerQtAudio, &kQtAudioHandler},
    {kHandlerQtStill, &kQtStillHandler}, {kHandlerDsVideo, &kDsVideoHandler},
    {kHandlerDsAudio, &kDsAudioHandler}, {kHandlerDsStill, &kDsStillHandler},
};

bool HasRowSlot(int kind) { return kind > kHandlerNone && kind < kMediaHandlerKinds; }

}  // namespace

HandlerTableState::HandlerTableState() {
  for (const BuiltIn& row : kBuiltIn) rows[row.kind].store(row.ops);
}

const MediaHandlerOps* HandlerOps(int kind) {
  return HasRowSlot(kind) ? MediaCtx().handlers.rows[size_t(kind)].load() : nullptr;
}

bool RegisterMediaHandler(int kind, const MediaHandlerOps* ops) {
  if (!HasRowSlot(kind)) return false;
  MediaCtx().handlers.rows[size_t(kind)].store(ops);
  return true;
}

bool HandlerRowsTopDown(int kind) {
  const MediaHandlerOps* ops = HandlerOps(kind);
  return ops && ops->topDownRows;
}

double HandlerStillSeconds(int kind) {
  const MediaHandlerOps* ops = HandlerOps(kind);
  return ops ? ops->stillSeconds : MediaHandlerOps{}.stillSeconds;
}

OverlayRecord HandlerOverlayRecord(int kind) {
  const MediaHandlerOps* ops = HandlerOps(kind);
  return ops ? ops->overlayRecord : OverlayRecord::kNone;
}

bool HandlerHasPictures(int kind) { return HandlerOperation<&MediaHandlerOps::frame>(kind) != nullptr; }

}  // namespace vl
