// Progress texts, the progress reporter's pacing and the --json report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/json_report.h"
#include "cli/progress.h"
#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace {

using vlcli::ProgressMode;
using vlcli::ProgressReporter;
using vlcli::ProgressSnapshot;

ProgressSnapshot At(double render, double total, long long frames, double elapsed) {
  ProgressSnapshot s;
  s.renderSeconds = render;
  s.totalSeconds = total;
  s.frames = frames;
  s.elapsedSeconds = elapsed;
  return s;
}

TEST(CliProgress, PercentFpsAndTimeLeft) {
  ProgressSnapshot s = At(4.5, 10, 135, 2.0);
  EXPECT_EQ(vlcli::ProgressPercent(s), 45);
  EXPECT_DOUBLE_EQ(vlcli::ProgressFps(s), 67.5);
  EXPECT_NEAR(vlcli::ProgressRemaining(s), 2.0 * 5.5 / 4.5, 1e-9);
  // 99.9 % is not yet 100 %; past the end stays 100 %.
  EXPECT_EQ(vlcli::ProgressPercent(At(9.99, 10, 0, 1)), 99);
  EXPECT_EQ(vlcli::ProgressPercent(At(12, 10, 0, 1)), 100);
  EXPECT_EQ(vlcli::ProgressRemaining(At(12, 10, 0, 1)), 0.0);
  // Nothing known yet: no division by zero, no made-up estimate.
  EXPECT_EQ(vlcli::ProgressPercent(At(3, 0, 0, 0)), 0);
  EXPECT_EQ(vlcli::ProgressFps(At(0, 10, 0, 0)), 0.0);
  EXPECT_LT(vlcli::ProgressRemaining(At(0, 10, 0, 3)), 0.0);
}

// A render that was over almost before it was timed: the speed is measured
// over one clock tick (1/100 s) at least, not over microseconds.
TEST(CliProgress, SpeedIsMeasuredOverAtLeastOneClockTick) {
  EXPECT_DOUBLE_EQ(vlcli::ProgressFps(At(1, 1, 25, 5e-6)), 2500.0);
  EXPECT_DOUBLE_EQ(vlcli::FramesPerSecond(25, 0), 2500.0);
  EXPECT_DOUBLE_EQ(vlcli::FramesPerSecond(25, 0.5), 50.0);
  EXPECT_EQ(vlcli::FramesPerSecond(0, 1e-6), 0.0);
  EXPECT_NE(vlcli::FormatProgressLine(At(1, 1, 25, 2e-6)).find(", 2500.0 fps, "),
            std::string::npos);

  vlcli::RenderSettings settings;
  settings.output = "quick.avi";
  vlcli::RenderOutcome quick;
  quick.exitCode = 0;
  quick.resultCode = 0;
  quick.frames = 25;
  quick.durationSeconds = 1;
  quick.secondsTaken = 5.13e-6;
  const std::string json = vlcli::FormatJsonReport(settings, quick);
  EXPECT_NE(json.find(",\"fps\":2500.00,"), std::string::npos) << json;
}

TEST(CliProgress, BarAndLineTexts) {
  EXPECT_EQ(vlcli::FormatProgressBar(At(4.5, 10, 135, 2.0), 20),
            "[#########-----------]  45%    67.5 fps  0:00:03 left");
  EXPECT_EQ(vlcli::FormatProgressBar(At(0, 10, 0, 0), 10), "[----------]   0%     0.0 fps  -:--:-- left");
  EXPECT_EQ(vlcli::FormatProgressBar(At(10, 10, 300, 4), 10), "[##########] 100%    75.0 fps  0:00:00 left");
  EXPECT_EQ(vlcli::FormatProgressLine(At(3725, 7200, 1000, 100)),
            "51% (1:02:05 of 2:00:00), 10.0 fps, 0:01:34 left");
}

struct Captured {
  std::vector<std::string> writes;
  ProgressReporter::Writer writer() {
    return [this](std::string_view text) { writes.emplace_back(text); };
  }
};

TEST(CliProgress, BarIsRedrawnInPlaceAtMostTenTimesASecond) {
  Captured out;
  ProgressReporter reporter(ProgressMode::kBar, out.writer());
  reporter.update(At(0.1, 10, 3, 0.00));
  reporter.update(At(0.2, 10, 6, 0.05));  // too soon
  reporter.update(At(0.3, 10, 9, 0.10));
  ASSERT_EQ(out.writes.size(), 2u);
  for (const std::string& w : out.writes) {
    EXPECT_EQ(w.rfind("\r\x1b[K[", 0), 0u) << w;  // back to the line's start, cleared
    EXPECT_EQ(w.find('\n'), std::string::npos);
  }
  reporter.finish(At(10, 10, 300, 4));
  ASSERT_EQ(out.writes.size(), 4u);
  EXPECT_NE(out.writes[2].find("100%"), std::string::npos);
  EXPECT_EQ(out.writes[3], "\n");
}

TEST(CliProgress, MessagesClearTheBarAndTheBarReturnsAtOnce) {
  Captured out;
  ProgressReporter reporter(ProgressMode::kBar, out.writer());
  reporter.update(At(1, 10, 30, 1.0));
  reporter.message(VL_LOG_ERROR, "Could not open \x1b]0;evil\x07 file");
  ASSERT_EQ(out.writes.size(), 2u);
  EXPECT_EQ(out.writes[1], "\r\x1b[Kvelmora-render: error: Could not open ?]0;evil? file\n");
  reporter.update(At(1.01, 10, 31, 1.01));  // within 0.1 s, but the bar was wiped
  ASSERT_EQ(out.writes.size(), 3u);
  EXPECT_NE(out.writes[2].find("[###"), std::string::npos);
}

TEST(CliProgress, LinesEveryFewSecondsOffATerminal) {
  Captured out;
  ProgressReporter reporter(ProgressMode::kLines, out.writer(), 5.0);
  for (int tenth = 0; tenth <= 120; ++tenth)
    reporter.update(At(tenth / 10.0, 20, tenth * 3, tenth / 10.0));
  // At 0, 5 and 10 seconds.
  ASSERT_EQ(out.writes.size(), 3u);
  EXPECT_EQ(out.writes[1], "velmora-render: 25% (0:00:05 of 0:00:20), 30.0 fps, 0:00:15 left\n");
  for (const std::string& w : out.writes) EXPECT_EQ(w.find('\r'), std::string::npos);
  reporter.message(VL_LOG_INFO, "note text");
  EXPECT_EQ(out.writes.back(), "velmora-render: note: note text\n");
}

TEST(CliProgress, QuietShowsOnlyWarningsAndErrors) {
  Captured out;
  ProgressReporter reporter(ProgressMode::kQuiet, out.writer());
  reporter.update(At(1, 10, 30, 1));
  reporter.message(VL_LOG_INFO, "info");
  reporter.finish(At(10, 10, 300, 4));
  EXPECT_TRUE(out.writes.empty());
  reporter.message(VL_LOG_WARN, "careful");
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0], "velmora-render: warning: careful\n");
}

TEST(CliText, FixedAndClockTexts) {
  EXPECT_EQ(vlcli::FormatFixed(93.456, 2), "93.46");
  EXPECT_EQ(vlcli::FormatFixed(-0.5, 1), "-0.5");
  EXPECT_EQ(vlcli::FormatFixed(1.0 / 0.0, 2), "0");
  EXPECT_EQ(vlcli::FormatClock(0), "0:00:00");
  EXPECT_EQ(vlcli::FormatClock(3599.9), "0:59:59");
  EXPECT_EQ(vlcli::FormatClock(-4), "0:00:00");
  EXPECT_EQ(vlcli::FormatClock(1e30), "99999:59:59");
}

TEST(CliJson, StringsAreEscapedAndAlwaysValidUtf8) {
  EXPECT_EQ(vlcli::JsonString("plain"), "\"plain\"");
  EXPECT_EQ(vlcli::JsonString("a\"b\\c\nd\te\x01" "f\x7f"), "\"a\\\"b\\\\c\\nd\\te\\u0001f\\u007f\"");
  EXPECT_EQ(vlcli::JsonString("Gr\xC3\xBC\xC3\x9F/\xE2\x82\xAC/\xF0\x9F\x8F\x81"),
            "\"Gr\xC3\xBC\xC3\x9F/\xE2\x82\xAC/\xF0\x9F\x8F\x81\"");
  // Latin-1 bytes, a cut sequence, an overlong slash and a surrogate.
  EXPECT_EQ(vlcli::JsonString("caf\xE9"), "\"caf\\ufffd\"");
  EXPECT_EQ(vlcli::JsonString("x\xE2\x82"), "\"x\\ufffd\\ufffd\"");
  EXPECT_EQ(vlcli::JsonString("\xC0\xAF"), "\"\\ufffd\\ufffd\"");
  EXPECT_EQ(vlcli::JsonString("\xED\xA0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");
}

TEST(CliJson, ReportHoldsEveryField) {
  vlcli::RenderSettings settings;
  settings.output = "/out/race \"final\".mp4";
  settings.format = vlcli::kFormatQuickTime;
  vlcli::RenderOutcome done;
  done.exitCode = 0;
  done.resultCode = 0;
  done.frames = 300;
  done.durationSeconds = 10;
  done.secondsTaken = 3.2;
  EXPECT_EQ(vlcli::FormatJsonReport(settings, done),
            "{\"output\":\"/out/race \\\"final\\\".mp4\",\"format\":\"qt\",\"status\":\"done\","
            "\"result\":0,\"frames\":300,\"duration\":10.000,\"seconds\":3.200,\"fps\":93.75,"
            "\"message\":\"\"}\n");

  vlcli::RenderOutcome stopped;
  stopped.exitCode = 1;
  stopped.stopped = true;
  stopped.message = "stopped by the user";
  std::string json = vlcli::FormatJsonReport(settings, stopped);
  EXPECT_NE(json.find("\"status\":\"stopped\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"fps\":0.00"), std::string::npos) << json;

  vlcli::RenderOutcome failed;
  failed.message = "rendering is not available in this build";
  json = vlcli::FormatJsonReport(settings, failed);
  EXPECT_NE(json.find("\"status\":\"failed\",\"result\":-1"), std::string::npos) << json;
}

}  // namespace
