#include "engine/datalogger/logger_prepare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "engine/core/runlog.h"
#include "engine/core/tangents.h"
#include "engine/datalogger/logger_numbers.h"
#include "engine/datalogger/logger_times.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

constexpr double kDegree = 0.0174532925;
constexpr double kAutomaticLimit = -9999998.0;  // configured limits at or below: automatic
constexpr float kNoMarker = 0.001f;             // lap marker times at or below: none
constexpr double kCrossingGapSeconds = 12.0;
constexpr int kHeadingTolerance = 60;

// DrawMap and DrawMap2 bits the data steps read.
constexpr uint8_t kMapOn = 0x01, kMapBestLapPath = 0x02, kMapGhost = 0x08, kMapLapTimer = 0x20,
                  kMapLapOffset = 0x40;
constexpr uint8_t kMirrorEastWest = 0x01, kMirrorNorthSouth = 0x02;

template <typename T>
bool TryAssign(std::vector<T>& array, size_t count, const char* what) {
  try {
    array.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
    array.clear();
    LogMessage(VL_LOG_FILE, "Unable to allocate %zu bytes of memory for %s!", count * sizeof(T),
               what);
    return false;
  }
}

// Step 1: the maxima of the range, and the automatic aux limits, which are
// kept in the table from then on.
void FindMaxima(LoggerData& data, uint32_t first, uint32_t last) {
  LoggerTable& t = data.table;
  LoggerDerived& d = data.derived;
  d.highestRpm = 0;
  d.highestSpeed = 0;
  d.highestGear = 0;
  bool autoMin[4] = {}, autoMax[4] = {};
  for (int aux = 0; aux < 4; ++aux) {
    if (t.auxMin[aux] <= kAutomaticLimit) {
      t.auxMin[aux] = 9999999.0;
      autoMin[aux] = true;
    }
    if (t.auxMax[aux] <= kAutomaticLimit) {
      t.auxMax[aux] = -9999999.0;
      autoMax[aux] = true;
    }
  }
  for (uint32_t row = first; row <= last && row < t.rowCount; ++row) {
    d.highestRpm = std::max(d.highestRpm,
                            uint32_t(SaturatingTrunc(ChannelValue(t, kRpmCol, row), 0, UINT32_MAX)));
    d.highestSpeed = std::max(d.highestSpeed, ChannelValue(t, kSpeedCol, row) * t.speedConv);
    d.highestGear = std::max(
        d.highestGear, uint32_t(SaturatingTrunc(ChannelValue(t, kGearCol, row), 0, UINT32_MAX)));
    for (int aux = 0; aux < 4; ++aux) {
      const double v = ChannelValue(t, LoggerChannel(kAux1Col + aux), row);
      if (autoMin[aux]) t.auxMin[aux] = std::min(t.auxMin[aux], v);
      if (autoMax[aux]) t.auxMax[aux] = std::max(t.auxMax[aux], v);
    }
  }
  for (int aux = 0; aux < 4; ++aux)
    if (!HasChannel(t, LoggerChannel(kAux1Col + aux)) || t.auxMin[aux] > t.auxMax[aux])
      t.auxMin[aux] = t.auxMax[aux] = 0;
}

// Step 4: where laps begin, from a lap column or a start/finish crossing.
void FindStartFinish(LoggerData& data) {
  LoggerTable& t = data.table;
  LoggerDerived& d = data.derived;
  if (!HasChannel(t, kLapCol) && !(t.lapMarkerTime > kNoMarker)) return;
  TryAssign(d.lapNumbers, t.rowCount, "lap count data");
  if (!(t.lapMarkerTime > kNoMarker)) return;
  const uint32_t m = LoggerSampleAtTime(t, data.times, t.lapMarkerTime, 0, t.rowCount - 1);
  d.markerLat = ChannelValue(t, kMapYCol, m);
  d.markerLon = ChannelValue(t, kMapXCol, m);
  if (t.rowCount < 2) {
    t.lapMarkerTime = 0;  // one row shows no direction of travel
    return;
  }
  const uint32_t from = m == 0 ? 0 : m - 1;
  const uint32_t to = m == 0 ? 1 : m;
  d.markerDLat = ChannelValue(t, kMapYCol, from) - ChannelValue(t, kMapYCol, to);
  d.markerDLon = ChannelValue(t, kMapXCol, from) - ChannelValue(t, kMapXCol, to);
  d.markerHeading = LoggerHeading(d.markerDLon, d.markerDLat);
  d.markerDLat = std::fabs(d.markerDLat);
  d.markerDLon = std::fabs(d.markerDLon);
}

struct Extent {
  double low = 9999999.9, high = -9999999.9;
  void widen(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // Minimum, maximum and range; all 0 when nothing widened it.
  void store(double* min, double* max, double* range) const {
    if (high < low) {
      *min = *max = *range = 0;
    } else {
      *min = low;
      *max = high;
      *range = high - low;
    }
  }
};

// Step 5.
void FindMapRanges(LoggerData& data, uint32_t first, uint32_t last) {
  const LoggerTable& t = data.table;
  LoggerDerived& d = data.derived;
  Extent lat, lon, alt;
  const bool altitude = HasChannel(t, kMapZCol);
  for (uint32_t row = first; row <= last && row < t.rowCount; ++row) {
    if (!LoggerPassesGpsFilter(data, row)) continue;
    lat.widen(ChannelValue(t, kMapYCol, row));
    lon.widen(ChannelValue(t, kMapXCol, row));
    if (altitude) alt.widen(ChannelValue(t, kMapZCol, row));
  }
  lat.store(&d.latMin, &d.latMax, &d.latRange);
  lon.store(&d.lonMin, &d.lonMax, &d.lonRange);
  alt.store(&d.altMin, &d.altMax, &d.altRange);
  LogMessage(VL_LOG_TRACE, "Lat: %f to %f   Range: %f", d.latMin, d.latMax, d.latRange);
  LogMessage(VL_LOG_TRACE, "Lon: %f to %f   Range: %f", d.lonMin, d.lonMax, d.lonRange);
  LogMessage(VL_LOG_TRACE, "Alt: %f to %f   Range: %f", d.altMin, d.altMax, d.altRange);
}

// Step 6: fit the track into the map box, keeping its proportions. GPS
// degrees of a small area are squared up by the cosine of the latitude.
void Project(LoggerDerived& d, const LoggerMapBox& box, uint8_t drawMap2) {
  constexpr double kSmallestRange = 0.0001;
  d.lonRatio = 1;
  if (d.latRange < 2 && d.lonRange < 2 && d.latMax < 90 && d.lonMax < 180 && d.latMin > -90 &&
      d.lonMin > -180)
    d.lonRatio = std::cos(((d.latMin + d.latMax) * 0.5) * kDegree) * 111319.458 *
                 9.006201670470286e-6;
  LogMessage(VL_LOG_TRACE, "LonRatio: %f", d.lonRatio);
  const bool wide = d.lonRange > kSmallestRange;
  const bool tall = d.latRange > kSmallestRange;
  d.scaleX = wide ? box.width / (d.lonRange * d.lonRatio) : 0;
  d.scaleY = tall ? box.height / d.latRange : 0;
  LogMessage(VL_LOG_TRACE, "ScaleX: %f", d.scaleX);
  LogMessage(VL_LOG_TRACE, "ScaleY: %f", d.scaleY);
  // A straight (a drag strip, a north-south road) has one range only; its
  // scale serves both axes rather than the other's zero collapsing it.
  if (wide && tall)
    d.scaleX = d.scaleY = std::min(d.scaleX, d.scaleY);
  else if (wide)
    d.scaleY = d.scaleX;
  else if (tall)
    d.scaleX = d.scaleY;
  const int w = RoundHalfEven(d.scaleX * d.lonRange * d.lonRatio);
  const int h = RoundHalfEven(d.latRange * d.scaleY);
  d.mapLeft = box.x;
  d.mapOriginX = int(SaturatingTrunc(box.x + (int64_t(box.width) - w) / 2, INT32_MIN, INT32_MAX));
  d.mapOriginY = int(SaturatingTrunc(box.y + (int64_t(box.height) - h) / 2, INT32_MIN, INT32_MAX));
  d.mirrorEastWest = drawMap2 & kMirrorEastWest;
  d.mirrorNorthSouth = drawMap2 & kMirrorNorthSouth;
}

// Step 7: lap numbers of every row, the lap count and the best lap.
void NumberLaps(LoggerData& data, uint8_t drawMap, uint32_t first, uint32_t last) {
  const LoggerTable& t = data.table;
  LoggerDerived& d = data.derived;
  const bool startFinish = t.lapMarkerTime > kNoMarker;
  const double latWindow = d.latRange * 0.025 + d.markerDLat * 1.5;
  const double lonWindow = d.lonRange * 0.025 + d.markerDLon * 1.5;
  double lastCrossing = -9999.9;
  int64_t lap = 0;
  uint32_t riseRow = first;
  float riseTime = LoggerSampleTime(t, first);
  d.bestLapFirst = first;
  d.bestLapLast = last;
  d.bestLapStartTime = riseTime;
  d.bestLapEndTime = LoggerSampleTime(t, last);
  for (uint32_t i = 0; i < t.rowCount; ++i) {
    if (!startFinish) {
      lap = std::max<int64_t>(lap, std::clamp<int64_t>(RoundHalfEven64(ChannelValue(t, kLapCol, i)),
                                                       0, UINT16_MAX));
    } else if (i >= 1) {
      const double lat = ChannelValue(t, kMapYCol, i), lon = ChannelValue(t, kMapXCol, i);
      const double when = LoggerSampleTime(t, i);
      if (when >= lastCrossing + kCrossingGapSeconds && std::fabs(lat - d.markerLat) <= latWindow &&
          std::fabs(lon - d.markerLon) <= lonWindow) {
        const int heading = LoggerHeading(ChannelValue(t, kMapXCol, i - 1) - lon,
                                          ChannelValue(t, kMapYCol, i - 1) - lat);
        const int turn = std::abs(heading - d.markerHeading);
        if (turn <= kHeadingTolerance || turn >= 360 - kHeadingTolerance) {
          lap = std::min<int64_t>(lap + 1, UINT16_MAX);
          lastCrossing = when;
        }
      }
    }
    const uint16_t stored = uint16_t((drawMap & kMapLapOffset) && lap > 0 ? lap - 1 : lap);
    d.lapNumbers[i] = stored;
    if (i == 0 || stored <= d.lapNumbers[i - 1]) continue;
    const float now = LoggerSampleTime(t, i);
    // Before any rise a lap is taken to begin at the range's first row; a
    // rise before that row ends no lap (its "lap" would run backwards and,
    // as the shortest, hide every real one).
    if (stored >= 2 && i > riseRow && now - riseTime < d.bestLapEndTime - d.bestLapStartTime) {
      d.bestLapFirst = riseRow;
      d.bestLapLast = i;
      d.bestLapStartTime = riseTime;
      d.bestLapEndTime = now;
    }
    riseRow = i;
    riseTime = now;
  }
  d.lapCount = t.rowCount ? uint32_t(d.lapNumbers[t.rowCount - 1]) + 1 : 0;
}

// Step 8: when each lap began, and where the best lap was at the same time
// into it (the ghost).
void TimeLaps(LoggerData& data, uint8_t drawMap) {
  const LoggerTable& t = data.table;
  LoggerDerived& d = data.derived;
  const bool times = (drawMap & kMapLapTimer) &&
                     TryAssign(d.lapStartTimes, d.lapCount, "lap time data");
  const bool ghost = (drawMap & kMapGhost) && TryAssign(d.ghost, t.rowCount, "ghost data");
  if (!times && !ghost) return;
  uint32_t lap = 0;
  float lapStart = 0;
  uint32_t searchFrom = d.bestLapFirst;
  for (uint32_t row = 0; row < t.rowCount; ++row) {
    if (d.lapNumbers[row] > lap || row == 0) {
      lap = d.lapNumbers[row];
      lapStart = LoggerSampleTime(t, row);
      if (times && lap < d.lapCount) d.lapStartTimes[lap] = lapStart;
      searchFrom = d.bestLapFirst;
    }
    if (!ghost || lap == 0) continue;
    const float elapsed = LoggerSampleTime(t, row) - lapStart;
    const uint32_t at = LoggerSampleAtTime(t, data.times, d.bestLapStartTime + elapsed,
                                           searchFrom, d.bestLapLast);
    if (searchFrom >= d.bestLapLast) {
      d.ghost[row] = 0;
    } else {
      d.ghost[row] = at;
      searchFrom = at;
    }
  }
}

}  // namespace

bool LoggerPassesGpsFilter(const LoggerData& data, uint32_t row) {
  const LoggerTable& t = data.table;
  const double limit = double(data.opt.MaxGpsError) * 10.0;
  if (!HasChannel(t, kGpsAccCol) || !(limit > 0.1)) return true;
  return !(ChannelValue(t, kGpsAccCol, row) * t.gpsAccConv > limit);
}

void LoggerMapPosition(const LoggerData& data, uint32_t row, int* x, int* y) {
  const LoggerTable& t = data.table;
  const LoggerDerived& d = data.derived;
  const double lat = ChannelValue(t, kMapYCol, row), lon = ChannelValue(t, kMapXCol, row);
  const double u = d.mirrorEastWest ? d.lonMax - lon : lon - d.lonMin;
  const double v = d.mirrorNorthSouth ? d.latMax - lat : lat - d.latMin;
  *x = std::clamp(RoundHalfEven(u * d.scaleX * d.lonRatio), 0, kLoggerWidth - 1) + d.mapOriginX;
  *y = std::clamp(RoundHalfEven(v * d.scaleY), 0, kLoggerHeight - 1) + d.mapOriginY;
}

int LoggerHeading(double east, double north) {
  if (north == 0) {
    if (east > 0) return 90;
    if (east < 0) return 270;
    return 180;
  }
  const double q = east / north;
  const std::array<double, 180>& tangents = DegreeTangents();
  // tan rises over 0-90 degrees and again over 91-179: the nearest entry
  // is beside q in one half, or the other half's entry nearest zero.
  auto nearestIn = [&](int low, int high, int* best, double* distance) {
    auto at = std::lower_bound(tangents.begin() + low, tangents.begin() + high + 1, q);
    const int k = int(at - tangents.begin());
    for (int c : {k - 1, k}) {
      if (c < low || c > high) continue;
      const double gap = std::fabs(tangents[size_t(c)] - q);
      if (gap < *distance || (gap == *distance && c < *best)) {
        *distance = gap;
        *best = c;
      }
    }
  };
  int k = 0;
  double distance = INFINITY;
  nearestIn(0, 90, &k, &distance);
  nearestIn(91, 179, &k, &distance);
  if (std::isnan(q)) k = 0;
  if (k == 0) return north > 0 ? 0 : 180;
  return east < 0 ? k + 180 : k;
}

void LoggerPrepareData(LoggerData& data, const LoggerDataSwitches& switches,
                       const LoggerMapBox& box, uint32_t first, uint32_t last) {
  LoggerDerived& d = data.derived;
  const LoggerTable& t = data.table;
  if (t.rowCount == 0) return;
  last = std::min(last, t.rowCount - 1);
  first = std::min(first, last);
  FindMaxima(data, first, last);
  d.pathFirst = first;
  d.pathLast = last;
  if (!(switches.drawMap & kMapOn)) return;
  d.lapNumbers.clear();
  d.lapStartTimes.clear();
  d.ghost.clear();
  d.lapCount = 0;
  FindStartFinish(data);
  FindMapRanges(data, first, last);
  Project(d, box, switches.drawMap2);
  if (!d.lapNumbers.empty()) {
    NumberLaps(data, switches.drawMap, first, last);
    TimeLaps(data, switches.drawMap);
  }
  if ((switches.drawMap & kMapBestLapPath) && !d.lapNumbers.empty()) {
    d.pathFirst = d.bestLapFirst;
    d.pathLast = d.bestLapLast;
  }
}

}  // namespace vl
