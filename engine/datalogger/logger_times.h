// Sample lookup by time. A log's rows carry their own times (a time
// column) or a steady sample rate. The overlay asks for the row shown at a
// time once per frame, and the ghost once per row of a lap, so the lookup
// works on times precomputed in hundredths of a second: a binary search
// where the times only rise, a descent of a max tree where they step back.
// Either gives exactly the answer of walking the rows from the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl {

struct LoggerTable;

struct LoggerTimeIndex {
  // Running maximum of each row's time in hundredths (the times themselves
  // where they never step back).
  std::vector<int64_t> runningMax;
  // Only for logs whose times step back: the times, and a max tree over
  // them (leaves from treeBase on).
  std::vector<int64_t> hundredths;
  std::vector<int64_t> maxTree;
  size_t treeBase = 0;
};

// A row's time in hundredths of a second after the first row, rounded as
// the overlay rounds (halves to even, saturating).
int64_t LoggerRowHundredths(const LoggerTable& table, uint32_t row);

// Rebuilds the index from the table's time channel and TimeScale (empty
// without a time channel). False when it could not be allocated; lookups
// then walk.
bool BuildLoggerTimeIndex(const LoggerTable& table, LoggerTimeIndex* index);

// The row shown at `seconds`, within [first, last] (last below the row
// count): before 0 the first, after the duration the last; without a time
// column the sample rate decides; otherwise the last row whose time does
// not pass the time.
uint32_t LoggerSampleAtTime(const LoggerTable& table, const LoggerTimeIndex& index, float seconds,
                            uint32_t first, uint32_t last);

// The same answer by walking the rows from first; the reference the
// fast lookup is tested and measured against.
uint32_t LoggerSampleAtTimeWalk(const LoggerTable& table, float seconds, uint32_t first,
                                uint32_t last);

// Seconds of a row after the first: the duration at or beyond the row
// count; row / sample rate without a time column (0 without a rate).
float LoggerSampleTime(const LoggerTable& table, int64_t sample);

}  // namespace vl
