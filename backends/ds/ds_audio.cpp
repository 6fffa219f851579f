#include "backends/ds/ds_audio.h"

#include <cmath>

#include "engine/platform/numbers.h"

namespace vl::ds {

AudioPlanResult PlanAudio(double start, double length, double duration, int sampleRate,
                          int blockAlign, AudioPlan* out) {
  *out = AudioPlan{};
  if (sampleRate <= 0 || blockAlign <= 0) return AudioPlanResult::kNothing;
  // NaN compares false everywhere: written so that it lands on "nothing".
  if (!(start < duration) || !std::isfinite(start)) return AudioPlanResult::kNothing;
  if (!(length > 0)) return AudioPlanResult::kNothing;
  if (start + length >= duration) length = duration - start;
  const double bytesPerSecond = double(blockAlign) * sampleRate;
  const double wanted = length * bytesPerSecond;
  if (wanted > double(kLargestAudioRequestBytes)) return AudioPlanResult::kTooLarge;
  int64_t bytes = RoundHalfEven64(wanted);
  if (bytes <= 0) return AudioPlanResult::kNothing;
  bytes = (bytes + blockAlign - 1) / blockAlign * blockAlign;
  if (bytes > kLargestAudioRequestBytes) return AudioPlanResult::kTooLarge;
  out->firstSample = RoundHalfEven64(start * sampleRate);
  out->bytes = bytes;
  out->length = length;
  return AudioPlanResult::kDeliver;
}

}  // namespace vl::ds
