#include "engine/core/effective_settings.h"

#include <cstddef>
#include <cstring>

#include "engine/core/events.h"
#include "engine/core/model_tables.h"
#include "engine/core/positions.h"
#include "engine/core/sources.h"

namespace vl {
namespace {

struct ByteRange {
  size_t offset;
  size_t size;
};

// The groups of SourceParams an action's apply flags select, by flag
// index; the datalogger group covers two records.
struct ApplyGroup {
  ByteRange first;
  ByteRange second;
};

#define VL_FIELD(f) ByteRange{offsetof(SourceParams, f), sizeof(SourceParams::f)}
constexpr ByteRange kNone{0, 0};
constexpr ApplyGroup kGroups[kApplyFlagCount] = {
    {VL_FIELD(outputPosition), kNone},
    {ByteRange{offsetof(SourceParams, cropLeft), 4 * sizeof(float)}, kNone},
    {VL_FIELD(volume), kNone},
    {VL_FIELD(transparency), kNone},
    {ByteRange{offsetof(SourceParams, chromaEnabled), 6}, kNone},  // enabled, RGB, ranges
    {VL_FIELD(color), kNone},
    {VL_FIELD(brightness), kNone},
    {VL_FIELD(mirroring), kNone},
    {VL_FIELD(rotateAngle), kNone},
    {VL_FIELD(sharpness), kNone},
    {VL_FIELD(keepRatio), kNone},
    {VL_FIELD(loggerOpt), VL_FIELD(loggerConf)},
    {VL_FIELD(audioOpts), kNone},
    {VL_FIELD(leader), kNone},
    {VL_FIELD(showTitle), kNone},
    {VL_FIELD(colorChans), kNone},
    {VL_FIELD(contrast), kNone},
};
#undef VL_FIELD
static_assert(offsetof(SourceParams, chromaBrightnessRange) ==
              offsetof(SourceParams, chromaEnabled) + 5);
static_assert(offsetof(SourceParams, cropBottom) == offsetof(SourceParams, cropLeft) + 12);

constexpr int kLeaderGroup = 13;

void CopyRange(SourceParams& to, const SourceParams& from, ByteRange range) {
  if (range.size == 0) return;
  std::memcpy(reinterpret_cast<unsigned char*>(&to) + range.offset,
              reinterpret_cast<const unsigned char*>(&from) + range.offset, range.size);
}

void ApplyChangeSettings(SourceParams& settings, const EventAction& action, bool atTarget) {
  for (int flag = 0; flag < kApplyFlagCount; ++flag) {
    if (!action.applyFlags[flag]) continue;
    CopyRange(settings, action.params, kGroups[flag].first);
    CopyRange(settings, action.params, kGroups[flag].second);
    if (flag == kLeaderGroup && !atTarget) {
      // Up arrows show only at the event that sets them.
      std::memset(settings.leader.IconOpt, 0, size_t(LeaderRowsInUse(settings.leader)));
    }
  }
}

// What an action of the source leaves behind once its effect is over.
void ApplyAction(SourceParams& settings, const EventAction& action, bool atTarget) {
  switch (action.type) {
    case kActionChangeSettings: ApplyChangeSettings(settings, action, atTarget); break;
    case kActionFadeOut:
    case kActionFlashOff: settings.transparency = 100; break;
    case kActionAudioFadeOut: settings.volume = 0; break;
    case kActionExpandFull: settings.outputPosition = kPositionFull; break;
    case kActionZoomOut: settings.outputPosition = kPositionDisabled; break;
    case kActionLightsOff: settings.brightness = 0; break;
    case kActionColorOut: settings.color = 0; break;
    default: break;
  }
}

void ApplyEvent(SourceParams& settings, const EventRecord& event, int source, bool atTarget) {
  bool othersDisabled = false;
  bool acted = false;
  for (int a = 0; a < ActionsInUse(event); ++a) {
    const EventAction& action = event.actions[a];
    if (action.type == kActionDisableOtherSources) {
      othersDisabled = true;  // never counts as an action of its own source
      continue;
    }
    if (action.source != source) continue;
    if (action.type == kActionEndVideo || action.type == kActionJumpToNextEvent) continue;
    acted = true;
    ApplyAction(settings, action, atTarget);
  }
  if (othersDisabled && !acted) settings.outputPosition = kPositionDisabled;
}

thread_local SourceParams t_effective;

}  // namespace

const SourceParams* GetEventSourcePointer(int event, int source) {
  const EventRecord* target = GetEventRecord(event);
  const SourceParams* own = GetSourceParams(source);
  if (!target || !own) return nullptr;
  const ModelTables& model = Model();
  SourceParams& settings = t_effective;
  settings = *own;
  float targetTime = EventTime(*target);
  bool targetWalked = false;
  for (int e : EventsInTimeOrder()) {
    if (EventTime(model.events[e]) > targetTime) break;
    ApplyEvent(settings, model.events[e], source, e == event);
    targetWalked |= e == event;
  }
  // An event the time walk leaves out (a name that is no reachable time)
  // still shows its own actions.
  if (!targetWalked) ApplyEvent(settings, *target, source, true);
  settings.outputPosition = uint8_t(PositionOrDisabled(settings.outputPosition));
  return &settings;
}

}  // namespace vl
