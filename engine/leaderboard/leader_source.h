// An open leaderboard source as the media handle holds it, and its record:
// the standings being drawn, the ones seen at the last frame, when they
// last changed, and the 200 x 200 picture. The record is reached by the
// render thread and by the front end's previews: every use takes its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "engine/core/leader_options.h"

namespace vl {

inline constexpr int kLeaderSide = 200;
inline constexpr size_t kLeaderPictureBytes = size_t(kLeaderSide) * kLeaderSide * 4;

// What the drawing keeps between frames (its text bitmaps); defined and
// owned by the drawing, above this layer.
struct LeaderTextCache;

struct LeaderData {
  LeaderOptions options{};   // the standings drawn
  LeaderOptions previous{};  // as the last frame saw them
  bool check = true;         // new options were applied: compare at the next frame
  float changeTime = 0;      // source seconds at which a change was last seen
  // Project settings the drawing reads: the font family (0 Standard,
  // 1 Comic) and the arrow's flash time in tenths of a second.
  uint8_t font = 0;
  uint8_t arrowTenths = 20;
  VlBitmapInfoHeader header{};
  std::vector<uint8_t> frame;  // kLeaderPictureBytes, BGRA, rows top-down
  std::shared_ptr<LeaderTextCache> texts;
  std::mutex lock;
};

struct LeaderSlot {
  LeaderData* state;                      // null when closed
  const VlBitmapInfoHeader* frameFormat;  // the picture's header
  uint8_t* frame;
  uint32_t width;
  uint32_t height;
};

// Opens a leaderboard: "*LB*" (any case) gives the default options, any
// other path is imported as a leaderboard file (read with problems is
// accepted). 0; -1, -2 or -3 an allocation failed; -3 also the import
// failed. Messages at level 4 unless quiet. The slot is cleared first and
// stays clear on failure. The picture starts opaque black.
int LeaderOpen(const char* path, LeaderSlot* slot, bool quiet);

// Applies a source's stored options (null: the defaults) and the project's
// leaderboard settings; the next frame compares them with the last seen.
void LeaderApplyOptions(LeaderSlot* slot, const LeaderOptions* options, uint8_t font,
                        uint8_t arrowTenths);

// Frees the record and clears the slot.
void LeaderClose(LeaderSlot* slot);

}  // namespace vl
