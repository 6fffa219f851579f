// Composition of a project from an invocation, read back through the public
// model exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/compose.h"
#include "engine/api/velmora.h"
#include "engine/core/logger_records.h"
#include "engine/core/model_tables.h"
#include "engine/media/bitmap_file.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

class CliCompose : public vltest::NewProjectTest {
 protected:
  // Parses args (which must be good) and composes them.
  static vlcli::ComposeResult Compose(std::vector<std::string> args) {
    args.push_back("-o");
    args.push_back("out.avi");
    vlcli::ParseResult parsed = vlcli::ParseArguments(args);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return vlcli::ComposeProject(parsed.invocation);
  }

  static std::string Str(const char* text) { return text ? text : "(null)"; }
};

TEST_F(CliCompose, SourcesTakeTheirNamesPositionsTimesAndSettings) {
  vlcli::ComposeResult r = Compose({"--source", "/media/onboard.mp4", "--name", "Onboard", "--start",
                                    "1:05.5", "--end", "2:00", "--offset", "3", "--volume", "150",
                                    "--transparency", "30", "--title", "bottom", "--source",
                                    "/media/rear.mp4@rear view mirror", "--title", "top"});
  ASSERT_EQ(r.exitCode, 0) << r.message;
  ASSERT_EQ(GetSourceCount(), 2);
  EXPECT_EQ(Str(GetSourceName(0)), "Onboard");
  EXPECT_EQ(Str(GetSourceFileName(0)), "/media/onboard.mp4");
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), 3);  // the first source fills the frame
  EXPECT_EQ(Str(GetSourceTimeParam(0, 0)), "00:01:05.50");
  EXPECT_EQ(Str(GetSourceTimeParam(0, 1)), "00:02:00.00");
  EXPECT_EQ(Str(GetSourceTimeParam(0, 2)), "00:00:03.00");
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_VOLUME), 150);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_TRANSPARENCY), 30);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_SHOW_TITLE), 2);

  EXPECT_EQ(Str(GetSourceName(1)), "rear");  // named after its file
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), GetPositionIndex("Rear View Mirror"));
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_SHOW_TITLE), 1);
  // Untouched settings keep the model's defaults.
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_VOLUME), 100);
  EXPECT_EQ(Str(GetSourceTimeParam(1, 1)), "99:00:00.00");
}

TEST_F(CliCompose, SourcesWithoutAPositionGetTheDefaultPlacement) {
  ASSERT_EQ(Compose({"--source", "a.mp4", "--source", "b.mp4", "--source", "c.mp4@Half - Left",
                     "--source", "d.mp4"})
                .exitCode,
            0);
  ASSERT_EQ(GetSourceCount(), 4);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), GetPositionIndex("_Full"));
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), GetPositionIndex("Small - Top Left"));
  EXPECT_EQ(GetSourceParam(2, VL_PARAM_OUTPUT_POSITION), GetPositionIndex("Half - Left"));
  EXPECT_EQ(GetSourceParam(3, VL_PARAM_OUTPUT_POSITION), GetPositionIndex("Small - Top Center"));
}

TEST_F(CliCompose, DefaultNamesStayUnique) {
  ASSERT_EQ(Compose({"--source", "/day1/lap.mp4", "--source", "/day2/LAP.mov", "--source",
                     "/day3/lap.avi", "--source", "/x/.hidden", "--source", "dir/", "--source", "/x/tab\there.mp4"})
                .exitCode,
            0);
  ASSERT_EQ(GetSourceCount(), 6);
  EXPECT_EQ(Str(GetSourceName(0)), "lap");
  EXPECT_EQ(Str(GetSourceName(1)), "LAP (2)");  // names compare without case
  EXPECT_EQ(Str(GetSourceName(2)), "lap (3)");
  EXPECT_EQ(Str(GetSourceName(3)), ".hidden");
  EXPECT_EQ(Str(GetSourceName(4)), "Source");
  EXPECT_EQ(Str(GetSourceName(5)), "tab_here");  // control characters would drop the source
}

TEST_F(CliCompose, EventsShareATimeAndNameTheirSources) {
  vlcli::ComposeResult r =
      Compose({"--source", "cam.mp4", "--name", "Cam", "--source", "logo.bmp", "--name", "Logo",
               "--event", "5:FadeIn:logo", "--event", "00:00:05:Flash:Cam", "--event",
               "5:FadeIn:Logo", "--event", "1:30:EndVideo"});
  ASSERT_EQ(r.exitCode, 0) << r.message;
  ASSERT_EQ(GetEventCount(), 2);
  int five = GetEventIndex("00:00:05.00");
  ASSERT_GE(five, 0);
  ASSERT_EQ(GetEventActionCount(five), 3);
  EXPECT_EQ(Str(GetEventActionName(five, 0)), "FadeIn logo");
  EXPECT_EQ(GetEventActionType(five, 0), VL_ACTION_FADE_IN);
  EXPECT_EQ(GetEventActionSourceID(five, 0), 1);
  EXPECT_EQ(GetEventActionType(five, 1), VL_ACTION_FLASH);
  EXPECT_EQ(GetEventActionSourceID(five, 1), 0);
  EXPECT_EQ(Str(GetEventActionName(five, 2)), "FadeIn Logo (2)");
  int end = GetEventIndex("1:30");
  ASSERT_GE(end, 0);
  ASSERT_EQ(GetEventActionCount(end), 1);
  EXPECT_EQ(GetEventActionType(end, 0), VL_ACTION_END_VIDEO);
  EXPECT_EQ(Str(GetEventActionName(end, 0)), "EndVideo");
  // A fade-in leaves the settings as they are; the model agrees.
  EXPECT_EQ(GetEventActionSourceParam(five, 0, VL_PARAM_TRANSPARENCY), 0);
}

TEST_F(CliCompose, AFadeOutShowsInTheSettingsAfterTheEvent) {
  ASSERT_EQ(Compose({"--source", "cam.mp4", "--event", "4:FadeOut:cam", "--event",
                     "8:ExpandFull:cam"})
                .exitCode,
            0);
  int eight = GetEventIndex("8");
  ASSERT_GE(eight, 0);
  EXPECT_EQ(GetEventActionSourceParam(eight, 0, VL_PARAM_TRANSPARENCY), 100);
  EXPECT_EQ(GetEventActionSourceParam(eight, 0, VL_PARAM_OUTPUT_POSITION), 3);
}

TEST_F(CliCompose, ArgumentsTheModelRefusesAreBadArguments) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--source", "a.mp4@Nowhere"}, "unknown position 'Nowhere' for source 'a' (see --list-positions)"},
      {{"--source", "a.mp4", "--name", "X", "--source", "b.mp4", "--name", "x"},
       "two sources are named 'x'"},
      {{"--source", "a.mp4", "--event", "5:FadeIn:b"}, "there is no source named 'b'"},
  };
  for (const auto& c : cases) {
    vl::NewModel();
    vlcli::ComposeResult r = Compose(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

TEST_F(CliCompose, TheModelsLimitsAreReportedPlainly) {
  std::vector<std::string> args = {"--source", "a.mp4"};
  for (int i = 0; i < 51; ++i) {
    args.push_back("--event");
    args.push_back("5:Flash:a");
  }
  vlcli::ComposeResult r = Compose(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.message, "too many actions at 00:00:05.00 (at most 50)");

  vl::NewModel();
  args = {"--source", "a.mp4"};
  for (int i = 1; i <= 251; ++i) {
    args.push_back("--event");
    args.push_back(std::to_string(i) + ":Flash:a");
  }
  r = Compose(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.message, "too many event times (at most 250)");
}


// The datalogger settings files of a source, read into its records.
class CliLoggerSettings : public CliCompose {
 protected:
  void SetUp() override {
    CliCompose::SetUp();
    const std::string dir = vltest::TestDir();
    log_ = dir + "/session.csv";
    vltest::WriteFile(log_, "Time,Latitude,Longitude,Speed (mph)\n0.0,47.1,8.5,30\n0.1,47.2,8.6,31\n");
    picture_ = dir + "/logo.bmp";
    const uint8_t pixels[4 * 4 * 3] = {};
    const VlBitmapInfoHeader header = vl::PackedFrameHeader(4, 4, 24);
    ASSERT_EQ(vl::WriteBMP2(picture_.c_str(), &header, pixels, 0), 0);

    VlLoggerOpt opt{};
    vl::LoggerOptDefaults(opt);
    opt.Layout = 6;
    opt.DrawMap = 0x01 | 0x08 | 0x20;
    opt.MainBgColor = 0x123456;
    opts_ = dir + "/overlay.vllo";
    ASSERT_EQ(LoggerExportOpts(&opt, opts_.c_str()), 0);

    VlLoggerConf conf{};
    vl::LoggerConfDefaults(conf);
    std::snprintf(conf.SpeedCol, sizeof conf.SpeedCol, "%s", "Speed (mph)");
    conf.Aux1Max = 250;
    conf_ = dir + "/profile.vllc";
    ASSERT_EQ(LoggerExportConfig(&conf, conf_.c_str()), 0);
  }

  std::string log_, picture_, opts_, conf_;
};

TEST_F(CliLoggerSettings, TheFilesFillTheSourcesRecords) {
  vlcli::ComposeResult r =
      Compose({"--source", log_, "--logger-opts", opts_, "--logger-conf", conf_, "--source", log_,
               "--name", "Plain"});
  ASSERT_EQ(r.exitCode, 0) << r.message;
  VlLoggerOpt opt{};
  VlLoggerConf conf{};
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  EXPECT_EQ(opt.Layout, 6);
  EXPECT_EQ(opt.DrawMap, 0x01 | 0x08 | 0x20);
  EXPECT_EQ(opt.MainBgColor, 0x123456);
  EXPECT_EQ(conf.Size, sizeof(VlLoggerConf));  // an active profile
  EXPECT_STREQ(conf.SpeedCol, "Speed (mph)");
  EXPECT_EQ(conf.Aux1Max, 250);

  // The other source keeps the defaults.
  VlLoggerOpt defaults{};
  vl::LoggerOptDefaults(defaults);
  ASSERT_EQ(GetSourceRecord(1, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  EXPECT_EQ(std::memcmp(&opt, &defaults, sizeof opt), 0);
}

TEST_F(CliLoggerSettings, FilesThatCannotServeAreBadArguments) {
  const std::string missing = vltest::TestDir() + "/none.vllo";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--source", log_, "--logger-opts", missing},
       "--logger-opts " + missing + " (source 'session'): the file cannot be opened"},
      {{"--source", log_, "--logger-opts", conf_}, "(source 'session'): not a file of this kind"},
      {{"--source", log_, "--logger-conf", opts_}, "(source 'session'): not a file of this kind"},
      {{"--source", picture_, "--logger-opts", opts_},
       "apply to datalogger files only; source 'logo' (" + picture_ + ") is not one"},
  };
  for (const auto& c : cases) {
    vl::NewModel();
    vlcli::ComposeResult r = Compose(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

// A change of standings is a ChangeSettings action on the leaderboard that
// applies its leaderboard record, read from the file.
TEST_F(CliLoggerSettings, LeaderEventsBecomeStandingsChanges) {
  const std::string later = vltest::TestDir() + "/later.vllb";
  vltest::WriteFile(later,
                    "VLLB1\nRows = 2\n*** Start Position ***\nPosNum = 21\nPosName = Lindqvist\n"
                    "PosIconOpt = 1\n*** Start Position ***\nPosNum = 44\nPosName = Moreau\n");
  vlcli::ComposeResult r = Compose({"--source", "*LB*", "--name", "Board", "--leader-event",
                                    "4:" + later, "--leader-event", "9:" + later});
  ASSERT_EQ(r.exitCode, 0) << r.message;
  ASSERT_EQ(GetEventCount(), 2);
  const int event = GetEventIndex("4");
  ASSERT_GE(event, 0);
  EXPECT_STREQ(GetEventActionName(event, 0), "Standings Board");
  EXPECT_EQ(GetEventActionType(event, 0), VL_ACTION_CHANGE_SETTINGS);
  EXPECT_EQ(GetEventActionSourceID(event, 0), 0);
  EXPECT_EQ(GetEventActionSourceParam(event, 0, VL_APPLY_LEADER), 1);
  VlLeaderOptions after{};
  ASSERT_EQ(GetEventActionSourceRecord(event, 0, VL_PARAM_LEADER, &after, sizeof after), 0);
  EXPECT_STREQ(after.Name[0], "Lindqvist");
  EXPECT_STREQ(after.Num[1], "44");
  EXPECT_EQ(after.IconOpt[0], 1);
  // Before the change the board keeps its own standings.
  VlLeaderOptions before{};
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LEADER, &before, sizeof before), 0);
  EXPECT_STREQ(before.Name[0], "");

  const std::string missing = vltest::TestDir() + "/none.vllb";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--source", "*LB*", "--leader-event", "4:" + missing},
       "--leader-event 00:00:04.00:" + missing + ": the file cannot be opened"},
      {{"--source", "*LB*", "--leader-event", "4:" + opts_}, ": not a leaderboard file"},
      {{"--source", log_, "--leader-event", "4:" + later}, "source 'session' is not a leaderboard"},
  };
  for (const auto& c : refused) {
    vl::NewModel();
    vlcli::ComposeResult bad = Compose(c.args);
    EXPECT_EQ(bad.exitCode, 2) << c.message;
    EXPECT_NE(bad.message.find(c.message), std::string::npos) << bad.message;
  }
}

}  // namespace
