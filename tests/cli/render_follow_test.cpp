// Following a render through a scripted engine: progress, the stop request
// turned into one stop call, the outcome of each way a render ends, and
// what becomes of the output file then.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/partial_output.h"
#include "cli/render_follow.h"
#include "tests/support/test_env.h"

namespace {

// An engine that renders speed seconds of output per wall second from
// startAt, up to endAt, and ends with result.
struct ScriptedEngine {
  double clock = 0;
  double startAt = 0, endAt = 10, speed = 4;
  int result = 0;
  int stopCalls = 0;
  bool stopped = false;
  double stoppedAt = 0;
  double stopLag = 0;  // how long the engine renders on after the stop call
  int stopAfterPolls = -1;  // the user's Ctrl-C after this many polls
  int polls = 0;

  double renderTime() const { return std::min(endAt, startAt + clock * speed); }
  bool playing() const { return (!stopped || clock < stoppedAt + stopLag) && renderTime() < endAt; }

  vlcli::RenderControls controls() {
    vlcli::RenderControls c;
    c.isPlaying = [this] { return playing(); };
    c.timeHundredths = [this] { return int(renderTime() * 100 + 0.5); };
    c.stop = [this] {
      ++stopCalls;
      if (!stopped) stoppedAt = clock;
      stopped = true;
      clock += 0.1;  // the engine's stop call waits for the render thread
    };
    c.lastResult = [this] { return result; };
    c.stopRequested = [this] { return stopAfterPolls >= 0 && polls >= stopAfterPolls; };
    c.now = [this] { return clock; };
    c.sleep = [this](double s) {
      clock += s;
      ++polls;
    };
    return c;
  }
};

struct Lines {
  std::vector<std::string> writes;
};

vlcli::ProgressReporter LinesReporter(Lines* out) {
  return vlcli::ProgressReporter(
      vlcli::ProgressMode::kLines, [out](std::string_view t) { out->writes.emplace_back(t); }, 1.0);
}

TEST(CliFollowRender, AFinishedRenderReportsFramesAndTimes) {
  ScriptedEngine engine;
  Lines out;
  vlcli::ProgressReporter progress = LinesReporter(&out);
  vlcli::FollowSettings settings;
  settings.totalSeconds = 10;
  settings.fps = 30;
  settings.pollSeconds = 0.25;
  vlcli::RenderOutcome o = vlcli::FollowRender(engine.controls(), settings, progress);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.resultCode, 0);
  EXPECT_FALSE(o.stopped);
  EXPECT_EQ(o.frames, 300);
  EXPECT_DOUBLE_EQ(o.durationSeconds, 10.0);
  EXPECT_DOUBLE_EQ(o.secondsTaken, 2.5);
  EXPECT_EQ(engine.stopCalls, 0);
  // A line at 0, 1 and 2 seconds, and the final one.
  ASSERT_EQ(out.writes.size(), 4u);
  EXPECT_EQ(out.writes[1], "velmora-render: 40% (0:00:04 of 0:00:10), 120.0 fps, 0:00:02 left\n");
  EXPECT_EQ(out.writes[3].rfind("velmora-render: 100% ", 0), 0u) << out.writes[3];
}

TEST(CliFollowRender, ARangeStartingLaterCountsFromItsStart) {
  ScriptedEngine engine;
  engine.startAt = 20;
  engine.endAt = 25;
  Lines out;
  vlcli::ProgressReporter progress = LinesReporter(&out);
  vlcli::FollowSettings settings;
  settings.startSeconds = 20;
  settings.totalSeconds = 5;
  settings.fps = 10;
  vlcli::RenderOutcome o = vlcli::FollowRender(engine.controls(), settings, progress);
  EXPECT_EQ(o.frames, 50);
  EXPECT_DOUBLE_EQ(o.durationSeconds, 5.0);
}

TEST(CliFollowRender, CtrlCStopsOnceAndFails) {
  ScriptedEngine engine;
  engine.stopAfterPolls = 3;
  engine.stopLag = 1.0;  // the request stays set while the engine winds down
  Lines out;
  vlcli::ProgressReporter progress = LinesReporter(&out);
  vlcli::FollowSettings settings;
  settings.totalSeconds = 10;
  vlcli::RenderOutcome o = vlcli::FollowRender(engine.controls(), settings, progress);
  EXPECT_EQ(engine.stopCalls, 1);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.message, "stopped before the end");
  EXPECT_LT(o.durationSeconds, 10.0);
}

TEST(CliFollowRender, EngineFailuresCarryTheirMeaning) {
  const struct {
    int result;
    const char* message;
  } cases[] = {{6, "the output file could not be created"},
               {11, "the video could not be written or finished"},
               {99, "creating the output file was cancelled"},
               {42, "the render failed (code 42)"}};
  for (const auto& c : cases) {
    ScriptedEngine engine;
    engine.result = c.result;
    engine.endAt = 1;
    Lines out;
    vlcli::ProgressReporter progress = LinesReporter(&out);
    vlcli::RenderOutcome o = vlcli::FollowRender(engine.controls(), vlcli::FollowSettings{}, progress);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.resultCode, c.result);
    EXPECT_EQ(o.message, c.message);
  }
}

// A short render can be over before it is followed: its time counts from
// the start call, and its speed from the frames the engine wrote.
TEST(CliFollowRender, ARenderOverBeforeItIsFollowedIsTimedFromItsStart) {
  ScriptedEngine engine;
  engine.endAt = 1;
  engine.clock = 0.5;  // the render ended at 0.25
  Lines out;
  vlcli::ProgressReporter progress = LinesReporter(&out);
  vlcli::FollowSettings settings;
  settings.startedAt = 0.1;
  settings.totalSeconds = 1;
  settings.fps = 25;
  vlcli::RenderControls controls = engine.controls();
  controls.framesWritten = [] { return 24LL; };
  vlcli::RenderOutcome o = vlcli::FollowRender(controls, settings, progress);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.frames, 24);
  EXPECT_DOUBLE_EQ(o.secondsTaken, 0.4);
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0], "velmora-render: 100% (0:00:01 of 0:00:01), 60.0 fps, 0:00:00 left\n");
}

// Whatever failure the engine reports (closing the output included), a
// stop, or no result at all: the file that was at the output's name stays
// and no partial is left. Only a finished render replaces it.
TEST(CliFollowRender, OnlyAFinishedRenderReplacesTheOldFile) {
  const struct {
    int result;
    bool stop;
    bool resultArrived;
    int exitCode;
    const char* left;
  } cases[] = {
      {6, false, true, 1, "old"},  {11, false, true, 1, "old"}, {42, false, true, 1, "old"},
      {0, true, true, 1, "old"},   {0, false, false, 1, "old"}, {0, false, true, 0, "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    const std::string dir = vltest::MakeTempSubdir("conclude");
    const std::string output = dir + "/lap.avi";
    vltest::WriteFile(output, "old");
    ScriptedEngine engine;
    engine.result = c.result;
    engine.endAt = 1;
    if (c.stop) engine.stopAfterPolls = 1;
    Lines out;
    vlcli::ProgressReporter progress = LinesReporter(&out);
    {
      vlcli::PartialOutput partial;
      std::string error;
      ASSERT_TRUE(partial.create(output, &error)) << error;
      vltest::WriteFile(partial.path(), "new");
      vlcli::RenderOutcome followed =
          vlcli::FollowRender(engine.controls(), vlcli::FollowSettings{}, progress);
      vlcli::RenderOutcome o = vlcli::ConcludeRender(followed, c.resultArrived, partial);
      EXPECT_EQ(o.exitCode, c.exitCode) << o.message;
    }
    EXPECT_EQ(vltest::ReadFile(output), c.left);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"lap.avi"});
  }
}

}  // namespace
