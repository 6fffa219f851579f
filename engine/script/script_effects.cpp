// The effect table: animated changes of one property of a source, started
// by the script's effect commands and moved on by the render loop before
// every frame.
#include "engine/script/script_effects.h"

#include <array>
#include <cmath>

#include "engine/api/velmora.h"
#include "engine/core/runlog.h"
#include "engine/platform/numbers.h"
#include "engine/script/script_context.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

using Effect = ScriptEffect;

ScriptEffectsState& Table() { return ScriptCtx().effects; }

// Each family animates one property; zoom and expand have no family.
int Family(int type) {
  switch (type) {
    case kEffectFlash: case kEffectFlashOff: return 1;
    case kEffectFadeIn: case kEffectFadeOut: return 2;
    case kEffectAudioFadeIn: case kEffectAudioFadeOut: return 3;
    case kEffectSpinLeft: case kEffectSpinRight: return 4;
    case kEffectLightsOn: case kEffectLightsOff: return 5;
    case kEffectColorIn: case kEffectColorOut: return 6;
    default: return 0;
  }
}

int UnknownSourceCode(int type) {
  switch (type) {
    case kEffectFlash: case kEffectFlashOff: return -1;
    case kEffectAudioFadeIn: case kEffectAudioFadeOut: return -3;
    case kEffectSpinLeft: case kEffectSpinRight: case kEffectExpandFull: case kEffectZoomOut:
    case kEffectZoomIn: return -4;
    default: return -2;
  }
}

// Seconds; a length of 0 would divide by zero, so it counts as 0.1 s.
float DurationOf(int type) {
  const EffectDurations& d = Table().durations;
  int tenths;
  switch (type) {
    case kEffectFlash: case kEffectFlashOff: tenths = d.flash; break;
    case kEffectSpinLeft: case kEffectSpinRight: tenths = d.spin; break;
    case kEffectExpandFull: case kEffectZoomOut: case kEffectZoomIn: tenths = d.zoom; break;
    default: tenths = d.fade; break;
  }
  return float(tenths < 1 ? 1 : tenths) * 0.1f;
}

uint8_t Byte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// i - trunc(i x f): a value that falls from i to 0.
int Falling(int i, float f) { return i - int(float(i) * f); }

void ApplyStep(Effect& e, ScriptSource& s, float time) {
  float f = (time - e.start) / (e.end - e.start);
  if (f > 1) f = 1;
  const int i = e.initial;
  const ScriptRect& r = e.saved;
  switch (e.type) {
    case kEffectFlash:
    case kEffectFlashOff: {
      // The phase comes from the elapsed time, so dropped frames do not
      // slow the flashing down.
      const float step = (e.end - e.start) / 6;
      const int k = int(std::floor((time - e.start) / step + 1e-4f));
      const bool hidden = e.type == kEffectFlash ? k % 2 == 0 : k % 2 == 1;
      s.renderOrder = hidden ? 0 : Byte(i);
      e.nextUpdate = e.start + float(k + 1) * step;
      return;
    }
    case kEffectFadeIn: s.transparency = Byte(i + int(float(100 - i) * (1 - f))); break;
    case kEffectFadeOut: s.transparency = Byte(i + int(float(100 - i) * f)); break;
    case kEffectAudioFadeIn: s.volume = Byte(Falling(i, 1 - f)); break;
    case kEffectAudioFadeOut: s.volume = Byte(Falling(i, f)); break;
    case kEffectLightsOn: s.brightness = Byte(Falling(i, 1 - f)); break;
    case kEffectLightsOff: s.brightness = Byte(Falling(i, f)); break;
    case kEffectColorIn: s.color = Byte(Falling(i, 1 - f)); break;
    case kEffectColorOut: s.color = Byte(Falling(i, f)); break;
    case kEffectSpinLeft: {
      float a = float(i) * 0.01f + f * 360;
      s.rotateAngle = a >= 360 ? a - 360 : a;
      break;
    }
    case kEffectSpinRight: {
      float a = float(i) * 0.01f - f * 360;
      s.rotateAngle = a <= -360 ? a + 360 : a;
      break;
    }
    case kEffectExpandFull:
      s.output = ScriptRect{r.left * (1 - f), r.upper * (1 - f) + 100 * f,
                            r.right * (1 - f) + 100 * f, r.lower * (1 - f)};
      break;
    case kEffectZoomOut:
    case kEffectZoomIn: {
      const float cx = (r.left + r.right) / 2, cy = (r.upper + r.lower) / 2;
      const float g = e.type == kEffectZoomOut ? 1 - f : f;  // share of the saved rectangle
      s.output = ScriptRect{r.left * g + cx * (1 - g), r.upper * g + cy * (1 - g),
                            r.right * g + cx * (1 - g), r.lower * g + cy * (1 - g)};
      break;
    }
    default: break;
  }
  e.nextUpdate = time + 0.0001f;
}

void ApplyFinal(const Effect& e, ScriptSource& s) {
  const int i = e.initial;
  switch (e.type) {
    case kEffectFlash: s.renderOrder = Byte(i); break;
    case kEffectFlashOff: s.renderOrder = 0; break;
    case kEffectFadeIn: s.transparency = Byte(i); break;
    case kEffectFadeOut: s.transparency = 100; break;
    case kEffectAudioFadeIn: s.volume = Byte(i); break;
    case kEffectAudioFadeOut: s.volume = 0; break;
    case kEffectSpinLeft: case kEffectSpinRight: s.rotateAngle = float(i) * 0.01f; break;
    case kEffectExpandFull:
      s.renderOrder = 1;
      s.output = ScriptRect{0, 100, 100, 0};
      break;
    case kEffectZoomOut:
      s.renderOrder = 0;
      s.volume = 0;
      s.output = ScriptRect{0, 0, 0, 0};
      break;
    case kEffectZoomIn: s.output = e.saved; break;
    case kEffectLightsOn: s.brightness = Byte(i); break;
    case kEffectLightsOff: s.brightness = 0; break;
    case kEffectColorIn: s.color = Byte(i); break;
    case kEffectColorOut: s.color = 0; break;
    default: break;
  }
}

int InitialValue(int type, const ScriptSource& s) {
  switch (type) {
    case kEffectFlash: case kEffectFlashOff: return s.renderOrder;
    case kEffectFadeIn: case kEffectFadeOut: return s.transparency;
    case kEffectAudioFadeIn: case kEffectAudioFadeOut: return s.volume;
    case kEffectSpinLeft: case kEffectSpinRight: return RoundHalfEven(double(s.rotateAngle) * 100);
    case kEffectLightsOn: case kEffectLightsOff: return s.brightness;
    case kEffectColorIn: case kEffectColorOut: return s.color;
    default: return 0;
  }
}

}  // namespace

void SetScriptEffectDurations(const EffectDurations& durations) { Table().durations = durations; }

int ScriptEffectCreate(const char* sourceKey, int type, float startTime) {
  ScriptEffectsState& table = Table();
  Effect* slot = nullptr;
  for (Effect& e : table.effects)
    if (!e.active) {
      slot = &e;
      break;
    }
  if (!slot) {
    LogMessage(VL_LOG_ERROR, "Out of space for effect commands. Max %d", kMaxScriptEffects);
    return -2;
  }
  if (type < kEffectFlash || type > kEffectColorOut) {
    LogMessage(VL_LOG_ERROR, "Internal error in ScriptEffectCreate(): Unhandled EffectType");
    return -99;
  }
  const int index = FindScriptSource(sourceKey ? sourceKey : "");
  ScriptSource* source = index >= 0 ? GetScriptSource(index) : nullptr;
  if (!source) {
    LogMessage(VL_LOG_ERROR, "Unrecognized source '%s'", sourceKey ? sourceKey : "");
    return UnknownSourceCode(type);
  }
  Effect e;
  e.type = type;
  e.start = e.nextUpdate = startTime;
  e.end = startTime + DurationOf(type);
  e.source = index;
  e.initial = InitialValue(type, *source);
  if (type == kEffectFlashOff) e.nextUpdate = startTime + DurationOf(type) / 6;
  if (type == kEffectExpandFull || type == kEffectZoomOut || type == kEffectZoomIn)
    e.saved = source->output;
  // A newer effect of a family replaces the running one and starts from
  // the value the source had before it.
  if (const int family = Family(type); family != 0)
    for (Effect& other : table.effects)
      if (other.active && other.source == index && Family(other.type) == family) {
        e.initial = other.initial;
        other.active = false;
      }
  e.active = true;
  *slot = e;
  return 0;
}

void ScriptEffectsClear() { Table().effects.fill(Effect{}); }

int ApplyScriptEffects(float time) {
  int changed = 0;
  for (Effect& e : Table().effects) {
    if (!e.active) continue;
    ScriptSource* s = GetScriptSource(e.source);
    if (!s) {
      e.active = false;
      continue;
    }
    if (time >= e.nextUpdate) {
      ApplyStep(e, *s, time);
      s->effectChanged = true;
      changed = 1;
    }
    if (time >= e.end) {
      ApplyFinal(e, *s);
      s->effectChanged = true;
      e.active = false;
      changed = 1;
    }
  }
  return changed;
}

}  // namespace vl
