// One source as the script's property lines set it, for the render loop.
// What the render side makes from it (the copy job, the title bitmap) it
// keeps in a record of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/time_strings.h"
#include "engine/core/logger_records.h"
#include "engine/core/leader_options.h"

namespace vl {

inline constexpr int kMaxScriptSources = 100;

// A rectangle in the stored form: left, upper, right, lower in percent,
// the vertical values counted from the bottom edge like the bottom-up
// frame bitmaps ("0, 0, 100, 100" as written is stored 0, 100, 100, 0).
struct ScriptRect {
  float left = 0, upper = 100, right = 100, lower = 0;
};

struct ScriptSource {
  std::string key;       // as first written, for example "Source[Cam 1]"
  std::string fileName;  // empty: no file, not drawn
  uint8_t renderOrder = 1;
  float startTime = 0;
  float endTime = kMaxTimeSeconds;
  float offsetTime = 0;
  uint8_t volume = 100;
  uint8_t audioOpts = 0;
  ScriptRect crop;
  ScriptRect output;
  uint8_t keepRatio = 0;
  uint8_t showTitle = 0;
  bool hasTitle = false;  // a Title line was given
  std::string titleText;  // its text, unescaped
  uint8_t transparency = 0;
  uint8_t sharpness = 100;
  uint8_t color = 100;
  uint8_t colorChans = 7;
  uint8_t brightness = 100;
  uint8_t contrast = 100;
  uint8_t mirroring = 0;
  uint8_t chromaEnabled = 0;
  uint8_t chromaRGB[3] = {0, 255, 0};
  uint8_t chromaColorRange = 16;
  uint8_t chromaBrightnessRange = 32;
  float rotateAngle = 0;
  LoggerOpt loggerOpt;
  LoggerConf loggerConf;
  LeaderOptions leader;
  // Set when an effect changed what the copy job is made from; the render
  // loop remakes the job and clears it.
  bool effectChanged = false;
};

// The defaults of a source first mentioned under key.
void ResetScriptSource(ScriptSource& source, std::string_view key);

}  // namespace vl
