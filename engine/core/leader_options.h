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
// to 888. A copied record keeps at most 25 rows and clean texts (see
// LeaderCleanTexts). 0, or -1 for a null record.
int LeaderResetOpts(LeaderOptions* options, const void* src = nullptr,
                    size_t srcBytes = kLeaderOptionsSize);

// Row texts as they may be shown and written: each field ends with a zero
// within it, and control characters (below 0x20, and 0x7F) read as blanks,
// so that a name can never add lines to a script or a file. The count of
// characters replaced.
int LeaderCleanTexts(LeaderOptions& options);

// How many per-row entries the record really has: Rows is a byte and may
// hold more than the 25 rows the arrays give.
inline int LeaderRowsInUse(const LeaderOptions& options) {
  return options.Rows < kLeaderMaxRows ? options.Rows : kLeaderMaxRows;
}

}  // namespace vl
