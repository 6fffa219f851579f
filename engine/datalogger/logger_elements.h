// Which overlay elements a source shows: its options' switches, reduced by
// the columns its data has and by what its layout lets stand together.
#pragma once

#include <cstdint>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_layouts.h"

namespace vl {

// The layout the options select, then each switch in turn: off without the
// columns it needs (not in preview), off when its bit 0 is clear, off when
// the layout gives its place to another element shown.
LoggerElements LoggerSelectElements(const LoggerOpt& opt, const LoggerTable& table);

// What the data steps of a prepare need from the elements, and the map box.
LoggerDataSwitches LoggerDataSwitchesOf(const LoggerElements& elements);
LoggerMapBox LoggerElementsMapBox(const LoggerElements& elements);

}  // namespace vl
