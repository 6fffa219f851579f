// The engine's non-video sources that behave like media files: datalogger
// overlays and the leaderboard. The media layer holds their state in each
// handle and calls these routines; their modules provide them.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"
#include "engine/datalogger/logger_source.h"

namespace vl {

struct LeaderSlot {
  void* state;
  VlBitmapInfoHeader* frameFormat;
  uint8_t* frame;
  uint32_t width;
  uint32_t height;
};

// Who draws a datalogger's overlay at a time into the slot's frame (0, or
// kMediaNothingThere): the overlay drawing, above this layer, installs it
// at engine start. Without one a datalogger has no frames.
void SetLoggerFrameDrawer(int (*draw)(LoggerSlot* slot, float seconds));

// The open returns 0 or a negative code and fills the slot's bitmap fields.
int LeaderOpen(LeaderSlot* slot, bool quiet);
int LeaderDraw(LeaderSlot* slot);
void LeaderClose(LeaderSlot* slot);

// What the open routines answer while their module is not part of the build.
inline constexpr int kSourceKindNotYetAvailable = -100;

}  // namespace vl
