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
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "engine/media/video_file.h"
#include "engine/render/overlay/logger_render.h"
#include "engine/render/overlay/logger_shapes.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

// A record of `rows` rows at 10 Hz on a north-going straight in feet, read
// from text so that it goes the way a file does.
std::unique_ptr<vl::LoggerData> Record(const std::string& extraHeading = "",
                                       const std::string& extraValue = "") {
  std::string text = "Time,Lat (feet),Lon (feet),RPM" + extraHeading + "\n";
  for (int i = 0; i <= 100; ++i)
    text += std::to_string(i / 10.0) + "," + std::to_string(i * 10) + ",0,400" + extraValue + "\n";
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
  auto data = std::make_unique<vl::LoggerData>();
  vl::LoggerReadOptions options;
  options.quiet = true;
  ASSERT_EQ(vl::LoggerReadBytes(text, "cloud.csv", &data->table, options), 0);
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  data->background.assign(vl::kLoggerPictureBytes, 0);
  data->frame.assign(vl::kLoggerPictureBytes, 0);
  data->rangeStart = 0;
  data->rangeEnd = int32_t(data->table.rowCount - 1);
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
