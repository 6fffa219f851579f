// What a prepare derives from a log: maxima and automatic gauge limits, the
// map's ranges and projection, laps from a lap column or from start/finish
// crossings, the best lap, lap start times and the ghost.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/tangents.h"
#include "engine/datalogger/logger_prepare.h"
#include "tests/datalogger/table_fixture.h"

namespace {

using loggertest::MakeRecord;
using vl::LoggerData;
using vl::LoggerDataSwitches;
using vl::LoggerMapBox;

constexpr LoggerMapBox kBox{5, 310, 150, 82};
constexpr uint8_t kMapOn = 0x01, kBestLapPath = 0x02, kGhost = 0x08, kLapTimer = 0x20,
                  kLapOffset = 0x40;

LoggerDataSwitches Map(uint8_t drawMap, uint8_t drawMap2 = 0) {
  LoggerDataSwitches s;
  s.drawMap = drawMap;
  s.drawMap2 = drawMap2;
  return s;
}

void PrepareAll(LoggerData& data, const LoggerDataSwitches& switches, LoggerMapBox box = kBox) {
  vl::LoggerPrepareData(data, switches, box, 0, data.table.rowCount - 1);
}

// Laps of a 100 x 100 square in feet, driven anticlockwise from its
// south-west corner, one row per 10 feet: 40 rows a lap. Each lap has its
// own seconds per row, so laps differ in length. Columns: Time, Lon
// (feet), Lat (feet).
struct SquareLaps {
  std::vector<double> secondsPerRow;  // one entry per lap
  bool clockwise = false;
  std::vector<std::vector<double>> rows() const {
    std::vector<std::vector<double>> out;
    double t = 0;
    for (size_t lap = 0; lap < secondsPerRow.size(); ++lap) {
      for (int step = 0; step < 40; ++step) {
        out.push_back({t, X(step), Y(step)});
        t += secondsPerRow[lap];
      }
    }
    out.push_back({t, 0, 0});
    return out;
  }
  double X(int step) const {
    int s = clockwise ? (40 - step) % 40 : step;
    if (s < 10) return 10.0 * s;
    if (s < 20) return 100;
    if (s < 30) return 100 - 10.0 * (s - 20);
    return 0;
  }
  double Y(int step) const {
    int s = clockwise ? (40 - step) % 40 : step;
    if (s < 10) return 0;
    if (s < 20) return 10.0 * (s - 10);
    if (s < 30) return 100;
    return 100 - 10.0 * (s - 30);
  }
};

vl::LoggerConf MarkerAt(float seconds) {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  conf.LapMarkerTime = seconds;
  return conf;
}

std::unique_ptr<LoggerData> SquareRecord(const std::vector<std::vector<double>>& rows,
                                         float markerTime) {
  vl::LoggerConf conf = MarkerAt(markerTime);
  return MakeRecord({"Time", "Lon (feet)", "Lat (feet)"}, rows, &conf);
}

// Rows at which the stored lap number rises.
std::vector<uint32_t> Rises(const LoggerData& data) {
  std::vector<uint32_t> rises;
  const auto& laps = data.derived.lapNumbers;
  for (size_t i = 1; i < laps.size(); ++i)
    if (laps[i] > laps[i - 1]) rises.push_back(uint32_t(i));
  return rises;
}

TEST(LoggerHeadingTest, CompassStepsAndStandingStill) {
  struct Case {
    double east, north;
    int heading;
  } cases[] = {
      {0, 1, 0},   {1, 1, 45},   {1, 0, 90},    {1, -1, 135}, {0, -1, 180},
      {-1, -1, 225}, {-1, 0, 270}, {-1, 1, 315}, {0, 0, 180},
      // All but due east or west: no tangent is as far out as the quotient.
      {1, 1e-300, 90}, {-1, -1e-300, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.east << ", " << c.north);
    EXPECT_EQ(vl::LoggerHeading(c.east, c.north), c.heading);
  }
}

// The nearest tangent wins, the smaller degree on a tie: against a walk
// over the whole table, for quotients between entries, on them and far
// out, including exact midpoints.
TEST(LoggerHeadingTest, NearestTangentAsAWalkOverTheTableFindsIt) {
  const auto& tan = vl::DegreeTangents();
  auto walk = [&](double east, double north) {
    const double q = east / north;
    int k = 0;
    for (int i = 1; i < 180; ++i)
      if (std::fabs(tan[size_t(i)] - q) < std::fabs(tan[size_t(k)] - q)) k = i;
    if (k == 0) return north > 0 ? 0 : 180;
    return east < 0 ? k + 180 : k;
  };
  std::vector<double> quotients = {0, 1e-12, -1e-12, 1e9, -1e9, 57.29, -57.29, 1e15, -1e15};
  for (int i = 0; i < 180; ++i) {
    quotients.push_back(tan[size_t(i)]);
    if (i + 1 < 180 && i != 90) quotients.push_back((tan[size_t(i)] + tan[size_t(i + 1)]) / 2);
  }
  for (double q : quotients) {
    for (double north : {1.0, -1.0, 3.5}) {
      SCOPED_TRACE(testing::Message() << "q=" << q << " north=" << north);
      EXPECT_EQ(vl::LoggerHeading(q * north, north), walk(q * north, north));
    }
  }
}

TEST(LoggerLapsTest, StartFinishCrossingsCountOnePerLapInTheMarkersDirection) {
  // Four laps; the marker is 5 s in, halfway along the south side, heading
  // east. The first row inside the crossing window comes one row earlier.
  SquareLaps laps{{1.0, 1.0, 1.0, 1.0}};
  auto data = SquareRecord(laps.rows(), 5.0f);
  PrepareAll(*data, Map(kMapOn));
  EXPECT_EQ(Rises(*data), (std::vector<uint32_t>{4, 44, 84, 124}));
  EXPECT_EQ(data->derived.lapCount, 5u);
}

TEST(LoggerLapsTest, APassTheOtherWayIsNotALap) {
  // Two laps anticlockwise, then two clockwise: the clockwise passes cross
  // the line heading west.
  auto rows = SquareLaps{{1.0, 1.0}}.rows();
  rows.pop_back();
  auto back = SquareLaps{{1.0, 1.0}, true}.rows();
  for (auto& row : back) {
    row[0] += 80;
    rows.push_back(row);
  }
  auto data = SquareRecord(rows, 5.0f);
  PrepareAll(*data, Map(kMapOn));
  EXPECT_EQ(Rises(*data), (std::vector<uint32_t>{4, 44}));
}

TEST(LoggerLapsTest, CrossingsWithinTwelveSecondsCountOnce) {
  struct Case {
    int glitchRow;  // the logger jumps back to x = 30 here and passes the line again
    size_t rises;
  } cases[] = {{8, 4}, {19, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glitchRow);
    auto rows = SquareLaps{{1.0, 1.0, 1.0, 1.0}}.rows();
    // Rows from the glitch on repeat the south side from x = 30.
    for (int i = 0; i < 4; ++i) {
      rows[size_t(c.glitchRow + i)][1] = 30 + 10.0 * i;
      rows[size_t(c.glitchRow + i)][2] = 0;
    }
    auto data = SquareRecord(rows, 5.0f);
    PrepareAll(*data, Map(kMapOn));
    EXPECT_EQ(Rises(*data).size(), c.rises);
  }
}

TEST(LoggerLapsTest, BestLapLapStartTimesAndGhost) {
  // Laps of 40 rows at 1.0, 0.8, 0.9 and 1.1 s a row. Crossings at rows 4,
  // 44, 84 and 124: the lap from 44 to 84 is the shortest (36 x 0.8 + 4 x
  // 0.9 = 32.4 s).
  SquareLaps laps{{1.0, 0.8, 0.9, 1.1}};
  auto data = SquareRecord(laps.rows(), 5.0f);
  PrepareAll(*data, Map(kMapOn | kGhost | kLapTimer));
  const vl::LoggerDerived& d = data->derived;
  EXPECT_EQ(d.bestLapFirst, 44u);
  EXPECT_EQ(d.bestLapLast, 84u);
  EXPECT_NEAR(d.bestLapEndTime - d.bestLapStartTime, 32.4, 1e-4);

  ASSERT_EQ(d.lapStartTimes.size(), 5u);
  const float expected[] = {0.0f, 4.0f, 43.2f, 75.6f, 112.4f};
  for (size_t lap = 0; lap < 5; ++lap) EXPECT_NEAR(d.lapStartTimes[lap], expected[lap], 1e-4) << lap;

  // Row 93 is 9 rows (8.1 s) into lap 3; the best lap reached row 54 at
  // 8.0 s and row 55 only at 8.8 s.
  ASSERT_EQ(d.ghost.size(), data->table.rowCount);
  EXPECT_EQ(d.ghost[93], 54u);
  // Before the first crossing there is no lap to race.
  EXPECT_EQ(d.ghost[2], 0u);
  // The best lap races itself.
  EXPECT_EQ(d.ghost[50], 50u);
}

TEST(LoggerLapsTest, ARangeStartingAfterTheSecondLapBeganStillFindsTheBestLap) {
  // Lap column 1, 2, 3 over ten rows each; lap 2 runs at 0.9 s a row. The
  // source shows the log from row 12 on, inside lap 2.
  std::vector<std::vector<double>> rows;
  double t = 0;
  for (int i = 0; i < 30; ++i) {
    rows.push_back({t, 0, double(i), double(1 + i / 10)});
    t += i / 10 == 1 ? 0.9 : 1.0;
  }
  auto data = MakeRecord({"Time", "Lon (feet)", "Lat (feet)", "Lap"}, rows);
  vl::LoggerPrepareData(*data, Map(kMapOn | kGhost), kBox, 12, 29);
  const vl::LoggerDerived& d = data->derived;
  // Lap 2, from its rise to lap 3's, not a "lap" from row 12 back to row 10.
  EXPECT_EQ(d.bestLapFirst, 10u);
  EXPECT_EQ(d.bestLapLast, 20u);
  // So lap 3 races it: 5 s into lap 3 the best lap was 5 s in too.
  ASSERT_EQ(d.ghost.size(), data->table.rowCount);
  EXPECT_GE(d.ghost[25], 15u);
  EXPECT_LE(d.ghost[25], 16u);
}

TEST(LoggerLapsTest, LapOffsetStartsCountingAtTheSecondCrossing) {
  SquareLaps laps{{1.0, 0.8, 0.9, 1.1}};
  auto data = SquareRecord(laps.rows(), 5.0f);
  PrepareAll(*data, Map(kMapOn | kLapOffset));
  const vl::LoggerDerived& d = data->derived;
  EXPECT_EQ(d.lapNumbers[4], 0);
  EXPECT_EQ(d.lapNumbers[44], 1);
  EXPECT_EQ(Rises(*data), (std::vector<uint32_t>{44, 84, 124}));
  // The first lap that can be best begins at the second crossing.
  EXPECT_EQ(d.bestLapFirst, 44u);
  EXPECT_EQ(d.bestLapLast, 84u);
}

TEST(LoggerLapsTest, BestLapPathCoversOnlyTheBestLap) {
  auto data = SquareRecord(SquareLaps{{1.0, 0.8, 0.9, 1.1}}.rows(), 5.0f);
  PrepareAll(*data, Map(kMapOn | kBestLapPath));
  EXPECT_EQ(data->derived.pathFirst, 44u);
  EXPECT_EQ(data->derived.pathLast, 84u);
  PrepareAll(*data, Map(kMapOn));
  EXPECT_EQ(data->derived.pathFirst, 0u);
  EXPECT_EQ(data->derived.pathLast, data->table.rowCount - 1);
}

TEST(LoggerLapsTest, AMarkerOnTheOnlyRowCountsNoLaps) {
  auto data = SquareRecord({{0, 50, 0}}, 0.5f);
  PrepareAll(*data, Map(kMapOn));
  EXPECT_EQ(data->table.lapMarkerTime, 0.0f);
  EXPECT_EQ(data->derived.lapCount, 1u);
}

TEST(LoggerLapsTest, LapColumnValuesAreClampedAndSkippedLapsStayZero) {
  struct Case {
    std::vector<double> laps;
    std::vector<uint16_t> stored;
    uint32_t count;
  } cases[] = {
      {{1, 1, 3, 3}, {1, 1, 3, 3}, 4},
      {{-3, -3, 70000, 70000}, {0, 0, 65535, 65535}, 65536},
      {{2, 1, 1, 2}, {2, 2, 2, 2}, 3},  // a lap number never falls
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < c.laps.size(); ++i) rows.push_back({double(i) * 10, 0, double(i), c.laps[i]});
    auto data = MakeRecord({"Time", "Lon (feet)", "Lat (feet)", "Lap"}, rows);
    PrepareAll(*data, Map(kMapOn | kLapTimer));
    const vl::LoggerDerived& d = data->derived;
    EXPECT_EQ(d.lapNumbers, c.stored);
    EXPECT_EQ(d.lapCount, c.count);
    ASSERT_EQ(d.lapStartTimes.size(), c.count);
    for (uint32_t lap = 0; lap < c.count; ++lap) {
      auto row = std::find(c.stored.begin(), c.stored.end(), lap);
      // Only laps that occur get a start; the rest stay zero.
      float start = row == c.stored.end() ? 0.0f : float(row - c.stored.begin()) * 10.0f;
      if (lap == c.stored.front()) start = 0.0f;
      ASSERT_EQ(d.lapStartTimes[lap], start) << lap;
    }
  }
}

TEST(LoggerMapTest, DegreesOfASmallAreaAreSquaredUpByLatitude) {
  // 0.001 degrees of latitude by 0.001 / cos(52) of longitude: a square on
  // the ground, which the map must show square.
  const double lonSpan = 0.001 / std::cos(52.0005 * 0.0174532925);
  auto data = MakeRecord({"Time", "Latitude", "Longitude"},
                         {{0, 52.0, -1.0}, {1, 52.001, -1.0 + lonSpan}});
  PrepareAll(*data, Map(kMapOn), {0, 200, 0, 200});
  const vl::LoggerDerived& d = data->derived;
  EXPECT_NEAR(d.lonRatio, std::cos(52.0005 * 0.0174532925), 0.003);
  int x0, y0, x1, y1;
  vl::LoggerMapPosition(*data, 0, &x0, &y0);
  vl::LoggerMapPosition(*data, 1, &x1, &y1);
  EXPECT_NEAR(x1 - x0, y1 - y0, 2);

  // Feet keep their proportions as they are.
  auto feet = MakeRecord({"Time", "Lat (feet)", "Lon (feet)"}, {{0, 0, 0}, {1, 50, 100}});
  PrepareAll(*feet, Map(kMapOn), {0, 200, 0, 200});
  EXPECT_EQ(feet->derived.lonRatio, 1.0);
  vl::LoggerMapPosition(*feet, 1, &x1, &y1);
  vl::LoggerMapPosition(*feet, 0, &x0, &y0);
  EXPECT_EQ(x1 - x0, 200);
  EXPECT_EQ(y1 - y0, 100);
  // Centred in the box.
  EXPECT_EQ(y0, 50);
}

TEST(LoggerMapTest, MirrorsSwapTheEnds) {
  auto data = MakeRecord({"Time", "Lat (feet)", "Lon (feet)"}, {{0, 0, 0}, {1, 100, 100}});
  struct Case {
    uint8_t mirror;
    bool firstIsLeft, firstIsLow;
  } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mirror));
    PrepareAll(*data, Map(kMapOn, c.mirror), {0, 100, 0, 100});
    int x0, y0, x1, y1;
    vl::LoggerMapPosition(*data, 0, &x0, &y0);
    vl::LoggerMapPosition(*data, 1, &x1, &y1);
    EXPECT_EQ(x0 < x1, c.firstIsLeft);
    EXPECT_EQ(y0 < y1, c.firstIsLow);
  }
}

TEST(LoggerMapTest, AStraightIsDrawnAlongTheBoxNotAsADot) {
  // A north-south road: the longitude never changes.
  auto data = MakeRecord({"Time", "Lat (feet)", "Lon (feet)"},
                         {{0, 0, 7}, {1, 500, 7}, {2, 1000, 7}});
  PrepareAll(*data, Map(kMapOn), {10, 300, 20, 200});
  int x0, y0, x2, y2;
  vl::LoggerMapPosition(*data, 0, &x0, &y0);
  vl::LoggerMapPosition(*data, 2, &x2, &y2);
  EXPECT_EQ(y0, 20);
  EXPECT_EQ(y2, 220);
  EXPECT_EQ(x0, x2);
  EXPECT_EQ(x0, 10 + 150);  // centred across the box
}

TEST(LoggerMapTest, RowsFilteredForGpsErrorLeaveAnEmptyMap) {
  std::vector<std::vector<double>> rows = {{0, 52.0, -1.0, 50}, {1, 52.001, -1.001, 50}};
  auto data = MakeRecord({"Time", "Latitude", "Longitude", "Accuracy"}, rows);
  data->opt.MaxGpsError = 1;  // 10 m
  PrepareAll(*data, Map(kMapOn), {0, 100, 0, 100});
  const vl::LoggerDerived& d = data->derived;
  EXPECT_EQ(d.latRange, 0.0);
  EXPECT_EQ(d.lonRange, 0.0);
  EXPECT_EQ(d.scaleX, 0.0);
  EXPECT_EQ(d.scaleY, 0.0);
  int x, y;
  vl::LoggerMapPosition(*data, 1, &x, &y);
  EXPECT_EQ(x, d.mapOriginX);
  EXPECT_EQ(y, d.mapOriginY);
  // Switching the filter off brings the rows back.
  data->opt.MaxGpsError = 0;
  PrepareAll(*data, Map(kMapOn), {0, 100, 0, 100});
  EXPECT_GT(data->derived.latRange, 0.0);
}

TEST(LoggerMaximaTest, AutomaticAuxLimitsFollowTheRangeAndAreKept) {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.Aux1Col, "Oil");
  conf.Aux1Min = 0;  // fixed
  // Aux1Max stays automatic.
  std::strcpy(conf.Aux2Col, "Water");
  conf.Aux2Min = 90;
  conf.Aux2Max = 80;  // inverted: the gauge is switched off
  auto data = MakeRecord({"Time", "RPM", "Speed (m/s)", "Gear", "Oil", "Water"},
                         {{0, 4500.9, 10, 2.7, 3.5, 85},
                          {1, -100, 20, -1, 5.25, 86},
                          {2, 7200.2, 5, 4.2, 4.0, 87}},
                         &conf);
  vl::LoggerPrepareData(*data, Map(0), kBox, 0, 2);
  const vl::LoggerDerived& d = data->derived;
  EXPECT_EQ(d.highestRpm, 7200u);
  EXPECT_NEAR(d.highestSpeed, 20 * 2.2369363, 1e-4);
  EXPECT_EQ(d.highestGear, 4u);
  EXPECT_EQ(data->table.auxMin[0], 0.0);
  EXPECT_EQ(data->table.auxMax[0], 5.25);
  EXPECT_EQ(data->table.auxMin[1], 0.0);
  EXPECT_EQ(data->table.auxMax[1], 0.0);
  // The limits found are the gauge's from now on, also over a narrower
  // range.
  vl::LoggerPrepareData(*data, Map(0), kBox, 2, 2);
  EXPECT_EQ(data->table.auxMax[0], 5.25);
  EXPECT_EQ(data->derived.highestRpm, 7200u);
  EXPECT_EQ(data->derived.highestSpeed, 5 * double(2.2369363f));
}

}  // namespace
