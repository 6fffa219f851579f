// Which overlay elements a source shows: its options' switches, reduced by
// the columns its data has and by what its layout lets stand together.
#pragma once

#include <cstdint>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_layouts.h"

namespace vl {

struct LoggerElements {
  LoggerLayout layout;
  bool preview = false;  // the layout editor's preview: every element, whatever the data has
  // The option bytes left; 0 means the element is off.
  uint8_t map = 0, map2 = 0, gForce = 0, speed = 0, rpm = 0, gear = 0;
  uint8_t aux12 = 0, aux3 = 0, aux4 = 0;
};

// DrawMap bits about lap information.
inline constexpr uint8_t kMapLapCounter = 0x10;
inline constexpr uint8_t kMapLapTimer = 0x20;

// The layout the options select, then each switch in turn: off without the
// columns it needs (not in preview), off when its bit 0 is clear, off when
// the layout gives its place to another element shown.
LoggerElements LoggerSelectElements(const LoggerOpt& opt, const LoggerTable& table);

// What the data steps of a prepare need from the elements, and the map box.
LoggerDataSwitches LoggerDataSwitchesOf(const LoggerElements& elements);
LoggerMapBox LoggerElementsMapBox(const LoggerElements& elements);

}  // namespace vl
