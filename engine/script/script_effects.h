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

// Creates an effect of type for the source with sourceKey, starting at
// startTime. 0, or a negative code after its message.
int ScriptEffectCreate(const char* sourceKey, int type, float startTime);

// Empties the effect table (a script is opened or closed).
void ScriptEffectsClear();

// Moves every running effect to time (seconds of output time) and writes
// the result into its source's render state.
void ApplyScriptEffects(float time);

}  // namespace vl
