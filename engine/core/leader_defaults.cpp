#include <cstring>

#include "engine/core/sized_record.h"
#include "engine/core/leader_options.h"

namespace vl {

int LeaderResetOpts(LeaderOptions* options, const void* src, size_t srcBytes) {
  if (!options) return -1;
  LeaderOptions& r = *options;
  std::memset(&r, 0, sizeof r);
  r.Size = uint16_t(kLeaderOptionsSize);
  r.Rows = kLeaderMaxRows;
  r.DisplayStart = 1;
  r.DisplayCount = 10;
  r.BackColor = 0xFFFFFFFFu;  // transparent
  r.RankColor = 0xFFFFFF;
  r.NameColor = 0xFFFFFF;
  r.UpArrowColor = 0x00C000;
  r.UpArrowOpt = 1;  // flashing
  for (uint32_t& colour : r.CarColor) colour = 0xFFFFFF;
  CopySizedRecord(&r, sizeof r, src, srcBytes);
  return 0;
}

}  // namespace vl
