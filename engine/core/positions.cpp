#include "engine/core/positions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

struct BuiltinPosition {
  const char* name;
  float left, top, right, bottom;
  uint8_t renderOrder, volume;
};

constexpr BuiltinPosition kBuiltins[kBuiltinPositionCount] = {
    {"# DISABLED", 0, 0, 0, 0, 0, 0},
    {"_Audio Only", 0, 0, 0, 0, 0, 100},
    {"_Full - Topmost", 0, 0, 100, 100, 255, 100},
    {"_Full", 0, 0, 100, 100, 1, 100},
    {"Small - Top Left", 2, 2, 33, 33, 3, 100},
    {"Small - Top Center", 34.5f, 2, 65.5f, 33, 3, 100},
    {"Small - Top Right", 67, 2, 98, 33, 3, 100},
    {"Small - Bottom Left", 2, 67, 33, 98, 3, 100},
    {"Small - Bottom Center", 34.5f, 67, 65.5f, 98, 3, 100},
    {"Small - Bottom Right", 67, 67, 98, 98, 3, 100},
    {"Small - Middle Left", 2, 34.5f, 33, 65.5f, 3, 100},
    {"Small - Middle Center", 34.5f, 34.5f, 65.5f, 65.5f, 3, 100},
    {"Small - Middle Right", 67, 34.5f, 98, 65.5f, 3, 100},
    {"Quarter - Top Left", 0, 0, 50, 50, 2, 100},
    {"Quarter - Top Right", 50, 0, 100, 50, 2, 100},
    {"Quarter - Bottom Left", 0, 50, 50, 100, 2, 100},
    {"Quarter - Bottom Right", 50, 50, 100, 100, 2, 100},
    {"Half - Top", 0, 0, 100, 50, 2, 100},
    {"Half - Bottom", 0, 50, 100, 100, 2, 100},
    {"Rear View Mirror", 27.5f, 3, 72.5f, 23, 2, 100},
    {"Half - Left", 0, 0, 50, 100, 2, 100},
    {"Half - Right", 50, 0, 100, 100, 2, 100},
};

PositionRecord MakePosition(std::string_view name, float left, float top, float right,
                            float bottom, uint8_t renderOrder, uint8_t volume) {
  PositionRecord record;
  std::memset(&record, 0, sizeof record);
  StoreFieldText(record.name, name);
  record.left = left;
  record.top = top;
  record.right = right;
  record.bottom = bottom;
  record.renderOrder = renderOrder;
  record.volume = volume;
  return record;
}

PositionRecord* MutablePosition(int index) {
  ModelTables& model = Model();
  return index >= 0 && index < model.positionCount ? &model.positions[index] : nullptr;
}

bool IsProtected(int index) { return index >= 0 && index < kProtectedPositionCount; }

int FindPosition(const char* name) {
  const ModelTables& model = Model();
  return FindNamed(model.positions, model.positionCount, name ? name : "");
}

// Appends a record whose name has been checked; the caller checked room.
int AppendPosition(const PositionRecord& record) {
  ModelTables& model = Model();
  int index = model.positionCount++;
  model.positions[index] = record;
  MarkModelChanged();
  return index;
}

float* RectSide(PositionRecord& record, int side) {
  switch (side) {
    case 0: return &record.left;
    case 1: return &record.top;
    case 2: return &record.right;
    case 3: return &record.bottom;
    default: return nullptr;
  }
}

// Rewrites every stored position index (of sources and of every action's
// parameter copy) through remap.
template <typename Remap>
void RepointPositions(Remap remap) {
  ModelTables& model = Model();
  for (int s = 0; s < model.sourceCount; ++s) {
    uint8_t& stored = model.sourceParams[s].outputPosition;
    stored = uint8_t(remap(stored));
  }
  for (int e = 0; e < model.eventCount; ++e) {
    EventRecord& event = model.events[e];
    int actions = std::min<int>(event.actionCount, kMaxActions);
    for (int a = 0; a < actions; ++a) {
      uint8_t& stored = event.actions[a].params.outputPosition;
      stored = uint8_t(remap(stored));
    }
  }
}

// The name of a resized copy: "<name cut to 49> #NN-resized", then with
// "-A" to "-Z" appended while taken. Empty when every candidate is taken.
std::string ResizedCopyName(const PositionRecord& from, int newIndex) {
  char base[kMaxNameLength + 1];
  std::string_view cut = CutAtCharBoundary(FieldText(from.name), 49);
  FormatC(base, sizeof base, "%.*s #%02d-resized", int(cut.size()), cut.data(), newIndex);
  const ModelTables& model = Model();
  std::string name = base;
  if (FindNamed(model.positions, model.positionCount, name) < 0) return name;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    name = std::string(base) + "-" + letter;
    if (FindNamed(model.positions, model.positionCount, name) < 0) return name;
  }
  return {};
}

// One axis of a resized copy: the centre of [low, high] kept, unless the
// new size would cross 0 or 100, then pushed back inside.
void ResizeAxis(float low, float high, int percent, float* newLow, float* newHigh) {
  float size = std::min(std::fabs(high - low) * float(percent) / 100.0f, 100.0f);
  float centre = low + (high - low) / 2.0f;
  if (centre + size / 2.0f > 100.0f) centre = 100.0f - size / 2.0f;
  if (centre - size / 2.0f < 0.0f) centre = size / 2.0f;
  *newLow = centre - size / 2.0f;
  *newHigh = *newLow + size;
}

}  // namespace

int SetupBuiltinPositions() {
  ModelTables& model = Model();
  for (int i = 0; i < kBuiltinPositionCount; ++i) {
    const BuiltinPosition& b = kBuiltins[i];
    model.positions[i] = MakePosition(b.name, b.left, b.top, b.right, b.bottom, b.renderOrder,
                                      b.volume);
  }
  model.positionCount = kBuiltinPositionCount;
  ModelTables& saved = SavedModel();
  std::memcpy(saved.positions, model.positions, sizeof(PositionRecord) * kBuiltinPositionCount);
  saved.positionCount = kBuiltinPositionCount;
  MarkModelChanged();
  return 0;
}

const PositionRecord* GetPositionRecord(int index) { return MutablePosition(index); }

int PositionOrDisabled(int stored) {
  return stored >= 0 && stored < Model().positionCount ? stored : kPositionDisabled;
}

}  // namespace vl

using namespace vl;

extern "C" VL_API int GetPositionCount(void) { return Model().positionCount; }

extern "C" VL_API int GetPositionIndex(const char* name) {
  if (Model().positionCount == 0) return -1;
  if (!name || !*name) return -2;
  int index = FindPosition(name);
  return index >= 0 ? index : -3;
}

extern "C" VL_API const char* GetPositionName(int index) {
  const PositionRecord* record = GetPositionRecord(index);
  return record ? record->name : nullptr;
}

extern "C" VL_API int IsPositionProtected(int index) {
  if (!GetPositionRecord(index)) return -1;
  return IsProtected(index) ? -2 : 0;
}

extern "C" VL_API int AddPosition(const char* name) {
  if (int fault = CheckNewName(name, -1)) return fault;
  if (FindPosition(name) >= 0) return -3;
  if (Model().positionCount >= kMaxPositions) return -97;
  AppendPosition(MakePosition(name, 25, 25, 75, 75, 4, 100));
  return 0;
}

extern "C" VL_API int CopyPosition(const char* existingName, const char* newName) {
  if (!existingName || !*existingName) return -1;
  if (int fault = CheckNewName(newName, -1)) return fault;
  int from = FindPosition(existingName);
  if (from < 0) return -3;
  if (FindPosition(newName) >= 0) return -4;
  if (Model().positionCount >= kMaxPositions) return -97;
  PositionRecord copy = Model().positions[from];
  StoreFieldText(copy.name, newName);
  AppendPosition(copy);
  return 0;
}

extern "C" VL_API int CopyResizePosition(int index, int percent) {
  const ModelTables& model = Model();
  if (percent == 0 || percent == 100 || !GetPositionRecord(index) || IsProtected(index) ||
      model.positionCount >= kMaxPositions)
    return index;
  PositionRecord copy = model.positions[index];
  std::string name = ResizedCopyName(copy, model.positionCount);
  if (name.empty()) return index;
  StoreFieldText(copy.name, name);
  ResizeAxis(copy.left, copy.right, percent, &copy.left, &copy.right);
  ResizeAxis(copy.top, copy.bottom, percent, &copy.top, &copy.bottom);
  return AppendPosition(copy);
}

extern "C" VL_API int RemovePosition(const char* name) {
  int removed = GetPositionIndex(name);
  if (removed < 0) return removed;
  if (IsProtected(removed)) return -99;
  ModelTables& model = Model();
  int last = model.positionCount - 1;
  // Stored bytes are remapped directly: sources and every action's copy,
  // whether or not the action applies its position.
  RepointPositions([&](int stored) {
    if (stored == removed) return int(kPositionDisabled);
    if (stored == last) return removed;
    return stored;
  });
  if (removed != last) model.positions[removed] = model.positions[last];
  std::memset(&model.positions[last], 0, sizeof(PositionRecord));
  model.positionCount = last;
  MarkModelChanged();
  return 0;
}

extern "C" VL_API int RenamePosition(const char* oldName, const char* newName) {
  int index = FindPosition(oldName);
  if (!oldName || !*oldName || index < 0) return -1;
  if (IsProtected(index)) return -99;
  if (int fault = CheckNewName(newName, -2)) return fault;
  ModelTables& model = Model();
  if (NameTakenByOther(model.positions, model.positionCount, newName, index)) return -3;
  StoreFieldText(model.positions[index].name, newName);
  MarkModelChanged();
  return 0;
}

extern "C" VL_API float GetPositionRectF(int index, int side) {
  PositionRecord* record = MutablePosition(index);
  float* value = record ? RectSide(*record, side) : nullptr;
  return value ? *value : 0.0f;
}

extern "C" VL_API int GetPositionRect(int index, int side) {
  return RoundHalfEven(double(GetPositionRectF(index, side)) * 100.0);
}

extern "C" VL_API int SetPositionRect(int index, int side, float value) {
  PositionRecord* record = MutablePosition(index);
  if (!record) return -1;
  if (IsProtected(index)) return -99;
  float* field = RectSide(*record, side);
  if (!field) return -2;
  *field = value;
  MarkModelChanged();
  return 0;
}

namespace {

// The byte fields of a position share one getter and one setter.
using PositionByte = uint8_t PositionRecord::*;

int GetPositionByte(int index, PositionByte field) {
  const PositionRecord* record = GetPositionRecord(index);
  return record ? record->*field : 0;
}

int SetPositionByte(int index, PositionByte field, int value) {
  PositionRecord* record = MutablePosition(index);
  if (!record) return -1;
  if (IsProtected(index)) return -99;
  record->*field = uint8_t(value);
  MarkModelChanged();
  return 0;
}

}  // namespace

extern "C" VL_API int GetPositionRenderOrder(int index) {
  return GetPositionByte(index, &PositionRecord::renderOrder);
}

extern "C" VL_API int SetPositionRenderOrder(int index, int value) {
  return SetPositionByte(index, &PositionRecord::renderOrder, value);
}

extern "C" VL_API int GetPositionVolume(int index) {
  return GetPositionByte(index, &PositionRecord::volume);
}

extern "C" VL_API int SetPositionVolume(int index, int value) {
  return SetPositionByte(index, &PositionRecord::volume, value);
}
