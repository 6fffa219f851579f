// The datalogger overlay layouts: the preset table, the selection rule, the
// custom entry and the exports that read them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_layouts.h"
#include "tests/support/fresh_engine.h"

namespace {

using vl::LoggerLayout;
using vl::LoggerPoint;

class LoggerLayouts : public vltest::FreshEngineTest {};

vl::LoggerOpt OptionsWithLayout(int layout) {
  vl::LoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  opt.Layout = uint8_t(layout);
  return opt;
}

LoggerLayout Selected(int layout, bool* preview = nullptr) {
  return vl::SelectLoggerLayout(OptionsWithLayout(layout), preview);
}

void ExpectPoint(const LoggerPoint& p, int x, int y, const std::string& what) {
  EXPECT_EQ(p.x, x) << what << " x";
  EXPECT_EQ(p.y, y) << what << " y";
}

// A few values of each preset, read against the tables they come from.
TEST_F(LoggerLayouts, PresetsHoldThePublishedGeometry) {
  struct Case {
    int layout;
    const char* name;
    bool dials;
    int mapX, mapWidth, mapYLap, mapHeightLap, mapY, mapHeight;
    LoggerPoint probe;  // one element's corner
    int probeElement;   // 0 RPM, 1 gear, 2 speed, 3 G-force, 4 aux 3, 5 aux 4, 6 lap number
    bool largeGear, gearHidesRpm, aux4HidesSpeed, aux4Available;
  };
  const Case cases[] = {
      {0, "Basic - Standard", false, 125, 188, 45, 187, 8, 224, {68, 120}, 1, true, true, false, false},
      {1, "Basic - Flipped", false, 5, 190, 8, 187, 8, 227, {210, 122}, 2, true, true, false, false},
      {2, "Basic - Tall Map", false, 5, 133, 5, 222, 5, 222, {192, 0}, 3, true, true, false, false},
      {3, "Basic - Wide Map", false, 5, 310, 110, 117, 110, 117, {217, 2}, 5, true, true, false, true},
      {4, "Basic - Map Only", false, 5, 308, 5, 222, 5, 222, {9999, 9999}, 0, false, true, true, true},
      {5, "Basic - No Map", false, 9999, 0, 9999, 0, 9999, 0, {110, 4}, 4, true, false, false, true},
      {6, "Gauges - Standard", true, 5, 310, 150, 82, 110, 122, {140, 110}, 6, false, false, true, true},
      {7, "Gauges - Top Left G-Force", true, 110, 200, 150, 82, 110, 122, {3, 110}, 3, false, false, true, true},
      {8, "Gauges - Flipped", true, 5, 310, 150, 82, 110, 122, {98, 3}, 1, false, false, true, true},
      {9, "Gauges - Top Right G-Force", true, 5, 200, 150, 82, 110, 122, {130, 110}, 6, false, false, true, true},
      {10, "Gauges - Tall  (No G-Force or Aux 1/2)", true, 115, 195, 48, 184, 8, 224, {9999, 9999}, 3, false, false, true, true},
      {11, "Gauges - Tall  (No RPM or Aux 4)", true, 115, 195, 48, 184, 8, 224, {9999, 9999}, 5, false, false, false, false},
  };
  for (const Case& c : cases) {
    const std::string what = "layout " + std::to_string(c.layout);
    const LoggerLayout l = Selected(c.layout);
    EXPECT_STREQ(l.name, c.name) << what;
    EXPECT_STREQ(LoggerGetLayoutName(c.layout), c.name) << what;
    EXPECT_EQ(l.dialStyle, c.dials) << what;
    EXPECT_EQ(LoggerGetLayoutParam(c.layout, 11), c.dials ? 1 : 0) << what;
    EXPECT_EQ(l.mapX, c.mapX) << what;
    EXPECT_EQ(l.mapWidth, c.mapWidth) << what;
    EXPECT_EQ(l.mapYLap, c.mapYLap) << what;
    EXPECT_EQ(l.mapHeightLap, c.mapHeightLap) << what;
    EXPECT_EQ(l.mapY, c.mapY) << what;
    EXPECT_EQ(l.mapHeight, c.mapHeight) << what;
    const LoggerPoint* elements[] = {&l.rpm, &l.gear, &l.speed, &l.gForce, &l.aux3, &l.aux4,
                                     &l.lapNumber};
    ExpectPoint(*elements[c.probeElement], c.probe.x, c.probe.y,
                what + " element " + std::to_string(c.probeElement));
    EXPECT_EQ(l.switches.largeGear, c.largeGear) << what;
    EXPECT_EQ(l.switches.gearHidesRpm, c.gearHidesRpm) << what;
    EXPECT_EQ(l.switches.aux4HidesSpeed, c.aux4HidesSpeed) << what;
    EXPECT_EQ(l.switches.aux4Available, c.aux4Available) << what;
  }
}

TEST_F(LoggerLayouts, SwitchesByExportParameter) {
  struct Case {
    int layout, parameter, expected;
  };
  const Case cases[] = {
      {6, 0, 0},  // the name's address never goes through an int
      {6, 1, 1},   {6, 2, 0},   {6, 3, 1},   {6, 4, 0},   {6, 5, 0},   {6, 6, 0},
      {6, 7, 0},   {6, 8, 1},   {6, 9, 1},   {6, 10, 1},  {6, 11, 1},  {6, 12, 0},
      {6, -1, 0},  {0, 2, 1},   {0, 6, 1},   {0, 8, 0},   {2, 4, 1},   {3, 5, 1},
      {3, 7, 1},   {5, 1, 0},   {5, 5, 1},   {7, 3, 0},   {11, 10, 0}, {11, 8, 0},
      {12, 8, 0},  {14, 1, 0},  // empty entries
      {15, 11, 0}, {-1, 1, 0},  {253, 11, 0}, {256, 11, 0}, {INT_MIN, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoggerGetLayoutParam(c.layout, c.parameter), c.expected)
        << "layout " << c.layout << " parameter " << c.parameter;
}

TEST_F(LoggerLayouts, NamesCoverExactlyTheTableEntries) {
  EXPECT_STREQ(LoggerGetLayoutName(6), "Gauges - Standard");
  EXPECT_STREQ(LoggerGetLayoutName(255), "Custom");
  EXPECT_STREQ(LoggerGetLayoutName(254), "Custom");
  for (int empty : {12, 13, 14}) EXPECT_STREQ(LoggerGetLayoutName(empty), "") << empty;
  for (int none : {-1, 15, 44, 253, 256}) EXPECT_EQ(LoggerGetLayoutName(none), nullptr) << none;
}

// Layout n draws with entry n + 1; values without an entry of their own
// (a stored 300 is 44) draw with the first preset.
TEST_F(LoggerLayouts, SelectionRule) {
  struct Case {
    int layout;
    const char* name;
    bool preview;
  };
  const Case cases[] = {
      {0, "Basic - Standard", false}, {11, "Gauges - Tall  (No RPM or Aux 4)", false},
      {12, "", false},                {14, "", false},
      {15, "Basic - Standard", false}, {300 & 0xFF, "Basic - Standard", false},
      {253, "Basic - Standard", false}, {254, "Custom", true},
      {255, "Custom", false},
  };
  for (const Case& c : cases) {
    bool preview = !c.preview;
    EXPECT_STREQ(Selected(c.layout, &preview).name, c.name) << c.layout;
    EXPECT_EQ(preview, c.preview) << c.layout;
  }
  // An empty entry puts everything at the lower-left corner, the map in a
  // zero-sized box.
  const LoggerLayout empty = Selected(12);
  ExpectPoint(empty.rpm, 0, 0, "empty rpm");
  ExpectPoint(empty.aux4, 0, 0, "empty aux 4");
  EXPECT_EQ(empty.mapWidth, 0);
  EXPECT_EQ(empty.mapHeightLap, 0);
  EXPECT_FALSE(empty.switches.aux4Available);
}

TEST_F(LoggerLayouts, CustomEntryComesFromTheOptions) {
  vl::LoggerOpt opt = OptionsWithLayout(255);
  opt.LayoutOptions = 0x0D;  // dial style, large gear, no "LAP" label
  opt.LayoutMapX = 11;
  opt.LayoutMapY = 12;
  opt.LayoutMapSizeX = 13;
  opt.LayoutMapSizeY = 14;
  opt.LayoutLapCountX = 40;
  opt.LayoutLapCountY = 41;
  opt.LayoutLapTimeX = 42;
  opt.LayoutLapTimeY = 43;
  opt.LayoutAux4X = -5;
  opt.LayoutAux4Y = 7;
  bool preview = true;
  const LoggerLayout l = vl::SelectLoggerLayout(opt, &preview);
  EXPECT_FALSE(preview);
  EXPECT_STREQ(l.name, "Custom");
  EXPECT_TRUE(l.dialStyle);
  EXPECT_FALSE(l.switches.sharedLapPlace);
  EXPECT_TRUE(l.switches.largeGear);
  EXPECT_TRUE(l.switches.noLapLabel);
  EXPECT_EQ(l.mapX, 11);
  EXPECT_EQ(l.mapWidth, 13);
  // One map box whether the lap information shows or not.
  EXPECT_EQ(l.mapYLap, 12);
  EXPECT_EQ(l.mapY, 12);
  EXPECT_EQ(l.mapHeightLap, 14);
  EXPECT_EQ(l.mapHeight, 14);
  ExpectPoint(l.lapLabel, 40, 41, "lap label");
  ExpectPoint(l.lapNumber, 145, 41, "lap number");
  ExpectPoint(l.lapTime, 42, 43, "lap time");
  ExpectPoint(l.aux4, -5, 7, "aux 4");
  ExpectPoint(l.rpm, opt.LayoutRpmX, opt.LayoutRpmY, "rpm");
  // Nothing hides anything, and aux 4 is there.
  EXPECT_FALSE(l.switches.gearHidesRpm || l.switches.aux12HidesGForce ||
               l.switches.aux3HidesLapInfo || l.switches.aux3HidesSpeedRpmGear ||
               l.switches.aux3HidesRpm || l.switches.aux4HidesLapInfo ||
               l.switches.aux4HidesSpeedRpmGear || l.switches.aux4HidesSpeed);
  EXPECT_TRUE(l.switches.aux4Available);

  // The table's custom entry follows the latest selection.
  EXPECT_EQ(LoggerGetLayoutParam(255, 11), 1);
  EXPECT_EQ(LoggerGetLayoutParam(254, 1), 0);
  EXPECT_EQ(LoggerGetLayoutParam(255, 8), 1);
  opt.Layout = 254;
  opt.LayoutOptions = 0x02;
  EXPECT_TRUE((vl::SelectLoggerLayout(opt, &preview), preview));
  EXPECT_EQ(LoggerGetLayoutParam(255, 11), 0);
  EXPECT_EQ(LoggerGetLayoutParam(255, 1), 1);

  // A lap label at the edge of the int range is held at the coordinate
  // limit, and its number stands beside it without overflowing.
  opt.LayoutLapCountX = INT_MAX;
  EXPECT_EQ(vl::SelectLoggerLayout(opt, nullptr).lapNumber.x, vl::kLoggerCoordinateLimit + 105);
}

TEST_F(LoggerLayouts, FreshEngineStartsWithTheDefaultCustomLayout) {
  // Default LayoutOptions 03h: dial style, shared lap place.
  EXPECT_EQ(LoggerGetLayoutParam(255, 11), 1);
  EXPECT_EQ(LoggerGetLayoutParam(255, 1), 1);
  EXPECT_EQ(LoggerGetLayoutParam(255, 8), 1);
  vl::FillLoggerLayoutTable();  // as the media start does: nothing changes
  EXPECT_EQ(LoggerGetLayoutParam(255, 11), 1);
  EXPECT_STREQ(LoggerGetLayoutName(3), "Basic - Wide Map");
}

// Two prepares at once: each gets the layout of its own options, and
// readers see one whole custom entry or the other.
TEST_F(LoggerLayouts, ConcurrentSelectionsKeepTheirOwnLayout) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(3, 0);
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([t, &wrong] {
      vl::LoggerOpt opt = OptionsWithLayout(255);
      opt.LayoutOptions = uint8_t(t);  // dial style in one thread only
      opt.LayoutMapX = 1000 * (t + 1);
      for (int i = 0; i < 2000; ++i) {
        const LoggerLayout l = vl::SelectLoggerLayout(opt, nullptr);
        if (l.mapX != opt.LayoutMapX || l.dialStyle != (t == 1)) ++wrong[size_t(t)];
      }
    });
  }
  threads.emplace_back([&wrong] {
    for (int i = 0; i < 2000; ++i) {
      int dial = LoggerGetLayoutParam(255, 11);
      if (dial != 0 && dial != 1) ++wrong[2];
    }
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(3, 0));
}

TEST_F(LoggerLayouts, InitCustomLayoutOfSixGivesTheDefaults) {
  vl::LoggerOpt defaults;
  vl::LoggerOptDefaults(defaults);
  vl::LoggerOpt opt = defaults;
  unsigned char* custom = reinterpret_cast<unsigned char*>(&opt.LayoutOptions);
  std::memset(custom, 0x5A, sizeof opt - offsetof(vl::LoggerOpt, LayoutOptions));
  ASSERT_EQ(LoggerInitCustomLayout(6, &opt), 0);
  EXPECT_EQ(std::memcmp(&opt, &defaults, sizeof opt), 0);
}

// A preset copied into the custom fields draws as the preset does (with
// the lap information), for every preset but the one whose lap number
// lies off the picture.
TEST_F(LoggerLayouts, PresetCopiedToCustomDrawsAlike) {
  for (int layout = 0; layout <= 11; ++layout) {
    const std::string what = "layout " + std::to_string(layout);
    vl::LoggerOpt opt = OptionsWithLayout(255);
    ASSERT_EQ(LoggerInitCustomLayout(layout, &opt), 0) << what;
    EXPECT_EQ(opt.LayoutOptions & 0xF8, 0) << what;
    const LoggerLayout preset = Selected(layout);
    const LoggerLayout custom = vl::SelectLoggerLayout(opt, nullptr);
    EXPECT_EQ(custom.dialStyle, preset.dialStyle) << what;
    EXPECT_EQ(custom.switches.sharedLapPlace, preset.switches.sharedLapPlace) << what;
    EXPECT_EQ(custom.switches.largeGear, preset.switches.largeGear) << what;
    EXPECT_EQ(custom.mapX, preset.mapX) << what;
    EXPECT_EQ(custom.mapWidth, preset.mapWidth) << what;
    EXPECT_EQ(custom.mapYLap, preset.mapYLap) << what;
    EXPECT_EQ(custom.mapHeightLap, preset.mapHeightLap) << what;
    const LoggerPoint LoggerLayout::*points[] = {
        &LoggerLayout::lapTime, &LoggerLayout::lapLabel, &LoggerLayout::rpm,
        &LoggerLayout::gear,    &LoggerLayout::speed,    &LoggerLayout::gForce,
        &LoggerLayout::aux12,   &LoggerLayout::aux3,     &LoggerLayout::aux4};
    for (auto point : points)
      ExpectPoint(custom.*point, (preset.*point).x, (preset.*point).y, what);
    if (layout != 4) ExpectPoint(custom.lapNumber, preset.lapNumber.x, preset.lapNumber.y, what);
  }
}

TEST_F(LoggerLayouts, InitCustomLayoutRefusals) {
  struct Case {
    int layout;
    int expected;
  };
  for (const Case c : {Case{-1, -1}, Case{INT_MIN, -1}, Case{255, -2}, Case{254, -2},
                       Case{15, -3}, Case{253, -3}, Case{300, -3}}) {
    vl::LoggerOpt opt = OptionsWithLayout(6);
    const vl::LoggerOpt before = opt;
    EXPECT_EQ(LoggerInitCustomLayout(c.layout, &opt), c.expected) << c.layout;
    EXPECT_EQ(std::memcmp(&opt, &before, sizeof opt), 0) << c.layout;
  }
  EXPECT_EQ(LoggerInitCustomLayout(6, nullptr), -1);
  // An empty entry clears the custom geometry.
  vl::LoggerOpt opt = OptionsWithLayout(6);
  ASSERT_EQ(LoggerInitCustomLayout(13, &opt), 0);
  EXPECT_EQ(opt.LayoutOptions, 0);
  EXPECT_EQ(opt.LayoutMapSizeX, 0);
  EXPECT_EQ(opt.LayoutAux4Y, 0);
  // Preset 5 has no shared lap place but a large gear.
  ASSERT_EQ(LoggerInitCustomLayout(5, &opt), 0);
  EXPECT_EQ(opt.LayoutOptions, 0x04);
}

TEST_F(LoggerLayouts, MapBoxFollowsTheLapSwitches) {
  const LoggerLayout l = Selected(6);
  struct Case {
    uint8_t drawMap;
    int y, height;
  };
  for (const Case c : {Case{0x07, 110, 122}, Case{0x17, 150, 82}, Case{0x27, 150, 82},
                       Case{0x37, 150, 82}, Case{0xC1, 110, 122}}) {
    const vl::LoggerMapBox box = vl::LoggerLayoutMapBox(l, c.drawMap);
    EXPECT_EQ(box.x, 5) << int(c.drawMap);
    EXPECT_EQ(box.width, 310) << int(c.drawMap);
    EXPECT_EQ(box.y, c.y) << int(c.drawMap);
    EXPECT_EQ(box.height, c.height) << int(c.drawMap);
  }
}

// Project records name layouts the table lacks; those become the first
// preset's number, while the two custom values stay.
TEST(LoggerOptRecords, ProjectLayoutsWithoutEntryLoadAsZero) {
  struct Case {
    int stored, loaded;
  };
  for (const Case c : {Case{20, 0}, Case{16, 0}, Case{253, 0}, Case{254, 254}, Case{255, 255},
                       Case{14, 14}, Case{15, 15}}) {
    vl::LoggerOpt source;
    vl::LoggerOptDefaults(source);
    source.Layout = uint8_t(c.stored);
    vl::LoggerOpt loaded;
    vl::LoggerOptDefaults(loaded, &source, sizeof source);
    EXPECT_EQ(loaded.Layout, c.loaded) << c.stored;
  }
}

}  // namespace
