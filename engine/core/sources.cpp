#include "engine/core/sources.h"

#include <cstring>

#include "engine/api/velmora.h"
#include "engine/core/events.h"
#include "engine/core/media_hooks.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/position_record.h"
#include "engine/core/source_params.h"
#include "engine/core/time_strings.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

// The highest default placement: "Small - Middle Right".
constexpr int kLastDefaultPlacement = 12;

int FindSource(const char* name) {
  const ModelTables& model = Model();
  return FindNamed(model.sourceInfo, model.sourceCount, name ? name : "");
}

// "_Full" for the only source. Otherwise a candidate starts at "_Full" and
// every other source met in table order that sits on the candidate moves
// it up by one ("Small - Top Left", "Small - Top Center", ...); past the
// small positions it falls back to "_Full".
int DefaultPlacement(int slot) {
  const ModelTables& model = Model();
  if (model.sourceCount == 1) return kPositionFull;
  int candidate = kPositionFull;
  for (int s = 0; s < model.sourceCount; ++s)
    if (s != slot && model.sourceParams[s].outputPosition == candidate) ++candidate;
  if (candidate <= kLastDefaultPlacement && candidate < model.positionCount) return candidate;
  return kPositionFull;
}

void ResetSlot(int slot) {
  ModelTables& model = Model();
  SourceInfo& info = model.sourceInfo[slot];
  std::memset(&info, 0, sizeof info);
  char name[16];
  FormatC(name, sizeof name, "MEDIA %03d", slot);
  StoreFieldText(info.name, name);
  info.endTime = kMaxTimeSeconds;
  SourceParams& params = model.sourceParams[slot];
  SetDefaultSourceParams(params);
  params.outputPosition = uint8_t(DefaultPlacement(slot));
}

// The media kind's adjustments of a newly chosen file. Returns the file
// name to store.
const char* AdjustForMediaKind(SourceParams& params, const char* path) {
  switch (MediaKindOfFile(path)) {
    case kMediaKindBitmap:
    case kMediaKindQtStill:
    case kMediaKindDsStill:
    case kMediaKindDatalogger:
      params.keepRatio = 1;
      break;
    case kMediaKindAudioOnlyAvi:
    case kMediaKindQtAudio:
    case kMediaKindDsAudio:
      params.outputPosition = kPositionAudioOnly;
      break;
    case kMediaKindLeaderboard: {
      params.keepRatio = 1;
      if (std::strcmp(path, kLeaderboardFileMarker) == 0) break;
      // The standings move into the project; the file is not needed again.
      const LeaderImport result = ImportLeaderboardFile(params.leader, path);
      if (result == LeaderImport::kImported || result == LeaderImport::kImportedWithProblems)
        return kLeaderboardFileMarker;
      break;
    }
    default: break;
  }
  return path;
}

// Rewrites every action's source index through remap.
template <typename Remap>
void RepointActionSources(Remap remap) {
  ModelTables& model = Model();
  for (int e = 0; e < model.eventCount; ++e) {
    EventRecord& event = model.events[e];
    for (int a = 0; a < ActionsInUse(event); ++a) {
      uint8_t& source = event.actions[a].source;
      source = uint8_t(remap(source));
    }
  }
}

bool SourceFreeAction(uint8_t type) {
  return type == kActionEndVideo || type == kActionDisableOtherSources ||
         type == kActionJumpToNextEvent;
}

}  // namespace

SourceInfo* GetSourceInfo(int index) {
  ModelTables& model = Model();
  return index >= 0 && index < model.sourceCount ? &model.sourceInfo[index] : nullptr;
}

SourceParams* GetSourceParams(int index) {
  ModelTables& model = Model();
  return index >= 0 && index < model.sourceCount ? &model.sourceParams[index] : nullptr;
}

}  // namespace vl

using namespace vl;

extern "C" VL_API int GetSourceCount(void) { return Model().sourceCount; }

extern "C" VL_API int GetSourceIndex(const char* name) {
  if (Model().sourceCount == 0) return -1;
  if (!name || !*name) return -2;
  int index = FindSource(name);
  return index >= 0 ? index : -3;
}

extern "C" VL_API const char* GetSourceName(int index) {
  SourceInfo* info = GetSourceInfo(index);
  return info ? info->name : nullptr;
}

extern "C" VL_API const char* GetSourceFileName(int index) {
  SourceInfo* info = GetSourceInfo(index);
  return info ? info->fileName : nullptr;
}

extern "C" VL_API int ResetSource(int index, int extend) {
  if (index < 0 || index >= kMaxSources) return 0;
  ModelTables& model = Model();
  if (extend && index >= model.sourceCount) {
    // One slot at a time, so each new source's placement sees the ones
    // made before it, as adding them one by one would.
    while (model.sourceCount <= index) {
      ++model.sourceCount;
      ResetSlot(model.sourceCount - 1);
    }
  } else {
    ResetSlot(index);
  }
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int AddSource(const char* name) {
  if (int fault = CheckNewName(name, -1)) return fault;
  if (FindSource(name) >= 0) return -3;
  ModelTables& model = Model();
  if (model.sourceCount >= kMaxSources) return -97;
  int index = model.sourceCount;
  ResetSource(index, 1);
  StoreFieldText(model.sourceInfo[index].name, name);
  return 0;
}

extern "C" VL_API int CopySource(const char* existingName, const char* newName) {
  if (!existingName || !*existingName) return -1;
  if (int fault = CheckNewName(newName, -1)) return fault;
  int from = FindSource(existingName);
  if (from < 0) return -3;
  if (FindSource(newName) >= 0) return -4;
  ModelTables& model = Model();
  if (model.sourceCount >= kMaxSources) return -97;
  int to = model.sourceCount++;
  model.sourceInfo[to] = model.sourceInfo[from];
  model.sourceParams[to] = model.sourceParams[from];
  StoreFieldText(model.sourceInfo[to].name, newName);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RemoveSource(const char* name) {
  int removed = GetSourceIndex(name);
  if (removed < 0) return removed;
  ModelTables& model = Model();
  for (int e = 0; e < model.eventCount; ++e) {
    EventRecord& event = model.events[e];
    // The last action moves into a removed one's slot: look at that slot
    // again before going on.
    for (int a = 0; a < ActionsInUse(event);) {
      const EventAction& action = event.actions[a];
      if (action.source == removed && !SourceFreeAction(action.type))
        RemoveActionAt(event, a);
      else
        ++a;
    }
  }
  int last = model.sourceCount - 1;
  if (removed != last) {
    model.sourceInfo[removed] = model.sourceInfo[last];
    model.sourceParams[removed] = model.sourceParams[last];
  }
  model.sourceCount = last;
  // Kept actions (EndVideo and the like) of the removed source, when it was
  // the last one, would name a source past the table: they take source 0.
  RepointActionSources([&](int source) {
    if (source != last) return source;
    return removed == last ? 0 : removed;
  });
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RenameSource(const char* oldName, const char* newName) {
  int index = FindSource(oldName);
  if (!oldName || !*oldName || index < 0) return -1;
  if (int fault = CheckNewName(newName, -2)) return fault;
  ModelTables& model = Model();
  if (NameTakenByOther(model.sourceInfo, model.sourceCount, newName, index)) return -3;
  StoreFieldText(model.sourceInfo[index].name, newName);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int SetSourceFileName(int index, const char* path) {
  SourceInfo* info = GetSourceInfo(index);
  if (!info) return -1;
  if (!path || !*path) {
    std::memset(info->fileName, 0, sizeof info->fileName);
    MarkModelChanged();
    return 0;
  }
  if (strnlen(path, sizeof info->fileName) >= sizeof info->fileName) return -3;
  if (std::strcmp(path, info->fileName) == 0) return 0;  // same file: nothing to adjust
  const char* stored = AdjustForMediaKind(*GetSourceParams(index), path);
  std::memset(info->fileName, 0, sizeof info->fileName);
  std::memcpy(info->fileName, stored, std::strlen(stored));
  MarkModelChanged();
  return 0;
}

namespace {

float* SourceTime(SourceInfo& info, int which) {
  switch (which) {
    case 0: return &info.startTime;
    case 1: return &info.endTime;
    case 2: return &info.offsetTime;
    default: return nullptr;
  }
}

}  // namespace

extern "C" VL_API const char* GetSourceTimeParam(int index, int which) {
  SourceInfo* info = GetSourceInfo(index);
  float* time = info ? SourceTime(*info, which) : nullptr;
  return time ? FormatTimeString(*time) : nullptr;
}

extern "C" VL_API int SetSourceTimeParam(int index, int which, const char* timeText) {
  SourceInfo* info = GetSourceInfo(index);
  if (!info) return -1;
  float* time = SourceTime(*info, which);
  if (!time) return -2;
  *time = ReadTimeString(timeText ? timeText : "");
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int GetSourceParam(int index, int param) {
  SourceParams* params = GetSourceParams(index);
  return params ? EncodeSourceParam(*params, param) : 0;
}

extern "C" VL_API int SetSourceParam(int index, int param, int value) {
  SourceParams* params = GetSourceParams(index);
  if (!params) return -1;
  int result = DecodeSourceParam(*params, param, value);
  if (result == 0) MarkModelChanged();
  return result;
}

extern "C" VL_API int GetSourceRecord(int index, int param, void* out, int size) {
  SourceParams* params = GetSourceParams(index);
  return params ? CopyOverlayRecordOut(*params, param, out, size) : -1;
}

extern "C" VL_API int SetSourceRecord(int index, int param, const void* in, int size) {
  SourceParams* params = GetSourceParams(index);
  if (!params) return -1;
  int result = CopyOverlayRecordIn(*params, param, in, size);
  if (result == 0) MarkModelChanged();
  return result;
}
