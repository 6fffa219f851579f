// The display-position table: built-in positions, lookups for the other
// model modules, and (in positions.cpp) the position exports.
#pragma once

#include "engine/core/position_record.h"

namespace vl {

// The record at index of the current model, or null for a bad index.
const PositionRecord* GetPositionRecord(int index);

// A position index read from a source or an action: indexes outside the
// table read as "# DISABLED", so nothing is ever looked up past the table.
int PositionOrDisabled(int stored);

// Engine start: fills the table with the built-in display positions.
// 0 or a negative code.
int SetupBuiltinPositions();

}  // namespace vl
