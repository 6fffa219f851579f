// Timeline effects started by the script's effect commands (FadeIn,
// SpinLeft, ...): the parser creates them, the render loop applies them.
#pragma once

namespace vl {

enum ScriptEffectType : int {
  kEffectFlash = 1, kEffectFlashOff = 2, kEffectFadeIn = 3, kEffectFadeOut = 4,
  kEffectAudioFadeIn = 5, kEffectAudioFadeOut = 6, kEffectSpinLeft = 7, kEffectSpinRight = 8,
  kEffectExpandFull = 9, kEffectZoomOut = 10, kEffectZoomIn = 11, kEffectLightsOn = 12,
  kEffectLightsOff = 13, kEffectColorIn = 14, kEffectColorOut = 15,
};

// Effect lengths in tenths of a second (the project settings), copied when a
// render starts so the render thread never reads the model. A length of 0
// counts as 1.
struct EffectDurations {
  int fade = 30;
  int zoom = 20;
  int spin = 20;
  int flash = 24;
};
void SetScriptEffectDurations(const EffectDurations& durations);

inline constexpr int kMaxScriptEffects = 100;

// Creates an effect of type for the source with sourceKey, starting at
// startTime. 0, or a negative code after its message.
int ScriptEffectCreate(const char* sourceKey, int type, float startTime);

// Empties the effect table (a script is opened or closed).
void ScriptEffectsClear();

// Moves every running effect to time (seconds of output time), writes the
// result into its source and marks the source effectChanged. 1 when an
// effect changed something, else 0.
int ApplyScriptEffects(float time);

}  // namespace vl
