// A small race log made in code: a car on a closed circuit in GPS
// degrees, an out lap and three timed laps at 10 Hz, with the channels the
// overlay draws (speed, RPM, gear, longitudinal and lateral G, lap number)
// and four aux channels. The laps differ in pace, so the fastest lap, the
// ghost and the lap timer's held time all have something to show; the
// values follow from the motion, so the gauges move as a car's would.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/logger_records.h"

namespace racelog {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kSampleSeconds = 0.1;

// The laps in order. The out lap is the end of a lap: the log starts
// `driven` seconds before the car first crosses the line. Lap 2 is the
// fastest; lap 3, cut short where the log stops, is slow enough that the
// ghost of lap 2 draws clear of the car within a few seconds.
struct LapPlan {
  int number;
  double seconds;
  double driven;  // seconds of it in the log
};
inline constexpr LapPlan kLaps[] = {
    {0, 40.0, 8.0}, {1, 48.0, 48.0}, {2, 42.0, 42.0}, {3, 56.0, 20.0}};

// When lap `number` starts in the log, in seconds; past the last lap, the
// log's length.
constexpr double LapStart(int number) {
  double start = 0;
  for (const LapPlan& lap : kLaps) {
    if (lap.number == number) return start;
    start += lap.driven;
  }
  return start;
}
inline constexpr double kLap3Start = LapStart(3);
inline constexpr double kLogSeconds = LapStart(4);

// The columns, in file order: the overlay finds the first nine by their
// names, the aux channels through the configuration.
inline const std::vector<std::string>& Headings() {
  static const std::vector<std::string> names = {
      "Time", "Latitude", "Longitude",  "Speed (mph)", "RPM",      "Gear", "XGs",
      "YGs",  "Lap",      "Water Temp", "Oil Press",   "Throttle", "Brake"};
  return names;
}

// A point on the circuit at `fraction` of a lap from the line, in metres
// east and north of its centre: a loop twice as wide as it is tall, run
// anticlockwise from the line at its east end.
struct Metres {
  double east, north;
};
inline Metres CircuitPoint(double fraction) {
  const double a = 2 * kPi * fraction;
  return {260 * std::cos(a) + 40 * std::cos(2 * a), 120 * std::sin(a) + 20 * std::sin(2 * a)};
}

// The share of a lap covered `seconds` into a lap of `lapSeconds`: slower
// through the ends of the loop, quicker along its sides.
inline double LapFraction(double seconds, double lapSeconds) {
  const double u = seconds / lapSeconds;
  return u - 0.02 * std::sin(4 * kPi * u);
}

struct Sample {
  double time, lat, lon, mph, rpm, gear, longG, latG, lap;
  double water, oil, throttle, brake;
};

namespace detail {

constexpr double kLat0 = 52.0712, kLon0 = -1.0158;
constexpr double kMetresPerDegree = 111320.0;
constexpr double kGravity = 9.81;
constexpr double kMph = 2.2369363;

// Where the car is `t` seconds into the log, in metres.
inline Metres Where(double t) {
  for (const LapPlan& lap : kLaps) {
    if (t <= lap.driven + 1e-9 || &lap == &kLaps[std::size(kLaps) - 1]) {
      const double into = lap.number == 0 ? lap.seconds - lap.driven + t : t;
      return CircuitPoint(LapFraction(into, lap.seconds));
    }
    t -= lap.driven;
  }
  return CircuitPoint(0);
}

inline int LapAt(double t) {
  int number = 0;
  for (const LapPlan& lap : kLaps)
    if (t + 1e-9 >= LapStart(lap.number)) number = lap.number;
  return number;
}

// Speed in metres per second and heading in radians, from positions
// `span` seconds apart around t (from the log's start on).
inline void Motion(double t, double span, double* speed, double* heading) {
  const double from = std::max(0.0, t - span / 2), to = from + span;
  const Metres a = Where(from), b = Where(to);
  *speed = std::hypot(b.east - a.east, b.north - a.north) / (to - from);
  *heading = std::atan2(b.north - a.north, b.east - a.east);
}

}  // namespace detail

inline std::vector<Sample> Samples() {
  using namespace detail;
  std::vector<Sample> rows;
  const int count = int(std::lround(kLogSeconds / kSampleSeconds));
  for (int i = 0; i < count; ++i) {
    const double t = i * kSampleSeconds;
    Sample s{};
    s.time = t;
    const Metres at = Where(t);
    s.lat = kLat0 + at.north / kMetresPerDegree;
    s.lon = kLon0 + at.east / (kMetresPerDegree * std::cos(kLat0 * kPi / 180));
    // Forces over a second, as a logger's filter smooths them: the pace
    // steps a little where one lap hands over to the next.
    double v, heading, vBefore, headingBefore, vAfter, headingAfter;
    Motion(t, 0.1, &v, &heading);
    Motion(t - 0.5, 0.1, &vBefore, &headingBefore);
    Motion(t + 0.5, 0.1, &vAfter, &headingAfter);
    double turn = headingAfter - headingBefore;
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    s.mph = v * kMph;
    s.gear = std::clamp(1.0 + std::floor(s.mph / 30), 1.0, 6.0);
    s.rpm = 3500 + std::fmod(s.mph, 30.0) / 30 * 8500;
    s.longG = (vAfter - vBefore) / kGravity;
    s.latG = v * turn / kGravity;
    s.lap = LapAt(t);
    s.water = 82 + 12 * t / kLogSeconds;
    s.oil = 1.5 + s.rpm / 4000;
    s.throttle = std::clamp(55 + s.longG * 90, 0.0, 100.0);
    s.brake = std::clamp(-s.longG * 140, 0.0, 100.0);
    rows.push_back(s);
  }
  return rows;
}

// The log as a CSV file's text, numbers as a logger writes them.
inline std::string CsvText() {
  std::string text;
  for (size_t c = 0; c < Headings().size(); ++c) text += (c ? "," : "") + Headings()[c];
  text += "\n";
  char line[512];
  for (const Sample& s : Samples()) {
    std::snprintf(line, sizeof line,
                  "%.2f,%.7f,%.7f,%.2f,%.0f,%.0f,%.3f,%.3f,%.0f,%.1f,%.2f,%.1f,%.1f\n", s.time,
                  s.lat, s.lon, s.mph, s.rpm, s.gear, s.longG, s.latG, s.lap, s.water, s.oil,
                  s.throttle, s.brake);
    text += line;
  }
  return text;
}

// A configuration that names the four aux channels and labels them; every
// other channel is found by its column's name.
inline vl::LoggerConf AuxConfiguration() {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.Aux1Col, "Water Temp");
  std::strcpy(conf.Aux2Col, "Oil Press");
  std::strcpy(conf.Aux3Col, "Throttle");
  std::strcpy(conf.Aux4Col, "Brake");
  std::memcpy(conf.Aux1Label, "WATER", 5);
  std::memcpy(conf.Aux2Label, "OIL", 3);
  std::memcpy(conf.Aux3Label, "THR", 3);
  std::memcpy(conf.Aux4Label, "BRK", 3);
  return conf;
}

}  // namespace racelog
