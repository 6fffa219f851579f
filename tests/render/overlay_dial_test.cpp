// The gauges' round dial: where its ticks stand, what its static and moving
// parts paint, and the needle's shadow.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/overlay/logger_dial.h"
#include "tests/support/fresh_engine.h"

namespace {

constexpr int32_t kFace = 0xC0C0C0, kBlack = 0x000000, kNeedle = 0x0000D0;

struct Picture {
  Picture() : pixels(size_t(kSide) * kSide * 4, 0) {}
  vl::OverlayPicture get() { return {pixels.data(), kSide, kSide}; }
  bool painted(int x, int y) const { return pixels[(size_t(y) * kSide + size_t(x)) * 4 + 3] == 255; }
  int paintedIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += painted(x, y);
    return n;
  }
  static constexpr int kSide = 110;
  std::vector<uint8_t> pixels;
};

TEST(LoggerDialTicks, RoundStepsInsideTheScale) {
  struct Case {
    double minimum, maximum;
    std::vector<double> ticks;
  } cases[] = {
      {0, 8000, {1000, 2000, 3000, 4000, 5000, 6000, 7000}},
      {0, 100, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      // Far from 0: no endless walk from the first multiple.
      {1000000, 1000010, {1000001, 1000002, 1000003, 1000004, 1000005, 1000006, 1000007,
                          1000008, 1000009}},
      // Only positive multiples, as on a scale that starts at 0.
      {-50, 50, {10, 20, 30, 40}},
      {0, 0, {}},
      {5, 3, {}},
      {0, 1e12, {1.25e11, 2.5e11, 3.75e11, 5e11, 6.25e11, 7.5e11, 8.75e11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
    EXPECT_EQ(vl::LoggerDialTickValues(c.minimum, c.maximum), c.ticks);
  }
}

TEST(LoggerDialTicks, NeedleShadowIsDarkerAndNeverBelowZero) {
  EXPECT_EQ(vl::LoggerNeedleShadow(0x0000D0), 0x0000BC);
  EXPECT_EQ(vl::LoggerNeedleShadow(0x202020), 0x0C080C);
  EXPECT_EQ(vl::LoggerNeedleShadow(0x101010), 0x000000);
}

using LoggerDialTest = vltest::NewProjectTest;  // the built-in fonts

TEST_F(LoggerDialTest, StaticPartPaintsTheFaceOnlyInAColour) {
  const int staticDial = vl::kDialOn | vl::kDialStatic | vl::kDialAutomaticTicks;
  Picture withFace, without;
  vl::LoggerDial(withFace.get(), staticDial, 0, 0, 8000, 0, 0, kFace, kBlack, "RPM");
  vl::LoggerDial(without.get(), staticDial, 0, 0, 8000, 0, 0, -1, kBlack, "RPM");
  // Between the hub and the ticks: face or nothing.
  EXPECT_TRUE(withFace.painted(49 + 20, 49 + 5));
  EXPECT_FALSE(without.painted(49 + 20, 49 + 5));
  // Ring, hub and label in both.
  for (const Picture* p : {&withFace, &without}) {
    EXPECT_TRUE(p->painted(49, 49));       // hub
    EXPECT_TRUE(p->painted(49, 49 + 48));  // ring, straight up
    EXPECT_GT(p->paintedIn(30, 57, 68, 75), 10);  // the label over the hub
  }
}

TEST_F(LoggerDialTest, MovingPartPointsTheNeedleAndShowsTheValue) {
  struct Case {
    double value;
    int px, py;  // a point halfway along the needle
  } cases[] = {
      {0, 49 - 18, 49 - 8},     // the minimum, low on the left
      {4000, 49, 49 + 20},      // the middle, straight up
      {8000, 49 + 18, 49 - 8},  // the maximum, low on the right
      {-50, 49 - 18, 49 - 8},   // below the scale: at its minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Picture p;
    vl::LoggerDial(p.get(), vl::kDialOn | vl::kDialShowValue, c.value, 0, 8000, 0, 0, kNeedle,
                   0x800000, nullptr);
    EXPECT_TRUE(p.painted(c.px, c.py));
    // The value in the large font under the hub.
    EXPECT_GT(p.paintedIn(20, 16, 78, 38), 20);
  }
  Picture quiet;
  vl::LoggerDial(quiet.get(), vl::kDialOn, 8000, 0, 8000, 0, 0, kNeedle, 0x800000, nullptr);
  EXPECT_EQ(quiet.paintedIn(0, 16, 40, 30), 0) << "no value without its switch";
}

TEST_F(LoggerDialTest, AScaleWithoutSpanRestsAtItsMinimum) {
  // A dial previewed from 0 to 0, or a channel that never changes.
  Picture flat, minimum;
  vl::LoggerDial(flat.get(), vl::kDialOn, 5, 0, 0, 0, 0, kNeedle, 0x800000, nullptr);
  vl::LoggerDial(minimum.get(), vl::kDialOn, 0, 0, 10, 0, 0, kNeedle, 0x800000, nullptr);
  EXPECT_EQ(flat.pixels, minimum.pixels);
}

}  // namespace
