// The state behind script_effects.h: the effects running now and their
// lengths.
#pragma once

#include <array>

#include "engine/script/script_effects.h"
#include "engine/script/script_source.h"

namespace vl {

// One running (or finished) effect on one source property.
struct ScriptEffect {
  bool active = false;
  int type = 0;
  float start = 0;
  float nextUpdate = 0;
  float end = 0;
  int source = 0;
  int initial = 0;
  ScriptRect saved{};
};

struct ScriptEffectsState {
  // Used by the render thread only (the script's effect commands and the
  // step before every frame); the durations are set before a render starts.
  std::array<ScriptEffect, kMaxScriptEffects> effects{};
  EffectDurations durations;
};

}  // namespace vl
