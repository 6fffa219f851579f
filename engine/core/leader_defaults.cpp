#include <cstring>

#include "engine/core/sized_record.h"
#include "engine/core/leader_options.h"
#include "engine/platform/ascii.h"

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
  if (CopySizedRecord(&r, sizeof r, src, srcBytes)) {
    // Rows is a byte: a record from a file, a project or the front end may
    // hold more rows than the arrays have.
    if (r.Rows > kLeaderMaxRows) r.Rows = kLeaderMaxRows;
    LeaderCleanTexts(r);
  }
  return 0;
}

namespace {

// Terminated within the field, and blank where it held control characters.
template <size_t N>
int CleanText(char (&text)[N]) {
  text[N - 1] = '\0';
  return BlankControlChars(text, std::strlen(text));
}

}  // namespace

int LeaderCleanTexts(LeaderOptions& options) {
  int replaced = 0;
  for (int row = 0; row < kLeaderMaxRows; ++row)
    replaced += CleanText(options.Num[row]) + CleanText(options.Name[row]);
  return replaced;
}

}  // namespace vl
