// The record behind one datalogger source: the table the import read, the
// settings the source applies, and everything a prepare derives from them
// (ranges, laps, ghost, projection) for the overlay to draw. One lives on
// the heap per open source; the media handle holds only a pointer to it,
// so the handle stays trivially copyable.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_layouts.h"
#include "engine/datalogger/logger_times.h"

namespace vl {

// The channels the overlay can draw, in the order of their column bytes.
enum LoggerChannel : int {
  kTimeCol,
  kMapYCol,  // latitude or north position
  kMapXCol,  // longitude or east position
  kMapZCol,  // altitude
  kGpsAccCol,
  kXgCol,    // longitudinal G
  kYgCol,    // lateral G
  kSpeedCol,
  kLapCol,
  kRpmCol,
  kGearCol,
  kAux1Col,
  kAux2Col,
  kAux3Col,
  kAux4Col,
  kLoggerChannels
};

inline constexpr uint8_t kNoColumn = 255;
inline constexpr uint32_t kLoggerMaxColumns = 128;
inline constexpr size_t kLoggerNameBytes = 64;  // 63 characters and a zero
inline constexpr size_t kLoggerTextBytes = 64;  // header texts
inline constexpr int kLoggerWidth = 320;
inline constexpr int kLoggerHeight = 240;
inline constexpr size_t kLoggerPictureBytes = size_t(kLoggerWidth) * kLoggerHeight * 4;

struct LoggerValuesFree {
  void operator()(double* values) const { std::free(values); }
};
// Allocated zero-filled with calloc, so that pages the parse has not yet
// written cost nothing.
using LoggerValues = std::unique_ptr<double[], LoggerValuesFree>;

// What the import fills. Cleared (value-initialised) before every read.
struct LoggerTable {
  char track[kLoggerTextBytes] = {};
  char vehicle[kLoggerTextBytes] = {};
  char driver[kLoggerTextBytes] = {};
  char logDate[kLoggerTextBytes] = {};
  char logTime[kLoggerTextBytes] = {};
  float sampleRate = 0;  // samples per second; 0 when the file gives none
  float duration = 0;    // seconds
  bool loaded = false;   // the timing step ran; the media layer takes the duration
  int formatType = 0;    // 0-9, the layout pass 1a recognised
  uint32_t rowCount = 0;
  uint32_t columnCount = 0;
  char columnNames[kLoggerMaxColumns][kLoggerNameBytes] = {};
  LoggerValues values;  // rowCount x columnCount, row-major
  uint8_t channel[kLoggerChannels] = {};
  float timeScale = 1;   // time-column units per second
  float gpsAccConv = 1;
  float speedConv = 1;   // to miles per hour
  float xgRange = 2;
  float ygRange = 2;
  float lapMarkerTime = 0;
  double auxMin[4] = {};
  double auxMax[4] = {};
  char auxLabel[4][9] = {};
};

// The channel switches and map box a prepare works from: the overlay's
// element switches after layout selection and gating (the drawing decides
// them), reduced to what the data steps read.
struct LoggerDataSwitches {
  uint8_t drawMap = 0;   // bit 0 on, 1 best lap path, 3 ghost, 5 lap timer, 6 lap offset
  uint8_t drawMap2 = 0;  // bit 0 mirror east-west, 1 mirror north-south
};

struct LoggerMapBox {
  int x = 0, width = 0;
  int y = 0, height = 0;
};

// What the data steps of a prepare derive.
struct LoggerDerived {
  // Maxima over the range.
  uint32_t highestRpm = 0;
  double highestSpeed = 0;  // miles per hour
  uint32_t highestGear = 0;
  // Map ranges.
  double latMin = 0, latMax = 0, latRange = 0;
  double lonMin = 0, lonMax = 0, lonRange = 0;
  double altMin = 0, altMax = 0, altRange = 0;
  // Projection.
  double lonRatio = 1, scaleX = 0, scaleY = 0;
  int mapLeft = 0, mapOriginX = 0, mapOriginY = 0;
  bool mirrorEastWest = false, mirrorNorthSouth = false;
  // Start/finish point.
  double markerLat = 0, markerLon = 0, markerDLat = 0, markerDLon = 0;
  int markerHeading = 0;
  // Laps: numbers per row (empty when absent), start times per lap, ghost
  // rows per row.
  std::vector<uint16_t> lapNumbers;
  uint32_t lapCount = 0;
  std::vector<float> lapStartTimes;
  std::vector<uint32_t> ghost;
  uint32_t bestLapFirst = 0, bestLapLast = 0;
  float bestLapStartTime = 0, bestLapEndTime = 0;
  // Rows the map path covers.
  uint32_t pathFirst = 0, pathLast = 0;
};

// The elements a prepare decided to show, and where: the options' switches
// reduced by the data and the layout. Each record keeps its own, so two
// sources with custom layouts never draw with each other's geometry.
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

struct LoggerData {
  LoggerTable table;
  LoggerTimeIndex times;  // sample lookup by time, rebuilt with the time channel
  LoggerOpt opt{};        // display options
  LoggerConf conf{};      // input configuration; size 0 = inactive
  int32_t rangeStart = -1;
  int32_t rangeEnd = -1;
  bool dirty = true;
  LoggerDerived derived;
  LoggerElements elements;      // as the last prepare chose them
  uint8_t lapTimerHold = 30;    // tenths of a second a finished lap's time stays shown
  VlBitmapInfoHeader header{};
  std::vector<uint8_t> background;  // kLoggerPictureBytes, bottom-up BGRA
  std::vector<uint8_t> frame;
  // Guards every use of the record: the render thread and the front end's
  // previews and queries both reach it.
  std::mutex lock;
};

// Reading one value: 0 for an absent column or a row beyond the table.
double LoggerValue(const LoggerTable& table, uint8_t column, int64_t row);
inline double ChannelValue(const LoggerTable& table, LoggerChannel channel, int64_t row) {
  return LoggerValue(table, table.channel[channel], row);
}
inline bool HasChannel(const LoggerTable& table, LoggerChannel channel) {
  return table.channel[channel] != kNoColumn && table.channel[channel] < table.columnCount;
}

}  // namespace vl
