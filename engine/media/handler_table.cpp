#include "engine/media/handler_table.h"

#include <array>
#include <atomic>

#include "engine/media/builtin_handlers.h"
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

// Rows are read by the render threads while a render may start the media
// layer (and register rows) again, so each is swapped whole.
struct Table {
  Table() {
    for (const BuiltIn& row : kBuiltIn) rows[row.kind].store(row.ops);
  }
  std::array<std::atomic<const MediaHandlerOps*>, kMediaHandlerKinds> rows{};
};

Table& TheTable() {
  static Table table;
  return table;
}

bool HasRowSlot(int kind) { return kind > kHandlerNone && kind < kMediaHandlerKinds; }

}  // namespace

const MediaHandlerOps* HandlerOps(int kind) {
  return HasRowSlot(kind) ? TheTable().rows[size_t(kind)].load() : nullptr;
}

bool RegisterMediaHandler(int kind, const MediaHandlerOps* ops) {
  if (!HasRowSlot(kind)) return false;
  TheTable().rows[size_t(kind)].store(ops);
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

}  // namespace vl
