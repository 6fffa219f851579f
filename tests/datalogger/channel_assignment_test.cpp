// Which column feeds each channel: the name lists are tried strictly in
// their order, whole-name and prefix entries mixed, so a column that an
// earlier entry names wins over one that a later entry names, wherever the
// columns stand. Then the user's configuration and the timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/fixed_text.h"
#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "tests/datalogger/log_builder.h"
#include "tests/support/engine_messages.h"

namespace {

using importtest::LogBuilder;
using importtest::Num;
using vl::LoggerChannel;
using vl::LoggerTable;
using vl::kNoColumn;

constexpr float kMph = 1.0f;
constexpr float kMetresPerSecond = 2.2369363f;
constexpr float kKnots = 1.1507795f;
constexpr float kKph = 0.6213712f;
constexpr int kPlainType = 5;
constexpr int kXyzType = 8;  // X lateral, Y longitudinal, Speed in m/s

// A table with these column names and no rows.
LoggerTable Named(const std::vector<std::string>& names, int type = kPlainType) {
  LoggerTable t;
  t.formatType = type;
  t.columnCount = uint32_t(names.size());
  for (size_t c = 0; c < names.size(); ++c)
    std::strncpy(t.columnNames[c], names[c].c_str(), vl::kLoggerNameBytes - 1);
  return t;
}

LoggerTable Assigned(const std::vector<std::string>& names, int type = kPlainType,
                     const vl::LoggerConf* conf = nullptr) {
  LoggerTable t = Named(names, type);
  vl::LoggerAssignColumns(&t, conf, true);
  return t;
}

void SetText(char (&field)[64], const char* text) { vl::StoreFixedText(field, text); }

vl::LoggerConf ActiveConf() {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  return conf;
}

struct OrderCase {
  LoggerChannel channel;
  std::vector<std::string> names;
  uint8_t expected;
  int type = kPlainType;
};

const OrderCase kOrderCases[] = {
    // Time.
    {vl::kTimeCol, {"Time", "Elapsed Time"}, 1},
    {vl::kTimeCol, {"Time sec", "time [s]"}, 1},
    {vl::kTimeCol, {"Time sec", "Time s"}, 1},
    {vl::kTimeCol, {"Time", "Time (sec)"}, 1},
    {vl::kTimeCol, {"Timestamp (s)", "Time"}, 1},
    {vl::kTimeCol, {"GPS Time", "Timestamp (s)"}, 1},
    {vl::kTimeCol, {"Time (seconds)", "GPS Time"}, 1},
    {vl::kTimeCol, {"Time of day", "Time (s) raw"}, 1},
    {vl::kTimeCol, {"Timer", "Time stamp"}, 1},
    {vl::kTimeCol, {"GPS Sec", "Timer"}, 1},
    {vl::kTimeCol, {"GPS Secs", "GPS Seconds past midnight UTC"}, 1},
    {vl::kTimeCol, {"Session Time", "GPS Secs"}, 1},
    {vl::kTimeCol, {"Seconds", "Session Time"}, 1},
    {vl::kTimeCol, {"Sec", "Seconds"}, 1},
    {vl::kTimeCol, {"Clock", "Secs"}, 1},
    {vl::kTimeCol, {"ET", "Clock"}, 1},
    {vl::kTimeCol, {"E.T.", "ETime"}, 1},
    {vl::kTimeCol, {"Elapsed (s)", "E.T"}, 1},
    {vl::kTimeCol, {"Date", "Elapsed (s)"}, 1},
    {vl::kTimeCol, {"Speed", "Date"}, 1},
    {vl::kTimeCol, {"Lap Time", "Distance"}, kNoColumn},
    // Latitude: "Lat " is a prefix with its blank.
    {vl::kMapYCol, {"Position Y [m]", "Lat (feet)"}, 1},
    {vl::kMapYCol, {"Position Y (m)", "Position Y [m]"}, 1},
    {vl::kMapYCol, {"GPS Latitude d", "Position Y (m)"}, 1},
    {vl::kMapYCol, {"Latitude", "GPS Latitude d"}, 1},
    {vl::kMapYCol, {"ypos", "Latitude"}, 1},
    {vl::kMapYCol, {"Latitude (deg)", "ypos"}, 1},
    {vl::kMapYCol, {"Lat", "Latitude (deg)"}, 1},
    {vl::kMapYCol, {"Lat Degrees", "Lat"}, 1},
    {vl::kMapYCol, {"Lat foo", "Lat Degrees"}, 1},
    {vl::kMapYCol, {"Latitude x", "LATITUDE[degrees] N"}, 1},
    {vl::kMapYCol, {"Lat x", "Latitude x"}, 1},
    {vl::kMapYCol, {"GPS Latitude", "Lat x"}, 1},
    {vl::kMapYCol, {"Time", "GPS Latitude deg"}, 1},
    {vl::kMapYCol, {"Latch", "Lateral G", "LatAcc"}, kNoColumn},
    // Longitude.
    {vl::kMapXCol, {"Position X [m]", "Lon (feet)"}, 1},
    {vl::kMapXCol, {"GPS Longitude d", "Position X (m)"}, 1},
    {vl::kMapXCol, {"xpos", "Longitude"}, 1},
    {vl::kMapXCol, {"Lon", "Longitude (deg)"}, 1},
    {vl::kMapXCol, {"Lon foo", "Lon Degrees"}, 1},
    {vl::kMapXCol, {"Lon foo", "Lon"}, 1},
    {vl::kMapXCol, {"Longitude x", "LONGITUDE[degrees] E"}, 1},
    {vl::kMapXCol, {"GPS Longitude", "Lon x"}, 1},
    {vl::kMapXCol, {"Long", "Lone", "LonAcc g"}, kNoColumn},
    // Altitude.
    {vl::kMapZCol, {"GPS Altitude ft", "Altitude (feet)"}, 1},
    {vl::kMapZCol, {"Altitude", "Position Z [m]"}, 1},
    {vl::kMapZCol, {"ALTITUDE_METERS", "ALTITUDE_FEET"}, 1},
    {vl::kMapZCol, {"Altitude (m)", "Altitude"}, 1},
    {vl::kMapZCol, {"Altitude x", "Position Z (m)"}, 1},
    {vl::kMapZCol, {"Height", "Altitude x"}, 1},
    {vl::kMapZCol, {"GPS Altitude m", "Height"}, 1},
    {vl::kMapZCol, {"Elevation", "GPS Altitude m"}, 1},
    // Accuracy.
    {vl::kGpsAccCol, {"Accuracy (m)", "Accuracy"}, 1},
    {vl::kGpsAccCol, {"Accuracy x", "Accuracy (m)"}, 1},
    {vl::kGpsAccCol, {"HOP", "Accuracy x"}, 1},
    {vl::kGpsAccCol, {"HDOP"}, kNoColumn},
    // Longitudinal G, then the bare axis letter of the layout.
    {vl::kXgCol, {"long accel [g]", "XGs"}, 1},
    {vl::kXgCol, {"Longitudinal Gs", "Accel G"}, 1},
    {vl::kXgCol, {"G Force Long x", "LongG"}, 1},
    {vl::kXgCol, {"LongG x", "G Force Long x"}, 1},
    {vl::kXgCol, {"XG0s", "LINEALG"}, 1},
    {vl::kXgCol, {"X", "XG0s"}, 1},
    {vl::kXgCol, {"Xaccel", "X"}, 1},
    {vl::kXgCol, {"Xaccel"}, 0},
    {vl::kXgCol, {"X", "Y"}, 0},
    {vl::kXgCol, {"X", "Y"}, 1, kXyzType},
    {vl::kXgCol, {"X"}, kNoColumn, kXyzType},
    // Lateral G.
    {vl::kYgCol, {"lat accel [g]", "YGs"}, 1},
    {vl::kYgCol, {"Lateral GForce", "Lateral G"}, 1},
    {vl::kYgCol, {"LatG x", "Lateral GForce"}, 1},
    {vl::kYgCol, {"YG0s", "LATERALG"}, 1},
    {vl::kYgCol, {"Y", "YG0s"}, 1},
    {vl::kYgCol, {"X", "Y"}, 1},
    {vl::kYgCol, {"X", "Y"}, 0, kXyzType},
    // Lap.
    {vl::kLapCol, {"CurrentLap", "Lap"}, 1},
    {vl::kLapCol, {"Lap #", "CurrentLap"}, 1},
    {vl::kLapCol, {"LAPINDEX", "Lap #"}, 1},
    {vl::kLapCol, {"Lap counter", "LAPINDEX"}, 1},
    {vl::kLapCol, {"Lap Time", "Lap counter"}, 1},
    {vl::kLapCol, {"CurrentLap x", "Lap Time"}, 1},
    // Engine speed.
    {vl::kRpmCol, {"RPM", "RPMs"}, 1},
    {vl::kRpmCol, {"Engine Speed", "RPM"}, 1},
    {vl::kRpmCol, {"RPM x", "Engine Speed (rpm)"}, 1},
    {vl::kRpmCol, {"Engine RPM x", "RPM rpm"}, 1},
    {vl::kRpmCol, {"Revs", "Engine RPM x"}, 1},
    {vl::kRpmCol, {"Engine Rev", "Revs"}, 1},
    // Gear.
    {vl::kGearCol, {"gear [-]", "Gear"}, 1},
    {vl::kGearCol, {"Gear pos", "gear [-]"}, 1},
    {vl::kGearCol, {"Gearbox temp"}, 0},
};

TEST(ImportAssignment, NameListsAreTriedStrictlyInOrder) {
  for (const OrderCase& c : kOrderCases) {
    std::string names;
    for (const std::string& n : c.names) names += "[" + n + "]";
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " type " + std::to_string(c.type) +
                 " " + names);
    LoggerTable t = Assigned(c.names, c.type);
    EXPECT_EQ(int(t.channel[c.channel]), int(c.expected));
  }
}

TEST(ImportAssignment, NamesAreComparedWithoutCase) {
  LoggerTable t = Assigned({"ELAPSED TIME", "lat degrees", "LONGITUDE", "speed KPH", "rpm"});
  EXPECT_EQ(t.channel[vl::kTimeCol], 0);
  EXPECT_EQ(t.channel[vl::kMapYCol], 1);
  EXPECT_EQ(t.channel[vl::kMapXCol], 2);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 3);
  EXPECT_FLOAT_EQ(t.speedConv, kKph);
  EXPECT_EQ(t.channel[vl::kRpmCol], 4);
}

struct SpeedCase {
  std::vector<std::string> names;
  uint8_t column;
  float conv;
  int type = kPlainType;
};

const SpeedCase kSpeedCases[] = {
    {{"Velocity (MPH)"}, 0, kMph},
    {{"Speed [mph]"}, 0, kMph},
    {{"GPS_Speed mph"}, 0, kMph},
    {{"SPEED_MPH"}, 0, kMph},
    {{"Speed (m/s)"}, 0, kMetresPerSecond},
    {{"velocity(knots)"}, 0, kKnots},
    {{"Ground Speed mph (GPS)"}, 0, kMph},
    {{"MPH x"}, 0, kMph},
    {{"Speed (m/s) filtered"}, 0, kMetresPerSecond},
    {{"SpeedGPS"}, 0, kKph},
    {{"Speed [kph]"}, 0, kKph},
    {{"Speed kph"}, 0, kKph},
    {{"Speed km/h"}, 0, kKph},
    {{"KPH"}, 0, kKph},
    {{"Km/h"}, 0, kKph},
    {{"SPEED_KPH"}, 0, kKph},
    {{"SPEED[km/h]"}, 0, kKph},
    {{"Speed knots"}, 0, kKnots},
    {{"Speed_knots"}, 0, kKnots},
    {{"Speed [knots]"}, 0, kKnots},
    {{"knots"}, 0, kKnots},
    {{"Velocity"}, 0, kMph},
    {{"GPS_Speed"}, 0, kMph},
    {{"GPS Speed"}, 0, kMph},
    {{"GPS Vehicle Speed"}, 0, kMph},
    {{"Ground Speed"}, 0, kMph},
    {{"Drive Speed"}, 0, kMph},
    {{"Speed"}, 0, kMph},
    // In the X, Y, Z layout only the bare "Speed" entry means m/s.
    {{"Speed"}, 0, kMetresPerSecond, kXyzType},
    {{"Speed x"}, 0, kMetresPerSecond, kXyzType},
    {{"GPS Speed"}, 0, kMph, kXyzType},
    {{"Speed kph"}, 0, kKph, kXyzType},
    // Order across the groups.
    {{"Speed (m/s)", "MPH"}, 1, kMph},
    {{"Speed mph x", "MPH"}, 1, kMph},
    {{"MPH x", "velocity(knots)"}, 1, kKnots},
    {{"Speed kph", "Speed (m/s) GPS"}, 1, kMetresPerSecond},
    {{"Speed", "SpeedGPS"}, 1, kKph},
    {{"Speed [knots]", "Speed km/h"}, 1, kKph},
    {{"GPS Speed", "knots"}, 1, kKnots},
    {{"Speed", "Drive Speed"}, 1, kMph},
    {{"Engine Speed", "Distance"}, kNoColumn, kMph},
};

TEST(ImportAssignment, SpeedColumnAndItsConversionToMilesPerHour) {
  for (const SpeedCase& c : kSpeedCases) {
    SCOPED_TRACE(c.names.back() + " type " + std::to_string(c.type));
    LoggerTable t = Named(c.names, c.type);
    t.speedConv = 9;  // left from an earlier assignment
    vl::LoggerAssignColumns(&t, nullptr, true);
    EXPECT_EQ(int(t.channel[vl::kSpeedCol]), int(c.column));
    EXPECT_FLOAT_EQ(t.speedConv, c.conv);
  }
}

TEST(ImportAssignment, AssignmentStartsFromTheDefaults) {
  LoggerTable t = Named({"GPS Time", "Speed"});
  vl::LoggerConf conf = ActiveConf();
  conf.XgRange = 4;
  conf.YgRange = 5;
  conf.LapMarkerTime = 12;
  SetText(conf.Aux1Col, "Speed");
  vl::LoggerAssignColumns(&t, &conf, true);
  ASSERT_EQ(t.channel[vl::kAux1Col], 1);
  // Run again without the configuration: nothing of it stays.
  vl::LoggerAssignColumns(&t, nullptr, true);
  EXPECT_FLOAT_EQ(t.xgRange, 2);
  EXPECT_FLOAT_EQ(t.ygRange, 2);
  EXPECT_FLOAT_EQ(t.lapMarkerTime, 0);
  EXPECT_FLOAT_EQ(t.timeScale, 1000);
  for (int aux = vl::kAux1Col; aux <= vl::kAux4Col; ++aux) EXPECT_EQ(t.channel[aux], kNoColumn);
  // Without a "GPS Time" the scale is 1 again.
  std::strcpy(t.columnNames[0], "Time");
  vl::LoggerAssignColumns(&t, nullptr, true);
  EXPECT_FLOAT_EQ(t.timeScale, 1);
}

TEST(ImportAssignment, AuxColumnsAreNeverChosenByName) {
  LoggerTable t = Assigned({"Aux1", "Aux 2", "Oil Temp", "Aux1Col"});
  for (int aux = vl::kAux1Col; aux <= vl::kAux4Col; ++aux) EXPECT_EQ(t.channel[aux], kNoColumn);
}

TEST(ImportAssignment, AConfigurationOfSizeZeroIsInactive) {
  vl::LoggerConf conf{};  // zero-filled, as a record nobody loaded
  SetText(conf.TimeCol, "Speed");
  SetText(conf.SpeedCol, "Time");
  conf.TimeScale = 50;
  conf.XgRange = 5;
  conf.LapMarkerTime = 3;
  LoggerTable t = Assigned({"Time", "Speed"}, kPlainType, &conf);
  EXPECT_EQ(t.channel[vl::kTimeCol], 0);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 1);
  EXPECT_FLOAT_EQ(t.timeScale, 1);
  EXPECT_FLOAT_EQ(t.xgRange, 2);
  EXPECT_FLOAT_EQ(t.lapMarkerTime, 0);
}

TEST(ImportAssignment, ConfiguredNamesReplaceTheAutomaticChoice) {
  vl::LoggerConf conf = ActiveConf();
  SetText(conf.SpeedCol, "rpm");       // found without regard to case
  SetText(conf.MapYCol, "Lat x");      // no such column: none, not the automatic one
  SetText(conf.GearCol, "Gear Pos");   // a whole name, not a prefix
  LoggerTable t = Assigned({"Time", "Lat", "Lon", "Speed", "RPM", "Gear Position"}, kPlainType,
                           &conf);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 4);
  EXPECT_EQ(t.channel[vl::kMapYCol], kNoColumn);
  EXPECT_EQ(t.channel[vl::kGearCol], kNoColumn);
  // The channels left empty keep their automatic columns.
  EXPECT_EQ(t.channel[vl::kTimeCol], 0);
  EXPECT_EQ(t.channel[vl::kMapXCol], 2);
  EXPECT_EQ(t.channel[vl::kRpmCol], 4);

  // A name filling all 64 bytes of its field, with no terminator, names
  // no column (names hold at most 63 characters).
  std::memset(conf.TimeCol, 'T', sizeof conf.TimeCol);
  t = Assigned({"Time", std::string(63, 'T')}, kPlainType, &conf);
  EXPECT_EQ(t.channel[vl::kTimeCol], kNoColumn);
}

TEST(ImportAssignment, AConfiguredTimeColumnThatIsAbsentLeavesNoTimeColumn) {
  const std::string log = LogBuilder().Line({"Time", "Speed"}).Rows(11, [](int i) {
    return LogBuilder::Fields{std::to_string(i), "5"};
  });
  LoggerTable t;
  vl::LoggerReadOptions quiet;
  quiet.quiet = true;
  ASSERT_EQ(vl::LoggerReadBytes(log, "conf.csv", &t, quiet), 0);
  ASSERT_FLOAT_EQ(t.duration, 10);

  vl::LoggerConf conf = ActiveConf();
  SetText(conf.TimeCol, "Stopwatch");
  vltest::LogTail watch;
  vl::LoggerAssignColumns(&t, &conf, true);
  EXPECT_EQ(t.channel[vl::kTimeCol], kNoColumn);
  EXPECT_FLOAT_EQ(t.duration, 1);  // no time column and no sample rate
  EXPECT_TRUE(watch.has("Time column not detected in datalogger file.")) << watch.text();
}

TEST(ImportAssignment, ConversionsComeWithTheirConfiguredColumnAndAboveTheFloor) {
  struct Case {
    const char* name;
    const char* timeCol;
    float timeScale;
    float expectedScale;
  };
  const Case cases[] = {
      {"scale with its column", "Stamp", 100, 100},
      {"scale at the floor", "Stamp", 0.00001f, 0.00001f},
      {"scale below the floor", "GPS Time", 0.000001f, 1000},
      {"zero scale", "GPS Time", 0, 1000},
      // A scale that is not taken leaves the one of the automatic choice,
      // here the milliseconds of "GPS Time".
      {"negative scale", "Stamp", -5, 1000},
      {"not a number", "GPS Time", std::numeric_limits<float>::quiet_NaN(), 1000},
      {"infinite", "Stamp", std::numeric_limits<float>::infinity(), 1000},
      {"scale without a column", "", 100, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::LoggerConf conf = ActiveConf();
    SetText(conf.TimeCol, c.timeCol);
    conf.TimeScale = c.timeScale;
    LoggerTable t = Assigned({"GPS Time", "Stamp"}, kPlainType, &conf);
    EXPECT_FLOAT_EQ(t.timeScale, c.expectedScale);
  }

  vl::LoggerConf conf = ActiveConf();
  conf.SpeedConv = 3;
  conf.GpsAccConv = 4;
  LoggerTable t = Assigned({"Speed kph", "HOP x"}, kPlainType, &conf);
  EXPECT_FLOAT_EQ(t.speedConv, kKph);  // no configured speed column
  EXPECT_FLOAT_EQ(t.gpsAccConv, 1);
  SetText(conf.SpeedCol, "Speed kph");
  SetText(conf.GpsAccCol, "HOP x");
  t = Assigned({"Speed kph", "HOP x"}, kPlainType, &conf);
  EXPECT_FLOAT_EQ(t.speedConv, 3);
  EXPECT_FLOAT_EQ(t.gpsAccConv, 4);
  EXPECT_EQ(t.channel[vl::kGpsAccCol], 1);
}

TEST(ImportAssignment, GRangesAndLapMarkerNeedNoColumn) {
  vl::LoggerConf conf = ActiveConf();
  conf.XgRange = 3.5f;
  conf.YgRange = 1.5f;
  conf.LapMarkerTime = 42.25f;
  LoggerTable t = Assigned({"Time", "Speed"}, kPlainType, &conf);
  EXPECT_EQ(t.channel[vl::kXgCol], kNoColumn);
  EXPECT_FLOAT_EQ(t.xgRange, 3.5f);
  EXPECT_FLOAT_EQ(t.ygRange, 1.5f);
  EXPECT_FLOAT_EQ(t.lapMarkerTime, 42.25f);

  conf.XgRange = 0;
  conf.YgRange = 0.000001f;
  conf.LapMarkerTime = 0;  // taken too: no marker
  t = Assigned({"Time", "Speed"}, kPlainType, &conf);
  EXPECT_FLOAT_EQ(t.xgRange, 2);
  EXPECT_FLOAT_EQ(t.ygRange, 2);
  EXPECT_FLOAT_EQ(t.lapMarkerTime, 0);
}

TEST(ImportAssignment, ConfiguredAuxColumnsTakeTheirLimitsAndLabels) {
  vl::LoggerConf conf = ActiveConf();
  SetText(conf.Aux1Col, "Oil Temp");
  conf.Aux1Min = 10;
  conf.Aux1Max = 150.5f;
  std::memcpy(conf.Aux1Label, "OilTemp!", 8);  // all eight bytes used
  SetText(conf.Aux2Col, "Missing");
  conf.Aux2Min = -1;
  conf.Aux2Max = 1;
  std::memcpy(conf.Aux2Label, "Boost\0\0\0", 8);
  LoggerTable t = Assigned({"Time", "Oil Temp", "Boost"}, kPlainType, &conf);
  EXPECT_EQ(t.channel[vl::kAux1Col], 1);
  EXPECT_DOUBLE_EQ(t.auxMin[0], 10.0);
  EXPECT_DOUBLE_EQ(t.auxMax[0], 150.5);
  EXPECT_STREQ(t.auxLabel[0], "OilTemp!");
  EXPECT_EQ(t.channel[vl::kAux2Col], kNoColumn);
  EXPECT_DOUBLE_EQ(t.auxMin[1], -1.0);
  EXPECT_DOUBLE_EQ(t.auxMax[1], 1.0);
  EXPECT_STREQ(t.auxLabel[1], "Boost");
  EXPECT_EQ(t.channel[vl::kAux3Col], kNoColumn);
  EXPECT_STREQ(t.auxLabel[2], "");
}

TEST(ImportAssignment, FindColumnWholeNamesAndPrefixes) {
  LoggerTable none;
  EXPECT_EQ(vl::LoggerFindColumn(none, ""), kNoColumn);
  EXPECT_EQ(vl::LoggerFindColumn(none, "Time"), kNoColumn);
  EXPECT_EQ(vl::LoggerFindColumnPrefix(none, "T"), kNoColumn);

  const std::string longest(63, 'q');
  LoggerTable t = Named({"Speed kph", "speed", "Speed", longest, "Lap"});
  EXPECT_EQ(vl::LoggerFindColumn(t, "SPEED"), 1);  // the first of equal names
  EXPECT_EQ(vl::LoggerFindColumn(t, "Spee"), kNoColumn);
  EXPECT_EQ(vl::LoggerFindColumn(t, longest), 3);
  EXPECT_EQ(vl::LoggerFindColumn(t, longest + "q"), kNoColumn);
  EXPECT_EQ(vl::LoggerFindColumnPrefix(t, "speed"), 0);
  EXPECT_EQ(vl::LoggerFindColumnPrefix(t, "Speed kph and more"), kNoColumn);
  EXPECT_EQ(vl::LoggerFindColumnPrefix(t, "la"), 4);
}

// Header lines for sample rate and duration over 50 rows without a time
// column (or with one).
std::string RateLog(const char* rate, const char* duration, bool timeColumn) {
  LogBuilder log;
  if (rate) log.Key("Sample Rate", rate);
  if (duration) log.Key("Duration", duration);
  log.Line({timeColumn ? "Time" : "Distance", "Speed", "RPM"});
  return log.Rows(50, [](int i) {
    return LogBuilder::Fields{Num(i * 0.2, 1), Num(60 + i, 1), std::to_string(3000 + i)};
  });
}

TEST(ImportAssignment, DurationFromTimeColumnSampleRateOrDurationLine) {
  struct Case {
    const char* name;
    std::string log;
    float sampleRate;
    float duration;
    bool warned;
  };
  const Case cases[] = {
      {"time column", RateLog(nullptr, nullptr, true), 0, 49 * 0.2f, false},
      {"time column wins over the header lines", RateLog("10", "99", true), 10, 49 * 0.2f, false},
      {"rows over rate", RateLog("10", nullptr, false), 10, 5.0f, false},
      {"duration line", RateLog("10", "7.5", false), 10, 7.5f, false},
      {"duration line too small", RateLog("10", "0.0005", false), 10, 5.0f, false},
      {"rate zero", RateLog("0", "7.5", false), 0, 1.0f, true},
      {"rate too small", RateLog("0.0005", nullptr, false), 0.0005f, 1.0f, true},
      {"nothing", RateLog(nullptr, nullptr, false), 0, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vltest::LogTail watch;
    LoggerTable t;
    vl::LoggerReadOptions quiet;
    quiet.quiet = true;
    ASSERT_EQ(vl::LoggerReadBytes(c.log, "rate.csv", &t, quiet), 0);
    EXPECT_EQ(t.rowCount, 50u);
    EXPECT_FLOAT_EQ(t.sampleRate, c.sampleRate);
    EXPECT_NEAR(t.duration, c.duration, 1e-4);
    EXPECT_TRUE(t.loaded);
    EXPECT_EQ(watch.has("Time column not detected in datalogger file. Please use the Datalogger "
                        "Input Configuration screen to select the appropriate data column."),
              c.warned)
        << watch.text();
  }
}

TEST(ImportAssignment, TheTimeColumnWarningIsShownUnlessQuiet) {
  LoggerTable t = Named({"Distance", "Speed"});
  {
    vltest::MessageCapture shown;
    vl::LoggerAssignColumns(&t, nullptr, false);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].first, VL_LOG_WARN);
    EXPECT_NE(shown.boxes[0].second.find("Time column not detected"), std::string::npos);
  }
  {
    vltest::MessageCapture shown;
    vl::LoggerAssignColumns(&t, nullptr, true);
    EXPECT_TRUE(shown.boxes.empty());
  }
  EXPECT_FLOAT_EQ(t.duration, 1);
}

TEST(ImportAssignment, ConfiguredTimeScaleDividesTheDuration) {
  const std::string log = LogBuilder().Line({"Stamp", "Speed"}).Rows(6, [](int i) {
    return LogBuilder::Fields{std::to_string(1000 + 250 * i), "5"};
  });
  LoggerTable t;
  vl::LoggerReadOptions quiet;
  quiet.quiet = true;
  ASSERT_EQ(vl::LoggerReadBytes(log, "scale.csv", &t, quiet), 0);
  vl::LoggerConf conf = ActiveConf();
  SetText(conf.TimeCol, "Stamp");
  conf.TimeScale = 100;
  vl::LoggerAssignColumns(&t, &conf, true);
  EXPECT_EQ(t.channel[vl::kTimeCol], 0);
  EXPECT_FLOAT_EQ(t.duration, 1250.0f / 100);
}

}  // namespace
