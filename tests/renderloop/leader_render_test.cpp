// A leaderboard through the whole engine: standings over a clip, changed by
// a timeline event that moves a driver up, rendered by the render thread to
// a file that the ffmpeg command line decodes. The frames show the order
// before and after the change, and the gainer's arrow blinking in fifths of
// the arrow time after it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/api/velmora.h"
#include "tests/renderloop/render_fixture.h"
#include "tests/support/ffmpeg_cli.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kSide = 200;  // the board's own size: drawn 1:1
constexpr int kFps = 25;
constexpr uint32_t kClipRgb = 0x2050A0;                // 0xRRGGBB
constexpr uint32_t kRedRgb = 0xE01010, kGreenRgb = 0x10A010, kArrowRgb = 0x00C000;

// Colour references hold red in the low byte.
uint32_t Reference(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Two drivers with names and no numbers, so that their boxes are plain
// colour; the first is red, the second green.
VlLeaderOptions Standings(bool greenLeads) {
  VlLeaderOptions o{};
  o.Size = sizeof o;
  o.Rows = 25;
  o.DisplayStart = 1;
  o.DisplayCount = 10;
  o.BackColor = 0xFFFFFFFF;  // transparent: the clip shows between the boxes
  o.UpArrowColor = Reference(kArrowRgb);
  o.UpArrowOpt = 1;  // blinking
  const char* names[] = {"Red Driver", "Green Driver"};
  const uint32_t colours[] = {kRedRgb, kGreenRgb};
  for (int slot = 0; slot < 2; ++slot) {
    const int driver = greenLeads ? 1 - slot : slot;
    std::strcpy(o.Name[slot], names[driver]);
    o.CarColor[slot] = Reference(colours[driver]);
  }
  o.IconOpt[0] = greenLeads ? 1 : 0;  // the gainer
  return o;
}

using LeaderSourceRender = rendertest::StartedEngineTest;

TEST_F(LeaderSourceRender, AnEventMovesADriverUpAndHisArrowBlinks) {
  // A leaderboard alone is shown for 3 s: the clip makes the render 5 s.
  const std::string clip = vltest::TestDir() + "/clip.avi";
  char colour[32];
  std::snprintf(colour, sizeof colour, "color=c=0x%06X:s=%dx%d:r=%d", kClipRgb, kSide, kSide, kFps);
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", colour, "-t", "5", "-c:v", "mpeg4", "-q:v",
                                 "2", clip}));
  AddFileSource("Clip", clip, "_Full");
  const int board = AddFileSource("Board", "*LB*", "_Full - Topmost");
  const VlLeaderOptions before = Standings(false), after = Standings(true);
  ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &before, sizeof before), 0);
  ASSERT_EQ(AddEvent("2"), 0);
  const int event = GetEventIndex("2");
  ASSERT_EQ(AddEventAction(event, "Standings"), 0);
  ASSERT_EQ(SetEventActionType(event, 0, VL_ACTION_CHANGE_SETTINGS), 0);
  ASSERT_EQ(SetEventActionSourceID(event, 0, board), 0);
  ASSERT_EQ(SetEventActionSourceParam(event, 0, VL_APPLY_LEADER, 1), 0);
  ASSERT_EQ(SetEventActionSourceRecord(event, 0, VL_PARAM_LEADER, &after, sizeof after), 0);

  const std::string out = vltest::TestDir() + "/board.avi";
  ASSERT_EQ(CreateVideoRange(out.c_str(), "00:00:00.00", "00:00:05.00", 0, 8000, 0, kSide, kSide, 0,
                             float(kFps), 0, 44100, 0),
            0);
  ASSERT_EQ(rendertest::WaitForRender(), 0);
  const std::string raw = vltest::TestDir() + "/board.rgb";
  ASSERT_TRUE(vltest::RunFfmpeg({"-i", out, "-f", "rawvideo", "-pix_fmt", "rgb24", raw}));
  const std::string bytes = vltest::ReadFile(raw);
  const size_t frameBytes = size_t(kSide) * kSide * 3;
  ASSERT_EQ(bytes.size(), frameBytes * 5 * kFps);
  // Pixel x, y (from the top) of the frame shown at `seconds`.
  auto rgb = [&](double seconds, int x, int y) {
    const size_t at = size_t(seconds * kFps + 0.5) * frameBytes + (size_t(y) * kSide + size_t(x)) * 3;
    return uint32_t(uint8_t(bytes[at])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2]));
  };
  // Slot s covers rows 20 s + 2 to 20 s + 17; the number box columns 24 to
  // 48; the arrow columns 4 to 19, its widest rows 12 and 13 of the slot.
  auto boxOf = [&](double seconds, int slot) { return rgb(seconds, 36, 20 * slot + 10); };
  auto arrowAt = [&](double seconds) { return rgb(seconds, 11, 2 + 12); };
  constexpr int kTolerance = 40;

  struct Moment {
    double seconds;
    uint32_t first, second;  // the boxes of slots 0 and 1
    bool arrow;
  } moments[] = {
      {1.0, kRedRgb, kGreenRgb, false},  // before the change
      {2.1, kGreenRgb, kRedRgb, true},   // the first fifth of the 2 s arrow time
      {2.5, kGreenRgb, kRedRgb, false},  // the second
      {2.9, kGreenRgb, kRedRgb, true},   // the third
      {4.5, kGreenRgb, kRedRgb, false},  // the arrow time is over
  };
  auto near = [&](uint32_t got, uint32_t wanted) {
    return rendertest::ChannelGap(got, wanted) <= kTolerance;
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.seconds);
    EXPECT_PRED2(near, boxOf(m.seconds, 0), m.first);
    EXPECT_PRED2(near, boxOf(m.seconds, 1), m.second);
    EXPECT_PRED2(near, arrowAt(m.seconds), m.arrow ? kArrowRgb : kClipRgb);
    // Between the boxes the transparent background shows the clip.
    EXPECT_PRED2(near, rgb(m.seconds, 150, 150), kClipRgb);
  }
}

}  // namespace
