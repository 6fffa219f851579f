// Timeline events and their actions. An event is named by its time string;
// each action changes one source's settings or starts an effect. Both
// layouts are stored in project files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/source_records.h"

namespace vl {

inline constexpr int kMaxEvents = 250;
inline constexpr int kMaxActions = 50;
inline constexpr int kApplyFlagCount = 17;
inline constexpr int kFirstApplyFlagNumber = 128;
inline constexpr size_t kMaxEventNameLength = 15;

enum ActionType : uint8_t {
  kActionChangeSettings = 0,
  kActionEndVideo = 1,
  kActionFadeIn = 2,
  kActionFadeOut = 3,
  kActionAudioFadeIn = 4,
  kActionAudioFadeOut = 5,
  kActionFlash = 6,
  kActionFlashOff = 7,
  kActionSpinLeft = 8,
  kActionSpinRight = 9,
  kActionExpandFull = 10,
  kActionZoomOut = 11,
  kActionZoomIn = 12,
  kActionLightsOn = 13,
  kActionLightsOff = 14,
  kActionColorIn = 15,
  kActionColorOut = 16,
  kActionDisableOtherSources = 254,
  kActionJumpToNextEvent = 255,
};

struct EventAction {
  char name[64];  // NUL-terminated, unique within the event
  uint8_t type;   // ActionType
  uint8_t source; // source index
  uint8_t padding[2];
  SourceParams params;                   // the new settings of ChangeSettings
  uint8_t applyFlags[kApplyFlagCount];   // which groups of params apply
  uint8_t padding2[3];
};
static_assert(sizeof(EventAction) == 2312);
static_assert(offsetof(EventAction, type) == 64 && offsetof(EventAction, params) == 68);
static_assert(offsetof(EventAction, applyFlags) == 2292);

struct EventRecord {
  char name[16];  // canonical time string, unique
  uint8_t actionCount;
  uint8_t padding[3];
  EventAction actions[kMaxActions];
};
static_assert(sizeof(EventRecord) == 20 + 50 * 2312);
static_assert(offsetof(EventRecord, actionCount) == 16 && offsetof(EventRecord, actions) == 20);

}  // namespace vl
