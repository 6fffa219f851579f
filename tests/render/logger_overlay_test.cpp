// The datalogger overlay as a media source draws it: the frame at a time,
// the lap timer's texts, gauges that hide without data, and sources that
// each keep their own custom layout.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_layouts.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "engine/media/video_file.h"
#include "engine/render/overlay/logger_render.h"
#include "engine/render/overlay/logger_shapes.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

// A record read from text, so that it goes the way a file does, with the
// default options and its whole range shown.
std::unique_ptr<vl::LoggerData> RecordFromText(const std::string& text) {
  auto data = std::make_unique<vl::LoggerData>();
  vl::LoggerReadOptions options;
  options.quiet = true;
  EXPECT_EQ(vl::LoggerReadBytes(text, "overlay.csv", &data->table, options), 0);
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  vl::LoggerOptDefaults(data->opt);
  data->background.assign(vl::kLoggerPictureBytes, 0);
  data->frame.assign(vl::kLoggerPictureBytes, 0);
  data->rangeStart = 0;
  data->rangeEnd = int32_t(data->table.rowCount - 1);
  return data;
}

// Ten seconds at 10 Hz on a north-going straight in feet.
std::unique_ptr<vl::LoggerData> Record(const std::string& extraHeading = "",
                                       const std::string& extraValue = "") {
  std::string text = "Time,Lat (feet),Lon (feet),RPM" + extraHeading + "\n";
  for (int i = 0; i <= 100; ++i)
    text += std::to_string(i / 10.0) + "," + std::to_string(i * 10) + ",0,400" + extraValue + "\n";
  return RecordFromText(text);
}

// The same straight as a file: ten seconds at 10 Hz.
std::string WriteStraightLog(const std::string& name) {
  const std::string path = vltest::TestDir() + "/" + name;
  std::string text = "Time,Lat (feet),Lon (feet)\n";
  for (int i = 0; i <= 100; ++i)
    text += std::to_string(i / 10.0) + "," + std::to_string(i * 10) + ",0\n";
  vltest::WriteFile(path, text);
  return path;
}

const uint8_t* Pixel(const std::vector<uint8_t>& picture, int x, int y) {
  return &picture[(size_t(y) * vl::kLoggerWidth + size_t(x)) * 4];
}

class LoggerOverlayTest : public vltest::NewProjectTest {};

TEST_F(LoggerOverlayTest, AFrameShowsThePositionOnTheTrack) {
  auto data = Record();
  vl::LoggerRenderPrepare(*data);
  vl::LoggerRenderDraw(*data, 50);
  int x, y;
  vl::LoggerMapPosition(*data, 50, &x, &y);
  // The position marker (MapPosColor: red) over the track (MapColor: blue).
  const uint8_t* marker = Pixel(data->frame, x, y);
  EXPECT_EQ(marker[2], 0xFF);
  EXPECT_EQ(marker[0], 0x00);
  EXPECT_EQ(marker[3], 255);
  int ex, ey;
  vl::LoggerMapPosition(*data, 100, &ex, &ey);
  const uint8_t* track = Pixel(data->frame, ex, ey);
  EXPECT_EQ(track[0], 0xFF);
  // MainBgColor -1: nothing else is painted.
  EXPECT_EQ(Pixel(data->frame, 300, 10)[3], 0);
  // The background holds no marker.
  EXPECT_EQ(Pixel(data->background, x, y)[2], 0x00);
}

// The cloud draws each distinct point once; a mark per row, as the frames
// draw the current one, must leave the same pixels. The axes, drawn after
// the cloud, take its colour so that the order does not matter.
TEST_F(LoggerOverlayTest, TheGCloudEqualsAMarkPerRow) {
  std::string text = "Time,Lat (feet),Lon (feet),LongG,LatG\n";
  for (int i = 0; i < 400; ++i)  // forces that repeat, and a few beyond the range
    text += std::to_string(i / 10.0) + "," + std::to_string(i) + ",0," +
            std::to_string((i % 23 - 11) * 0.15) + "," + std::to_string((i % 17 - 8) * 0.2) + "\n";
  auto data = RecordFromText(text);
  ASSERT_GT(data->table.rowCount, 0u);
  const vl::LoggerTable& t = data->table;
  // DrawGForce: cloud (0x10) with lines, with dots (0x40), with the axes
  // swapped and lateral inverted (0x06).
  for (uint8_t cloud : {0x11, 0x51, 0x17}) {
    vl::LoggerOptDefaults(data->opt);
    data->opt.GAxisColor = data->opt.GRangeColor;
    data->opt.DrawGForce = uint8_t(cloud & ~0x10);
    vl::LoggerRenderPrepare(*data);
    std::vector<uint8_t> perRow = data->background;
    const std::vector<uint8_t> withoutCloud = data->background;
    const vl::OverlayPicture picture{perRow.data(), vl::kLoggerWidth, vl::kLoggerHeight};
    const vl::LoggerPoint at = data->elements.layout.gForce;
    for (uint32_t row = 0; row < t.rowCount; ++row)
      vl::LoggerGMark(picture, data->opt.GRangeColor, at.x, at.y, vl::ChannelValue(t, vl::kXgCol, row),
                      vl::ChannelValue(t, vl::kYgCol, row), data->elements.gForce, t.xgRange,
                      t.ygRange);

    data->opt.DrawGForce = cloud;
    vl::LoggerRenderPrepare(*data);
    EXPECT_NE(data->background, withoutCloud) << int(cloud);
    EXPECT_EQ(data->background, perRow) << int(cloud);
  }
}

TEST_F(LoggerOverlayTest, ThroughTheMediaLayerAsKindSix) {
  const std::string path = WriteStraightLog("overlay.csv");
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  ASSERT_EQ(vl::VideoFileGetFrame(&vf, 5.0f), 0);
  int x, y;
  vl::LoggerMapPosition(*vf.logger.state, 50, &x, &y);
  EXPECT_EQ(vf.frame[(size_t(y) * 320 + size_t(x)) * 4 + 2], 0xFF);
  EXPECT_FALSE(vf.logger.state->dirty);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

TEST_F(LoggerOverlayTest, ASourcesSettingsReachItsNextFrame) {
  const std::string path = WriteStraightLog("settings.csv");
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  ASSERT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), 0);
  EXPECT_EQ(vf.frame[3], 0) << "the default background is transparent";

  vl::LoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  opt.MainBgColor = 0x00FF00;  // green
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Time");
  conf.TimeScale = 2;  // half-seconds: the log lasts 5 s
  vl::SourceOverlaySettings settings;
  settings.loggerOpt = &opt;
  settings.loggerConf = &conf;
  settings.lapTimerHold = 55;
  vl::VideoFileApplySettings(&vf, settings);
  EXPECT_FLOAT_EQ(vf.length, 5.0f);
  EXPECT_EQ(vf.logger.state->lapTimerHold, 55);
  ASSERT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), 0);
  EXPECT_EQ(vf.frame[0], 0x00);
  EXPECT_EQ(vf.frame[1], 0xFF);
  EXPECT_EQ(vf.frame[3], 255);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

TEST_F(LoggerOverlayTest, LapTimerTexts) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{599.96, "9:60.0"}, {605.4, "10:05"}, {65.25, "1:05.2"}, {0, "0:00.0"},
               {-3, "0:00.0"}};
  for (const auto& c : cases) EXPECT_EQ(vl::LoggerLapTimeText(c.seconds), c.text) << c.seconds;
}

// Ten seconds at 10 Hz up and down a straight, back at the start every
// 4.5 s: lap 1 until 4 s, lap 2 until 7 s, then lap 3. The gear column
// reads gear(row).
std::unique_ptr<vl::LoggerData> LapsRecord(double (*gear)(int row)) {
  std::string text = "Time,Lat (feet),Lon (feet),Lap,Gear\n";
  for (int i = 0; i <= 100; ++i)
    text += std::to_string(i / 10.0) + "," + std::to_string(i % 45 * 10) + ",0," +
            std::to_string(i < 40 ? 1 : i < 70 ? 2 : 3) + "," + std::to_string(gear(i)) + "\n";
  return RecordFromText(text);
}

std::vector<uint8_t> FrameAt(vl::LoggerData& data, uint32_t row) {
  vl::LoggerRenderPrepare(data);
  vl::LoggerRenderDraw(data, row);
  return data.frame;
}

// Layouts whose lap counter and lap timer take turns in one place, and
// one whose do not.
int LayoutWithSharedLapPlace(bool shared) {
  for (int layout = 0; layout <= 14; ++layout)
    if (vl::LoggerLayoutParam(layout, 1) == int(shared) && vl::LoggerLayoutName(layout)[0]) return layout;
  return -1;
}

TEST_F(LoggerOverlayTest, ASharedLapPlaceShowsTheHeldLapTimeThenTheCounter) {
  constexpr uint8_t kMap = 0x01, kCounter = 0x10, kTimer = 0x20;
  auto data = LapsRecord([](int) { return 0.0; });
  data->lapTimerHold = 20;  // 2 s
  auto frame = [&](int layout, uint8_t lapBits, uint32_t row) {
    data->opt.Layout = uint8_t(layout);
    data->opt.DrawMap = uint8_t(kMap | lapBits);
    return FrameAt(*data, row);
  };
  const int shared = LayoutWithSharedLapPlace(true), separate = LayoutWithSharedLapPlace(false);
  ASSERT_GE(shared, 0);
  ASSERT_GE(separate, 0);
  const uint32_t inLap1 = 10, heldInLap2 = 45, heldInLap3 = 75, afterHold = 95;
  // During the hold the shared place shows the finished lap's time, as the
  // timer alone would; after it, the counter, as the counter alone would.
  for (uint32_t held : {heldInLap2, heldInLap3}) {
    EXPECT_EQ(frame(shared, kCounter | kTimer, held), frame(shared, kTimer, held)) << held;
    EXPECT_NE(frame(shared, kCounter | kTimer, held), frame(shared, kCounter, held)) << held;
  }
  EXPECT_EQ(frame(shared, kCounter | kTimer, afterHold), frame(shared, kCounter, afterHold));
  // Lap 1 finished no lap: nothing is held.
  EXPECT_EQ(frame(shared, kCounter | kTimer, inLap1), frame(shared, kCounter, inLap1));
  // Without a hold the counter shows at once.
  data->lapTimerHold = 0;
  EXPECT_EQ(frame(shared, kCounter | kTimer, heldInLap3), frame(shared, kCounter, heldInLap3));
  // Separate places show both, whatever the hold.
  data->lapTimerHold = 20;
  for (uint32_t row : {heldInLap3, afterHold}) {
    const auto both = frame(separate, kCounter | kTimer, row);
    EXPECT_NE(both, frame(separate, kCounter, row)) << row;
    EXPECT_NE(both, frame(separate, kTimer, row)) << row;
  }
  // The held time is the finished lap's: lap 2 took 3 s, so 0.5 s into
  // lap 3 the timer reads as it does 3 s into lap 1 (rows 75 and 30 are at
  // the same place), not as the running time would.
  data->opt.Layout = uint8_t(separate);
  data->opt.DrawMap = kMap | kTimer;
  const auto held = FrameAt(*data, heldInLap3);
  EXPECT_EQ(held, FrameAt(*data, 30));
  data->lapTimerHold = 0;
  EXPECT_NE(held, FrameAt(*data, heldInLap3));
}

TEST_F(LoggerOverlayTest, GearsReadAsWholeGearsFromOneToNine) {
  // Rows 0-4 read gear 0, 1, 12.6, 9 and 3; the map is off, so only the
  // gear differs between frames.
  auto data = LapsRecord([](int row) {
    constexpr double kGears[] = {0, 1, 12.6, 9, 3};
    return row < 5 ? kGears[row] : 3.0;
  });
  for (int layout : {0, 6}) {  // a seven-segment digit and a text gear
    data->opt.Layout = uint8_t(layout);
    data->opt.DrawMap = 0;
    EXPECT_EQ(FrameAt(*data, 0), FrameAt(*data, 1)) << "gear 0 shows as 1, layout " << layout;
    EXPECT_EQ(FrameAt(*data, 2), FrameAt(*data, 3)) << "gear 12.6 shows as 9, layout " << layout;
    EXPECT_NE(FrameAt(*data, 1), FrameAt(*data, 4)) << "layout " << layout;
    EXPECT_NE(FrameAt(*data, 3), FrameAt(*data, 4)) << "layout " << layout;
  }
}

TEST_F(LoggerOverlayTest, AnRpmThatNeverPassesFourHundredShowsOnlyInPreview) {
  auto data = Record();
  data->opt.Layout = 0;  // numbers, the RPM box at (6, 125) in RpmBgColor (black)
  data->opt.DrawGear = 0;
  vl::LoggerRenderPrepare(*data);
  EXPECT_EQ(Pixel(data->background, 60, 150)[3], 0) << "highest RPM 400: no readout";
  data->opt.Layout = 254;  // the editor's preview of the custom layout
  data->opt.LayoutOptions = 0;  // numbers
  data->opt.LayoutRpmX = 6;
  data->opt.LayoutRpmY = 125;
  vl::LoggerRenderPrepare(*data);
  EXPECT_EQ(Pixel(data->background, 60, 150)[3], 255);
}

TEST_F(LoggerOverlayTest, EachSourceKeepsItsOwnCustomLayout) {
  auto left = Record(), right = Record();
  for (auto* d : {left.get(), right.get()}) {
    d->opt.Layout = 255;
    d->opt.LayoutMapSizeX = 100;
    d->opt.LayoutMapSizeY = 100;
    d->opt.LayoutMapY = 20;
  }
  left->opt.LayoutMapX = 0;
  right->opt.LayoutMapX = 200;
  // Alone, then interleaved with the other source's prepare.
  vl::LoggerRenderPrepare(*left);
  vl::LoggerRenderDraw(*left, 30);
  const std::vector<uint8_t> alone = left->frame;
  vl::LoggerRenderPrepare(*right);
  vl::LoggerRenderDraw(*left, 30);
  EXPECT_EQ(left->frame, alone);
  vl::LoggerRenderDraw(*right, 30);
  EXPECT_NE(right->frame, alone);
}

}  // namespace
