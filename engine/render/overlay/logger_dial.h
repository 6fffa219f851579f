// The round dial of the datalogger gauges: a face, a ring, a label, ticks
// and end marks (the static part, painted once per prepare) and a needle
// with its value (the moving part, painted every frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/overlay/logger_shapes.h"

namespace vl {

// Dial switch bits.
enum LoggerDialSwitch : int {
  kDialOn = 0x01,
  kDialShowValue = 0x02,
  kDialTwoDecimals = 0x04,
  kDialFixedTicks = 0x08,
  kDialSweep135 = 0x10,
  kDialSweep270 = 0x20,  // with kDialSweep135: 180 degrees; both start the scale straight down
  kDialAutomaticTicks = 0x40,
  kDialTurned = 0x80,    // rotation mode 1
  kDialStatic = 0x100,   // the static part (else the moving part)
  kDialSmall = 0x200,
};

// A gauge's value as text: two decimals, or the rounded whole number.
std::string GaugeValueText(double value, bool twoDecimals);

// Text in the built-in fonts (0 16 pixels high, 1 12, 2 22) with its bottom
// row at `bottom`; condensed when it would be at least widthLimit wide.
void OverlayText(const OverlayPicture& picture, int x, int bottom, const std::string& text,
                 int font, int32_t colour, int alignment, int widthLimit);

// The values an automatic-tick dial marks: multiples of a round step
// chosen from the span, strictly inside the scale by more than half a
// step. At most about 16, whatever the limits.
std::vector<double> LoggerDialTickValues(double minimum, double maximum);

// The shadow a needle casts: red and blue 20 lower, green 24, none below 0.
int32_t LoggerNeedleShadow(int32_t colour);

// One part of a dial whose box (2R x 2R) starts at (x, y). mainColour is
// the face (static part) or the needle (moving part); secondColour the
// ring, label, hub and ticks, or the value text. label may be null.
void LoggerDial(const OverlayPicture& picture, int switches, double value, double minimum,
                double maximum, int x, int y, int32_t mainColour, int32_t secondColour,
                const char* label);

}  // namespace vl
