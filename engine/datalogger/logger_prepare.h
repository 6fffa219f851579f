// The data steps of an overlay prepare: maxima, map ranges, projection,
// lap numbers, best lap, lap start times and ghost, and the path range.
// The overlay paints its background around them.
#pragma once

#include <cstdint>

#include "engine/datalogger/logger_data.h"

namespace vl {

// Recomputes data.derived over rows first to last (the prepared range) with
// the given switches and map box. Automatic aux limits found are stored
// back into data.table.
void LoggerPrepareData(LoggerData& data, const LoggerDataSwitches& switches,
                       const LoggerMapBox& box, uint32_t first, uint32_t last);

// Whether a row's position counts: not when its GPS accuracy is worse than
// the options allow.
bool LoggerPassesGpsFilter(const LoggerData& data, uint32_t row);

// A row's position on the overlay (bottom-up pixels) by the last prepare's
// projection.
void LoggerMapPosition(const LoggerData& data, uint32_t row, int* x, int* y);

// Whole degrees 0-359 of a step east and north: the whole degree whose
// tangent is nearest east / north, turned to the step's half of the
// circle. A step due east gives 90, due west 270, none 180.
int LoggerHeading(double east, double north);

}  // namespace vl
