// The combined aux 1/2 gauges: bars, two small dials and two half dials,
// checked at the places their parts must paint.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/overlay/logger_aux_gauges.h"
#include "tests/support/fresh_engine.h"

namespace {

struct Picture {
  Picture() : pixels(size_t(kSide) * kSide * 4, 0) {}
  vl::OverlayPicture get() { return {pixels.data(), kSide, kSide}; }
  bool painted(int x, int y) const { return pixels[(size_t(y) * kSide + size_t(x)) * 4 + 3] == 255; }
  uint32_t colour(int x, int y) const {
    const uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }
  static constexpr int kSide = 120;
  std::vector<uint8_t> pixels;
};

constexpr int32_t kFace = 0xC0C0C0, kOutline = 0x000000, kBar = 0xFFA000, kText = 0x800000;

vl::LoggerAuxPair Pair(int switches, bool staticPart) {
  vl::LoggerAuxPair pair;
  pair.switches = switches;
  pair.value[0] = 5;
  pair.value[1] = 10;
  pair.minimum[0] = pair.minimum[1] = 0;
  pair.maximum[0] = pair.maximum[1] = 10;
  for (int g = 0; g < 2; ++g) {
    pair.main[g] = staticPart ? kFace : kBar;
    pair.second[g] = staticPart ? kOutline : kText;
  }
  pair.label[0] = "Oil";
  pair.label[1] = "H2O";
  return pair;
}

using LoggerAuxGaugesTest = vltest::NewProjectTest;  // the built-in fonts

TEST_F(LoggerAuxGaugesTest, HorizontalBarsFillTheirScale) {
  Picture still, moving;
  vl::LoggerAuxBars(still.get(), Pair(vl::kAuxSideways, true), 0, 0, true);
  vl::LoggerAuxBars(moving.get(), Pair(vl::kAuxSideways, false), 0, 0, false);
  // Static: the whole scale in the face colour, inside a double outline.
  EXPECT_EQ(still.colour(2, 75), uint32_t(kFace));
  EXPECT_EQ(still.colour(97, 75), uint32_t(kFace));
  EXPECT_TRUE(still.painted(0, 58));
  EXPECT_TRUE(still.painted(99, 92));
  EXPECT_FALSE(still.painted(100, 92));
  // Moving: aux 1 at 5 of 10 is 48 pixels long; aux 2 at its maximum, 96.
  EXPECT_EQ(moving.colour(49, 88), uint32_t(kBar));
  EXPECT_FALSE(moving.painted(50, 88));
  EXPECT_EQ(moving.colour(97, 38), uint32_t(kBar));
}

TEST_F(LoggerAuxGaugesTest, BarsThatCannotShowDrawNothing) {
  struct Case {
    const char* what;
    void (*change)(vl::LoggerAuxPair&);
  } cases[] = {
      {"no colour", [](vl::LoggerAuxPair& p) { p.main[0] = p.main[1] = -1; }},
      {"no span", [](vl::LoggerAuxPair& p) { p.maximum[0] = p.maximum[1] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vl::LoggerAuxPair pair = Pair(0, true);
    c.change(pair);
    Picture picture;
    vl::LoggerAuxBars(picture.get(), pair, 0, 0, true);
    EXPECT_EQ(picture.pixels, Picture().pixels);
  }
}

TEST_F(LoggerAuxGaugesTest, VerticalBarsShowTheirValuesUnderThem) {
  Picture moving, quiet;
  vl::LoggerAuxBars(moving.get(), Pair(vl::kAuxShowValue1 | vl::kAuxShowValue2, false), 0, 0, false);
  vl::LoggerAuxBars(quiet.get(), Pair(0, false), 0, 0, false);
  // Aux 1 from y + 2 up 40 pixels, aux 2 the whole 80.
  EXPECT_TRUE(moving.painted(25, 41));
  EXPECT_FALSE(moving.painted(25, 43));
  EXPECT_TRUE(moving.painted(75, 81));
  int valueInk = 0, quietInk = 0;
  for (int y = 5; y < 21; ++y)
    for (int x = 0; x < 100; ++x) {
      valueInk += moving.colour(x, y) == uint32_t(kText) && moving.painted(x, y);
      quietInk += quiet.colour(x, y) == uint32_t(kText) && quiet.painted(x, y);
    }
  EXPECT_GT(valueInk, 10);
  EXPECT_EQ(quietInk, 0);
}

TEST_F(LoggerAuxGaugesTest, TwinDialsSideBySideOrStacked) {
  struct Case {
    int switches;
    int hub1x, hub1y, hub2x, hub2y;
  } cases[] = {
      {vl::kAuxTwinDials, 1 + 23, 15 + 23, 52 + 23, 15 + 23},
      {vl::kAuxTwinDials | vl::kAuxSideways, 2 + 23, 52 + 23, 2 + 23, 1 + 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    Picture picture;
    vl::LoggerAuxTwinDials(picture.get(), Pair(c.switches, true), 0, 0, true);
    EXPECT_EQ(picture.colour(c.hub1x, c.hub1y), uint32_t(kOutline));
    EXPECT_TRUE(picture.painted(c.hub1x, c.hub1y));
    EXPECT_TRUE(picture.painted(c.hub2x, c.hub2y));
    // Between hub and ring: the face.
    EXPECT_EQ(picture.colour(c.hub1x + 8, c.hub1y + 3), uint32_t(kFace));
  }
}

TEST_F(LoggerAuxGaugesTest, HalfDialsPointFromTheirPivots) {
  vl::LoggerAuxPair pair = Pair(vl::kAuxHalfDials, false);
  pair.value[0] = 0;    // aux 1: its minimum, straight down
  pair.value[1] = 10;   // aux 2: its maximum, straight up
  Picture moving;
  vl::LoggerAuxHalfDials(moving.get(), pair, 0, 0, false);
  EXPECT_EQ(moving.colour(19, 49 - 11), uint32_t(kBar));
  EXPECT_EQ(moving.colour(79, 49 + 11), uint32_t(kBar));
  EXPECT_FALSE(moving.painted(19, 49 + 11));

  Picture still;
  vl::LoggerAuxHalfDials(still.get(), Pair(vl::kAuxHalfDials, true), 0, 0, true);
  EXPECT_TRUE(still.painted(19, 49));  // hubs
  EXPECT_TRUE(still.painted(79, 49));
  EXPECT_TRUE(still.painted(49, 49 + 48));  // the ring
}

}  // namespace
