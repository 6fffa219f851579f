// A synthetic track-day log: an out-lap from standstill, then flying laps of
// a small closed circuit at a believable pace, sampled like a GPS data
// logger. The demo shows it as an
// overlay, and the tests use it as a log whose channels agree with each
// other: the speed with the distance between fixes, the G-forces with the
// speed and the curvature, the gear and RPM with the speed, the lap number
// with the start/finish line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace laplog {

struct LapLogPlan {
  int laps = 3;
  int sampleHz = 20;
  // Where the start/finish line is, in degrees.
  double latitude = 47.2513;
  double longitude = 8.5242;
};

struct LapLogSample {
  double time = 0;  // seconds from the first sample
  double latitude = 0, longitude = 0;
  double altitude = 0;  // metres
  double speedMph = 0;
  double rpm = 0;
  int gear = 1;
  double longG = 0;  // + accelerating
  double latG = 0;   // + turning left
  int lap = 0;       // 0 on the out-lap, rising at the start/finish line
};

struct LapLog {
  std::vector<LapLogSample> samples;
  std::vector<double> lapStarts;  // when laps 1, 2, ... began, in seconds
  double lapLengthMetres = 0;
};

// The circuit's shape: a rounded rectangle with a chicane on the far
// straight, driven anticlockwise; the line is in the middle of the near
// straight.
struct TrackShape {
  double width = 320, height = 160, cornerRadius = 35;
  double chicaneDepth = 8, chicaneLength = 90;
};

LapLog MakeLapLog(const LapLogPlan& plan, const TrackShape& shape = {});

// The log as the logger's CSV export: a heading row, then one row per
// sample.
std::string LapLogCsv(const LapLog& log);

// Metres per degree of latitude; a degree of longitude is this times the
// cosine of the latitude.
inline constexpr double kMetresPerDegree = 111320.0;
inline constexpr double kStandardGravity = 9.80665;
inline constexpr double kMetresPerSecondPerMph = 0.44704;

}  // namespace laplog
