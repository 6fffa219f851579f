// The two records of a media source: identity and timing (SourceInfo) and
// render parameters (SourceParams). Both layouts are stored in project
// files, and SourceParams also inside every event action.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/logger_records.h"
#include "engine/core/leader_options.h"

namespace vl {

inline constexpr int kMaxSources = 100;
inline constexpr char kLeaderboardFileMarker[] = "*LB*";

struct SourceInfo {
  char name[64];        // NUL-terminated, at most 63 bytes; also the caption
  char fileName[1024];  // full path, "*LB*" or empty
  float startTime;      // seconds into the media file
  float endTime;        // 356,400 means "to the end of the file"
  uint8_t relativePath; // set by the project file for relative names
  uint8_t padding[3];
  float offsetTime;  // where the source begins on the output timeline
};
static_assert(sizeof(SourceInfo) == 1104);
static_assert(offsetof(SourceInfo, fileName) == 64 && offsetof(SourceInfo, startTime) == 1088);
static_assert(offsetof(SourceInfo, relativePath) == 1096 && offsetof(SourceInfo, offsetTime) == 1100);

struct SourceParams {
  uint8_t outputPosition;  // index into the position table
  uint8_t showTitle;       // 0 none, 1 top, 2 bottom
  uint8_t padding2[2];
  float cropLeft, cropTop, cropRight, cropBottom;  // percent of the picture
  uint8_t volume;
  uint8_t transparency;
  uint8_t color;  // saturation
  uint8_t brightness;
  uint8_t mirroring;  // bit 0 horizontal, bit 1 vertical
  uint8_t chromaEnabled;
  uint8_t chromaRed, chromaGreen, chromaBlue;
  uint8_t chromaColorRange;
  uint8_t chromaBrightnessRange;
  uint8_t colorChans;  // red 1, green 2, blue 4; 8 keeps the luminosity
  float rotateAngle;   // degrees
  uint8_t sharpness;
  uint8_t keepRatio;
  uint8_t audioOpts;
  uint8_t contrast;
  uint8_t padding40[8];
  LoggerOpt loggerOpt;
  LeaderOptions leader;
  LoggerConf loggerConf;
};
static_assert(sizeof(SourceParams) == 2224);
static_assert(offsetof(SourceParams, cropLeft) == 4 && offsetof(SourceParams, volume) == 20);
static_assert(offsetof(SourceParams, colorChans) == 31 && offsetof(SourceParams, rotateAngle) == 32);
static_assert(offsetof(SourceParams, contrast) == 39 && offsetof(SourceParams, loggerOpt) == 48);
static_assert(offsetof(SourceParams, leader) == 284 && offsetof(SourceParams, loggerConf) == 1172);

}  // namespace vl
