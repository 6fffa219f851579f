// Which overlay elements a source shows: a table of option bytes and the
// columns present against the elements left on.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/datalogger/logger_elements.h"
#include "tests/datalogger/table_fixture.h"
#include "tests/support/fresh_engine.h"

namespace {

using loggertest::MakeRecord;

const std::vector<std::string> kEverything = {"Time",    "Latitude", "Longitude", "XGs",
                                              "YGs",     "Speed (mph)", "RPM", "Gear", "Lap"};

std::vector<std::string> WithAux(std::vector<std::string> names, int gauges) {
  for (int aux = 1; aux <= gauges; ++aux) names.push_back("Aux" + std::to_string(aux));
  return names;
}

std::unique_ptr<vl::LoggerData> Record(const std::vector<std::string>& names, int auxGauges = 0) {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  char* columns[4] = {conf.Aux1Col, conf.Aux2Col, conf.Aux3Col, conf.Aux4Col};
  for (int aux = 0; aux < auxGauges; ++aux) std::snprintf(columns[aux], 64, "Aux%d", aux + 1);
  return MakeRecord(WithAux(names, auxGauges), {std::vector<double>(names.size() + 4, 1.0)}, &conf);
}

struct Shown {
  bool map, lapInfo, gForce, speed, rpm, gear, aux12, aux3, aux4;
};

Shown What(const vl::LoggerElements& e) {
  return {e.map != 0, (e.map & (vl::kMapLapCounter | vl::kMapLapTimer)) != 0, e.gForce != 0,
          e.speed != 0, e.rpm != 0, e.gear != 0, e.aux12 != 0, e.aux3 != 0, e.aux4 != 0};
}

class LoggerElementsTest : public vltest::FreshEngineTest {};

TEST_F(LoggerElementsTest, SwitchesReducedByDataAndLayout) {
  struct Case {
    const char* what;
    std::vector<std::string> columns;
    int auxGauges;
    uint8_t layout;
    uint8_t drawMap, drawAux12, drawAux3, drawAux4;
    Shown shown;
  } cases[] = {
      {"no GPS: no map and no lap information, even with a lap column",
       {"Time", "Speed (mph)", "Lap", "RPM"}, 0, 6, 0x37, 0x0D, 0x43, 0x43,
       {false, false, false, true, true, false, false, false, false}},
      {"layout 0: the gear hides the RPM", kEverything, 0, 0, 0x37, 0, 0, 0,
       {true, true, true, true, false, true, false, false, false}},
      {"layout 6: aux 4 hides the speed, aux 3 the RPM, aux 1/2 the G-force", kEverything, 4, 6,
       0x37, 0x0D, 0x43, 0x43, {true, true, false, false, false, true, true, true, true}},
      {"layout 6 with aux 4 alone keeps the RPM", kEverything, 4, 6, 0x37, 0, 0, 0x43,
       {true, true, true, false, true, true, false, false, true}},
      {"layout 3: aux 3 and 4 take the lap information and speed, RPM and gear", kEverything, 4,
       3, 0x37, 0, 0x43, 0x43, {true, false, true, false, false, false, false, true, true}},
      {"layout 0 has no aux 4", kEverything, 4, 0, 0x37, 0, 0, 0x43,
       {true, true, true, true, false, true, false, false, false}},
      {"bit 0 off switches an element off", kEverything, 0, 6, 0x36, 0, 0, 0,
       {false, false, true, true, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = Record(c.columns, c.auxGauges);
    data->opt.Layout = c.layout;
    data->opt.DrawMap = c.drawMap;
    data->opt.DrawAux12 = c.drawAux12;
    data->opt.DrawAuxGauge3 = c.drawAux3;
    data->opt.DrawAuxGauge4 = c.drawAux4;
    const Shown got = What(vl::LoggerSelectElements(data->opt, data->table));
    const Shown& want = c.shown;
    EXPECT_EQ(got.map, want.map);
    EXPECT_EQ(got.lapInfo, want.lapInfo);
    EXPECT_EQ(got.gForce, want.gForce);
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.rpm, want.rpm);
    EXPECT_EQ(got.gear, want.gear);
    EXPECT_EQ(got.aux12, want.aux12);
    EXPECT_EQ(got.aux3, want.aux3);
    EXPECT_EQ(got.aux4, want.aux4);
  }
}

TEST_F(LoggerElementsTest, PreviewShowsEveryElementWithoutData) {
  auto data = Record({"Value"});
  data->opt.Layout = 254;
  data->opt.DrawAux12 = data->opt.DrawAuxGauge3 = data->opt.DrawAuxGauge4 = 0x43;
  const vl::LoggerElements e = vl::LoggerSelectElements(data->opt, data->table);
  EXPECT_TRUE(e.preview);
  EXPECT_NE(e.map, 0);
  EXPECT_NE(e.speed, 0);
  EXPECT_NE(e.aux3, 0);
  EXPECT_NE(e.aux4, 0);  // the custom layout has room for aux 4 and hides nothing
  EXPECT_STREQ(e.layout.name, "Custom");
}

TEST_F(LoggerElementsTest, LayoutNumbersWithoutAPresetOfTheirOwn) {
  auto data = Record(kEverything);
  data->opt.Layout = 12;  // an empty entry: everything at the lower-left corner
  vl::LoggerElements e = vl::LoggerSelectElements(data->opt, data->table);
  EXPECT_STREQ(e.layout.name, "");
  EXPECT_EQ(e.layout.mapWidth, 0);
  EXPECT_EQ(e.layout.speed.x, 0);
  EXPECT_EQ(e.layout.speed.y, 0);
  data->opt.Layout = 44;  // 300 as a script stores it
  e = vl::LoggerSelectElements(data->opt, data->table);
  EXPECT_STREQ(e.layout.name, "Basic - Standard");
}

TEST_F(LoggerElementsTest, CustomGeometryFromAFileIsHeldInRange) {
  auto data = Record(kEverything);
  data->opt.Layout = 255;
  data->opt.LayoutMapX = INT_MAX;
  data->opt.LayoutMapSizeX = INT_MIN;
  data->opt.LayoutLapCountX = INT_MAX;
  data->opt.LayoutSpeedY = 9999;  // outside the picture, as it was meant
  const vl::LoggerElements e = vl::LoggerSelectElements(data->opt, data->table);
  EXPECT_EQ(e.layout.mapX, 10000);
  EXPECT_EQ(e.layout.mapWidth, -10000);
  EXPECT_EQ(e.layout.lapNumber.x, 10105);
  EXPECT_EQ(e.layout.speed.y, 9999);
}

}  // namespace
