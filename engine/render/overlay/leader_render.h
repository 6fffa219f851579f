// The leaderboard's picture: the standings at a source time drawn into the
// record's 200 x 200 frame (BGRA, rows top-down), with the up arrows
// flashing after the standings last changed.
#pragma once

#include "engine/leaderboard/leader_source.h"

namespace vl {

// Draws the frame for source time `time`: notes new options (restarting the
// arrows' time when they differ from the last frame's), then paints the
// background, the slots and their texts. Texts are kept in data.texts
// between frames. 0, or -1 when the record has no frame pixels (nothing is
// changed then). The caller holds data.lock.
int LeaderDraw(LeaderData& data, float time);

// LeaderDraw under the record's lock: the media layer's frame drawer for
// leaderboard sources. 0, or -1 for a null slot or a closed one.
int LeaderDrawFrame(LeaderSlot* slot, float time);

}  // namespace vl
