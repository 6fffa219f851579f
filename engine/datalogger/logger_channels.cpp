// Which column feeds which channel: the name tables of the loggers we know,
// tried strictly in order, then the user's configuration, then the timing.
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/fixed_text.h"
#include "engine/core/runlog.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_numbers.h"
#include "engine/datalogger/logger_text.h"

namespace vl {
namespace {

constexpr float kMph = 1.0f;
constexpr float kMetresPerSecond = 2.2369363f;
constexpr float kKnots = 1.1507795f;
constexpr float kKph = 0.6213712f;

// E: the whole name; P: the name begins with it. factor: what a hit sets
// (SpeedConv, or TimeScale for the time channel); 0 sets nothing.
struct NameRule {
  bool exact;
  std::string_view name;
  float factor = 0;
};
constexpr NameRule E(std::string_view name, float factor = 0) { return {true, name, factor}; }
constexpr NameRule P(std::string_view name, float factor = 0) { return {false, name, factor}; }

constexpr NameRule kTimeNames[] = {
    E("Elapsed Time"), E("time [s]"), E("Time s"), E("Time sec"), E("Time (sec)"), E("Time"),
    E("Timestamp (s)"),
    E("GPS Time", 1000),  // milliseconds
    P("Time (s"), P("Time s"), P("Time"), P("GPS Seconds past midnight"), P("GPS Sec"),
    P("Session Time"), P("Seconds"), P("Sec"), P("Clock"), P("ET"), P("E.T"), P("Elapsed"),
    P("Date"),
};
constexpr NameRule kLatitudeNames[] = {
    E("Lat (feet)"), E("Position Y [m]"), P("Position Y"), E("GPS Latitude d"), E("Latitude"),
    E("ypos"), E("y_gps"), E("Latitude (deg)"), E("Lat"), E("Lat Degrees"),
    P("LATITUDE[degrees]"), P("Latitude"), P("Lat "), P("GPS Latitude"),
};
constexpr NameRule kLongitudeNames[] = {
    E("Lon (feet)"), E("Position X [m]"), P("Position X"), E("GPS Longitude d"), E("Longitude"),
    E("xpos"), E("x_gps"), E("Longitude (deg)"), E("Lon"), E("Lon Degrees"),
    P("LONGITUDE[degrees]"), P("Longitude"), P("Lon "), P("GPS Longitude"),
};
constexpr NameRule kAltitudeNames[] = {
    E("Altitude (feet)"), E("GPS Altitude ft"), E("Position Z [m]"), E("Altitude"),
    E("ALTITUDE_FEET"), E("ALTITUDE_METERS"), E("Altitude (m)"), P("Position Z"), P("Altitude"),
    P("Height"), P("GPS Altitude"), P("Elevation"),
};
constexpr NameRule kAccuracyNames[] = {
    E("Accuracy"), E("Accuracy (m)"), P("Accuracy"), P("HOP"),
};
constexpr NameRule kLongitudinalNames[] = {
    E("XGs"), E("long accel [g]"), E("Accel Longitudinal [g]"), E("G Force Long G"),
    E("LongAcc g"), E("LonAcc g"), E("GPS_LonAcc g"), E("GPS LongG g"), E("Accel G"),
    E("Longitudinal Gs"), E("LONGITUDINAL_ACCELERATION"), E("Longitudinal Acceleration (G)"),
    E("GForce - X"), E("LongG"), P("G Force Long"), P("long accel"), P("Accel Longitudinal"),
    P("Longitudinal Accel"), P("LongAcc"), P("LonAcc"), P("GPS_LonAcc"), P("GPS LongG"),
    P("Accel G"), P("Longitudinal G"), P("LONGITUDINAL_ACCELERATION"), P("GForce - X"),
    P("LongG"), P("LINEALG"), E("XG0s"),
};
constexpr NameRule kLateralNames[] = {
    E("YGs"), E("lat accel [g]"), E("Accel Lateral [g]"), E("G Force Lat G"), E("LatAcc g"),
    E("GPS_LatAcc g"), E("GPS LatG g"), E("Lateral G"), E("Lateral Gs"), E("LateralAcc"),
    E("LATERAL_ACCELERATION"), E("Lateral Acceleration (G)"), E("GForce - Y"), E("LatG"),
    E("Lateral GForce"), P("G Force Lat"), P("lat accel"), P("Accel Lateral"),
    P("Lateral Accel"), P("LatAcc"), P("GPS_LatAcc"), P("GPS LatG"), P("LateralAcc"),
    P("LATERAL_ACCELERATION"), P("GForce - Y"), P("LatG"), P("Lateral G"), P("LATERALG"),
    E("YG0s"),
};
constexpr NameRule kSpeedNames[] = {
    E("Velocity (MPH)", kMph), E("Speed [mph]", kMph), E("GPS Speed [mph]", kMph),
    E("GPS Vehicle Speed mph", kMph), E("Ground Speed mph", kMph), E("Drive Speed mph", kMph),
    E("Speed mph", kMph), E("Speed (mph)", kMph), E("GPS_Speed mph", kMph), E("MPH", kMph),
    E("GPS_MPH", kMph), E("SPEED_MPH", kMph),
    E("Speed (m/s)", kMetresPerSecond), E("velocity(knots)", kKnots),
    P("Ground Speed mph", kMph), P("Drive Speed mph", kMph), P("Speed mph", kMph),
    P("GPS_MPH", kMph), P("SPEED_MPH", kMph), P("MPH", kMph),
    P("Speed (m/s)", kMetresPerSecond),
    E("SpeedGPS", kKph), P("Speed [kph]", kKph), P("Speed kph", kKph), P("Speed km/h", kKph),
    P("KPH", kKph), P("Km/h", kKph), P("SPEED_KPH", kKph), P("SPEED[km/h]", kKph),
    P("Speed knots", kKnots), P("Speed_knots", kKnots), P("Speed [knots]", kKnots),
    P("knots", kKnots),
    P("Velocity", kMph), P("GPS_Speed", kMph), P("GPS Speed", kMph),
    P("GPS Vehicle Speed", kMph), P("Ground Speed", kMph), P("Drive Speed", kMph),
    P("Speed", kMph),  // metres per second in the files that write X, Y, Z first
};
constexpr NameRule kLapNames[] = {
    E("Lap"), E("CurrentLap"), E("Lap counter [-]"), E("Lap #"), P("LAPINDEX"),
    P("Lap counter"), P("Lap"), P("CurrentLap"),
};
constexpr NameRule kRpmNames[] = {
    E("RPMs"), E("RPM [rpm]"), E("RPM (rpm)"), E("Engine Speed [rpm]"), E("RPM"), E("RPM rpm"),
    E("Engine RPM"), P("Engine Speed"), P("Engine RPM"), P("RPM"), P("Revs"), P("Engine Rev"),
};
constexpr NameRule kGearNames[] = {E("Gear"), E("gear [-]"), P("Gear")};

// The format whose files write "Elapsed Time,X,Y,Z,...": there X is the
// lateral axis and Y the longitudinal one, and speed is in metres per second.
constexpr int kAxesSwappedFormat = 8;

uint8_t FindByRule(const LoggerTable& table, const NameRule& rule) {
  return rule.exact ? LoggerFindColumn(table, rule.name) : LoggerFindColumnPrefix(table, rule.name);
}

template <size_t N>
const NameRule* FirstHit(const LoggerTable& table, const NameRule (&rules)[N], uint8_t* column) {
  for (const NameRule& rule : rules) {
    *column = FindByRule(table, rule);
    if (*column != kNoColumn) return &rule;
  }
  return nullptr;
}

template <size_t N>
uint8_t FirstColumn(const LoggerTable& table, const NameRule (&rules)[N]) {
  uint8_t column = kNoColumn;
  FirstHit(table, rules, &column);
  return column;
}

// A G channel's list ends with the bare axis letter of the file's layout.
template <size_t N>
uint8_t GColumn(const LoggerTable& table, const NameRule (&rules)[N], std::string_view axis) {
  uint8_t column = FirstColumn(table, rules);
  if (column == kNoColumn) column = LoggerFindColumn(table, axis);
  if (column == kNoColumn) column = LoggerFindColumnPrefix(table, axis);
  return column;
}

void AssignByNames(LoggerTable& t) {
  const bool swapped = t.formatType == kAxesSwappedFormat;
  uint8_t column = kNoColumn;
  const NameRule* hit = FirstHit(t, kTimeNames, &column);
  t.channel[kTimeCol] = column;
  if (hit && hit->factor != 0) t.timeScale = hit->factor;
  t.channel[kMapYCol] = FirstColumn(t, kLatitudeNames);
  t.channel[kMapXCol] = FirstColumn(t, kLongitudeNames);
  t.channel[kMapZCol] = FirstColumn(t, kAltitudeNames);
  t.gpsAccConv = 1;
  t.channel[kGpsAccCol] = FirstColumn(t, kAccuracyNames);
  t.channel[kXgCol] = GColumn(t, kLongitudinalNames, swapped ? "Y" : "X");
  t.channel[kYgCol] = GColumn(t, kLateralNames, swapped ? "X" : "Y");
  t.speedConv = 1;
  hit = FirstHit(t, kSpeedNames, &column);
  t.channel[kSpeedCol] = column;
  if (hit) {
    t.speedConv = hit->factor;
    if (swapped && hit == &kSpeedNames[std::size(kSpeedNames) - 1]) t.speedConv = kMetresPerSecond;
  }
  t.channel[kLapCol] = FirstColumn(t, kLapNames);
  t.channel[kRpmCol] = FirstColumn(t, kRpmNames);
  t.channel[kGearCol] = FirstColumn(t, kGearNames);
}

// The configuration's column field of each channel, in channel order.
const char* ConfiguredName(const LoggerConf& conf, int channel) {
  const char* const names[kLoggerChannels] = {
      conf.TimeCol, conf.MapYCol, conf.MapXCol, conf.MapZCol, conf.GpsAccCol,
      conf.XgCol,   conf.YgCol,   conf.SpeedCol, conf.LapCol, conf.RpmCol,
      conf.GearCol, conf.Aux1Col, conf.Aux2Col,  conf.Aux3Col, conf.Aux4Col};
  return names[channel];
}

// Configuration numbers come from project files and scripts: a value that
// is not a finite number counts as 0.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

void ApplyConfiguration(LoggerTable& t, const LoggerConf& conf) {
  constexpr float kSmallest = 0.00001f;
  for (int channel = 0; channel < kLoggerChannels; ++channel) {
    std::string_view name = FixedTextView(ConfiguredName(conf, channel), kLoggerNameBytes);
    if (!name.empty()) t.channel[channel] = LoggerFindColumn(t, name);
  }
  auto configured = [&](int channel) {
    return !FixedTextView(ConfiguredName(conf, channel), kLoggerNameBytes).empty();
  };
  if (configured(kTimeCol) && Finite(conf.TimeScale) >= kSmallest) t.timeScale = conf.TimeScale;
  if (configured(kGpsAccCol) && Finite(conf.GpsAccConv) >= kSmallest) t.gpsAccConv = conf.GpsAccConv;
  if (configured(kSpeedCol) && Finite(conf.SpeedConv) >= kSmallest) t.speedConv = conf.SpeedConv;
  if (Finite(conf.XgRange) >= kSmallest) t.xgRange = conf.XgRange;
  if (Finite(conf.YgRange) >= kSmallest) t.ygRange = conf.YgRange;
  t.lapMarkerTime = Finite(conf.LapMarkerTime);
  const float limits[4][2] = {{conf.Aux1Min, conf.Aux1Max},
                              {conf.Aux2Min, conf.Aux2Max},
                              {conf.Aux3Min, conf.Aux3Max},
                              {conf.Aux4Min, conf.Aux4Max}};
  const char* labels[4] = {conf.Aux1Label, conf.Aux2Label, conf.Aux3Label, conf.Aux4Label};
  for (int aux = 0; aux < 4; ++aux) {
    if (!configured(kAux1Col + aux)) continue;
    t.auxMin[aux] = Finite(limits[aux][0]);
    t.auxMax[aux] = Finite(limits[aux][1]);
    std::string_view label = FixedTextView(labels[aux], sizeof conf.Aux1Label);
    std::memset(t.auxLabel[aux], 0, sizeof t.auxLabel[aux]);
    std::memcpy(t.auxLabel[aux], label.data(), label.size());
  }
}

void Timing(LoggerTable& t, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (timing)");
  if (HasChannel(t, kTimeCol)) {
    const double first = ChannelValue(t, kTimeCol, 0);
    const double last = ChannelValue(t, kTimeCol, int64_t(t.rowCount) - 1);
    t.duration = SaturatingFloat((last - first) / double(t.timeScale));
  } else if (t.sampleRate < 0.001f) {
    LogMessage(quiet ? VL_LOG_FILE : VL_LOG_WARN,
               "Time column not detected in datalogger file. Please use the Datalogger Input "
               "Configuration screen to select the appropriate data column.");
    t.duration = 1;
  } else if (!(t.duration >= 0.001f)) {
    t.duration = SaturatingFloat(double(t.rowCount) / double(t.sampleRate));
  }
  t.loaded = true;
}

}  // namespace

uint8_t LoggerFindColumn(const LoggerTable& table, std::string_view name) {
  name = name.substr(0, std::min<size_t>(name.size(), kLoggerNameBytes));
  for (uint32_t c = 0; c < table.columnCount; ++c)
    if (LoggerNameIs(FixedTextView(table.columnNames[c], kLoggerNameBytes), name)) return uint8_t(c);
  return kNoColumn;
}

uint8_t LoggerFindColumnPrefix(const LoggerTable& table, std::string_view name) {
  for (uint32_t c = 0; c < table.columnCount; ++c)
    if (LoggerNameBegins(FixedTextView(table.columnNames[c], kLoggerNameBytes), name))
      return uint8_t(c);
  return kNoColumn;
}

void LoggerAssignColumns(LoggerTable* table, const LoggerConf* conf, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (columns)");
  LoggerTable& t = *table;
  t.lapMarkerTime = 0;
  t.xgRange = t.ygRange = 2;
  t.timeScale = 1;
  for (int aux = kAux1Col; aux <= kAux4Col; ++aux) t.channel[aux] = kNoColumn;
  AssignByNames(t);
  if (conf && conf->Size != 0) ApplyConfiguration(t, *conf);
  Timing(t, quiet);
}

double LoggerValue(const LoggerTable& table, uint8_t column, int64_t row) {
  if (!table.values || column == kNoColumn || column >= table.columnCount || row < 0 ||
      row >= int64_t(table.rowCount))
    return 0;
  return table.values[size_t(row) * table.columnCount + column];
}

}  // namespace vl
