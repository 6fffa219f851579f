// The datalogger overlay: a prepare paints everything that stays (the
// background, the track, the gauges' faces) once for the range the project
// uses; a draw copies that and adds what moves at one sample (the position
// and ghost, lap texts, needles and readouts).
#pragma once

#include <cstdint>
#include <string>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_source.h"

namespace vl {

// Chooses the elements, runs the data steps and paints the background, over
// the record's range. The caller holds the record's lock.
void LoggerRenderPrepare(LoggerData& data);
// The frame at `sample`: the background and the moving elements. The
// caller holds the record's lock.
void LoggerRenderDraw(LoggerData& data, uint32_t sample);

// A lap time as the lap timer shows it: "m:ss.s", or "mm:ss" from ten
// minutes on.
std::string LoggerLapTimeText(double seconds);

// The overlay at `seconds` into the slot's frame, prepared first when the
// settings or range changed: 0, or kMediaNothingThere without a record.
int LoggerDrawFrame(LoggerSlot* slot, float seconds);

}  // namespace vl
