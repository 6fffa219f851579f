#include "engine/core/events.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/time_strings.h"

namespace vl {
namespace {

// Outcome of checking a typed event time.
enum class TimeCheck { kOk, kMissing, kTooLong, kInvalid };

// A typed time for a new or renamed event: its canonical name in *name.
// Times of 99 hours or more are refused: no walk in time order ever
// reaches such an event.
TimeCheck CheckEventTime(const char* text, std::string* name) {
  if (!text || !*text) return TimeCheck::kMissing;
  if (strnlen(text, kMaxEventNameLength + 1) > kMaxEventNameLength) return TimeCheck::kTooLong;
  if (ValidateTime(text) != 0) return TimeCheck::kInvalid;
  *name = NormalizeTimeString(text);
  if (ReadTimeString(*name) >= kMaxTimeSeconds) return TimeCheck::kInvalid;
  return TimeCheck::kOk;
}

int FindEventByName(std::string_view canonical) {
  const ModelTables& model = Model();
  return FindNamed(model.events, model.eventCount, canonical);
}

bool Walkable(const EventRecord& event) {
  std::string_view name = FieldText(event.name);
  if (name.empty() || name.size() > kMaxEventNameLength) return false;
  float time = EventTime(event);
  return time > -1.0f && time < kMaxTimeSeconds;
}

}  // namespace

EventRecord* GetEventRecord(int event) {
  ModelTables& model = Model();
  return event >= 0 && event < model.eventCount ? &model.events[event] : nullptr;
}

int ActionsInUse(const EventRecord& event) {
  return std::min<int>(event.actionCount, kMaxActions);
}

EventAction* GetEventAction(int event, int action) {
  EventRecord* record = GetEventRecord(event);
  if (!record || action < 0 || action >= ActionsInUse(*record)) return nullptr;
  return &record->actions[action];
}

void RemoveActionAt(EventRecord& event, int action) {
  int last = ActionsInUse(event) - 1;
  if (action < 0 || action > last) return;
  if (action != last) event.actions[action] = event.actions[last];
  std::memset(&event.actions[last], 0, sizeof(EventAction));
  event.actionCount = uint8_t(last);
  MarkModelChanged();
}

float EventTime(const EventRecord& event) { return ReadTimeString(FieldText(event.name)); }

std::vector<int> EventsInTimeOrder() {
  const ModelTables& model = Model();
  std::vector<std::pair<float, int>> keyed;
  keyed.reserve(size_t(model.eventCount));
  for (int i = 0; i < model.eventCount; ++i)
    if (Walkable(model.events[i])) keyed.emplace_back(EventTime(model.events[i]), i);
  std::sort(keyed.begin(), keyed.end());  // (time, index): ties keep table order
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

int SetupEventList() {
  Model().eventCount = 0;
  SavedModel().eventCount = 0;
  MarkModelChanged();
  return 0;
}

}  // namespace vl

using namespace vl;

extern "C" VL_API int GetEventCount(void) { return Model().eventCount; }

extern "C" VL_API const char* GetEventName(int event) {
  EventRecord* record = GetEventRecord(event);
  return record ? record->name : nullptr;
}

extern "C" VL_API int GetEventIndex(const char* name) {
  if (Model().eventCount == 0) return -1;
  if (!name || !*name) return -2;
  if (ValidateTime(name) != 0) return -3;
  int index = FindEventByName(NormalizeTimeString(name));
  return index >= 0 ? index : -4;
}

extern "C" VL_API int AddEvent(const char* name) {
  std::string canonical;
  switch (CheckEventTime(name, &canonical)) {
    case TimeCheck::kMissing: return -1;
    case TimeCheck::kTooLong: return -96;
    case TimeCheck::kInvalid: return -3;
    case TimeCheck::kOk: break;
  }
  if (FindEventByName(canonical) >= 0) return -4;
  ModelTables& model = Model();
  if (model.eventCount >= kMaxEvents) return -97;
  EventRecord& event = model.events[model.eventCount++];
  // The header only: each action is cleared when it is added.
  std::memset(&event, 0, offsetof(EventRecord, actions));
  StoreFieldText(event.name, canonical);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RemoveEvent(const char* name) {
  int removed = GetEventIndex(name);
  if (removed < 0) return removed;
  ModelTables& model = Model();
  int last = model.eventCount - 1;
  if (removed != last) CopyEventRecord(model.events[removed], model.events[last]);
  model.eventCount = last;
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RenameEvent(const char* oldName, const char* newName) {
  int index = GetEventIndex(oldName);
  if (index < 0) return -1;
  std::string canonical;
  switch (CheckEventTime(newName, &canonical)) {
    case TimeCheck::kMissing: return -3;
    case TimeCheck::kTooLong: return -96;
    case TimeCheck::kInvalid: return -3;
    case TimeCheck::kOk: break;
  }
  ModelTables& model = Model();
  if (NameTakenByOther(model.events, model.eventCount, canonical, index)) return -4;
  StoreFieldText(model.events[index].name, canonical);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int GetEventNext(int event) {
  const ModelTables& model = Model();
  if (event >= model.eventCount) return -1;
  // Strictly after (time, index) of the given event, so events sharing a
  // time are each visited once.
  float refTime = event < 0 ? -1.0f : EventTime(model.events[event]);
  int refIndex = event < 0 ? -1 : event;
  for (int candidate : EventsInTimeOrder()) {
    float time = EventTime(model.events[candidate]);
    if (time > refTime || (time == refTime && candidate > refIndex)) return candidate;
  }
  return -1;
}
