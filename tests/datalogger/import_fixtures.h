// The logs of the import table: one small file per layout the import
// recognises, per way it finds a table without a known heading, and per
// way it refuses a file. The fuzz seeds are made from the same list, so a
// fixture added here is fuzzed too.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/datalogger/log_builder.h"

namespace importtest {

using Fixture = std::pair<std::string, std::string>;

// A lap around a small square of track: latitude and longitude near a
// real circuit, moving a little every row.
inline std::string LatAt(int i, double base = -38.5) { return Num(base + i * 0.0001, 6); }
inline std::string LonAt(int i, double base = 145.2) { return Num(base + i * 0.0001, 6); }

// A MoTeC-style export: the format line, key lines, two blank lines, the
// heading, a unit row, a blank line, then 30 rows at 20 Hz.
inline std::string MotecStyleLog(const std::string& ending = "\n") {
  return LogBuilder(',', ending)
      .Key("Format", "MoTeC CSV File")
      .Key("Venue", "Calder")
      .Key("Vehicle", "Car 7")
      .Key("Driver", "Ann Lee")
      .Blank()
      .Blank()
      .Line({"Time", "Speed"})
      .Line({"s", "km/h"})
      .Blank()
      .Rows(30, [](int i) { return LogBuilder::Fields{Num(i * 0.05), Num(100 + i, 1)}; });
}

// A file of no known layout: two preamble lines, then a heading and 20 rows.
inline std::string StreakLog() {
  return LogBuilder()
      .Raw("Exported by LapLogger")
      .Raw("Session 12")
      .Line({"Distance", "Speed kph", "RPM", "Gear"})
      .Rows(20, [](int i) {
        return LogBuilder::Fields{Num(i * 2.5, 1), Num(80 + i, 1), std::to_string(5000 + 50 * i),
                                  std::to_string(3 + i / 10)};
      });
}

// No heading at all: three one-field preamble lines and 500 rows of six
// numbers.
inline std::string HeaderlessNumericLog() {
  return LogBuilder()
      .Raw("LOGGER 0042")
      .Raw("FW 1.07")
      .Raw("2019-05-04")
      .Rows(500, [](int i) {
        return LogBuilder::Fields{std::to_string(i),        Num(i * 0.5, 1),
                                  std::to_string(100 + i),  Num(20 + i * 0.01, 2),
                                  std::to_string(7 * i),    Num(-1 - i * 0.25, 2)};
      });
}

// `count` column names: "Time", then "C1", "C2", ...; three rows with a
// value per column (the value of column c is c + 1000 * row).
inline std::string ManyColumnsLog(int count) {
  LogBuilder::Fields names{"Time"};
  for (int c = 1; c < count; ++c) names.push_back("C" + std::to_string(c));
  return LogBuilder().Line(names).Rows(3, [count](int row) {
    LogBuilder::Fields values;
    for (int c = 0; c < count; ++c) values.push_back(std::to_string(c + 1000 * row));
    return values;
  });
}

// A name of `length` characters between Speed and RPM.
inline std::string LongNameLog(size_t length) {
  std::string name = "Channel_" + std::string(length - 8, 'N');
  return LogBuilder().Line({"Time", "Speed", name, "RPM"}).Rows(5, [](int i) {
    return LogBuilder::Fields{Num(i * 0.1, 1), Num(50 + i, 1), "7", std::to_string(4000 + i)};
  });
}

// Lines of 127 fields and then of 200 fields, all numbers, after one
// preamble line: counted as 127 fields each, they are one table.
inline std::string WideRowsLog() {
  auto row = [](int fields, int seed) {
    LogBuilder::Fields values;
    for (int f = 0; f < fields; ++f) values.push_back(std::to_string(seed * 1000 + f));
    return values;
  };
  return LogBuilder()
      .Raw("Header")
      .Line(row(127, 1))
      .Line(row(127, 2))
      .Line(row(200, 3))
      .Line(row(200, 4))
      .Line(row(200, 5));
}

inline std::vector<Fixture> ImportTableFixtures() {
  std::vector<Fixture> f;
  f.emplace_back("type1_signature",
                 LogBuilder()
                     .Key("Velmora Data Logger", "Export 2")
                     .Key("Track", "Phillip Island")
                     .Key("Vehicle", "Car 12")
                     .Key("Driver", "Ann Lee")
                     .Key("Date", "2021-03-04")
                     .Key("Time", "10:15:00")
                     .Line({"Time", "Lat", "Lon", "Speed mph", "RPM"})
                     .Rows(20, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.1, 1), LatAt(i), LonAt(i),
                                                 Num(50 + i, 1), std::to_string(6000 + 10 * i)};
                     }));
  f.emplace_back("type2_traqmate_trackvision",
                 LogBuilder()
                     .Key("Format", "Traqmate Trackvision 2.1")
                     .Key("Track", "Road Atlanta")
                     .Line({"GPS Reading", "Time", "Latitude", "Longitude", "Velocity (MPH)",
                            "Lateral G", "Longitudinal G"})
                     .Rows(15, [](int i) {
                       return LogBuilder::Fields{std::to_string(i + 1), Num(i * 0.1, 1),
                                                 LatAt(i, 34.1), LonAt(i, -83.8), Num(60 + i, 1),
                                                 "0.10", "-0.20"};
                     }));
  f.emplace_back("type4_race_technology",
                 LogBuilder()
                     .Key("Data Output From Race Technology Ltd", "DL1")
                     .Key("Session", "Qualifying")
                     .Line({"time [s]", "Latitude", "Longitude", "Speed [kph]", "long accel [g]",
                            "lat accel [g]", "Engine Speed [rpm]"})
                     .Rows(12, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.01, 2), LatAt(i, 52.07), LonAt(i, -1.01),
                                                 Num(150 + i, 1), "0.31", "-1.20",
                                                 std::to_string(7000 + i)};
                     }));
  f.emplace_back("type5_time_lat_lon",
                 LogBuilder()
                     .Key("Time", "10:15:00 am")
                     .Line({"Time", "Lat", "Lon"})
                     .Rows(10, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.2, 1), LatAt(i), LonAt(i)};
                     }));
  f.emplace_back("type5_lapindex",
                 LogBuilder()
                     .Raw("Session export")
                     .Line({"LAPINDEX", "Time (s)", "Lat Degrees", "Lon Degrees", "Speed kph",
                            "Gear"})
                     .Rows(8, [](int i) {
                       return LogBuilder::Fields{"1", Num(i * 0.5, 1), LatAt(i), LonAt(i),
                                                 Num(90 + i, 1), "3"};
                     }));
  f.emplace_back("type6_motec", MotecStyleLog());
  f.emplace_back("type6_motec_crlf", MotecStyleLog("\r\n"));
  f.emplace_back("type6_motec_cr", MotecStyleLog("\r"));
  f.emplace_back("type6_aim_heading_after_blank",
                 LogBuilder()
                     .Key("Format", "AIM CSV File")
                     .Key("Session", "Race")
                     .Blank()
                     .Line({"Distance", "Speed kph", "RPM"})
                     .Rows(6, [](int i) {
                       return LogBuilder::Fields{Num(i * 3.0, 1), Num(70 + i, 1),
                                                 std::to_string(9000 + i)};
                     }));
  f.emplace_back("type7_rlc",
                 LogBuilder()
                     .Key("RLC Export", "Version 3")
                     .Key("Driver", "Bo")
                     .Line({"Time", "Latitude", "Longitude", "MPH", "Lap"})
                     .Rows(9, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.1, 1), LatAt(i), LonAt(i),
                                                 Num(40 + i, 1), "2"};
                     }));
  auto xyzRows = [](int i) {
    return LogBuilder::Fields{Num(i * 0.1, 1), "0.12", "-0.40", "0.98", LatAt(i, 33.3),
                              LonAt(i, -111.9), Num(25 + i * 0.5, 2), "90"};
  };
  const LogBuilder::Fields xyzHeading{"Elapsed Time", "X",     "Y",     "Z",
                                      "Latitude",     "Longitude", "Speed", "Heading"};
  f.emplace_back("type8_xyz_comma", LogBuilder().Line(xyzHeading).Rows(11, xyzRows));
  f.emplace_back("type8_xyz_tab", LogBuilder('\t').Line(xyzHeading).Rows(11, xyzRows));
  f.emplace_back("type9_semicolon",
                 LogBuilder(';')
                     .Line({"time", "latitude", "longitude", "speed", "height"})
                     .Rows(10, [](int i) {
                       return LogBuilder::Fields{Num(123456.78 + i * 0.1, 2), LatAt(i, 48.2),
                                                 LonAt(i, 16.3), Num(30 + i, 1), "180.0"};
                     }));
  f.emplace_back("type9_sections",
                 LogBuilder()
                     .Raw("File created on 04/05/2019 at 10:15:00")
                     .Blank()
                     .Raw("[header]")
                     .Raw("satellites")
                     .Raw("time")
                     .Raw("latitude")
                     .Raw("velocity kmh")
                     .Blank()
                     .Raw("[column names]")
                     .Line({"sats", "time", "lat", "long", "velocity", "height"})
                     .Blank()
                     .Raw("[data]")
                     .Rows(12, [](int i) {
                       return LogBuilder::Fields{"009", Num(101500.0 + i * 0.1, 2),
                                                 LatAt(i, 51.5), LonAt(i, -0.1), Num(20 + i, 1),
                                                 "35.0"};
                     }));
  f.emplace_back("type0_streak", StreakLog());
  f.emplace_back("type0_heading_before_short_unit_row",
                 LogBuilder()
                     .Raw("LapLogger export")
                     .Line({"Distance", "Speed", "RPM", "Gear"})
                     .Line({"m", "km/h"})
                     .Rows(20, [](int i) {
                       return LogBuilder::Fields{Num(i * 2.5, 1), Num(80 + i, 1),
                                                 std::to_string(5000 + i), "4"};
                     }));
  f.emplace_back("type0_headerless_numeric", HeaderlessNumericLog());
  f.emplace_back("type0_wide_rows", WideRowsLog());
  f.emplace_back("gps_time_milliseconds",
                 LogBuilder().Line({"GPS Time", "Lat", "Lon"}).Rows(61, [](int i) {
                   return LogBuilder::Fields{std::to_string(1000 + 1000 * i), LatAt(i), LonAt(i)};
                 }));
  f.emplace_back("column_name_63", LongNameLog(63));
  f.emplace_back("column_name_64", LongNameLog(64));
  f.emplace_back("comma_tab_tie",
                 LogBuilder().Raw("Time,Lap\tSpeed").Rows(6, [](int i) {
                   return LogBuilder::Fields{std::to_string(i) + "," + std::to_string(i + 1) +
                                             "\t" + std::to_string(i + 2)};
                 }));
  f.emplace_back("semicolon_decimal_comma",
                 LogBuilder(';').Line({"Time", "Speed", "RPM"}).Rows(5, [](int i) {
                   return LogBuilder::Fields{std::to_string(i), "12,5", "3000"};
                 }));
  // Only the first 30 non-empty lines are sampled: there commas lead by
  // one; the rows after them hold three tabs each.
  f.emplace_back("separator_sample_of_30_lines", [] {
    LogBuilder log;
    log.Line({"Time", "Note"});
    log.Rows(29, [](int i) { return LogBuilder::Fields{std::to_string(i), "7\t8"}; });
    log.Raw(" \t\t ").Blank().Raw("\t\t");
    log.Rows(100, [](int i) { return LogBuilder::Fields{std::to_string(29 + i), "7\t8\t9\t10"}; });
    return log.Bytes();
  }());
  f.emplace_back("semicolon_tab_tie", "Time;Speed\tRPM\n1;2\t3\n2;3\t4\n");
  f.emplace_back("columns_128", ManyColumnsLog(128));
  f.emplace_back("columns_129", ManyColumnsLog(129));
  f.emplace_back("format_unsupported", LogBuilder()
                                           .Key("Format", "Generic CSV v2")
                                           .Line({"Time", "Speed"})
                                           .Line({"0", "1"})
                                           .Line({"1", "2"}));
  f.emplace_back("format_traqmate_other", LogBuilder()
                                              .Key("Format", "Traqmate Classic")
                                              .Line({"GPS Reading", "Time"})
                                              .Line({"1", "0.0"})
                                              .Line({"2", "0.1"}));
  f.emplace_back("empty_file", "");
  f.emplace_back("no_table_one_field_lines", "hello\nworld\n1\n2\n");
  f.emplace_back("no_table_one_wide_line", "notes\nA,B,C\nend\n");
  f.emplace_back("no_table_broken_streaks", "a,b\nnote\nc,d\nnote\n");
  f.emplace_back("heading_without_data", "Time,Speed\n");
  f.emplace_back("heading_and_units_without_data", "Time,Speed\ns,km/h\n\n");
  return f;
}

// Exports of real loggers, made to their signature, preamble and layout.
inline std::vector<Fixture> RealExportFixtures() {
  std::vector<Fixture> f;
  // A data-acquisition CSV export: every field quoted, key lines two to a
  // line, quoted empty lines around the heading and its unit row.
  f.emplace_back(
      "motec_csv",
      LogBuilder()
          .QuoteFields()
          .Line({"Format", "MoTeC CSV File", "", "", "Workbook", "Untitled"})
          .Line({"Venue", "Calder", "", "", "Worksheet", "Lap Analysis"})
          .Line({"Vehicle", "Formula Ford", "", "", "Vehicle Desc", ""})
          .Line({"Driver", "J Smith", "", "", "Engine ID", ""})
          .Line({"Device", "ADL", "", "", "Session", "2"})
          .Line({"Comment", "", "", "", "Origin Time", "0", "s"})
          .Line({"Log Date", "23/03/2008", "", "", "Start Time", "0", "s"})
          .Line({"Log Time", "10:15:00", "", "", "End Time", "1.95", "s"})
          .Line({"Sample Rate", "20", "Hz", "", "Start Distance", "0", "m"})
          .Line({"Duration", "1.95", "s", "", "End Distance", "100", "m"})
          .Line({"Range", "entire outing", "", "", "", ""})
          .Line({"Beacon Markers", ""})
          .Line({""})
          .Line({""})
          .Line({"Time", "Distance", "Ground Speed", "Engine RPM", "Gear", "G Force Lat",
                 "G Force Long", "GPS Latitude", "GPS Longitude", "GPS Altitude", "Lap Number"})
          .Line({"s", "m", "km/h", "rpm", "", "G", "G", "deg", "deg", "m", ""})
          .Line({""})
          .Rows(40, [](int i) {
            return LogBuilder::Fields{Num(i * 0.05),        Num(i * 2.5, 1),
                                      Num(120 + i * 0.5, 1), std::to_string(6500 + 10 * i),
                                      "4",                   "0.25",
                                      "-0.10",               LatAt(i, -37.6712),
                                      LonAt(i, 144.7562),    "45.0",
                                      "1"};
          }));
  // A kart logger's CSV export: one key per line, a blank line, heading,
  // units, a blank line, data.
  f.emplace_back(
      "aim_csv",
      LogBuilder()
          .QuoteFields()
          .Key("Format", "AIM CSV File")
          .Key("Session", "Race 1")
          .Key("Vehicle", "Kart 125")
          .Key("Racer", "M Rossi")
          .Key("Championship", "")
          .Key("Track", "Lonato")
          .Key("Date", "Saturday, May 4, 2019")
          .Key("Time", "10:15 AM")
          .Key("Sample Rate", "20")
          .Key("Duration", "9.950")
          .Key("Segment", "Session")
          .Key("Beacon Markers", "9.95")
          .Key("Segment Times", "0:09.950")
          .Blank()
          .Line({"Time", "Distance", "GPS Speed", "GPS Latitude", "GPS Longitude", "GPS Altitude",
                 "GPS_LatAcc", "GPS_LonAcc", "RPM", "Gear", "Water Temp"})
          .Line({"s", "m", "km/h", "deg", "deg", "m", "g", "g", "rpm", "", "C"})
          .Blank()
          .Rows(200, [](int i) {
            return LogBuilder::Fields{Num(i * 0.05),       Num(i * 0.9, 1),
                                      Num(60 + i * 0.1, 1), LatAt(i, 45.4522),
                                      LonAt(i, 10.4765),    "120.0",
                                      "0.80",               "-0.35",
                                      std::to_string(11000 + i), "",
                                      "52"};
          }));
  // A handheld GPS logger: hemisphere letters in columns of their own,
  // the clock time as packed digits.
  f.emplace_back("gps_logger_hemispheres",
                 LogBuilder()
                     .Line({"INDEX", "TAG", "DATE", "TIME", "LATITUDE", "N/S", "LONGITUDE", "E/W",
                            "HEIGHT", "SPEED", "HEADING"})
                     .Rows(30, [](int i) {
                       return LogBuilder::Fields{std::to_string(i + 1), "T", "190504",
                                                 std::to_string(101500 + i), LatAt(i, 37.6712),
                                                 "S", LonAt(i, 144.7562), "E", "45",
                                                 std::to_string(60 + i), "270"};
                     }));
  // An engine data log: tab separated, a title line, heading, unit row.
  f.emplace_back("engine_log_tab",
                 LogBuilder('\t')
                     .Raw("Engine log exported 2019-05-04 10:15")
                     .Line({"Time", "RPM", "Speed", "Throttle", "Coolant", "Gear", "Lambda"})
                     .Line({"s", "rpm", "km/h", "%", "C", "", "AFR"})
                     .Rows(100, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.05, 2), std::to_string(2000 + 40 * i),
                                                 Num(i * 1.2, 1), Num(i % 100, 1), "88",
                                                 std::to_string(1 + i / 25), "14.7"};
                     }));
  // A phone lap-timer app: "key: value" preamble lines, a blank line, the
  // heading and the samples.
  f.emplace_back("phone_app_csv",
                 LogBuilder()
                     .Raw("Phone Lap Timer v4.2")
                     .Raw("Session: Practice 2")
                     .Raw("Track: Laguna Seca")
                     .Raw("Vehicle: Miata")
                     .Raw("Date: 2019-05-04 10:15:00")
                     .Raw("Sample rate: 10 Hz")
                     .Blank()
                     .Line({"Time", "Lap", "Latitude", "Longitude", "Altitude (m)", "Speed (MPH)",
                            "Lateral G", "Longitudinal G", "Accuracy (m)", "Heading"})
                     .Rows(50, [](int i) {
                       return LogBuilder::Fields{Num(i * 0.1, 1), std::to_string(1 + i / 20),
                                                 LatAt(i, 36.5841), LonAt(i, -121.7534), "250.0",
                                                 Num(40 + i * 0.5, 1), "0.45", "-0.12", "3.0",
                                                 "90"};
                     }));
  return f;
}

// The fixture of that name (empty when there is none).
inline std::string FixtureBytes(const std::string& name) {
  for (const Fixture& f : ImportTableFixtures())
    if (f.first == name) return f.second;
  for (const Fixture& f : RealExportFixtures())
    if (f.first == name) return f.second;
  return {};
}

}  // namespace importtest
