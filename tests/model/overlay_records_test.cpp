#include <cstring>
#include <vector>

#include "engine/core/logger_records.h"
#include "engine/core/leader_options.h"
#include "tests/model/model_fixture.h"

namespace {

using OverlayRecordsTest = ModelTest;

TEST(OverlayDefaults, LoggerOpt) {
  vl::LoggerOpt opt;
  std::memset(&opt, 0xAB, sizeof opt);
  vl::LoggerOptDefaults(opt);
  EXPECT_EQ(opt.Size, 236);
  EXPECT_EQ(opt.DrawMap, 0x07);
  EXPECT_EQ(opt.DrawSpeed, 0x03);
  EXPECT_EQ(opt.Layout, 6);
  EXPECT_EQ(opt.MaxGpsError, 20);
  EXPECT_EQ(opt.DrawAuxGauge4, 0x42);
  EXPECT_EQ(opt.MainBgColor, -1);
  EXPECT_EQ(opt.GBgColor, -1);
  EXPECT_EQ(opt.MapElevColor, 0x604030);
  EXPECT_EQ(opt.Aux2Color, 0x00BA00);
  EXPECT_EQ(opt.Aux4BgColor, 0xC0C0C0);
  EXPECT_EQ(opt.Aux4TextColor, 0x800000);
  EXPECT_EQ(opt.DrawMap2, 0x04);
  EXPECT_EQ(opt.Reserved145[0], 0);
  EXPECT_EQ(opt.LayoutOptions, 0x03);
  EXPECT_EQ(opt.LayoutMapX, 5);
  EXPECT_EQ(opt.LayoutMapY, 150);
  EXPECT_EQ(opt.LayoutMapSizeX, 310);
  EXPECT_EQ(opt.LayoutMapSizeY, 82);
  EXPECT_EQ(opt.LayoutLapCountX, 35);
  EXPECT_EQ(opt.LayoutLapTimeX, 25);
  EXPECT_EQ(opt.LayoutAux4X, 217);
  EXPECT_EQ(opt.LayoutAux4Y, 2);
}

TEST(OverlayDefaults, LoggerConfAndLeader) {
  vl::LoggerConf conf;
  std::memset(&conf, 0xAB, sizeof conf);
  vl::LoggerConfDefaults(conf);
  EXPECT_EQ(conf.Size, 1052);
  EXPECT_EQ(conf.TimeCol[0], 0);
  EXPECT_EQ(conf.Aux4Col[63], 0);
  EXPECT_EQ(conf.TimeScale, 1.0f);
  EXPECT_EQ(conf.XgRange, 2.0f);
  EXPECT_EQ(conf.Aux1Min, -9999999.0f);
  EXPECT_EQ(conf.Aux4Max, -9999999.0f);
  EXPECT_EQ(conf.LapMarkerTime, 0.0f);

  vl::LeaderOptions leader;
  std::memset(&leader, 0xAB, sizeof leader);
  EXPECT_EQ(vl::LeaderResetOpts(&leader), 0);
  EXPECT_EQ(leader.Size, 888);
  EXPECT_EQ(leader.Rows, 25);
  EXPECT_EQ(leader.DisplayStart, 1);
  EXPECT_EQ(leader.DisplayCount, 10);
  EXPECT_EQ(leader.BackColor, 0xFFFFFFFFu);
  EXPECT_EQ(leader.UpArrowColor, 0x00C000u);
  EXPECT_EQ(leader.UpArrowOpt, 1);
  EXPECT_EQ(leader.CarColor[24], 0xFFFFFFu);
  EXPECT_EQ(leader.NumColor[0], 0u);
  EXPECT_EQ(leader.Name[24][20], 0);
  EXPECT_EQ(leader.IconOpt[0], 0);
  EXPECT_EQ(vl::LeaderResetOpts(nullptr), -1);
}

TEST(OverlayDefaults, CopyTakesTheSmallestOfTheSizes) {
  // An older, shorter record: only its own bytes are copied, the rest
  // keeps the defaults, and the size field claims the current size.
  vl::LoggerConf older;
  vl::LoggerConfDefaults(older);
  std::strcpy(older.TimeCol, "Time");
  older.Size = 1016;
  older.LapMarkerTime = 42.0f;  // beyond 1016 bytes: not copied
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf, &older, sizeof older);
  EXPECT_EQ(conf.Size, 1052);
  EXPECT_STREQ(conf.TimeCol, "Time");
  EXPECT_EQ(conf.LapMarkerTime, 0.0f);

  // A size field of 0 keeps the defaults.
  older.Size = 0;
  vl::LoggerConfDefaults(conf, &older, sizeof older);
  EXPECT_EQ(conf.TimeCol[0], 0);

  // A larger size field than the bytes given: never read past them.
  std::vector<unsigned char> shortBuffer(10, 0x11);
  uint16_t big = 888;
  std::memcpy(shortBuffer.data(), &big, 2);
  vl::LeaderOptions leader;
  ASSERT_EQ(vl::LeaderResetOpts(&leader, shortBuffer.data(), shortBuffer.size()), 0);
  EXPECT_EQ(leader.Size, 888);
  EXPECT_EQ(leader.Rows, 0x11);
  // Bytes 8 and 9 were given; 10 and 11 keep the default colour's bytes.
  EXPECT_EQ(leader.BackColor, 0xFFFF1111u);
  EXPECT_EQ(leader.UpArrowOpt, 1);
}

TEST(OverlayDefaults, LayoutsWithoutAPresetBecomeZero) {
  struct Case {
    int layout;
    int expected;
  } cases[] = {{6, 6}, {15, 15}, {16, 0}, {20, 0}, {253, 0}, {254, 254}, {255, 255}};
  for (const Case& c : cases) {
    vl::LoggerOpt in;
    vl::LoggerOptDefaults(in);
    in.Layout = uint8_t(c.layout);
    vl::LoggerOpt out;
    vl::LoggerOptDefaults(out, &in, sizeof in);
    EXPECT_EQ(out.Layout, c.expected) << c.layout;
  }
}

// Each record through the record exports of a source: a pointer-free copy
// out, edited, and back in.
TEST_F(OverlayRecordsTest, SourceRecordsRoundTrip) {
  AddSources(2);
  vl::LoggerOpt opt;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  EXPECT_EQ(opt.Layout, 6);
  opt.Layout = 255;
  opt.MapColor = 0x123456;
  opt.LayoutAux4Y = -7;
  ASSERT_EQ(SetSourceRecord(0, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);

  vl::LeaderOptions leader;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LEADER, &leader, sizeof leader), 0);
  std::strcpy(leader.Name[3], "Driver Four");
  leader.IconOpt[3] = 1;
  ASSERT_EQ(SetSourceRecord(0, VL_PARAM_LEADER, &leader, sizeof leader), 0);

  vl::LoggerConf conf;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  std::strcpy(conf.SpeedCol, "Speed (km/h)");
  conf.SpeedConv = 0.621371f;
  ASSERT_EQ(SetSourceRecord(0, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);

  vl::LoggerOpt optBack;
  vl::LeaderOptions leaderBack;
  vl::LoggerConf confBack;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_OPT, &optBack, sizeof optBack), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LEADER, &leaderBack, sizeof leaderBack), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_CONF, &confBack, sizeof confBack), 0);
  EXPECT_EQ(std::memcmp(&opt, &optBack, sizeof opt), 0);
  EXPECT_EQ(std::memcmp(&leader, &leaderBack, sizeof leader), 0);
  EXPECT_EQ(std::memcmp(&conf, &confBack, sizeof conf), 0);
  // The other source kept its defaults; the int forms answer 0.
  ASSERT_EQ(GetSourceRecord(1, VL_PARAM_LEADER, &leaderBack, sizeof leaderBack), 0);
  EXPECT_EQ(leaderBack.Name[3][0], 0);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_LOGGER_OPT), 0);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_LEADER), 0);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_LOGGER_CONF), 0);

  // Null restores the defaults, and so does 0 through the int form.
  ASSERT_EQ(SetSourceRecord(0, VL_PARAM_LOGGER_OPT, nullptr, 0), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_OPT, &optBack, sizeof optBack), 0);
  EXPECT_EQ(optBack.Layout, 6);
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_LEADER, 0), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LEADER, &leaderBack, sizeof leaderBack), 0);
  EXPECT_EQ(leaderBack.Name[3][0], 0);
  // Any other int value cannot be an address: nothing changes.
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_LOGGER_CONF, 0x1234), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_CONF, &confBack, sizeof confBack), 0);
  EXPECT_STREQ(confBack.SpeedCol, "Speed (km/h)");
}

TEST_F(OverlayRecordsTest, RecordExportsCheckTheirArguments) {
  AddSources(1);
  vl::LoggerConf conf;
  struct Case {
    int index, param;
    void* buffer;
    int size;
    int expected;
  } gets[] = {
      {1, 26, &conf, int(sizeof conf), -1},
      {0, 21, &conf, int(sizeof conf), -2},
      {0, 26, nullptr, int(sizeof conf), -3},
      {0, 26, &conf, int(sizeof conf) - 1, -3},
      {0, 26, &conf, -5, -3},
      {0, 20, &conf, 236, 0},
  };
  for (const Case& c : gets)
    EXPECT_EQ(GetSourceRecord(c.index, c.param, c.buffer, c.size), c.expected) << c.param;
  EXPECT_EQ(SetSourceRecord(0, VL_PARAM_LEADER, &conf, 1), -3);
  EXPECT_EQ(SetSourceRecord(0, 19, &conf, sizeof conf), -2);
  EXPECT_EQ(SetSourceRecord(-1, VL_PARAM_LEADER, &conf, sizeof conf), -1);
}

}  // namespace
