// The row shown at a time. The fast lookup (binary search, max tree) must
// give exactly what walking the rows from the window's first row gives,
// also for logs whose times repeat or step back.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/datalogger/logger_times.h"
#include "tests/datalogger/table_fixture.h"

namespace {

using loggertest::MakeRecord;

TEST(LoggerSampleLookupTest, SampleRateWithoutATimeColumn) {
  std::vector<std::vector<double>> rows(50, std::vector<double>{1.0});
  auto data = MakeRecord({"Value"}, rows, nullptr, 10.0f);
  vl::LoggerAssignColumns(&data->table, nullptr, true);
  const vl::LoggerTable& t = data->table;
  EXPECT_FLOAT_EQ(t.duration, 5.0f);
  // Truncated, not rounded.
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, 2.35f, 0, 49), 23u);
  EXPECT_FLOAT_EQ(vl::LoggerSampleTime(t, 23), 2.3f);
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, -1.0f, 3, 40), 3u);
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, 5.0f, 0, 49), 49u);
  EXPECT_EQ(vl::LoggerSampleTime(t, 50), t.duration);
}

TEST(LoggerSampleLookupTest, NoTimeColumnAndNoRateNeverDivides) {
  auto data = MakeRecord({"Value"}, {{1}, {2}, {3}});
  const vl::LoggerTable& t = data->table;
  EXPECT_EQ(t.duration, 1.0f);
  EXPECT_EQ(vl::LoggerSampleTime(t, 2), 0.0f);
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, 0.5f, 0, 2), 0u);
}

TEST(LoggerSampleLookupTest, TimeColumnEnds) {
  auto data = MakeRecord({"Time"}, {{100}, {100.5}, {101}, {103}});
  const vl::LoggerTable& t = data->table;
  EXPECT_FLOAT_EQ(t.duration, 3.0f);
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, 3.0f, 0, 3), 3u);  // the duration itself
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, 2.99f, 0, 3), 2u);
  EXPECT_EQ(vl::LoggerSampleAtTime(t, data->times, -0.01f, 1, 3), 1u);
  EXPECT_FLOAT_EQ(vl::LoggerSampleTime(t, 1), 0.5f);
}

// Random logs: rising times, repeated times, and times that step back (a
// logger that restarted its clock, or rows out of order).
TEST(LoggerSampleLookupTest, FastLookupMatchesTheWalkOnRandomLogs) {
  std::mt19937 random(17);
  for (int log = 0; log < 60; ++log) {
    const int rows = 1 + int(random() % 300);
    const int kind = log % 3;  // 0 rising, 1 with repeats, 2 with steps back
    std::vector<std::vector<double>> values;
    double t = double(random() % 1000) / 10.0;
    for (int i = 0; i < rows; ++i) {
      values.push_back({t});
      int step = int(random() % 40);
      if (kind >= 1 && random() % 4 == 0) step = 0;
      if (kind == 2 && random() % 5 == 0) step = -int(random() % 300);
      t += step / 100.0 + (random() % 3) / 1000.0;
    }
    auto data = MakeRecord({"Time"}, values);
    const vl::LoggerTable& table = data->table;
    SCOPED_TRACE(testing::Message() << "log " << log << " kind " << kind << " rows " << rows);
    std::vector<float> targets = {-1.0f, 0.0f, table.duration, table.duration + 1};
    for (uint32_t i = 0; i < table.rowCount; ++i) {
      const float at = float(vl::LoggerRowHundredths(table, i)) / 100.0f;
      targets.insert(targets.end(), {at, at - 0.005f, at + 0.005f, at + 0.01f});
    }
    for (int k = 0; k < 200; ++k) {
      const uint32_t a = uint32_t(random() % table.rowCount), b = uint32_t(random() % table.rowCount);
      const uint32_t first = std::min(a, b), last = std::max(a, b);
      for (int j = 0; j < 4; ++j) {
        const float target = targets[random() % targets.size()];
        ASSERT_EQ(vl::LoggerSampleAtTime(table, data->times, target, first, last),
                  vl::LoggerSampleAtTimeWalk(table, target, first, last))
            << "target " << target << " window " << first << "-" << last;
      }
    }
    for (float target : targets)
      ASSERT_EQ(vl::LoggerSampleAtTime(table, data->times, target, 0, table.rowCount - 1),
                vl::LoggerSampleAtTimeWalk(table, target, 0, table.rowCount - 1))
          << target;
  }
}

TEST(LoggerSampleLookupTest, ThirteenDigitMillisecondTimesKeepTheirHundredths) {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Stamp");
  conf.TimeScale = 1000;
  auto data = MakeRecord({"Stamp"}, {{1700000000000.0}, {1700000000010.0}, {1700000000020.0}},
                         &conf);
  EXPECT_FLOAT_EQ(data->table.duration, 0.02f);
  EXPECT_EQ(vl::LoggerRowHundredths(data->table, 1), 1);
  EXPECT_EQ(vl::LoggerSampleAtTime(data->table, data->times, 0.01f, 0, 2), 1u);
}

}  // namespace
