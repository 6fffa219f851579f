// The two combined gauges of aux channels 1 and 2: bars, two small dials,
// or two half dials in one ring. Each draws its static part (faces,
// outlines, ticks, labels) once per prepare and its moving part (bars,
// needles, values) every frame.
#pragma once

#include <cstdint>

#include "engine/render/overlay/logger_shapes.h"

namespace vl {

// DrawAux12 bits the gauges read.
enum LoggerAuxSwitch : int {
  kAuxSideways = 0x02,    // horizontal bars, dials side by side or stacked
  kAuxShowValue1 = 0x04,
  kAuxShowValue2 = 0x08,
  kAuxTwoDecimals1 = 0x10,
  kAuxTwoDecimals2 = 0x20,
  kAuxHalfDials = 0x40,
  kAuxTwinDials = 0x80,
};

struct LoggerAuxPair {
  int switches = 0;  // DrawAux12
  double value[2] = {};
  double minimum[2] = {};
  double maximum[2] = {};
  // Static part: face and outline/label colours; moving part: bar or needle
  // and value colours.
  int32_t main[2] = {};
  int32_t second[2] = {};
  const char* label[2] = {};
};

void LoggerAuxBars(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                   bool staticPart);
void LoggerAuxTwinDials(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                        bool staticPart);
void LoggerAuxHalfDials(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                        bool staticPart);

}  // namespace vl
