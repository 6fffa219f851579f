#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/events.h"
#include "engine/core/model_tables.h"
#include "engine/platform/clock.h"
#include "tests/renderloop/render_fixture.h"
#include "tests/support/fresh_engine.h"

namespace {

// The engine started through its exports, with a project of stills and a
// frozen clock, so a preview stays where it is until stopped.
class Playback : public vltest::FreshEngineTest {
 protected:
  void SetUp() override {
    setenv("VL_AUDIO", "null", 1);
    vl::SetCurrentClock(&clock_);
    ASSERT_EQ(InitVL(nullptr), 0);
    SetPowerInhibitHandler(&Playback::Inhibit, this);
  }
  // The engine stops before its context goes; the clock and the handler
  // go with the context.
  void TearDown() override {
    StopPlayback();
    EndVL();
  }
  int AddStill(const char* name, uint32_t rgb, int position) {
    std::string file = rendertest::SolidBmp(std::string(name) + ".bmp", 8, 8, rgb);
    EXPECT_EQ(AddSource(name), 0);
    int index = GetSourceIndex(name);
    EXPECT_EQ(SetSourceFileName(index, file.c_str()), 0);
    EXPECT_EQ(SetSourceParam(index, VL_PARAM_OUTPUT_POSITION, position), 0);
    return index;
  }
  static void Inhibit(void* ctx, int on) { static_cast<Playback*>(ctx)->inhibits.push_back(on); }

  vl::ManualClock clock_{1'000'000'000};
  std::vector<int> inhibits;
};

TEST_F(Playback, SingleFramePreviewReturnsAfterItsFrame) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(SetPreviewArea(&sink, 8, 8), 0);
  ASSERT_EQ(PlayPreview("00:00:00.00", "", 8, 8, 0, 25, 0, 44100, 0), 0);
  EXPECT_EQ(IsPreviewPlaying(), 0);
  auto frames = capture.frames();
  ASSERT_EQ(frames.size(), 2u);  // the black area, then the frame
  EXPECT_EQ(frames.back()[0], 0xFF0000u);
  int result = -1, sequence = 0;
  GetLastRenderResult(&result, &sequence);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sequence, 1);
  EXPECT_TRUE(inhibits.empty());  // a single frame keeps nothing awake
  EXPECT_EQ(RedrawPreview(), 0);
  EXPECT_EQ(capture.frames().size(), 3u);
}

TEST_F(Playback, StopRightAfterPlayStopsAndInhibitComesInPairs) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  ASSERT_EQ(PlayPreview("00:00:00.00", "00:10:00.00", 8, 8, 0, 25, 4, 44100, 0), 0);
  EXPECT_EQ(IsPreviewPlaying(), 1);
  EXPECT_EQ(inhibits, std::vector<int>({1}));
  EXPECT_EQ(StopPlayback(), 0);
  EXPECT_EQ(IsPreviewPlaying(), 0);
  EXPECT_EQ(StopPlayback(), 0);  // a second stop changes nothing
  EXPECT_EQ(inhibits, std::vector<int>({1, 0}));
}

TEST_F(Playback, PreviewThatReachesItsEndReleasesTheInhibit) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  ASSERT_EQ(PlayPreview("00:00:00.00", "00:00:00.50", 8, 8, 0, 25, 0, 44100, 0), 0);
  // The render thread reads the clock when it starts: keep it moving.
  for (int i = 0; i < 500 && IsPreviewPlaying(); ++i) {
    clock_.advanceMs(100);
    usleep(10'000);
  }
  EXPECT_EQ(IsPreviewPlaying(), 0);
  EXPECT_EQ(GetPreviewTime(), 50);
  EXPECT_EQ(inhibits, std::vector<int>({1, 0}));
}

// A preview past the end of the project has nothing to show and ends at
// once, perhaps before PlayPreview returns: the inhibit still pairs up.
TEST_F(Playback, APreviewThatEndsAtOnceStillReleasesTheInhibit) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  for (int round = 0; round < 20; ++round) {
    inhibits.clear();
    ASSERT_EQ(PlayPreview("00:05:00.00", "00:10:00.00", 8, 8, 0, 25, 0, 44100, 0), 0);
    for (int i = 0; i < 500 && IsPreviewPlaying(); ++i) {
      clock_.advanceMs(100);
      usleep(1'000);
    }
    ASSERT_EQ(IsPreviewPlaying(), 0);
    EXPECT_EQ(inhibits, std::vector<int>({1, 0})) << "round " << round;
  }
}

TEST_F(Playback, RefusedStarts) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  const std::string source = GetSourceFileName(0);
  const std::string longPath(1024, 'a');
  const std::string out = vltest::TestDir() + "/out.avi";
  struct Case {
    const char* name;
    int result;
    int want;
  } cases[] = {
      {"zero width", PlayPreview("0", "1", 0, 8, 0, 25, 0, 44100, 0), -4},
      {"zero frame rate", PlayPreview("0", "1", 8, 8, 0, 0, 0, 44100, 0), -4},
      {"no sample rate", CreateVideo(out.c_str(), 0, 1000, 128, 8, 8, 0, 25, 4, 0, 0), -4},
      {"long path", CreateVideo(longPath.c_str(), 0, 1000, 128, 8, 8, 0, 25, 0, 44100, 0), -3},
      {"over a source", CreateVideo(source.c_str(), 0, 1000, 128, 8, 8, 0, 25, 0, 44100, 0), -5},
      // What the encoder cannot take is refused before the render starts.
      {"frame rate too small to store",
       CreateVideo(out.c_str(), 0, 1000, 128, 8, 8, 0, 1e-9f, 0, 44100, 0), -4},
      {"1x1", CreateVideo(out.c_str(), 0, 1000, 128, 1, 1, 0, 25, 0, 44100, 0), -4},
      {"3x3", CreateVideo(out.c_str(), 0, 1000, 128, 3, 3, 0, 25, 0, 44100, 0), -4},
      {"8192 wide for MPEG-4", CreateVideo(out.c_str(), 0, 1000, 128, 8192, 16, 0, 25, 0, 44100, 0),
       -4},
      {"range ends first",
       CreateVideoRange(out.c_str(), "00:00:02.00", "00:00:01.00", 0, 1000, 128, 8, 8, 0, 25, 0,
                        44100, 0),
       -6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.want) << c.name;
  EXPECT_NE(access(out.c_str(), F_OK), 0);  // nothing was made
  EXPECT_EQ(IsPreviewPlaying(), 0);
  EXPECT_TRUE(inhibits.empty());
}

// A render already running refuses a second one instead of queuing it.
TEST_F(Playback, StartWhileRenderingIsRefused) {
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  ASSERT_EQ(PlayPreview("00:00:00.00", "00:10:00.00", 8, 8, 0, 25, 0, 44100, 0), 0);
  const std::string out = vltest::TestDir() + "/out.avi";
  EXPECT_EQ(CreateVideo(out.c_str(), 0, 1000, 128, 8, 8, 0, 25, 0, 44100, 0), -1);
  EXPECT_EQ(StopPlayback(), 0);
}

TEST_F(Playback, RunLength) {
  EXPECT_EQ(GetRunLength(), 0);  // no source
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  EXPECT_EQ(GetRunLength(), 100);  // a lone still shows for 1 s
  ASSERT_EQ(AddEvent("00:00:05.00"), 0);
  EXPECT_EQ(GetRunLength(), 500);
  ASSERT_EQ(AddEvent("00:01:00.00"), 0);
  int event = GetEventIndex("00:01:00.00");
  ASSERT_EQ(AddEventAction(event, "End"), 0);
  ASSERT_EQ(SetEventActionType(event, GetEventActionIndex(event, "End"), VL_ACTION_END_VIDEO), 0);
  ASSERT_EQ(AddEvent("00:02:00.00"), 0);
  EXPECT_EQ(GetRunLength(), 6000);  // the first EndVideo, whatever follows
}

// A project written elsewhere may name one time twice ("00:00:10.00" and
// "0:10.0"). The walk visits both events at that time, so an EndVideo on
// either ends the project there.
TEST_F(Playback, RunLengthWithEventsSharingATime) {
  struct Case {
    const char* name;
    int endVideoOn;  // event index holding the EndVideo, -1 none
    int want;
  } cases[] = {
      {"EndVideo on the first of the two", 0, 1000},
      {"EndVideo on the second of the two", 2, 1000},
      {"EndVideo after them", 1, 2000},
      {"no EndVideo: the latest event", -1, 2000},
  };
  AddStill("Red", 0xFF0000, GetPositionIndex("_Full"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::SetupEventList();
    ASSERT_EQ(AddEvent("00:00:10.00"), 0);
    ASSERT_EQ(AddEvent("00:00:20.00"), 0);
    ASSERT_EQ(AddEvent("00:00:15.00"), 0);
    std::strcpy(vl::Model().events[2].name, "0:10.0");
    if (c.endVideoOn >= 0) {
      ASSERT_EQ(AddEventAction(c.endVideoOn, "End"), 0);
      ASSERT_EQ(SetEventActionType(c.endVideoOn, 0, VL_ACTION_END_VIDEO), 0);
    }
    EXPECT_EQ(GetRunLength(), c.want);
  }
}

TEST_F(Playback, PreviewClickFindsTheTopmostSource) {
  EXPECT_EQ(PreviewClick(100, 100, 5, 5, 0, 0), -1);
  EXPECT_EQ(PreviewClick(100, 100, 5, 5, 0, 1), 3);
  const int full = GetPositionIndex("_Full");
  const int disabled = GetPositionIndex("# DISABLED");
  AddStill("A", 0xFF0000, full);
  AddStill("B", 0x00FF00, full);
  AddStill("Off", 0x0000FF, disabled);
  struct Case {
    int w, h, x, y, mode, want;
  } cases[] = {
      {100, 100, 99, 99, 0, 1},   // the border pixel is 100 %; equal orders: the later index
      {100, 100, 0, 0, 1, full},  // mode 1 gives the position
      {100, 100, 0, 0, 7, 0},     // another mode
      {100, 100, 100, 0, 0, -2},
      {100, 100, 0, -1, 0, -3},
      {1, 1, 0, 0, 0, 1},         // a one-pixel preview: 0 %, no division by zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewClick(c.w, c.h, c.x, c.y, 0, c.mode), c.want)
        << c.w << "x" << c.h << " at " << c.x << "," << c.y << " mode " << c.mode;
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_OUTPUT_POSITION, disabled), 0);
  ASSERT_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, disabled), 0);
  EXPECT_EQ(PreviewClick(100, 100, 5, 5, 0, 0), -100);  // render order 0 is never hit
}

}  // namespace
