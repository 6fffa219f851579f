// The leaderboard's picture drawn the slow, obvious way: row by row and
// column by column, each pixel decided from the column bands, with every
// shown position's texts made afresh. The fast drawing (leader_render.h)
// must give the same bytes; nothing else should call this.
#pragma once

#include "engine/leaderboard/leader_source.h"

namespace vl {

// As LeaderDraw, without using or touching data.texts. The caller holds
// data.lock.
int LeaderDrawReference(LeaderData& data, float time);

}  // namespace vl
