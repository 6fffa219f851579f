#include "engine/datalogger/logger_times.h"

#include <algorithm>
#include <new>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_numbers.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

int64_t TargetHundredths(float seconds) {
  // The product is taken in single precision, as the time is held.
  return RoundHalfEven64(double(seconds * 100.0f));
}

uint32_t Clamp(int64_t sample, uint32_t first, uint32_t last) {
  return uint32_t(std::clamp<int64_t>(sample, first, last));
}

// The first leaf at or after `from` whose time is above target, or
// `count` when none is: a descent of the max tree.
size_t FirstAbove(const LoggerTimeIndex& index, size_t count, size_t from, int64_t target) {
  const std::vector<int64_t>& tree = index.maxTree;
  size_t node = index.treeBase + from;
  // Climb while the subtrees to the right of the path cannot hold it.
  if (tree[node] > target) return from;
  for (;;) {
    // Go up from a right child, or move to the right sibling.
    while (node & 1) {
      node >>= 1;
      if (node == 0) return count;
    }
    ++node;
    if (tree[node] > target) break;
  }
  while (node < index.treeBase) {
    node <<= 1;
    if (tree[node] <= target) ++node;
  }
  return std::min(node - index.treeBase, count);
}

}  // namespace

int64_t LoggerRowHundredths(const LoggerTable& table, uint32_t row) {
  const double seconds =
      (ChannelValue(table, kTimeCol, row) - ChannelValue(table, kTimeCol, 0)) / table.timeScale;
  return RoundHalfEven64(seconds * 100.0);
}

bool BuildLoggerTimeIndex(const LoggerTable& table, LoggerTimeIndex* index) {
  *index = LoggerTimeIndex{};
  if (!HasChannel(table, kTimeCol) || table.rowCount == 0) return true;
  const size_t n = table.rowCount;
  try {
    index->runningMax.resize(n);
    bool stepsBack = false;
    int64_t highest = LoggerRowHundredths(table, 0);
    int64_t previous = highest;
    for (size_t i = 0; i < n; ++i) {
      const int64_t t = LoggerRowHundredths(table, uint32_t(i));
      stepsBack = stepsBack || t < previous;
      previous = t;
      highest = std::max(highest, t);
      index->runningMax[i] = highest;
    }
    if (!stepsBack) return true;
    index->hundredths.resize(n);
    size_t base = 1;
    while (base < n) base <<= 1;
    index->treeBase = base;
    index->maxTree.assign(2 * base, INT64_MIN);
    for (size_t i = 0; i < n; ++i)
      index->hundredths[i] = index->maxTree[base + i] = LoggerRowHundredths(table, uint32_t(i));
    for (size_t node = base - 1; node >= 1; --node)
      index->maxTree[node] = std::max(index->maxTree[2 * node], index->maxTree[2 * node + 1]);
    return true;
  } catch (const std::bad_alloc&) {
    *index = LoggerTimeIndex{};
    return false;
  }
}

uint32_t LoggerSampleAtTime(const LoggerTable& table, const LoggerTimeIndex& index, float seconds,
                            uint32_t first, uint32_t last) {
  if (seconds < 0) return first;
  if (seconds > table.duration) return last;
  if (!HasChannel(table, kTimeCol))
    return Clamp(SaturatingTrunc(double(table.sampleRate) * double(seconds), INT64_MIN, INT64_MAX),
                 first, last);
  if (index.runningMax.size() != table.rowCount) return LoggerSampleAtTimeWalk(table, seconds, first, last);
  const int64_t target = TargetHundredths(seconds);
  const std::vector<int64_t>& highest = index.runningMax;
  size_t above;  // the first row from `first` on whose time is above target
  if (first == 0 || highest[first - 1] <= target) {
    // No row before `first` passes the target, so the first row from there
    // that does is where the running maximum first passes it.
    above = size_t(std::upper_bound(highest.begin() + first, highest.begin() + last + 1, target) -
                   highest.begin());
  } else if (index.maxTree.empty()) {
    above = first;  // times only rise: `first` itself is above
  } else {
    above = FirstAbove(index, size_t(last) + 1, first, target);
  }
  if (above > last) return last;
  return Clamp(above == 0 ? 0 : int64_t(above) - 1, first, last);
}

uint32_t LoggerSampleAtTimeWalk(const LoggerTable& table, float seconds, uint32_t first,
                                uint32_t last) {
  if (seconds < 0) return first;
  if (seconds > table.duration) return last;
  if (!HasChannel(table, kTimeCol))
    return Clamp(SaturatingTrunc(double(table.sampleRate) * double(seconds), INT64_MIN, INT64_MAX),
                 first, last);
  const int64_t target = TargetHundredths(seconds);
  for (uint32_t i = first; i <= last; ++i)
    if (LoggerRowHundredths(table, i) > target) return Clamp(i == 0 ? 0 : int64_t(i) - 1, first, last);
  return last;
}

float LoggerSampleTime(const LoggerTable& table, int64_t sample) {
  if (sample >= int64_t(table.rowCount)) return table.duration;
  if (!HasChannel(table, kTimeCol)) {
    if (table.sampleRate < 0.001f) return 0;
    return SaturatingFloat(double(sample) / double(table.sampleRate));
  }
  return SaturatingFloat(
      (ChannelValue(table, kTimeCol, sample) - ChannelValue(table, kTimeCol, 0)) / table.timeScale);
}

}  // namespace vl
