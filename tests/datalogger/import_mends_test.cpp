// Files that fixed-size buffers and 32-bit numbers would get wrong: tab
// files with empty leading fields, fields and lines of thousands of
// characters, millisecond timestamps, numbers beyond any float.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "tests/datalogger/import_checks.h"
#include "tests/datalogger/log_builder.h"

namespace {

using importtest::LogBuilder;
using importtest::Num;
using importtest::Repeat;
using vl::LoggerTable;
using vl::kNoColumn;

int Import(const std::string& bytes, LoggerTable* table) {
  return importtest::ImportQuietly(bytes, table, "mend.csv");
}

// A key line may come without its value (found by the fuzzer: the empty
// value was copied from nowhere).
TEST(ImportMends, KeyLinesWithoutAValueLeaveTheirTextsEmpty) {
  LoggerTable t;
  ASSERT_EQ(Import("Track\nVehicle,\nDriver,  \nDate\nTime,Speed\n0,10\n1,20\n", &t), 0);
  EXPECT_STREQ(t.track, "");
  EXPECT_STREQ(t.vehicle, "");
  EXPECT_STREQ(t.driver, "");
  EXPECT_STREQ(t.logDate, "");
  EXPECT_EQ(t.rowCount, 2u);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 1);
}

TEST(ImportMends, TabFileRowsWithEmptyLeadingFieldsKeepTheirColumns) {
  const std::string log = LogBuilder('\t')
                              .Line({"Time", "Speed", "RPM"})
                              .Line({"0.0", "50", "3000"})
                              .Line({"", "51", "3010"})
                              .Line({"", "", "3020"})
                              .Line({"0.3", "", "3030"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.columnCount, 3u);
  ASSERT_EQ(t.rowCount, 4u);
  const double expected[4][3] = {{0, 50, 3000}, {0, 51, 3010}, {0, 0, 3020}, {0.3, 0, 3030}};
  for (int row = 0; row < 4; ++row)
    for (uint8_t c = 0; c < 3; ++c)
      EXPECT_DOUBLE_EQ(LoggerValue(t, c, row), expected[row][c]) << row << "," << int(c);
}

TEST(ImportMends, TabFileLineWithEmptyFirstFieldStartsTheHeadingOfAFormatFile) {
  // Eight key lines of five fields would outnumber the three data rows if
  // the heading were searched for; the line led by tabs announces it.
  const std::string log = LogBuilder('\t')
                              .Line({"Format", "MoTeC CSV File", "", "Workbook", "Default"})
                              .Line({"Venue", "Calder", "", "Vehicle", "Ford"})
                              .Line({"Driver", "Smith", "", "Device", "ADL"})
                              .Line({"Log Date", "23/03/2008", "", "Origin Time", "0"})
                              .Line({"Log Time", "10:15:00", "", "Start Time", "0"})
                              .Line({"Sample Rate", "20", "", "End Time", "0.10"})
                              .Line({"Duration", "0.10", "", "Start Distance", "0"})
                              .Line({"Range", "entire outing", "", "End Distance", "50"})
                              .Line({"", "", "Beacon Markers", "1.5"})
                              .Line({"Distance", "Speed", "RPM", "Gear", "Throttle"})
                              .Rows(3, [](int i) {
                                return LogBuilder::Fields{Num(i * 2.0, 1), Num(100 + i, 1),
                                                          std::to_string(8000 + i), "4", "98"};
                              });
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.formatType, 6);
  ASSERT_EQ(t.columnCount, 5u);
  EXPECT_STREQ(t.columnNames[0], "Distance");
  EXPECT_STREQ(t.columnNames[4], "Throttle");
  EXPECT_EQ(t.rowCount, 3u);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 1);
  EXPECT_EQ(t.channel[vl::kRpmCol], 2);
  EXPECT_EQ(t.channel[vl::kGearCol], 3);
  EXPECT_EQ(t.channel[vl::kTimeCol], kNoColumn);
  EXPECT_STREQ(t.track, "Calder");
  EXPECT_STREQ(t.driver, "Smith");
  EXPECT_STREQ(t.logDate, "23/03/2008");
  EXPECT_STREQ(t.logTime, "10:15:00");
  EXPECT_FLOAT_EQ(t.sampleRate, 20);
  EXPECT_FLOAT_EQ(t.duration, 0.1f);  // from the duration line
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kRpmCol, 2), 8002.0);
}

TEST(ImportMends, TabFileBlankLinesStillCountAsEmpty) {
  // A line of tabs only is empty after the full trim: skipped between rows.
  const std::string log = "Time\tSpeed\n0\t1\n\t\t\n1\t2\n \t \n2\t3\n";
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.rowCount, 3u);
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kSpeedCol, 2), 3.0);
}

TEST(ImportMends, AFieldTooLongIsSkippedAndLaterFieldsKeepTheirColumns) {
  const std::string fits = std::string(2046, '0') + "5";  // 2047 characters
  const std::string tooLong = std::string(2047, '0') + "5";
  const std::string log = LogBuilder()
                              .Line({"Time", "Comment", "Speed"})
                              .Line({"0", "1", "50"})
                              .Line({"1", std::string(3000, '7'), "51"})
                              .Line({"2", fits, "52"})
                              .Line({"3", tooLong, "53"})
                              .Line({"4", "\"" + std::string(3000, ',') + "\"", "54"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 5u);
  const double comment[] = {1, 0, 5, 0, 0};
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_DOUBLE_EQ(LoggerValue(t, 0, row), double(row));
    EXPECT_DOUBLE_EQ(LoggerValue(t, 1, row), comment[row]);
    EXPECT_DOUBLE_EQ(LoggerValue(t, 2, row), 50.0 + row);
  }
}

TEST(ImportMends, AFieldTooLongInAUnitRowLeavesItsNameAlone) {
  const std::string log = LogBuilder()
                              .Line({"Time", "Note", "Speed"})
                              .Line({"s", std::string(3000, 'x'), "km/h"})
                              .Line({"0", "1", "50"})
                              .Line({"1", "1", "51"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_STREQ(t.columnNames[0], "Time s");
  EXPECT_STREQ(t.columnNames[1], "Note");
  EXPECT_STREQ(t.columnNames[2], "Speed km/h");
  EXPECT_EQ(t.rowCount, 2u);
  EXPECT_FLOAT_EQ(t.speedConv, 0.6213712f);
}

TEST(ImportMends, AFirstRowWithATooLongFieldIsStillData) {
  // The over-long field reads as empty; the others decide.
  const std::string log = LogBuilder()
                              .Line({"Time", "Note", "Speed"})
                              .Line({"0", std::string(3000, 'x'), "50"})
                              .Line({"1", "ok", "51"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.rowCount, 2u);
  EXPECT_STREQ(t.columnNames[1], "Note");
  EXPECT_DOUBLE_EQ(ChannelValue(t, vl::kSpeedCol, 0), 50.0);
}

TEST(ImportMends, ALineOver4095CharactersIsOneRow) {
  // 5,000 fields of "9," make a line of over 10,000 characters: were it cut
  // at 4,095, its rest would be counted as rows of nines.
  const std::string longRow = "1,51," + Repeat("9,", 5000) + "9";
  ASSERT_GT(longRow.size(), 10000u);
  const std::string log = LogBuilder()
                              .Line({"Time", "Speed", "Note"})
                              .Line({"0", "50", "8"})
                              .Raw(longRow)
                              .Line({"2", "52", "7"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 3u);
  const double expected[3][3] = {{0, 50, 8}, {1, 51, 9}, {2, 52, 7}};
  for (int row = 0; row < 3; ++row)
    for (uint8_t c = 0; c < 3; ++c)
      EXPECT_DOUBLE_EQ(LoggerValue(t, c, row), expected[row][c]) << row << "," << int(c);
}

TEST(ImportMends, ALongPreambleLineIsNotSplitIntoAHeading) {
  // Split after 4,095 characters, this line would leave "Time,Lat,Lon" as
  // a heading of its own.
  const std::string preamble = std::string(4095, 'x') + "Time,Lat,Lon";
  const std::string log = LogBuilder()
                              .Raw(preamble)
                              .Line({"Time", "Speed"})
                              .Line({"0", "50"})
                              .Line({"1", "51"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.columnCount, 2u);
  EXPECT_STREQ(t.columnNames[0], "Time");
  EXPECT_STREQ(t.columnNames[1], "Speed");
  EXPECT_EQ(t.rowCount, 2u);
}

TEST(ImportMends, ALongLineInAHeadinglessFileIsOneLineToTheSearch) {
  // Two tables of three columns. Whole, the long line makes the second the
  // longer run of rows; cut into pieces it would break that run, and the
  // first table would win the tie.
  LogBuilder log;
  log.Raw("note").Line({"X", "Y", "Z"});
  log.Rows(3, [](int i) { return LogBuilder::Fields{std::to_string(i), "5", "6"}; });
  log.Raw("Log 17").Line({"A", "B", "C"});
  log.Rows(2, [](int i) { return LogBuilder::Fields{std::to_string(i), "2", "3"}; });
  log.Raw("5,6," + std::string(9000, '7'));
  log.Rows(2, [](int i) { return LogBuilder::Fields{std::to_string(10 + i), "2", "3"}; });
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.formatType, 0);
  EXPECT_STREQ(t.columnNames[0], "A");
  EXPECT_EQ(t.rowCount, 5u);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 2), 5.0);
  EXPECT_EQ(LoggerValue(t, 2, 2), 0.0);  // 9,000 sevens: a field too long
}

TEST(ImportMends, ThirteenDigitMillisecondTimestampsReadExactly) {
  const int64_t first = 1577880000123;  // 2020-01-01 12:00:00.123 UTC in ms
  const std::string log = LogBuilder().Line({"GPS Time", "Speed"}).Rows(601, [first](int i) {
    return LogBuilder::Fields{std::to_string(first + 100 * i), Num(50 + i * 0.1, 1)};
  });
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 601u);
  for (int row : {0, 1, 299, 600}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ChannelValue(t, vl::kTimeCol, row), double(first + 100 * row));
  }
  EXPECT_FLOAT_EQ(t.timeScale, 1000);
  EXPECT_FLOAT_EQ(t.duration, 60);

  // A plain time column in milliseconds, scaled by the configuration.
  const std::string plain = LogBuilder().Line({"Time", "Speed"}).Rows(3, [first](int i) {
    return LogBuilder::Fields{std::to_string(first + 30000 * i), "5"};
  });
  ASSERT_EQ(Import(plain, &t), 0);
  EXPECT_EQ(ChannelValue(t, vl::kTimeCol, 2), double(first + 60000));
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Time");
  conf.TimeScale = 1000;
  vl::LoggerAssignColumns(&t, &conf, true);
  EXPECT_FLOAT_EQ(t.duration, 60);
}

TEST(ImportMends, NumbersBeyondDoubleReadAsHugeFiniteValues) {
  // The first data row decides by its first field alone: 1e400 times
  // 10,000 is beyond every integer and must count as not zero.
  const std::string log = LogBuilder()
                              .Line({"Speed", "Time", "RPM"})
                              .Line({"1e400", "-1e400", "3000"})
                              .Line({"-1e400", "nan", "1E999"})
                              .Line({"5", "1e400", "inf"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 3u);
  EXPECT_EQ(t.channel[vl::kSpeedCol], 0);
  EXPECT_EQ(t.channel[vl::kTimeCol], 1);
  for (uint32_t i = 0; i < t.rowCount * t.columnCount; ++i)
    EXPECT_TRUE(std::isfinite(t.values[i])) << i;
  EXPECT_GT(ChannelValue(t, vl::kSpeedCol, 0), 1e300);
  EXPECT_LT(ChannelValue(t, vl::kSpeedCol, 1), -1e300);
  EXPECT_EQ(ChannelValue(t, vl::kTimeCol, 1), 0.0);  // "nan" is no number
  EXPECT_GT(ChannelValue(t, vl::kRpmCol, 1), 1e300);
  EXPECT_EQ(ChannelValue(t, vl::kRpmCol, 2), 0.0);  // "inf" is no number either
  // Last minus first time overflows a double; the duration stays finite.
  EXPECT_TRUE(std::isfinite(t.duration));
  EXPECT_FLOAT_EQ(t.duration, FLT_MAX);
}

TEST(ImportMends, HeaderNumbersBeyondFloatSaturate) {
  const std::string log = LogBuilder()
                              .Key("Sample Rate", "1e400")
                              .Key("Duration", "-1e400")
                              .Line({"Distance", "Speed", "RPM"})
                              .Line({"0", "1", "2"})
                              .Line({"1", "1", "2"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_FLOAT_EQ(t.sampleRate, FLT_MAX);
  EXPECT_TRUE(std::isfinite(t.duration));
  // The duration line is below 0.001: rows over the rate, a tiny number.
  EXPECT_GE(t.duration, 0.0f);
  EXPECT_LT(t.duration, 1e-30f);
}

}  // namespace
