// Whole datalogger overlay frames kept as checksums: a layout with dials
// and one with seven-segment numbers, each with every element its layout
// lets stand together, drawn from a race log in a lap after the first so
// that the ghost and the lap texts show. A change in any shape, gauge or
// text routine moves a checksum; the frame is then written as a BMP for a
// human to look at.
//
// Beside the checksums, facts that hold whatever the exact pixels are: what
// is not drawn is four zero bytes, the car and its ghost are where the
// projection puts them, and the dial style decides whether the speed shows
// on a dial face.
//
// After an intended change of the pictures, look at the written BMPs and
// paste the printed checksums into kGoldenOverlays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_source.h"
#include "engine/datalogger/logger_times.h"
#include "engine/render/overlay/logger_render.h"
#include "tests/render/race_log.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/golden_frames.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kBytesPerPixel = 4;

// DrawMap: on, start/finish marker, ghost, lap counter and lap timer.
constexpr uint8_t kMapEverything = 0x01 | 0x04 | 0x08 | 0x10 | 0x20;
// DrawGForce: on, with the cloud of every row's mark.
constexpr uint8_t kGForceWithCloud = 0x01 | 0x10;
// DrawAux12: on, both values shown, as two half dials in one ring.
constexpr uint8_t kAuxHalfDialsWithValues = 0x01 | 0x04 | 0x08 | 0x40;
// The layout switch that draws speed and RPM as dials.
constexpr int kDialStyleParameter = 11;

struct GoldenOverlay {
  const char* name;
  uint8_t layout;
  float seconds;         // into the log
  uint8_t lapTimerHold;  // tenths of a second
  // The aux switches the layout lets stand beside speed, RPM and G-force.
  uint8_t drawAux12, drawAux3, drawAux4;
  bool rpmShown;  // "Basic" layouts give the RPM's place to the gear
  uint64_t checksum;  // FNV-1a 64 of the frame's bytes
};

void PrintTo(const GoldenOverlay& overlay, std::ostream* out) { *out << overlay.name; }

// "Gauges - Top Left G-Force" keeps aux 1/2 beside the G-force; its aux 3
// and 4 would take the RPM's and speed's dials, so they stay off. Nine
// seconds into lap 3 with a ten-second hold, the timer still shows lap 2's
// time. "Basic - Standard" draws numbers; its aux 1/2 would take the
// G-force and aux 3 the speed, RPM and gear, and it has no aux 4; the RPM
// is switched on and gives way to the gear. Fourteen seconds into lap 3
// the shared lap place shows the counter.
const GoldenOverlay kGoldenOverlays[] = {
    {"DialsHoldingLastLapTime", 7, float(racelog::kLap3Start + 9), 100, kAuxHalfDialsWithValues,
     0, 0, true, 0x5be35e6cb518ed18},
    {"NumbersCountingLaps", 0, float(racelog::kLap3Start + 14), 30, 0, 0, 0, false,
     0xbefd4701857f40ee},
};

class LoggerGoldenTest : public vltest::NewProjectTest,
                         public ::testing::WithParamInterface<GoldenOverlay> {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    const std::string path = vltest::TestDir() + "/race.csv";
    vltest::WriteFile(path, racelog::CsvText());
    ASSERT_EQ(vl::LoggerOpen(path.c_str(), &slot_, true), 0);
    const GoldenOverlay& c = GetParam();
    vl::LoggerOptDefaults(opt_);
    opt_.Layout = c.layout;
    opt_.MainBgColor = -1;
    opt_.DrawMap = kMapEverything;
    opt_.DrawGForce = kGForceWithCloud;
    opt_.DrawSpeed = 0x03;  // on, without leading zeros
    opt_.DrawRPM = 0x01;
    opt_.DrawGear = 0x01;
    opt_.DrawAux12 = c.drawAux12;
    opt_.DrawAuxGauge3 = c.drawAux3;
    opt_.DrawAuxGauge4 = c.drawAux4;
    const vl::LoggerConf conf = racelog::AuxConfiguration();
    vl::LoggerApplySettings(&slot_, &conf, &opt_, c.lapTimerHold);
    ASSERT_EQ(vl::LoggerDrawFrame(&slot_, c.seconds), 0);
  }
  void TearDown() override {
    vl::LoggerClose(&slot_);
    NewProjectTest::TearDown();
  }

  const vl::LoggerData& Data() const { return *slot_.state; }
  const uint8_t* Pixel(int x, int y) const {
    return slot_.frame + (size_t(y) * vl::kLoggerWidth + size_t(x)) * kBytesPerPixel;
  }
  // Whether pixel x, y is the opaque colour (red in the low byte).
  bool Shows(int x, int y, int32_t colour) const {
    const uint8_t* p = Pixel(x, y);
    return p[2] == (colour & 0xFF) && p[1] == ((colour >> 8) & 0xFF) &&
           p[0] == ((colour >> 16) & 0xFF) && p[3] == 255;
  }
  uint32_t SampleShown() const {
    const vl::LoggerData& d = Data();
    return vl::LoggerSampleAtTime(d.table, d.times, GetParam().seconds, 0, d.table.rowCount - 1);
  }

  vl::LoggerSlot slot_{};
  vl::LoggerOpt opt_{};
};

TEST_P(LoggerGoldenTest, EveryElementDrawsTheGoldenFrame) {
  const GoldenOverlay& c = GetParam();
  EXPECT_TRUE(vltest::MatchesGolden(slot_.frame, vl::kLoggerWidth, vl::kLoggerHeight,
                                    kBytesPerPixel, c.checksum, "golden-overlays", c.name));
}

// The log feeds every element switched on; only the layout's own rules
// take any away. A frame frozen without them would guard nothing.
TEST_P(LoggerGoldenTest, TheLogFeedsEveryElementTheLayoutAllows) {
  const GoldenOverlay& c = GetParam();
  const vl::LoggerElements& e = Data().elements;
  EXPECT_EQ(e.map, kMapEverything);
  EXPECT_EQ(e.gForce, kGForceWithCloud);
  EXPECT_NE(e.speed, 0);
  EXPECT_NE(e.gear, 0);
  EXPECT_EQ(e.rpm != 0, c.rpmShown);
  EXPECT_EQ(e.aux12, c.drawAux12);
  const vl::LoggerDerived& d = Data().derived;
  EXPECT_EQ(d.lapCount, 4u);  // the out lap and laps 1 to 3
  EXPECT_GE(d.highestRpm, 401u);
  EXPECT_GT(d.highestSpeed, 2.0);
}

// With MainBgColor -1 the overlay is opaque where it draws and four zero
// bytes elsewhere: never half see-through, which the compositor would
// blend, and never a stray colour under a zero alpha. The corners lie away
// from every element of both layouts.
TEST_P(LoggerGoldenTest, WhatIsNotDrawnIsFourZeroBytes) {
  int opaque = 0;
  for (int y = 0; y < vl::kLoggerHeight; ++y)
    for (int x = 0; x < vl::kLoggerWidth; ++x) {
      const uint8_t* p = Pixel(x, y);
      if (p[3] == 255) {
        ++opaque;
        continue;
      }
      ASSERT_EQ(p[3], 0) << "half see-through at " << x << "," << y;
      ASSERT_EQ(p[0] | p[1] | p[2], 0) << "colour under zero alpha at " << x << "," << y;
    }
  EXPECT_GT(opaque, 0);
  const std::pair<int, int> corners[] = {{0, 0},
                                         {vl::kLoggerWidth - 1, 0},
                                         {0, vl::kLoggerHeight - 1},
                                         {vl::kLoggerWidth - 1, vl::kLoggerHeight - 1}};
  for (auto [x, y] : corners) EXPECT_EQ(Pixel(x, y)[3], 0) << "corner " << x << "," << y;
}

// The car's dot lies where the projection puts the row shown, and the
// ghost's where it puts the fastest lap's row at the same time into the
// lap, well apart from the car on this slower lap.
TEST_P(LoggerGoldenTest, CarAndGhostAreWhereTheProjectionPutsThem) {
  const vl::LoggerData& d = Data();
  const uint32_t sample = SampleShown();
  ASSERT_LT(sample, d.derived.ghost.size());
  const uint32_t ghost = d.derived.ghost[sample];
  ASSERT_NE(ghost, 0u);
  EXPECT_GE(ghost, d.derived.bestLapFirst);
  EXPECT_LE(ghost, d.derived.bestLapLast);
  int carX, carY, ghostX, ghostY;
  vl::LoggerMapPosition(d, sample, &carX, &carY);
  vl::LoggerMapPosition(d, ghost, &ghostX, &ghostY);
  ASSERT_GT(std::abs(carX - ghostX) + std::abs(carY - ghostY), 16) << "dots would overlap";
  EXPECT_TRUE(Shows(carX, carY, opt_.MapPosColor));
  EXPECT_TRUE(Shows(ghostX, ghostY, opt_.MapGhostColor));
  // The prepared background holds the track there, not the moving dots.
  const uint8_t* under = &d.background[(size_t(carY) * vl::kLoggerWidth + size_t(carX)) * 4];
  EXPECT_EQ(under[2], opt_.MapColor & 0xFF);
  EXPECT_EQ(under[0], (opt_.MapColor >> 16) & 0xFF);
}

// The layout's dial-style switch decides whether the speed sits on a dial
// face (the gauges' face colour fills its box) or shows as digits.
TEST_P(LoggerGoldenTest, DialStyleDecidesHowSpeedShows) {
  const GoldenOverlay& c = GetParam();
  const bool dials = LoggerGetLayoutParam(c.layout, kDialStyleParameter) == 1;
  EXPECT_EQ(Data().elements.layout.dialStyle, dials);
  constexpr int32_t kDialFace = 0xC0C0C0;
  constexpr int kDialBox = 98;
  const vl::LoggerPoint at = Data().elements.layout.speed;
  int face = 0;
  for (int y = at.y; y < at.y + kDialBox && y < vl::kLoggerHeight; ++y)
    for (int x = at.x; x < at.x + kDialBox && x < vl::kLoggerWidth; ++x)
      face += Shows(x, y, kDialFace);
  if (dials)
    EXPECT_GT(face, kDialBox * kDialBox / 3) << "a dial's face fills most of its box";
  else
    EXPECT_EQ(face, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoggerGoldenTest, ::testing::ValuesIn(kGoldenOverlays),
                         [](const ::testing::TestParamInfo<GoldenOverlay>& info) {
                           return std::string(info.param.name);
                         });

// Every preset, the custom layout and its preview draw, with every element
// and aux style switched on, at moments through the log: a frame is drawn,
// shows something, and is opaque or four zero bytes throughout.
class LoggerEveryLayoutTest : public vltest::NewProjectTest {};

TEST_F(LoggerEveryLayoutTest, EveryLayoutDrawsEveryElement) {
  const std::string path = vltest::TestDir() + "/race.csv";
  vltest::WriteFile(path, racelog::CsvText());
  vl::LoggerSlot slot{};
  ASSERT_EQ(vl::LoggerOpen(path.c_str(), &slot, true), 0);
  const vl::LoggerConf conf = racelog::AuxConfiguration();
  std::vector<int> layouts = {254, 255};
  for (int layout = 0; layout <= 14; ++layout) layouts.push_back(layout);
  for (int layout : layouts) {
    for (uint8_t auxStyle : {0x0D, 0x4D, 0x8D}) {  // bars, half dials, twin dials; values shown
      vl::LoggerOpt opt;
      vl::LoggerOptDefaults(opt);
      if (layout >= 254) {
        ASSERT_EQ(LoggerInitCustomLayout(6, &opt), 0);
      }
      opt.Layout = uint8_t(layout);
      opt.DrawMap = 0xFD;  // everything but the best lap's path alone
      opt.DrawGForce = kGForceWithCloud;
      opt.DrawAux12 = auxStyle;
      opt.DrawAuxGauge3 = opt.DrawAuxGauge4 = 0x01;
      vl::LoggerApplySettings(&slot, &conf, &opt, 30);
      for (double seconds : {0.0, racelog::kLap3Start + 1.0, 1e9}) {
        ASSERT_EQ(vl::LoggerDrawFrame(&slot, float(seconds)), 0) << layout;
        int opaque = 0;
        for (size_t i = 0; i < vl::kLoggerPictureBytes; i += 4) {
          const uint8_t* p = slot.frame + i;
          opaque += p[3] == 255;
          ASSERT_TRUE(p[3] == 255 || (p[0] | p[1] | p[2] | p[3]) == 0)
              << "layout " << layout << " at " << seconds << " s, byte " << i;
        }
        EXPECT_GT(opaque, 0) << "layout " << layout << " at " << seconds << " s";
      }
    }
  }
  vl::LoggerClose(&slot);
}

}  // namespace
