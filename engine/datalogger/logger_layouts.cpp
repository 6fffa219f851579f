#include "engine/datalogger/logger_layouts.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/datalogger/formats_context.h"
#include "engine/datalogger/logger_data.h"

namespace vl {
namespace {

constexpr int kOff = kLoggerOffPicture;
constexpr int kPresetCount = 12;
constexpr int kFirstPresetEntry = 1;
// The "LAP" label is followed by the lap number this far to its right.
constexpr int kLapNumberOffset = 105;

// Layout options bits of the custom layout.
constexpr uint8_t kDialStyleBit = 0x01;
constexpr uint8_t kSharedLapPlaceBit = 0x02;
constexpr uint8_t kLargeGearBit = 0x04;
constexpr uint8_t kNoLapLabelBit = 0x08;

// Each row: name, dial style; map x, width; map y, height with lap
// information; without; origins of the lap time, "LAP" label and lap
// number; RPM, gear, speed, G-force, aux 1/2, aux 3, aux 4; then the
// switches: shared lap place, no lap label, large gear, gear hides RPM,
// aux 1/2 hides G-force, aux 3 hides lap information, aux 3 hides speed,
// RPM and gear, aux 3 hides RPM, aux 4 hides lap information, aux 4 hides
// speed, RPM and gear, aux 4 hides speed, aux 4 available.
constexpr LoggerLayout kPresets[kPresetCount] = {
    {"Basic - Standard", false, 125, 188, 45, 187, 8, 224,
     {128, 6}, {148, 6}, {253, 6},
     {6, 125}, {68, 120}, {15, 175}, {6, 4}, {8, 6}, {8, 120}, {kOff, kOff},
     {true, false, true, true, true, false, true, false, false, false, false, false}},
    {"Basic - Flipped", false, 5, 190, 8, 187, 8, 227,
     {8, 202}, {28, 202}, {133, 202},
     {201, 179}, {264, 184}, {210, 122}, {206, 4}, {208, 6}, {208, 124}, {kOff, kOff},
     {true, false, true, true, true, false, true, false, false, false, false, false}},
    {"Basic - Tall Map", false, 5, 133, 5, 222, 5, 222,
     {144, 206}, {158, 206}, {263, 206},
     {191, 106}, {252, 106}, {200, 154}, {192, 0}, {194, 2}, {194, 122}, {kOff, kOff},
     {true, false, true, true, true, true, true, false, false, false, false, false}},
    {"Basic - Wide Map", false, 5, 310, 110, 117, 110, 117,
     {128, 6}, {148, 6}, {253, 6},
     {105, 45}, {146, 45}, {221, 45}, {3, 0}, {3, 2}, {110, 2}, {217, 2},
     {true, false, true, true, true, true, true, false, true, true, false, true}},
    {"Basic - Map Only", false, 5, 308, 5, 222, 5, 222,
     {kOff, kOff}, {kOff, kOff}, {kOff, kOff},
     {kOff, kOff}, {kOff, kOff}, {kOff, kOff}, {kOff, kOff}, {kOff, kOff}, {kOff, kOff},
     {kOff, kOff},
     {true, false, false, true, true, false, true, false, false, false, true, true}},
    {"Basic - No Map", false, kOff, 0, kOff, 0, kOff, 0,
     {138, 70}, {138, 20}, {243, 20},
     {6, 125}, {145, 125}, {15, 175}, {3, 4}, {202, 122}, {110, 4}, {217, 4},
     {false, false, true, false, false, true, false, false, true, false, false, true}},
    {"Gauges - Standard", true, 5, 310, 150, 82, 110, 122,
     {25, 110}, {35, 110}, {140, 110},
     {110, 2}, {205, 3}, {217, 2}, {3, 0}, {3, 2}, {110, 2}, {217, 2},
     {true, false, false, false, true, false, false, true, false, false, true, true}},
    {"Gauges - Top Left G-Force", true, 110, 200, 150, 82, 110, 122,
     {115, 110}, {135, 110}, {240, 110},
     {110, 2}, {205, 3}, {217, 2}, {3, 110}, {3, 2}, {110, 2}, {217, 2},
     {true, false, false, false, false, false, false, true, false, false, true, true}},
    {"Gauges - Flipped", true, 5, 310, 150, 82, 110, 122,
     {115, 110}, {135, 110}, {240, 110},
     {110, 2}, {98, 3}, {3, 2}, {214, 0}, {217, 2}, {110, 2}, {3, 2},
     {true, false, false, false, true, false, false, true, false, false, true, true}},
    {"Gauges - Top Right G-Force", true, 5, 200, 150, 82, 110, 122,
     {5, 110}, {25, 110}, {130, 110},
     {110, 2}, {98, 3}, {3, 2}, {214, 110}, {217, 2}, {110, 2}, {3, 2},
     {true, false, false, false, false, false, false, true, false, false, true, true}},
    // Two blanks before the parenthesis in both "Tall" names.
    {"Gauges - Tall  (No G-Force or Aux 1/2)", true, 115, 195, 48, 184, 8, 224,
     {115, 5}, {135, 5}, {240, 5},
     {5, 10}, {85, 105}, {5, 125}, {kOff, kOff}, {kOff, kOff}, {5, 125}, {5, 10},
     {true, false, false, false, false, false, false, true, false, false, true, true}},
    {"Gauges - Tall  (No RPM or Aux 4)", true, 115, 195, 48, 184, 8, 224,
     {115, 5}, {135, 5}, {240, 5},
     {kOff, kOff}, {85, 105}, {5, 125}, {2, 8}, {5, 10}, {5, 125}, {kOff, kOff},
     {true, false, false, false, true, false, false, true, false, false, false, false}},
};

constexpr const char* kCustomName = "Custom";

// The table as the engine starts with it.
std::array<LoggerLayout, kLoggerLayoutEntries> InitialTable() {
  std::array<LoggerLayout, kLoggerLayoutEntries> table{};
  LoggerOpt defaults;
  LoggerOptDefaults(defaults);
  table[kLoggerCustomEntry] = LoggerCustomLayoutFrom(defaults);
  for (int i = 0; i < kPresetCount; ++i) table[size_t(kFirstPresetEntry + i)] = kPresets[i];
  return table;
}

void FillIfEmpty(LoggerLayoutsState& state) {
  if (state.filled) return;
  state.table = InitialTable();
  state.filled = true;
}

// A copy of one entry. Without an engine (nothing loaded yet, or a tool
// linking the formats alone) the answer comes from the constant data.
LoggerLayout ReadEntry(int entry) {
  if (!CurrentContextBase()) return InitialTable()[size_t(entry)];
  LoggerLayoutsState& state = FormatsCtx().loggerLayouts;
  std::lock_guard lock(state.lock);
  FillIfEmpty(state);
  return state.table[size_t(entry)];
}

void WriteCustomEntry(const LoggerLayout& custom) {
  if (!CurrentContextBase()) return;
  LoggerLayoutsState& state = FormatsCtx().loggerLayouts;
  std::lock_guard lock(state.lock);
  FillIfEmpty(state);
  state.table[kLoggerCustomEntry] = custom;
}

// The entry a prepare draws with for an options Layout value.
int DrawingEntryOf(uint8_t layout) {
  if (layout == kLoggerCustomLayout || layout == kLoggerCustomPreview) return kLoggerCustomEntry;
  if (layout <= kLoggerLastLayout) return layout + kFirstPresetEntry;
  return kFirstPresetEntry;
}

}  // namespace

void FillLoggerLayoutTable() {
  LoggerLayoutsState& state = FormatsCtx().loggerLayouts;
  std::lock_guard lock(state.lock);
  FillIfEmpty(state);
}

LoggerLayout LoggerCustomLayoutFrom(const LoggerOpt& opt) {
  // Any 32-bit value can come from a script or a file; clamped here, no sum
  // of coordinates and sizes can overflow, and 9999 still lies outside.
  auto at = [](int32_t v) { return std::clamp(v, -kLoggerCoordinateLimit, kLoggerCoordinateLimit); };
  LoggerLayout custom;
  custom.name = kCustomName;
  const uint8_t options = opt.LayoutOptions;
  custom.dialStyle = (options & kDialStyleBit) != 0;
  custom.switches.sharedLapPlace = (options & kSharedLapPlaceBit) != 0;
  custom.switches.largeGear = (options & kLargeGearBit) != 0;
  custom.switches.noLapLabel = (options & kNoLapLabelBit) != 0;
  custom.switches.aux4Available = true;  // and nothing hides anything
  custom.mapX = at(opt.LayoutMapX);
  custom.mapWidth = at(opt.LayoutMapSizeX);
  custom.mapYLap = custom.mapY = at(opt.LayoutMapY);
  custom.mapHeightLap = custom.mapHeight = at(opt.LayoutMapSizeY);
  custom.lapTime = {at(opt.LayoutLapTimeX), at(opt.LayoutLapTimeY)};
  custom.lapLabel = {at(opt.LayoutLapCountX), at(opt.LayoutLapCountY)};
  custom.lapNumber = {custom.lapLabel.x + kLapNumberOffset, custom.lapLabel.y};
  custom.rpm = {at(opt.LayoutRpmX), at(opt.LayoutRpmY)};
  custom.gear = {at(opt.LayoutGearX), at(opt.LayoutGearY)};
  custom.speed = {at(opt.LayoutSpeedX), at(opt.LayoutSpeedY)};
  custom.gForce = {at(opt.LayoutGForceX), at(opt.LayoutGForceY)};
  custom.aux12 = {at(opt.LayoutAux12X), at(opt.LayoutAux12Y)};
  custom.aux3 = {at(opt.LayoutAux3X), at(opt.LayoutAux3Y)};
  custom.aux4 = {at(opt.LayoutAux4X), at(opt.LayoutAux4Y)};
  return custom;
}

LoggerLayout SelectLoggerLayout(const LoggerOpt& opt, bool* preview) {
  if (preview) *preview = opt.Layout == kLoggerCustomPreview;
  const int entry = DrawingEntryOf(opt.Layout);
  if (entry != kLoggerCustomEntry) return ReadEntry(entry);
  LoggerLayout custom = LoggerCustomLayoutFrom(opt);
  WriteCustomEntry(custom);
  return custom;
}

LoggerMapBox LoggerLayoutMapBox(const LoggerLayout& layout, uint8_t drawMap) {
  constexpr uint8_t kLapCounterOrTimer = 0x30;
  LoggerMapBox box;
  box.x = layout.mapX;
  box.width = layout.mapWidth;
  const bool lapInformation = (drawMap & kLapCounterOrTimer) != 0;
  box.y = lapInformation ? layout.mapYLap : layout.mapY;
  box.height = lapInformation ? layout.mapHeightLap : layout.mapHeight;
  return box;
}

int LoggerLayoutEntryOf(int layout) {
  if (layout == kLoggerCustomLayout || layout == kLoggerCustomPreview) return kLoggerCustomEntry;
  if (layout >= 0 && layout <= kLoggerLastLayout) return layout + kFirstPresetEntry;
  return -1;
}

int LoggerLayoutParam(int layout, int parameter) {
  const int entry = LoggerLayoutEntryOf(layout);
  if (entry < 0) return 0;
  const LoggerLayout l = ReadEntry(entry);
  const LoggerLayoutSwitches& s = l.switches;
  switch (parameter) {
    case 1: return s.sharedLapPlace;
    case 2: return s.gearHidesRpm;
    case 3: return s.aux12HidesGForce;
    case 4: return s.aux3HidesLapInfo;
    case 5: return s.aux4HidesLapInfo;
    case 6: return s.aux3HidesSpeedRpmGear;
    case 7: return s.aux4HidesSpeedRpmGear;
    case 8: return s.aux4Available;
    case 9: return s.aux3HidesRpm;
    case 10: return s.aux4HidesSpeed;
    case 11: return l.dialStyle;
    default: return 0;
  }
}

const char* LoggerLayoutName(int layout) {
  const int entry = LoggerLayoutEntryOf(layout);
  // Names never change, so the table's text is the constant's.
  return entry < 0 ? nullptr : ReadEntry(entry).name;
}

int LoggerCopyPresetToCustom(int layout, LoggerOpt* record) {
  if (layout < 0 || !record) return -1;
  if (layout == kLoggerCustomLayout || layout == kLoggerCustomPreview) return -2;
  if (layout > kLoggerLastLayout) return -3;
  const LoggerLayout preset = ReadEntry(layout + kFirstPresetEntry);
  LoggerOpt& r = *record;
  r.LayoutMapX = preset.mapX;
  r.LayoutMapY = preset.mapYLap;
  r.LayoutMapSizeX = preset.mapWidth;
  r.LayoutMapSizeY = preset.mapHeightLap;
  r.LayoutLapTimeX = preset.lapTime.x;
  r.LayoutLapTimeY = preset.lapTime.y;
  r.LayoutLapCountX = preset.lapLabel.x;
  r.LayoutLapCountY = preset.lapLabel.y;
  r.LayoutRpmX = preset.rpm.x;
  r.LayoutRpmY = preset.rpm.y;
  r.LayoutGearX = preset.gear.x;
  r.LayoutGearY = preset.gear.y;
  r.LayoutSpeedX = preset.speed.x;
  r.LayoutSpeedY = preset.speed.y;
  r.LayoutGForceX = preset.gForce.x;
  r.LayoutGForceY = preset.gForce.y;
  r.LayoutAux12X = preset.aux12.x;
  r.LayoutAux12Y = preset.aux12.y;
  r.LayoutAux3X = preset.aux3.x;
  r.LayoutAux3Y = preset.aux3.y;
  r.LayoutAux4X = preset.aux4.x;
  r.LayoutAux4Y = preset.aux4.y;
  r.LayoutOptions = uint8_t((preset.dialStyle ? kDialStyleBit : 0) |
                            (preset.switches.sharedLapPlace ? kSharedLapPlaceBit : 0) |
                            (preset.switches.largeGear ? kLargeGearBit : 0));
  return 0;
}

}  // namespace vl
