// Exports in the shape real loggers write them: each imports with the
// channels its column names allow, and nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "tests/datalogger/import_checks.h"
#include "tests/datalogger/import_fixtures.h"

namespace {

using importtest::FixtureBytes;
using vl::LoggerChannel;
using vl::LoggerTable;

constexpr float kKph = 0.6213712f;

using importtest::ChannelAt;

struct ExportCase {
  const char* fixture;
  int type;
  uint32_t columns;
  uint32_t rows;
  std::vector<ChannelAt> channels;  // every other channel has no column
  float speedConv;
  float duration;
};

const ExportCase kExports[] = {
    // "Ground Speed" in km/h still reads as miles per hour: the name
    // decides, not the unit row.
    {"motec_csv", 6, 11, 40,
     {{vl::kTimeCol, 0}, {vl::kSpeedCol, 2}, {vl::kRpmCol, 3}, {vl::kGearCol, 4},
      {vl::kYgCol, 5}, {vl::kXgCol, 6}, {vl::kMapYCol, 7}, {vl::kMapXCol, 8},
      {vl::kMapZCol, 9}, {vl::kLapCol, 10}},
     1.0f, 39 * 0.05f},
    {"aim_csv", 6, 11, 200,
     {{vl::kTimeCol, 0}, {vl::kSpeedCol, 2}, {vl::kMapYCol, 3}, {vl::kMapXCol, 4},
      {vl::kMapZCol, 5}, {vl::kYgCol, 6}, {vl::kXgCol, 7}, {vl::kRpmCol, 8}, {vl::kGearCol, 9}},
     1.0f, 199 * 0.05f},
    // The clock time in packed digits is a plain number outside type 9.
    {"gps_logger_hemispheres", 0, 11, 30,
     {{vl::kTimeCol, 3}, {vl::kMapYCol, 4}, {vl::kMapXCol, 6}, {vl::kMapZCol, 8},
      {vl::kSpeedCol, 9}},
     1.0f, 29.0f},
    {"engine_log_tab", 5, 7, 100,
     {{vl::kTimeCol, 0}, {vl::kRpmCol, 1}, {vl::kSpeedCol, 2}, {vl::kGearCol, 5}},
     kKph, 99 * 0.05f},
    {"phone_app_csv", 5, 10, 50,
     {{vl::kTimeCol, 0}, {vl::kLapCol, 1}, {vl::kMapYCol, 2}, {vl::kMapXCol, 3},
      {vl::kMapZCol, 4}, {vl::kSpeedCol, 5}, {vl::kYgCol, 6}, {vl::kXgCol, 7},
      {vl::kGpsAccCol, 8}},
     1.0f, 49 * 0.1f},
};

int Import(const std::string& bytes, LoggerTable* table) {
  return importtest::ImportQuietly(bytes, table, "export.csv");
}

TEST(ImportRealExports, EachImportsWithTheChannelsItsNamesAllow) {
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.fixture);
    LoggerTable t;
    ASSERT_EQ(Import(FixtureBytes(c.fixture), &t), 0);
    EXPECT_EQ(t.formatType, c.type);
    EXPECT_EQ(t.columnCount, c.columns);
    EXPECT_EQ(t.rowCount, c.rows);
    importtest::ExpectChannels(t, c.channels);
    EXPECT_FLOAT_EQ(t.speedConv, c.speedConv);
    EXPECT_NEAR(t.duration, c.duration, 1e-3);
  }
}

TEST(ImportRealExports, EveryExportHasACase) {
  importtest::ExpectEveryFixtureHasACase(importtest::RealExportFixtures(), kExports);
}

TEST(ImportRealExports, MotecHeaderTextsAndUnits) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("motec_csv"), &t), 0);
  EXPECT_STREQ(t.track, "Calder");
  EXPECT_STREQ(t.vehicle, "Formula Ford");
  EXPECT_STREQ(t.driver, "J Smith");
  EXPECT_STREQ(t.logDate, "23/03/2008");
  EXPECT_STREQ(t.logTime, "10:15:00");
  EXPECT_FLOAT_EQ(t.sampleRate, 20);
  const char* names[] = {"Time s",           "Distance m",        "Ground Speed km/h",
                         "Engine RPM rpm",   "Gear",              "G Force Lat G",
                         "G Force Long G",   "GPS Latitude deg",  "GPS Longitude deg",
                         "GPS Altitude m",   "Lap Number"};
  for (int c = 0; c < 11; ++c) EXPECT_STREQ(t.columnNames[c], names[c]) << c;
  // Quoted numbers read as numbers.
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kSpeedCol, 39), 139.5);
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kRpmCol, 1), 6510.0);
  EXPECT_NEAR(ChannelValue(t, vl::kMapYCol, 0), -37.6712, 1e-9);
}

TEST(ImportRealExports, AimHeaderTextsKeepQuotedCommas) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("aim_csv"), &t), 0);
  EXPECT_STREQ(t.track, "Lonato");
  EXPECT_STREQ(t.vehicle, "Kart 125");
  EXPECT_STREQ(t.driver, "");  // "Racer" is not one of the driver keys
  EXPECT_STREQ(t.logDate, "Saturday, May 4, 2019");
  EXPECT_STREQ(t.logTime, "10:15 AM");
  EXPECT_STREQ(t.columnNames[2], "GPS Speed km/h");
  EXPECT_STREQ(t.columnNames[9], "Gear");
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kGearCol, 0), 0.0);  // empty field
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kYgCol, 10), 0.8);
}

TEST(ImportRealExports, HemisphereLettersAreNotApplied) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("gps_logger_hemispheres"), &t), 0);
  // South and east stay as written: positive degrees.
  EXPECT_NEAR(ChannelValue(t, vl::kMapYCol, 0), 37.6712, 1e-9);
  EXPECT_NEAR(ChannelValue(t, vl::kMapXCol, 29), 144.7562 + 29 * 0.0001, 1e-9);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 5, 0), 0.0);  // the letter column
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kTimeCol, 0), 101500.0);
}

TEST(ImportRealExports, EngineLogUnitsJoinTheNames) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("engine_log_tab"), &t), 0);
  // A unit that repeats its column's name (case aside) is not added.
  const char* names[] = {"Time s",    "RPM",  "Speed km/h", "Throttle %",
                         "Coolant C", "Gear", "Lambda AFR"};
  for (int c = 0; c < 7; ++c) EXPECT_STREQ(t.columnNames[c], names[c]) << c;
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kRpmCol, 99), 2000.0 + 40 * 99);
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kGearCol, 99), 4.0);
}

TEST(ImportRealExports, PhoneAppKeyValueLinesAreNotKeyLines) {
  // "Track: Laguna Seca" is one field, not the key "Track" and a value.
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("phone_app_csv"), &t), 0);
  EXPECT_STREQ(t.track, "");
  EXPECT_STREQ(t.vehicle, "");
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kLapCol, 49), 3.0);
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kSpeedCol, 10), 45.0);
}

}  // namespace
