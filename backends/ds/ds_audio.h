// How an audio request in seconds becomes a span of samples and bytes.
//
// The caller asks for `length` seconds from `start`; the answer is cut at
// the file's end, counted in whole samples from the sample nearest `start`
// (so that requests that do not follow each other neither repeat nor drop
// samples), and sized as the bytes the length covers, rounded up to whole
// samples. Kept apart from the module so that the arithmetic can be checked
// on its own.
#pragma once

#include <cstdint>

namespace vl::ds {

// A request larger than this is refused as the allocation it would need:
// no caller asks for anything near an hour of audio at once, and every
// byte count must fit the messages' int.
inline constexpr int64_t kLargestAudioRequestBytes = int64_t{1} << 30;

enum class AudioPlanResult {
  kDeliver,
  kNothing,   // nothing to deliver: no time left, a zero, negative or NaN length
  kTooLarge,  // more than kLargestAudioRequestBytes
};

struct AudioPlan {
  int64_t firstSample = 0;  // counted from the file's start
  int64_t bytes = 0;        // a whole number of samples
  double length = 0;        // seconds, after the cut at the end
};

AudioPlanResult PlanAudio(double start, double length, double duration, int sampleRate,
                          int blockAlign, AudioPlan* out);

}  // namespace vl::ds
