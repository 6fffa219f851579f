// The action exports: the actions of one event, their type and source, and
// their parameter copies and apply flags.
#include <cstring>

#include "engine/api/velmora.h"
#include "engine/core/effective_settings.h"
#include "engine/core/events.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/source_params.h"

namespace vl {
namespace {

bool IsApplyFlag(int number) {
  return number >= kFirstApplyFlagNumber && number < kFirstApplyFlagNumber + kApplyFlagCount;
}

// Bad event -1, bad action -2, as every action export answers them.
int ActionLookup(int event, int action, EventAction** out) {
  if (!GetEventRecord(event)) return -1;
  *out = GetEventAction(event, action);
  return *out ? 0 : -2;
}

// The source's settings after this event, or null when the action names
// no source of the table.
const SourceParams* EffectiveSettingsOf(int event, const EventAction& action) {
  return GetEventSourcePointer(event, action.source);
}

using ActionByte = uint8_t EventAction::*;

int GetActionByte(int event, int action, ActionByte field) {
  EventAction* record;
  int result = ActionLookup(event, action, &record);
  return result < 0 ? result : record->*field;
}

int SetActionByte(int event, int action, ActionByte field, int value) {
  EventAction* record;
  int result = ActionLookup(event, action, &record);
  if (result < 0) return result;
  record->*field = uint8_t(value);
  MarkModelChanged();
  return 0;
}

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" VL_API int GetEventActionCount(int event) {
  EventRecord* record = GetEventRecord(event);
  return record ? ActionsInUse(*record) : -1;
}

extern "C" VL_API int GetEventActionIndex(int event, const char* name) {
  EventRecord* record = GetEventRecord(event);
  if (!record) return -1;
  if (ActionsInUse(*record) == 0) return -2;
  if (!name || !*name) return -3;
  int index = FindNamed(record->actions, ActionsInUse(*record), name);
  return index >= 0 ? index : -4;
}

extern "C" VL_API const char* GetEventActionName(int event, int action) {
  EventAction* record = GetEventAction(event, action);
  return record ? record->name : nullptr;
}

extern "C" VL_API int AddEventAction(int event, const char* name) {
  EventRecord* record = GetEventRecord(event);
  if (!record) return -1;
  if (int fault = CheckNewName(name, -2)) return fault;
  int count = ActionsInUse(*record);
  if (FindNamed(record->actions, count, name) >= 0) return -4;
  if (count >= kMaxActions) return -97;
  EventAction& action = record->actions[count];
  std::memset(&action, 0, sizeof action);  // ChangeSettings, source 0, no flags
  StoreFieldText(action.name, name);
  record->actionCount = uint8_t(count + 1);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RemoveEventAction(int event, const char* name) {
  int index = GetEventActionIndex(event, name);
  if (index < 0) return index;
  RemoveActionAt(*GetEventRecord(event), index);
  return 0;
}

extern "C" VL_API int RenameEventAction(int event, const char* oldName, const char* newName) {
  int index = GetEventActionIndex(event, oldName);
  if (index < 0) return -1;
  if (int fault = CheckNewName(newName, -2)) return fault;
  EventRecord& record = *GetEventRecord(event);
  if (NameTakenByOther(record.actions, ActionsInUse(record), newName, index)) return -3;
  StoreFieldText(record.actions[index].name, newName);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int GetEventActionType(int event, int action) {
  return GetActionByte(event, action, &EventAction::type);
}

extern "C" VL_API int SetEventActionType(int event, int action, int value) {
  return SetActionByte(event, action, &EventAction::type, value);
}

extern "C" VL_API int GetEventActionSourceID(int event, int action) {
  return GetActionByte(event, action, &EventAction::source);
}

extern "C" VL_API int SetEventActionSourceID(int event, int action, int value) {
  return SetActionByte(event, action, &EventAction::source, value);
}

extern "C" VL_API int GetEventActionSourceParam(int event, int action, int number) {
  EventAction* record;
  if (ActionLookup(event, action, &record) < 0) return 0;
  if (IsApplyFlag(number)) return record->applyFlags[number - kFirstApplyFlagNumber];
  if (number >= kFirstApplyFlagNumber) return 0;
  const SourceParams* settings = EffectiveSettingsOf(event, *record);
  return settings ? EncodeSourceParam(*settings, number) : 0;
}

extern "C" VL_API int SetEventActionSourceParam(int event, int action, int number, int value) {
  EventAction* record;
  int result = ActionLookup(event, action, &record);
  if (result < 0) return result;
  if (IsApplyFlag(number)) {
    record->applyFlags[number - kFirstApplyFlagNumber] = uint8_t(value);
  } else {
    if (number >= kFirstApplyFlagNumber) return -2;
    if (DecodeSourceParam(record->params, number, value) != 0) return -2;
  }
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int GetEventActionSourceRecord(int event, int action, int param, void* out,
                                                 int size) {
  EventAction* record;
  int result = ActionLookup(event, action, &record);
  if (result < 0) return result;
  const SourceParams* settings = EffectiveSettingsOf(event, *record);
  if (!settings) return -2;  // the action names no source
  return CopyOverlayRecordOut(*settings, param, out, size);
}

extern "C" VL_API int SetEventActionSourceRecord(int event, int action, int param, const void* in,
                                                 int size) {
  EventAction* record;
  int result = ActionLookup(event, action, &record);
  if (result < 0) return result;
  result = CopyOverlayRecordIn(record->params, param, in, size);
  if (result == 0) MarkModelChanged();
  return result;
}
