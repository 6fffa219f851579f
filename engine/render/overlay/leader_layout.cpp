#include "engine/render/overlay/leader_layout.h"

#include <cstring>

namespace vl {
namespace {

// The five fifths of the flash time alternate on, off, on, off, on.
bool BlinkPhaseOn(float elapsed, float duration) {
  for (int fifth = 1; fifth <= 5; ++fifth)
    if (elapsed < duration * float(fifth) / 5.0f) return fifth % 2 == 1;
  return false;
}

}  // namespace

void LeaderNoteChange(LeaderData& data, float time) {
  if (!data.check) return;
  data.check = false;
  if (std::memcmp(&data.options, &data.previous, sizeof data.options) != 0) {
    data.changeTime = time;
    data.previous = data.options;
  }
}

bool LeaderArrowLit(const LeaderData& data, float time) {
  const float duration = float(data.arrowTenths) * 0.1f;
  // A time before the change (a preview scrubbing back) counts as the
  // change itself, in an off phase.
  const bool before = time < data.changeTime;
  const float elapsed = before ? 0.0f : time - data.changeTime;
  const bool phaseOn = !before && BlinkPhaseOn(elapsed, duration);
  return elapsed < duration && (data.options.UpArrowOpt != 1 || phaseOn);
}

}  // namespace vl
