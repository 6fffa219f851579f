// The leaderboard options record: the standings a leaderboard source draws.
// Its layout is public (velmora.h) because the front end's editor works on
// copies, and it is stored byte for byte in project files.
#pragma once

#include <cstddef>

#include "engine/api/velmora.h"

namespace vl {

using LeaderOptions = ::VlLeaderOptions;

inline constexpr size_t kLeaderOptionsSize = 888;
inline constexpr int kLeaderMaxRows = 25;
static_assert(sizeof(LeaderOptions) == kLeaderOptionsSize);
static_assert(offsetof(LeaderOptions, Rows) == 2 && offsetof(LeaderOptions, ShowRank) == 12);
static_assert(offsetof(LeaderOptions, UpArrowOpt) == 28 && offsetof(LeaderOptions, NumColor) == 136);
static_assert(offsetof(LeaderOptions, Pad886) == 886);

// Sets the defaults; then, when src holds at least a non-zero leading
// size, copies min(size, 888, srcBytes) bytes of it and sets the size back
// to 888. 0, or -1 for a null record.
int LeaderResetOpts(LeaderOptions* options, const void* src = nullptr,
                    size_t srcBytes = kLeaderOptionsSize);

// How many per-row entries the record really has: Rows is a byte and may
// hold more than the 25 rows the arrays give.
inline int LeaderRowsInUse(const LeaderOptions& options) {
  return options.Rows < kLeaderMaxRows ? options.Rows : kLeaderMaxRows;
}

}  // namespace vl
