// The effect table is not built yet. Until it is, an effect command only
// checks that its source exists (with the codes and message the effect
// table will give) and creates nothing; the timeline-effects work replaces
// this file.
#include "engine/api/velmora.h"
#include "engine/core/runlog.h"
#include "engine/script/script_effects.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

// The code for an unknown source, by effect family.
int UnknownSourceCode(int type) {
  switch (type) {
    case kEffectFlash:
    case kEffectFlashOff: return -1;
    case kEffectAudioFadeIn:
    case kEffectAudioFadeOut: return -3;
    case kEffectSpinLeft:
    case kEffectSpinRight:
    case kEffectExpandFull:
    case kEffectZoomOut:
    case kEffectZoomIn: return -4;
    default: return -2;
  }
}

}  // namespace

int ScriptEffectCreate(const char* sourceKey, int type, float) {
  if (type < kEffectFlash || type > kEffectColorOut) {
    LogMessage(VL_LOG_ERROR, "Internal error in ScriptEffectCreate(): Unhandled EffectType");
    return -99;
  }
  if (FindScriptSource(sourceKey ? sourceKey : "") < 0) {
    LogMessage(VL_LOG_ERROR, "Unrecognized source '%s'", sourceKey ? sourceKey : "");
    return UnknownSourceCode(type);
  }
  return 0;
}

void ScriptEffectsClear() {}

void ApplyScriptEffects(float) {}

}  // namespace vl
