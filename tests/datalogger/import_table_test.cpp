// The import over one small log per layout: which layout is recognised,
// how many columns and rows are read, which column feeds each channel, and
// how each kind of unreadable file is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_text.h"
#include "tests/datalogger/import_checks.h"
#include "tests/datalogger/import_fixtures.h"
#include "tests/datalogger/log_builder.h"
#include "tests/support/engine_messages.h"
#include "tests/support/test_env.h"

namespace {

using importtest::FixtureBytes;
using importtest::LogBuilder;
using vltest::LogTail;
using vl::LoggerChannel;
using vl::LoggerTable;

constexpr float kKph = 0.6213712f;
constexpr float kMetresPerSecond = 2.2369363f;

using importtest::ChannelAt;

struct ImportCase {
  const char* fixture;
  int code;
  int type;
  uint32_t columns;
  uint32_t rows;
  std::vector<ChannelAt> channels;  // every other channel has no column
  float speedConv = 1;
};

using vl::kGearCol;
using vl::kLapCol;
using vl::kMapXCol;
using vl::kMapYCol;
using vl::kMapZCol;
using vl::kRpmCol;
using vl::kSpeedCol;
using vl::kTimeCol;
using vl::kXgCol;
using vl::kYgCol;

const ImportCase kImportCases[] = {
    {"type1_signature", 0, 1, 5, 20,
     {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}, {kSpeedCol, 3}, {kRpmCol, 4}}},
    {"type2_traqmate_trackvision", 0, 2, 7, 15,
     {{kTimeCol, 1}, {kMapYCol, 2}, {kMapXCol, 3}, {kSpeedCol, 4}, {kYgCol, 5}, {kXgCol, 6}}},
    {"type4_race_technology", 0, 4, 7, 12,
     {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}, {kSpeedCol, 3}, {kXgCol, 4}, {kYgCol, 5},
      {kRpmCol, 6}},
     kKph},
    {"type5_time_lat_lon", 0, 5, 3, 10, {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}}},
    {"type5_lapindex", 0, 5, 6, 8,
     {{kLapCol, 0}, {kTimeCol, 1}, {kMapYCol, 2}, {kMapXCol, 3}, {kSpeedCol, 4}, {kGearCol, 5}},
     kKph},
    {"type6_motec", 0, 6, 2, 30, {{kTimeCol, 0}, {kSpeedCol, 1}}, kKph},
    {"type6_motec_crlf", 0, 6, 2, 30, {{kTimeCol, 0}, {kSpeedCol, 1}}, kKph},
    {"type6_motec_cr", 0, 6, 2, 30, {{kTimeCol, 0}, {kSpeedCol, 1}}, kKph},
    {"type6_aim_heading_after_blank", 0, 6, 3, 6, {{kSpeedCol, 1}, {kRpmCol, 2}}, kKph},
    {"type7_rlc", 0, 7, 5, 9,
     {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}, {kSpeedCol, 3}, {kLapCol, 4}}},
    // X is the lateral axis and Y the longitudinal one; Speed is in m/s.
    {"type8_xyz_comma", 0, 8, 8, 11,
     {{kTimeCol, 0}, {kYgCol, 1}, {kXgCol, 2}, {kMapYCol, 4}, {kMapXCol, 5}, {kSpeedCol, 6}},
     kMetresPerSecond},
    {"type8_xyz_tab", 0, 8, 8, 11,
     {{kTimeCol, 0}, {kYgCol, 1}, {kXgCol, 2}, {kMapYCol, 4}, {kMapXCol, 5}, {kSpeedCol, 6}},
     kMetresPerSecond},
    {"type9_semicolon", 0, 9, 5, 10,
     {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}, {kSpeedCol, 3}, {kMapZCol, 4}}},
    // "long" is no longitude name.
    {"type9_sections", 0, 9, 6, 12,
     {{kTimeCol, 1}, {kMapYCol, 2}, {kSpeedCol, 4}, {kMapZCol, 5}}},
    {"type0_streak", 0, 0, 4, 20, {{kSpeedCol, 1}, {kRpmCol, 2}, {kGearCol, 3}}, kKph},
    {"type0_heading_before_short_unit_row", 0, 0, 4, 20,
     {{kSpeedCol, 1}, {kRpmCol, 2}, {kGearCol, 3}},
     kKph},
    {"type0_headerless_numeric", 0, 0, 6, 499, {}},
    {"type0_wide_rows", 0, 0, 127, 4, {}},
    {"gps_time_milliseconds", 0, 0, 3, 61, {{kTimeCol, 0}, {kMapYCol, 1}, {kMapXCol, 2}}},
    {"column_name_63", 0, 5, 4, 5, {{kTimeCol, 0}, {kSpeedCol, 1}, {kRpmCol, 3}}},
    {"column_name_64", 0, 5, 2, 5, {{kTimeCol, 0}, {kSpeedCol, 1}}},
    {"comma_tab_tie", 0, 5, 2, 6, {{kTimeCol, 0}, {kLapCol, 1}}},
    {"semicolon_decimal_comma", 0, 5, 3, 5, {{kTimeCol, 0}, {kSpeedCol, 1}, {kRpmCol, 2}}},
    {"separator_sample_of_30_lines", 0, 5, 2, 129, {{kTimeCol, 0}}},
    // Semicolons and tabs tie: commas it is, and there are none.
    {"semicolon_tab_tie", vl::kLoggerNoTable, 0, 0, 0, {}},
    {"columns_128", 0, 5, 128, 3, {{kTimeCol, 0}}},
    {"columns_129", 0, 5, 128, 3, {{kTimeCol, 0}}},
    {"format_unsupported", vl::kLoggerIncompatibleFormat, 0, 0, 0, {}},
    {"format_traqmate_other", vl::kLoggerIncompatibleFormat, 0, 0, 0, {}},
    {"empty_file", vl::kLoggerNoTable, 0, 0, 0, {}},
    {"no_table_one_field_lines", vl::kLoggerNoTable, 0, 0, 0, {}},
    {"no_table_one_wide_line", vl::kLoggerNoTable, 0, 0, 0, {}},
    {"no_table_broken_streaks", vl::kLoggerNoTable, 0, 0, 0, {}},
    {"heading_without_data", vl::kLoggerNoDataRows, 0, 0, 0, {}},
    {"heading_and_units_without_data", vl::kLoggerNoDataRows, 0, 0, 0, {}},
};

using importtest::Quiet;

int Import(const std::string& bytes, LoggerTable* table, const char* name = "import-test.csv") {
  return importtest::ImportQuietly(bytes, table, name);
}

void ExpectCleared(const LoggerTable& t) {
  EXPECT_EQ(t.formatType, 0);
  EXPECT_EQ(t.columnCount, 0u);
  EXPECT_EQ(t.rowCount, 0u);
  EXPECT_FALSE(t.values);
  EXPECT_STREQ(t.columnNames[0], "");
  EXPECT_STREQ(t.track, "");
  EXPECT_FALSE(t.loaded);
}

TEST(ImportTable, EachFixtureGivesItsLayoutSizeAndChannels) {
  for (const ImportCase& c : kImportCases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = FixtureBytes(c.fixture);
    LoggerTable t;
    ASSERT_EQ(Import(bytes, &t), c.code);
    if (c.code != 0) {
      ExpectCleared(t);
      continue;
    }
    EXPECT_EQ(t.formatType, c.type);
    EXPECT_EQ(t.columnCount, c.columns);
    EXPECT_EQ(t.rowCount, c.rows);
    EXPECT_TRUE(t.values);
    EXPECT_TRUE(t.loaded);
    importtest::ExpectChannels(t, c.channels);
    EXPECT_FLOAT_EQ(t.speedConv, c.speedConv);
  }
}

TEST(ImportTable, EveryFixtureHasACase) {
  importtest::ExpectEveryFixtureHasACase(importtest::ImportTableFixtures(), kImportCases);
}

TEST(ImportTable, AFileOnDiskReadsAsTheSameBytesInMemory) {
  const std::string path = vltest::TestDir() + "/motec-style.csv";
  vltest::WriteFile(path, importtest::MotecStyleLog("\r\n"));
  LoggerTable fromFile, fromBytes;
  ASSERT_EQ(vl::LoggerFileRead(path.c_str(), &fromFile, Quiet()), 0);
  ASSERT_EQ(Import(importtest::MotecStyleLog("\r\n"), &fromBytes), 0);
  ASSERT_EQ(fromFile.columnCount, fromBytes.columnCount);
  ASSERT_EQ(fromFile.rowCount, fromBytes.rowCount);
  for (uint32_t c = 0; c < fromFile.columnCount; ++c)
    EXPECT_STREQ(fromFile.columnNames[c], fromBytes.columnNames[c]);
  for (size_t i = 0; i < size_t(fromFile.rowCount) * fromFile.columnCount; ++i)
    EXPECT_EQ(fromFile.values[i], fromBytes.values[i]) << i;
  EXPECT_STREQ(fromFile.track, "Calder");
}

// Hands out at most seven bytes per read.
class TrickleSource final : public vl::LoggerByteSource {
 public:
  explicit TrickleSource(std::string_view bytes) : bytes_(bytes) {}
  long readAt(int64_t at, char* buffer, size_t size) override {
    return bytes_.readAt(at, buffer, size < 7 ? size : 7);
  }

 private:
  vl::LoggerMemorySource bytes_;
};

TEST(ImportTable, ShortReadsGiveTheSameTable) {
  for (const char* name : {"type6_motec_crlf", "type6_motec_cr", "type0_heading_before_short_unit_row",
                           "type9_sections"}) {
    SCOPED_TRACE(name);
    const std::string bytes = FixtureBytes(name);
    TrickleSource trickle(bytes);
    LoggerTable slow, fast;
    ASSERT_EQ(vl::LoggerReadSource(trickle, "slow.csv", &slow, Quiet()), 0);
    ASSERT_EQ(Import(bytes, &fast), 0);
    EXPECT_EQ(slow.formatType, fast.formatType);
    ASSERT_EQ(slow.columnCount, fast.columnCount);
    ASSERT_EQ(slow.rowCount, fast.rowCount);
    for (uint32_t c = 0; c < slow.columnCount; ++c)
      EXPECT_STREQ(slow.columnNames[c], fast.columnNames[c]);
    for (size_t i = 0; i < size_t(slow.rowCount) * slow.columnCount; ++i)
      EXPECT_EQ(slow.values[i], fast.values[i]) << i;
  }
}

TEST(ImportTable, AFileThatCannotBeOpenedIsCodeMinusOne) {
  const std::string missing = vltest::TestDir() + "/no-such-log.csv";
  const std::string folder = vltest::MakeTempSubdir("a-folder.csv");
  for (const std::string& path : {missing, folder}) {
    SCOPED_TRACE(path);
    LogTail log;
    LoggerTable t;
    t.columnCount = 3;  // left from an earlier read: must be cleared
    EXPECT_EQ(vl::LoggerFileRead(path.c_str(), &t, Quiet()), vl::kLoggerCannotOpen);
    ExpectCleared(t);
    EXPECT_TRUE(log.has("Unable to open datalogger file: '" + path + "'")) << log.text();
  }
}

TEST(ImportTable, RefusalsAreLoggedWithTheFileName) {
  struct Case {
    const char* fixture;
    std::string message;
  };
  const Case cases[] = {
      {"format_traqmate_other",
       "Incompatible datalogger file format (Traqmate Classic): 'refused.csv'"},
      {"format_unsupported", "Incompatible datalogger file format (Generic CSV v2): 'refused.csv'"},
      {"empty_file", "No datalogger data found: 'refused.csv'"},
      {"no_table_one_field_lines", "No datalogger data found: 'refused.csv'"},
      {"no_table_one_wide_line", "No datalogger data found: 'refused.csv'"},
      {"no_table_broken_streaks", "No datalogger data found: 'refused.csv'"},
      {"heading_without_data", "No datalogger data found: 'refused.csv'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    LogTail log;
    LoggerTable t;
    EXPECT_LT(Import(FixtureBytes(c.fixture), &t, "refused.csv"), 0);
    EXPECT_TRUE(log.has(c.message)) << log.text();
  }
}

TEST(ImportTable, ErrorsAreShownUnlessTheOpenIsQuiet) {
  const std::string bytes = FixtureBytes("heading_without_data");
  {
    vltest::MessageCapture shown;
    LoggerTable t;
    vl::LoggerReadOptions loud;
    EXPECT_EQ(vl::LoggerReadBytes(bytes, "loud.csv", &t, loud), vl::kLoggerNoDataRows);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].first, VL_LOG_ERROR);
    EXPECT_EQ(shown.boxes[0].second, "No datalogger data found: 'loud.csv'");
  }
  {
    vltest::MessageCapture shown;
    LogTail log;
    LoggerTable t;
    EXPECT_EQ(Import(bytes, &t, "quiet.csv"), vl::kLoggerNoDataRows);
    EXPECT_TRUE(shown.boxes.empty());
    EXPECT_TRUE(log.has("No datalogger data found: 'quiet.csv'"));
  }
}

TEST(ImportTable, TableSizeLimitGivesMinusSixAboveItOnly) {
  // 20 rows of 4 columns: 640 bytes of doubles.
  const std::string bytes = importtest::StreakLog();
  vl::LoggerReadOptions options = Quiet();
  LoggerTable t;
  options.maxTableBytes = 640;
  EXPECT_EQ(vl::LoggerReadBytes(bytes, "limit.csv", &t, options), 0);
  EXPECT_EQ(t.rowCount * t.columnCount, 80u);

  LogTail log;
  options.maxTableBytes = 639;
  EXPECT_EQ(vl::LoggerReadBytes(bytes, "limit.csv", &t, options), vl::kLoggerNoMemory);
  ExpectCleared(t);
  EXPECT_TRUE(log.has("Unable to allocate 640 bytes of memory for datalogger!")) << log.text();
}

TEST(ImportTable, RowStreakSearchCodesAndPositions) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t expected;
  };
  const std::string headerless = importtest::HeaderlessNumericLog();
  const Case cases[] = {
      {"empty", "", -99},
      {"one field per line", FixtureBytes("no_table_one_field_lines"), -99},
      {"a single wide line", FixtureBytes("no_table_one_wide_line"), -98},
      {"streaks of one line", FixtureBytes("no_table_broken_streaks"), -97},
      // The heading right after the preamble.
      {"heading before data", importtest::StreakLog(),
       int64_t(std::strlen("Exported by LapLogger\nSession 12\n"))},
      // A short unit row splits heading and data: the heading is found
      // behind it.
      {"heading behind a short line", FixtureBytes("type0_heading_before_short_unit_row"),
       int64_t(std::strlen("LapLogger export\n"))},
      // No line with words: the first row of the streak.
      {"numbers only", headerless, int64_t(headerless.find("0,0.0,"))},
      // Lines of 200 fields count as 127, so they extend the 127-field
      // streak rather than start one of their own.
      {"over 127 fields", importtest::WideRowsLog(), int64_t(std::strlen("Header\n"))},
      // Blank lines before the heading are stepped over.
      {"blank lines before the heading", "x\n\n\nA,B\n1,2\n3,4\n", int64_t(std::strlen("x\n\n\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::LoggerMemorySource source(c.bytes);
    EXPECT_EQ(vl::LoggerFindTableData(source, ','), c.expected);
  }
}

TEST(ImportTable, TheLongerStreakWinsAndTiesKeepTheFirst) {
  // Two tables of 3 columns split by a one-field line: the longer is the
  // data, whichever comes first; of two of the same length the first.
  const std::string shortFirst = "T,U,V\n1,2,3\nbreak\nA,B,C\n1,2,3\n4,5,6\n";
  const std::string longFirst = "A,B,C\n1,2,3\n4,5,6\nbreak\nT,U,V\n1,2,3\n";
  const std::string tie = "A,B,C\n1,2,3\nbreak\nT,U,V\n1,2,3\n";
  vl::LoggerMemorySource a(shortFirst), b(longFirst), c(tie);
  EXPECT_EQ(vl::LoggerFindTableData(a, ','), int64_t(shortFirst.find("A,B,C")));
  EXPECT_EQ(vl::LoggerFindTableData(b, ','), 0);
  EXPECT_EQ(vl::LoggerFindTableData(c, ','), 0);
}

TEST(ImportTable, KeyLinesFillTheHeaderTexts) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("type1_signature"), &t), 0);
  EXPECT_STREQ(t.track, "Phillip Island");
  EXPECT_STREQ(t.vehicle, "Car 12");
  EXPECT_STREQ(t.driver, "Ann Lee");
  EXPECT_STREQ(t.logDate, "2021-03-04");
  EXPECT_STREQ(t.logTime, "10:15:00");

  // The other spellings of the keys, and values cut to 63 characters.
  const std::string longValue(80, 'v');
  const std::string other = LogBuilder()
                                .Key("Venue", longValue)
                                .Key("User", "Kim")
                                .Key("Log Date", "04/05/2019")
                                .Key("Log Time", "14:02:03.5")
                                .Line({"Time", "Speed"})
                                .Line({"0", "1"})
                                .Line({"1", "2"});
  ASSERT_EQ(Import(other, &t), 0);
  EXPECT_EQ(std::string(t.track), longValue.substr(0, 63));
  EXPECT_STREQ(t.driver, "Kim");
  EXPECT_STREQ(t.logDate, "04/05/2019");
  EXPECT_STREQ(t.logTime, "14:02:03.5");
  EXPECT_EQ(t.formatType, 5);
}

TEST(ImportTable, ClockTimeOnATimeLineIsUpperCasedAndAHeadingIsNot) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("type5_time_lat_lon"), &t), 0);
  EXPECT_STREQ(t.logTime, "10:15:00 AM");
  EXPECT_STREQ(t.columnNames[0], "Time");
  EXPECT_STREQ(t.columnNames[1], "Lat");
  EXPECT_STREQ(t.columnNames[2], "Lon");
}

TEST(ImportTable, MotecStyleNamesTakeTheirUnitsWhateverTheLineEnding) {
  LoggerTable lf;
  ASSERT_EQ(Import(FixtureBytes("type6_motec"), &lf), 0);
  EXPECT_STREQ(lf.columnNames[0], "Time s");
  EXPECT_STREQ(lf.columnNames[1], "Speed km/h");
  EXPECT_STREQ(lf.track, "Calder");
  EXPECT_STREQ(lf.vehicle, "Car 7");
  EXPECT_DOUBLE_EQ(ChannelValue(lf, kSpeedCol, 29), 129.0);
  EXPECT_NEAR(lf.duration, 29 * 0.05, 1e-4);
  for (const char* other : {"type6_motec_crlf", "type6_motec_cr"}) {
    SCOPED_TRACE(other);
    LoggerTable t;
    ASSERT_EQ(Import(FixtureBytes(other), &t), 0);
    ASSERT_EQ(t.rowCount, lf.rowCount);
    ASSERT_EQ(t.columnCount, lf.columnCount);
    for (uint32_t c = 0; c < t.columnCount; ++c) EXPECT_STREQ(t.columnNames[c], lf.columnNames[c]);
    for (size_t i = 0; i < size_t(t.rowCount) * t.columnCount; ++i)
      EXPECT_EQ(t.values[i], lf.values[i]) << i;
    EXPECT_STREQ(t.driver, "Ann Lee");
  }
}

TEST(ImportTable, PackedClockTimesOnlyInTheTimeColumnOfType9) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("type9_semicolon"), &t), 0);
  // 123456.78 is 12:34:56.78.
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 0), 12 * 3600 + 34 * 60 + 56.78, 0.01);
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 9), 12 * 3600 + 34 * 60 + 57.68, 0.01);
  EXPECT_NEAR(t.duration, 0.9, 0.01);
  EXPECT_DOUBLE_EQ(ChannelValue(t, kMapZCol, 0), 180.0);
  EXPECT_DOUBLE_EQ(ChannelValue(t, kMapYCol, 0), 48.2);

  ASSERT_EQ(Import(FixtureBytes("type9_sections"), &t), 0);
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 0), 10 * 3600 + 15 * 60, 0.01);  // 101500.00
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 11), 10 * 3600 + 15 * 60 + 1.1, 0.01);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 0), 9.0);  // sats
  EXPECT_STREQ(t.columnNames[0], "sats");        // "[data]" is no unit row
  EXPECT_EQ(t.rowCount, 12u);

  // The same column in a file of another layout is a plain number.
  const std::string plain = LogBuilder().Line({"time", "lat"}).Line({"123456.78", "1"}).Line(
      {"123456.88", "2"});
  ASSERT_EQ(Import(plain, &t), 0);
  EXPECT_EQ(t.formatType, 5);
  EXPECT_DOUBLE_EQ(ChannelValue(t, kTimeCol, 0), 123456.78);
}

TEST(ImportTable, ClockTimesInOtherLayoutsAreReadAsTimeStrings) {
  const std::string log = LogBuilder()
                              .Line({"Time", "Speed"})
                              .Line({"00:01:05.50", "1,234.5"})
                              .Line({"1:02:03", "7"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 0), 65.5, 1e-4);
  EXPECT_NEAR(ChannelValue(t, kTimeCol, 1), 3723.0, 1e-3);
  // In a comma-separated file "1,234.5" is two fields.
  EXPECT_DOUBLE_EQ(ChannelValue(t, kSpeedCol, 0), 1.0);
}

TEST(ImportTable, SemicolonFileReadsDecimalCommasAsThousandsSeparators) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("semicolon_decimal_comma"), &t), 0);
  for (uint32_t row = 0; row < t.rowCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_DOUBLE_EQ(ChannelValue(t, kSpeedCol, row), 125.0);
    EXPECT_DOUBLE_EQ(ChannelValue(t, kTimeCol, row), double(row));
    EXPECT_DOUBLE_EQ(ChannelValue(t, kRpmCol, row), 3000.0);
  }
}

TEST(ImportTable, CommasAndTabsInEqualNumbersSplitAtCommas) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("comma_tab_tie"), &t), 0);
  EXPECT_STREQ(t.columnNames[0], "Time");
  EXPECT_STREQ(t.columnNames[1], "Lap\tSpeed");
  // Row i is "i,i+1<tab>i+2": the number stops at the tab.
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 3), 3.0);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 1, 3), 4.0);
}

TEST(ImportTable, HeaderlessNumbersNameTheColumnsWithTheFirstRow) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("type0_headerless_numeric"), &t), 0);
  const char* names[] = {"0", "0.0", "100", "20.00", "0", "-1.00"};
  for (int c = 0; c < 6; ++c) EXPECT_STREQ(t.columnNames[c], names[c]) << c;
  // The first data row is the file's second row of numbers.
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 2, 498), 100.0 + 499);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 5, 498), -1 - 499 * 0.25);
  EXPECT_FLOAT_EQ(t.duration, 1.0f);  // no time column, no sample rate
}

TEST(ImportTable, GpsTimeIsInMilliseconds) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("gps_time_milliseconds"), &t), 0);
  EXPECT_FLOAT_EQ(t.timeScale, 1000.0f);
  EXPECT_FLOAT_EQ(t.duration, 60.0f);
}

TEST(ImportTable, ANameOf64CharactersEndsTheColumns) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("column_name_63"), &t), 0);
  EXPECT_EQ(std::strlen(t.columnNames[2]), 63u);
  EXPECT_STREQ(t.columnNames[3], "RPM");
  EXPECT_DOUBLE_EQ(ChannelValue(t, kRpmCol, 4), 4004.0);
  ASSERT_EQ(Import(FixtureBytes("column_name_64"), &t), 0);
  EXPECT_STREQ(t.columnNames[2], "");
  EXPECT_DOUBLE_EQ(ChannelValue(t, kSpeedCol, 4), 54.0);
}

TEST(ImportTable, Only128ColumnsAreKeptAndMoreAreLogged) {
  {
    LogTail log;
    LoggerTable t;
    ASSERT_EQ(Import(FixtureBytes("columns_129"), &t, "wide.csv"), 0);
    EXPECT_TRUE(log.has("Too many columns in datalogger file: 'wide.csv'")) << log.text();
    EXPECT_STREQ(t.columnNames[127], "C127");
    // Row 2 holds c + 2000 in column c; the 129th field is dropped.
    EXPECT_DOUBLE_EQ(LoggerValue(t, 127, 2), 2127.0);
    EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 2), 2000.0);
  }
  {
    LogTail log;
    LoggerTable t;
    ASSERT_EQ(Import(FixtureBytes("columns_128"), &t, "wide.csv"), 0);
    EXPECT_FALSE(log.has("Too many columns")) << log.text();
    EXPECT_DOUBLE_EQ(LoggerValue(t, 127, 1), 1127.0);
  }
}

TEST(ImportTable, AFormatLineAfterALayoutIsKnownIsIgnored) {
  // The signature decides; a later format line naming nothing known does
  // not refuse the file.
  const std::string log = LogBuilder()
                              .Key("RLC Export", "Version 3")
                              .Key("Format", "Something Else")
                              .Line({"Time", "Speed"})
                              .Line({"0", "1"})
                              .Line({"1", "2"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.formatType, 7);
  EXPECT_EQ(t.rowCount, 2u);
}

TEST(ImportTable, SignatureLayoutsWaitForTheirOwnHeading) {
  // A type-4 file: a line starting with "Time" is not its heading.
  const std::string log = LogBuilder()
                              .Key("Data Output From Race Technology", "x")
                              .Line({"Time", "Other"})
                              .Line({"time [s]", "Speed"})
                              .Line({"0.5", "10"})
                              .Line({"1.5", "11"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_EQ(t.formatType, 4);
  EXPECT_STREQ(t.columnNames[0], "time [s]");
  EXPECT_EQ(t.rowCount, 2u);
  EXPECT_FLOAT_EQ(t.duration, 1.0f);
}

TEST(ImportTable, SeparatorIsGuessedFromTheFirst30NonEmptyLinesOnly) {
  LoggerTable t;
  ASSERT_EQ(Import(FixtureBytes("separator_sample_of_30_lines"), &t), 0);
  EXPECT_STREQ(t.columnNames[1], "Note");
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 128), 128.0);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 1, 128), 7.0);
}

TEST(ImportTable, GenericHeadingsAreRecognisedByHowTheyStart) {
  struct Case {
    std::vector<std::string> heading;
    int type;
  };
  const Case cases[] = {
      {{"Time", "Speed"}, 5},
      {{"TIME", "Speed"}, 5},
      {{"Elapsed Time (s)", "Speed"}, 5},
      {{"time (s)", "Speed"}, 5},
      {{"LAPINDEX", "Speed"}, 5},
      {{"Time(sec)", "Speed"}, 5},
      {{"Lap #", "Speed"}, 5},
      {{"sats", "Speed"}, 5},
      // Not one of the starts: the table is searched for, and found.
      {{"Timer", "Speed"}, 0},
      {{"Lap", "Speed"}, 0},
      {{"Elapsed", "Speed"}, 0},
      {{"Distance", "Time"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading[0]);
    const std::string log = LogBuilder().Raw("Exported log").Line(c.heading).Rows(4, [](int i) {
      return LogBuilder::Fields{std::to_string(i), std::to_string(10 + i)};
    });
    LoggerTable t;
    ASSERT_EQ(Import(log, &t), 0);
    EXPECT_EQ(t.formatType, c.type);
    EXPECT_EQ(std::string(t.columnNames[0]), c.heading[0]);
    EXPECT_EQ(t.rowCount, 4u);
  }
  // A heading start alone on its line is no heading.
  LoggerTable t;
  ASSERT_EQ(Import("sats\nA,B\n1,2\n3,4\n", &t), 0);
  EXPECT_EQ(t.formatType, 0);
  EXPECT_STREQ(t.columnNames[0], "A");
}

TEST(ImportTable, TimeLineIsALogTimeUnlessItsValueHasWords) {
  struct Case {
    const char* value;
    const char* logTime;  // null: the line is the heading
  };
  const Case cases[] = {
      {"10:15:00 am", "10:15:00 AM"},
      {"2pm", "2PM"},
      {"14:02", "14:02"},
      {"", ""},
      {"10h15", nullptr},   // a letter other than A, P and M
      {"am 10:15", nullptr},  // A before any digit
      {"12:00 noon", nullptr},
      {"Lat", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string log = LogBuilder()
                                .Key("Time", c.value)
                                .Line({"Time", "Speed"})
                                .Line({"1", "2"})
                                .Line({"3", "4"});
    LoggerTable t;
    ASSERT_EQ(Import(log, &t), 0);
    EXPECT_EQ(t.formatType, 5);
    if (c.logTime) {
      EXPECT_STREQ(t.logTime, c.logTime);
      EXPECT_STREQ(t.columnNames[1], "Speed");
    } else {
      // The value names the column, as written (not upper-cased); the
      // "Time,Speed" line under it is a unit row.
      EXPECT_STREQ(t.logTime, "");
      EXPECT_EQ(std::string(t.columnNames[1]), std::string(c.value) + " Speed");
    }
    EXPECT_EQ(t.rowCount, 2u);
  }
}

TEST(ImportTable, UnitRowsJoinTheNames) {
  const std::string sixty(60, 'n');
  const std::string log = LogBuilder()
                              .Line({"Time", "Speed", sixty, "Gear"})
                              .Line({"TIME", "GPS", "", "-"})  // a name repeated is no unit
                              .Line({"s", "km/h", "unit", ""})
                              .Blank()
                              .Line({"1e-9", "abc", "x", "y"})  // rounds to no number: a unit
                              .Line({"2e-4", "a", "b", "c"})    // 2 ten-thousandths: data
                              .Line({"0", "0", "0", "0"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  EXPECT_STREQ(t.columnNames[0], "Time s 1e-9");
  EXPECT_STREQ(t.columnNames[1], "Speed GPS km/h abc");
  EXPECT_EQ(std::string(t.columnNames[2]), (sixty + " unit").substr(0, 63));
  EXPECT_STREQ(t.columnNames[3], "Gear - y");
  EXPECT_EQ(t.rowCount, 2u);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 0), 2e-4);
}

TEST(ImportTable, TheFirstRowUnderTheNamesIsDataWhenItHoldsANumber) {
  struct Case {
    const char* row;
    bool data;
  };
  const Case cases[] = {
      {"0,0", true},                // at rest: digits and no letters
      {"0.00001,-0.00004", true},   // rounds to nothing, but digits
      {"00:00:00,0", true},
      {"12:00 PM,x", true},         // reads as 12
      {"-,-", false},
      {"1e-9,x", false},            // a letter, and rounds to nothing
      {"s,km/h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string log = std::string("Time,Speed\n") + c.row + "\n5,6\n7,8\n";
    LoggerTable t;
    ASSERT_EQ(Import(log, &t), 0);
    EXPECT_EQ(t.rowCount, c.data ? 3u : 2u);
    EXPECT_EQ(std::string(t.columnNames[0]) == "Time", c.data);
  }
}

TEST(ImportTable, ARowRepeatingTheNamesIsNotData) {
  // Headerless: the first row of numbers names the columns, and a copy of
  // it right under it is skipped as a row of units that adds nothing.
  LoggerTable t;
  ASSERT_EQ(Import("5,6,7\n5,6,7\n8,9,10\n1,2,3\n", &t), 0);
  EXPECT_STREQ(t.columnNames[0], "5");
  EXPECT_STREQ(t.columnNames[2], "7");
  ASSERT_EQ(t.rowCount, 2u);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 2, 0), 10.0);
  // A field equal to its name does not count, one that differs does.
  ASSERT_EQ(Import("5,6,7\n5,6,70\n8,9,10\n", &t), 0);
  EXPECT_EQ(t.rowCount, 2u);
}

TEST(ImportTable, ShortRowsReadZerosAndExtraFieldsAreDropped) {
  const std::string log = LogBuilder()
                              .Line({"Time", "Speed", "RPM"})
                              .Line({"1", "2", "3", "99", "98"})
                              .Line({"4"})
                              .Line({"5", "", "6"})
                              .Line({"7", "8", "9"});
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 4u);
  const double expected[4][3] = {{1, 2, 3}, {4, 0, 0}, {5, 0, 6}, {7, 8, 9}};
  for (int row = 0; row < 4; ++row)
    for (uint8_t c = 0; c < 3; ++c)
      EXPECT_DOUBLE_EQ(LoggerValue(t, c, row), expected[row][c]) << row << "," << int(c);
  // Beyond the table and for an absent channel: 0.
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 4), 0.0);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 3, 0), 0.0);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, -1), 0.0);
  EXPECT_DOUBLE_EQ(ChannelValue(t, kLapCol, 0), 0.0);
}

TEST(ImportTable, EveryLineAfterTheFirstDataRowIsARow) {
  // Text after the data is counted too, and reads as zeros.
  const std::string log = LogBuilder()
                              .Line({"Time", "Speed"})
                              .Line({"1", "2"})
                              .Blank()
                              .Line({"3", "4"})
                              .Raw("End of log");
  LoggerTable t;
  ASSERT_EQ(Import(log, &t), 0);
  ASSERT_EQ(t.rowCount, 3u);
  EXPECT_DOUBLE_EQ(LoggerValue(t, 0, 2), 0.0);
  EXPECT_FLOAT_EQ(t.duration, -1.0f);  // last time 0, first time 1
}

TEST(ImportTable, RowStreakSearchDetails) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t expected;
  };
  const Case cases[] = {
      // Separators at the end of a line do not count as fields.
      {"trailing separators", "x\nA,B,C\n1,2,3,,,,\n4,5,6,,,,\n7,8,9,,,,\n", 2},
      // Equal numbers of lines: the larger field count is the target.
      {"tie of counts", "a,b\n1,2\n3,4\nnote\nA,B,C,D\n1,2,3,4\n5,6,7,8\n",
       int64_t(std::strlen("a,b\n1,2\n3,4\nnote\n"))},
      // Blank lines inside a run neither end nor lengthen it.
      {"blank lines in a run", "X,Y\n1,2\n3,4\nnote\nA,B\n1,2\n\n\n3,4\n5,6\n",
       int64_t(std::strlen("X,Y\n1,2\n3,4\nnote\n"))},
      // A heading needs more fields than half the target: 3 of 5 will do...
      {"three of five", "T,U,V\n1,2,3,4,5\n6,7,8,9,0\n1,2,3,4,5\n", 0},
      // ...3 of 6 will not: the data's first row is returned.
      {"three of six", "T,U,V\n1,2,3,4,5,6\n6,7,8,9,0,1\n1,2,3,4,5,6\n", 6},
      // More fields with letters than fields starting with a digit.
      // (The candidate behind a short line, so that a refusal shows.)
      {"as many digits as letters", "A,B,1,2\nu\n1,2,3,4\n5,6,7,8\n", 10},
      {"more letters", "A,B,C,1\nu\n1,2,3,4\n5,6,7,8\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::LoggerMemorySource source(c.bytes);
    EXPECT_EQ(vl::LoggerFindTableData(source, ','), c.expected);
  }
}

TEST(ImportTable, TabFileTableSearch) {
  // The search splits at the separator it is given.
  const std::string bytes = "Logger 3\nA\tB\tC\n1\t2\t3\n4\t5\t6\n";
  vl::LoggerMemorySource source(bytes);
  EXPECT_EQ(vl::LoggerFindTableData(source, '\t'), 9);
  vl::LoggerMemorySource again(bytes);
  EXPECT_EQ(vl::LoggerFindTableData(again, ','), -99);
}

}  // namespace
