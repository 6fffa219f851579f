// Which frame a source shows at a time: one rule for every reader that
// addresses frames by number.
//
// Frame n starts at n / rate seconds and shows until frame n + 1 starts. A
// time at most half a float step below a frame's start counts as that start:
// render times are floats (k / 50.0f), and a time meant as a frame's start
// must not fall back to the frame before it.
#pragma once

#include <cstdint>

namespace vl {

// The frame showing at `seconds` for a rate of rateNum / rateDen frames a
// second; -1 before the first frame, for NaN, or for a rate that is not
// positive. Callers compare the result with their frame count.
int64_t FrameIndexAt(double seconds, int64_t rateNum, int64_t rateDen);

// Whether a time has reached an instant, counting a time at most half a
// float step below it as there: a frame's start, or the end of a source's
// range (where a source stops showing).
bool TimeReached(double seconds, double instant);

// The latest instant that `seconds` counts as having reached: a reader that
// answers with the last frame starting at or before a time is asked at this
// one, so that it follows the same rule.
double LatestInstantReached(double seconds);

// When frame n starts, in seconds.
double FrameStartSeconds(int64_t n, int64_t rateNum, int64_t rateDen);

}  // namespace vl
