// The demo's lap log: its channels must tell one story, or the overlay
// shows a car that teleports, gauges that disagree with the map and laps
// that change away from the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "tools/lap_log/lap_log.h"

namespace {

using laplog::LapLogSample;

struct Metres {
  double east = 0, north = 0;
};

class LapLogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { log_ = new laplog::LapLog(laplog::MakeLapLog(plan_)); }
  static void TearDownTestSuite() { delete log_; }

  static Metres Place(const LapLogSample& s) {
    const double lonMetres = laplog::kMetresPerDegree * std::cos(plan_.latitude * M_PI / 180);
    return {(s.longitude - plan_.longitude) * lonMetres,
            (s.latitude - plan_.latitude) * laplog::kMetresPerDegree};
  }
  static double Apart(const LapLogSample& a, const LapLogSample& b) {
    const Metres p = Place(a), q = Place(b);
    return std::hypot(q.east - p.east, q.north - p.north);
  }
  static double MetresPerSecond(const LapLogSample& s) {
    return s.speedMph * laplog::kMetresPerSecondPerMph;
  }

  static inline laplog::LapLogPlan plan_;
  static inline laplog::LapLog* log_ = nullptr;
};

TEST_F(LapLogTest, AnOutLapThenThreeLapsOfASmallCircuitAtTwentyHertz) {
  const auto& s = log_->samples;
  ASSERT_GT(s.size(), 100u);
  EXPECT_DOUBLE_EQ(s[1].time - s[0].time, 0.05);
  EXPECT_EQ(s.front().speedMph, 0);  // standing
  double east[2] = {1e9, -1e9}, north[2] = {1e9, -1e9};
  for (const LapLogSample& sample : s) {
    const Metres p = Place(sample);
    east[0] = std::min(east[0], p.east), east[1] = std::max(east[1], p.east);
    north[0] = std::min(north[0], p.north), north[1] = std::max(north[1], p.north);
  }
  EXPECT_NEAR(east[1] - east[0], 320, 1);  // a few hundred metres across
  EXPECT_NEAR(north[1] - north[0], 160, 1);
  ASSERT_EQ(log_->lapStarts.size(), 3u);
  const double lap1 = log_->lapStarts[1] - log_->lapStarts[0];
  const double lap2 = log_->lapStarts[2] - log_->lapStarts[1];
  EXPECT_GT(lap1, 20);
  EXPECT_LT(lap1, 45);
  // Lap 1 is the best, by enough for its ghost to run clear of the car.
  EXPECT_GT(lap2 - lap1, 0.5);
}

TEST_F(LapLogTest, TheLapRisesAtTheStartFinishLineAndNowhereElse) {
  const auto& s = log_->samples;
  EXPECT_EQ(s.front().lap, 0);
  EXPECT_EQ(s.back().lap, 3);
  int changes = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i].lap == s[i - 1].lap) continue;
    ++changes;
    ASSERT_EQ(s[i].lap, s[i - 1].lap + 1);
    // The car crossed the line between these samples, when the lap began.
    const double began = log_->lapStarts[size_t(s[i].lap - 1)];
    EXPECT_LE(s[i - 1].time, began);
    EXPECT_GT(s[i].time, began);
    const Metres before = Place(s[i - 1]), after = Place(s[i]);
    EXPECT_LT(before.east, 0);
    EXPECT_GE(after.east, 0);
    EXPECT_NEAR(after.north, 0, 0.01);
  }
  EXPECT_EQ(changes, 3);
}

// The share of errors above `limit`.
double ShareAbove(const std::vector<double>& errors, double limit) {
  return double(std::count_if(errors.begin(), errors.end(), [&](double e) { return e > limit; })) /
         double(errors.size());
}

TEST_F(LapLogTest, SpeedAndGForcesAgreeWithThePath) {
  const auto& s = log_->samples;
  std::vector<double> speedErrors, longErrors, latErrors;
  double mostLat = 0;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (MetresPerSecond(s[i]) < 5) continue;  // pulling away: a metre is a large share
    // Speed: the distance covered around the sample over the time taken.
    const double covered = Apart(s[i - 1], s[i]) + Apart(s[i], s[i + 1]);
    speedErrors.push_back(std::fabs(covered / 0.1 - MetresPerSecond(s[i])) / MetresPerSecond(s[i]));
    // Longitudinal G: the change of speed.
    const double dv = (MetresPerSecond(s[i + 1]) - MetresPerSecond(s[i - 1])) / 0.1;
    longErrors.push_back(std::fabs(dv / laplog::kStandardGravity - s[i].longG));
    // Lateral G: speed times the turn rate of the heading, left positive.
    const Metres a = Place(s[i - 1]), b = Place(s[i]), c = Place(s[i + 1]);
    const double turn = std::remainder(std::atan2(c.north - b.north, c.east - b.east) -
                                           std::atan2(b.north - a.north, b.east - a.east),
                                       2 * M_PI);
    latErrors.push_back(std::fabs(MetresPerSecond(s[i]) * turn / 0.05 / laplog::kStandardGravity -
                                  s[i].latG));
    mostLat = std::max(mostLat, s[i].latG);
  }
  EXPECT_EQ(ShareAbove(speedErrors, 0.02), 0);
  // The differences over 0.1 s smear the moments where the driver goes from
  // throttle to brake or into a corner: a few samples in a hundred.
  EXPECT_LT(ShareAbove(longErrors, 0.05), 0.06);
  EXPECT_EQ(ShareAbove(longErrors, 0.8), 0);
  EXPECT_LT(ShareAbove(latErrors, 0.05), 0.06);
  EXPECT_EQ(ShareAbove(latErrors, 0.8), 0);
  EXPECT_GT(mostLat, 1.0);  // an anticlockwise circuit turns left at speed
}

TEST_F(LapLogTest, GearAndRpmFollowTheSpeed) {
  int lowest = 9, highest = 0;
  for (const LapLogSample& s : log_->samples) {
    lowest = std::min(lowest, s.gear), highest = std::max(highest, s.gear);
    EXPECT_GE(s.rpm, 3500) << "at " << s.time;
    EXPECT_LE(s.rpm, 8000) << "at " << s.time;
  }
  EXPECT_LT(lowest, highest);  // the driver shifts
  // In each gear the revs are the speed times one ratio, except while the
  // clutch holds them up pulling away.
  std::map<int, double> ratioOfGear;
  for (const LapLogSample& s : log_->samples) {
    if (s.rpm <= 3500) continue;
    const double ratio = s.rpm / s.speedMph;
    auto [known, added] = ratioOfGear.emplace(s.gear, ratio);
    if (!added) {
      EXPECT_NEAR(ratio, known->second, 0.7) << "gear " << s.gear << " at " << s.time;
    }
  }
  EXPECT_GE(ratioOfGear.size(), 3u);
}

TEST_F(LapLogTest, TheCsvImportsWithEveryChannelFound) {
  auto data = std::make_unique<vl::LoggerData>();
  vl::LoggerReadOptions options;
  options.quiet = true;
  ASSERT_EQ(vl::LoggerReadBytes(laplog::LapLogCsv(*log_), "lap.csv", &data->table, options), 0);
  const vl::LoggerTable& t = data->table;
  EXPECT_EQ(t.rowCount, log_->samples.size());
  for (vl::LoggerChannel channel : {vl::kTimeCol, vl::kMapYCol, vl::kMapXCol, vl::kMapZCol, vl::kXgCol, vl::kYgCol,
                      vl::kSpeedCol, vl::kLapCol, vl::kRpmCol, vl::kGearCol})
    EXPECT_TRUE(vl::HasChannel(t, channel)) << "channel " << int(channel);
  EXPECT_NEAR(t.duration, log_->samples.back().time, 0.01);
}

}  // namespace
