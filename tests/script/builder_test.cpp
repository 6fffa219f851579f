// The script builder: the text it writes for a project, and when it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/sources.h"
#include "tests/script/script_fixture.h"
#include "tests/support/locale_guard.h"
#include "engine/core/events.h"
#include "engine/core/leader_options.h"
#include "engine/script/script_escape.h"

namespace {

using namespace scripttest;

// Positions 0-3 and one of our own, three sources of three kinds and
// events that use every action type.
class GoldenProject : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    for (int i = GetPositionCount() - 1; i >= 4; --i)
      ASSERT_EQ(RemovePosition(GetPositionName(i)), 0);
    ASSERT_EQ(AddPosition("Pit.Lane"), 0);
    int pit = GetPositionIndex("Pit.Lane");
    SetPositionRect(pit, 0, 10.0f);
    SetPositionRect(pit, 1, 20.0f);
    SetPositionRect(pit, 2, 60.5f);
    SetPositionRect(pit, 3, 70.25f);
    SetPositionRenderOrder(pit, 5);
    SetPositionVolume(pit, 150);

    cam = AddNamedSource("Cam 1", "/media/lap.mp4");
    SetSourceParam(cam, VL_PARAM_OUTPUT_POSITION, pit);
    SetSourceParam(cam, VL_PARAM_VOLUME, 150);
    SetSourceParam(cam, VL_PARAM_CROP_LEFT, 125);  // hundredths
    SetSourceParam(cam, VL_PARAM_ROTATE_ANGLE, 4550);
    SetSourceParam(cam, VL_PARAM_CHROMA_ENABLED, 1);
    SetSourceTimeParam(cam, 0, "1.5");
    SetSourceTimeParam(cam, 2, "2");
    still = AddNamedSource("Still", "/pics/logo.bmp");
    SetSourceParam(still, VL_PARAM_OUTPUT_POSITION, 3);
    board = AddNamedSource("Board", "*LB*");
    VlLeaderOptions leader;
    ASSERT_EQ(GetSourceRecord(board, VL_PARAM_LEADER, &leader, sizeof leader), 0);
    leader.Rows = 1;
    std::strcpy(leader.Num[0], "7");
    std::strcpy(leader.Name[0], "Smith");
    ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &leader, sizeof leader), 0);

    int e, a;
    AddAction("5", "move", cam, VL_ACTION_CHANGE_SETTINGS, &e, &a);
    SetEventActionSourceParam(e, a, VL_PARAM_OUTPUT_POSITION, 3);
    SetEventActionSourceParam(e, a, VL_APPLY_OUTPUT_POSITION, 1);
    SetEventActionSourceParam(e, a, VL_PARAM_CROP_TOP, 250);
    SetEventActionSourceParam(e, a, VL_APPLY_CROP, 1);
    for (int type = VL_ACTION_FADE_IN; type <= VL_ACTION_COLOR_OUT; ++type)
      AddAction("5", ("effect " + std::to_string(type)).c_str(), type % 3, type, &e, &a);
    AddAction("5", "unused type", still, 100, &e, &a);
    AddAction("10", "jump", cam, VL_ACTION_JUMP_TO_NEXT_EVENT, &e, &a);
    AddAction("10", "others off", cam, VL_ACTION_DISABLE_OTHER_SOURCES, &e, &a);
    AddAction("10", "fade", still, VL_ACTION_FADE_OUT, &e, &a);
    AddAction("20", "the end", board, VL_ACTION_END_VIDEO, &e, &a);
  }
  int cam = -1, still = -1, board = -1;
};

const char kGolden[] = R"(# Velmora 1.7.1
$Position[%23 DISABLED] = 0.00, 0.00, 0.00, 0.00
$PositionRO[%23 DISABLED] = 0
$Position[_Audio Only] = 0.00, 0.00, 0.00, 0.00
$PositionRO[_Audio Only] = 0
$Position[_Full - Topmost] = 0.00, 0.00, 100.00, 100.00
$PositionRO[_Full - Topmost] = 255
$Position[_Full] = 0.00, 0.00, 100.00, 100.00
$PositionRO[_Full] = 1
$Position[Pit%2ELane] = 10.00, 20.00, 60.50, 70.25
$PositionRO[Pit%2ELane] = 5
Source[Cam 1].FileName = /media/lap.mp4
Source[Cam 1].StartTime = 00:00:01.50
Source[Cam 1].EndTime = 99:00:00.00
Source[Cam 1].OffsetTime = 00:00:02.00
Source[Cam 1].OutputPosition = $Position[Pit%2ELane]
Source[Cam 1].RenderOrder = $PositionRO[Pit%2ELane]
Source[Cam 1].KeepRatio = 0
Source[Cam 1].Title = Cam 1
Source[Cam 1].ShowTitle = 0
Source[Cam 1].Mirroring = 0
Source[Cam 1].AudioOpts = 0
Source[Cam 1].ColorChans = 7
Source[Cam 1].Color = 100
Source[Cam 1].CropRect = 1.25, 0.00, 100.00, 100.00
Source[Cam 1].Volume = 200
Source[Cam 1].Brightness = 100
Source[Cam 1].Contrast = 100
Source[Cam 1].Transparency = 0
Source[Cam 1].Sharpness = 100
Source[Cam 1].RotateAngle = 45.50
Source[Cam 1].ChromaEnabled = 1
Source[Cam 1].ChromaRGB = 0, 255, 0
Source[Cam 1].ChromaColorRange = 16
Source[Cam 1].ChromaBrightnessRange = 32
Source[Still].FileName = /pics/logo.bmp
Source[Still].StartTime = 00:00:00.00
Source[Still].EndTime = 99:00:00.00
Source[Still].OffsetTime = 00:00:00.00
Source[Still].OutputPosition = $Position[_Full]
Source[Still].RenderOrder = $PositionRO[_Full]
Source[Still].KeepRatio = 1
Source[Still].Title = Still
Source[Still].ShowTitle = 0
Source[Still].Mirroring = 0
Source[Still].AudioOpts = 0
Source[Still].ColorChans = 7
Source[Still].Color = 100
Source[Still].CropRect = 0.00, 0.00, 100.00, 100.00
Source[Still].Volume = 100
Source[Still].Brightness = 100
Source[Still].Contrast = 100
Source[Still].Transparency = 0
Source[Still].Sharpness = 100
Source[Still].RotateAngle = 0.00
Source[Still].ChromaEnabled = 0
Source[Still].ChromaRGB = 0, 255, 0
Source[Still].ChromaColorRange = 16
Source[Still].ChromaBrightnessRange = 32
Source[Board].FileName = *LB*
Source[Board].StartTime = 00:00:00.00
Source[Board].EndTime = 99:00:00.00
Source[Board].OffsetTime = 00:00:00.00
Source[Board].OutputPosition = $Position[Pit%2ELane]
Source[Board].RenderOrder = $PositionRO[Pit%2ELane]
Source[Board].KeepRatio = 1
Source[Board].Title = Board
Source[Board].ShowTitle = 0
Source[Board].Mirroring = 0
Source[Board].AudioOpts = 0
Source[Board].ColorChans = 7
Source[Board].Color = 100
Source[Board].CropRect = 0.00, 0.00, 100.00, 100.00
Source[Board].Volume = 150
Source[Board].Brightness = 100
Source[Board].Contrast = 100
Source[Board].Transparency = 0
Source[Board].Sharpness = 100
Source[Board].RotateAngle = 0.00
Source[Board].ChromaEnabled = 0
Source[Board].Leader.Rows = 1
Source[Board].Leader.DisplayStart = 1
Source[Board].Leader.DisplayCount = 10
Source[Board].Leader.BackColor = FFFFFFFFh
Source[Board].Leader.ShowRank = 0
Source[Board].Leader.RankColor = FFFFFFh
Source[Board].Leader.NameColor = FFFFFFh
Source[Board].Leader.UpArrowColor = 00C000h
Source[Board].Leader.UpArrowOpt = 1
Source[Board].Leader.Pos[00].CarColor = FFFFFFh
Source[Board].Leader.Pos[00].NumColor = 000000h
Source[Board].Leader.Pos[00].Num = 7
Source[Board].Leader.Pos[00].Name = Smith
Source[Board].Leader.Pos[00].IconOpt = 0
@00:00:05.00
Source[Cam 1].OutputPosition = $Position[_Full]
Source[Cam 1].RenderOrder = $PositionRO[_Full]
Source[Cam 1].Volume = 150
Source[Cam 1].CropRect = 0.00, 2.50, 0.00, 0.00
FadeIn Source[Board]
FadeOut Source[Cam 1]
AudioFadeIn Source[Still]
AudioFadeOut Source[Board]
Flash Source[Cam 1]
FlashOff Source[Still]
SpinLeft Source[Board]
SpinRight Source[Cam 1]
ExpandFull Source[Still]
ZoomOut Source[Board]
ZoomIn Source[Cam 1]
LightsOn Source[Still]
LightsOff Source[Board]
ColorIn Source[Cam 1]
ColorOut Source[Still]

@00:00:10.00
JumpToNextEvent
FadeOut Source[Still]
Source[Cam 1].OutputPosition = $Position[%23 DISABLED]
Source[Cam 1].RenderOrder = $PositionRO[%23 DISABLED]
Source[Cam 1].Volume = 0
Source[Board].OutputPosition = $Position[%23 DISABLED]
Source[Board].RenderOrder = $PositionRO[%23 DISABLED]
Source[Board].Volume = 0

@00:00:20.00
EndVideo

)";

TEST_F(GoldenProject, ScriptText) {
  bool complete = false;
  std::string text = ScriptText(&complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(text, kGolden);
}

// The "Volume" line of source in text.
std::string VolumeLine(const std::string& text, const std::string& source) {
  std::vector<std::string> lines = LinesStarting(text, "Source[" + source + "].Volume = ");
  return lines.empty() ? std::string() : lines.front();
}

TEST_F(ScriptTest, CombinedVolumeIsRoundedHalfEvenAndLimited) {
  struct Case {
    int positionVolume, sourceVolume;
    const char* written;
  } cases[] = {
      {150, 150, "200"},  // 225 limited
      {50, 5, "2"},       // 2.5 to the even neighbour
      {150, 3, "4"},      // 4.5
      {100, 100, "100"},
      {0, 200, "0"},
      {255, 255, "200"},
  };
  int s = AddNamedSource("S", "/v/a.mp4");
  for (const Case& c : cases) {
    SetPositionVolume(4, c.positionVolume);
    SetSourceParam(s, VL_PARAM_OUTPUT_POSITION, 4);
    SetSourceParam(s, VL_PARAM_VOLUME, c.sourceVolume);
    EXPECT_EQ(VolumeLine(ScriptText(), "S"), std::string("Source[S].Volume = ") + c.written)
        << c.positionVolume << " x " << c.sourceVolume;
  }
}

TEST_F(ScriptTest, ChangeSettingsWithOnlyTheCropFlagWritesOnlyCropRect) {
  int s = AddNamedSource("S", "/v/a.mp4");
  int e, a;
  AddAction("3", "crop", s, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  SetEventActionSourceParam(e, a, VL_PARAM_CROP_LEFT, 1000);
  SetEventActionSourceParam(e, a, VL_PARAM_CROP_TOP, 2000);
  SetEventActionSourceParam(e, a, VL_PARAM_CROP_RIGHT, 9000);
  SetEventActionSourceParam(e, a, VL_PARAM_CROP_BOTTOM, 8050);
  SetEventActionSourceParam(e, a, VL_PARAM_VOLUME, 7);  // not flagged
  SetEventActionSourceParam(e, a, VL_APPLY_CROP, 1);
  std::string text = ScriptText();
  std::string block = text.substr(text.find("@00:00:03.00\n"));
  EXPECT_EQ(block, "@00:00:03.00\nSource[S].CropRect = 10.00, 20.00, 90.00, 80.50\n\n");
}

TEST_F(ScriptTest, ProjectWithoutEventsEndsWithStart) {
  AddNamedSource("S", "/v/a.mp4");
  std::vector<std::string> lines = Lines(ScriptText());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "@Start");
  EXPECT_EQ(LinesStarting(ScriptText(), "@").size(), 1u);
}

TEST_F(ScriptTest, PositionIndexOutsideTheTableIsWrittenAsPositionZero) {
  int s = AddNamedSource("S", "/v/a.mp4");
  vl::GetSourceParams(s)->outputPosition = 77;  // e.g. from an old project file
  std::string text = ScriptText();
  EXPECT_EQ(LinesStarting(text, "Source[S].OutputPosition")[0],
            "Source[S].OutputPosition = $Position[%23 DISABLED]");
  EXPECT_EQ(LinesStarting(text, "Source[S].RenderOrder")[0],
            "Source[S].RenderOrder = $PositionRO[%23 DISABLED]");
  EXPECT_EQ(VolumeLine(text, "S"), "Source[S].Volume = 0");
}

TEST_F(ScriptTest, MissingFileLeavesTheSourceOutButKeepsItsFileName) {
  Messages messages;
  int ok = AddNamedSource("Good", "/v/a.mp4");
  int gone = AddNamedSource("Gone", "/unmounted/missing.mp4");
  int e, a;
  AddAction("1", "fade gone", gone, VL_ACTION_FADE_IN, &e, &a);
  AddAction("1", "fade good", ok, VL_ACTION_FADE_IN, &e, &a);
  AddAction("2", "others off", ok, VL_ACTION_DISABLE_OTHER_SOURCES, &e, &a);
  uint32_t revision = vl::ModelRevision();
  bool complete = true;
  std::string text = ScriptText(&complete);
  EXPECT_FALSE(complete);
  EXPECT_TRUE(LinesStarting(text, "Source[Gone]").empty());
  EXPECT_EQ(text.find("FadeIn Source[Gone]"), std::string::npos);
  EXPECT_NE(text.find("FadeIn Source[Good]"), std::string::npos);
  EXPECT_TRUE(messages.has("File not found or not supported: '/unmounted/missing.mp4'\nThis "
                           "media source (Gone) will be ignored"));
  // The model is untouched: the reference survives the next save.
  EXPECT_STREQ(GetSourceFileName(gone), "/unmounted/missing.mp4");
  EXPECT_EQ(vl::ModelRevision(), revision);
}

TEST_F(ScriptTest, ControlCharactersAreEscapedNeverLeftOut) {
  Messages messages;
  struct Case {
    std::string name;
    std::string file;
    std::string driver;
  } cases[] = {
      {"Cam\nEndVideo", "/v/a.mp4", ""},
      {"Cam\r", "/v/a.mp4", ""},
      {"Tab\tbed", "/v/a.mp4", ""},
      {"Cam 2", "/v/a\n@00:00:01.00\nEndVideo\n.mp4", ""},
      {"Board", "*LB*", "Smith\nEndVideo"},
  };
  for (const Case& c : cases) {
    vl::NewModel();
    messages.texts.clear();
    AddNamedSource("Clean", "/v/b.mp4");
    int s = AddNamedSource(c.name.c_str(), c.file.c_str());
    if (!c.driver.empty()) {
      VlLeaderOptions leader;
      GetSourceRecord(s, VL_PARAM_LEADER, &leader, sizeof leader);
      std::memcpy(leader.Name[3], c.driver.data(), c.driver.size());
      SetSourceRecord(s, VL_PARAM_LEADER, &leader, sizeof leader);
    }
    bool complete = false;
    std::string text = ScriptText(&complete);
    EXPECT_TRUE(complete) << c.name;
    EXPECT_TRUE(messages.texts.empty()) << c.name;
    const std::string key = std::string("Source[") + vl::EscapeScriptName(c.name.c_str()) + "].";
    EXPECT_FALSE(LinesStarting(text, key + "FileName").empty()) << c.name;
    // Every line is one of ours: nothing was injected, and no control byte
    // but the line ends is left in the text.
    for (const std::string& line : Lines(text)) {
      bool known = line.empty() || line[0] == '#' || line[0] == '$' || line == "@Start" ||
                   line.rfind("Source[Clean].", 0) == 0 || line.rfind(key, 0) == 0;
      EXPECT_TRUE(known) << c.name << ": " << line;
      for (char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << c.name << ": " << line;
    }
  }
}

TEST_F(ScriptTest, ControlCharactersInAnEventsLeaderboardAreEscaped) {
  Messages messages;
  int s = AddNamedSource("Board", "*LB*");
  int e, a;
  AddAction("4", "standings", s, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  SetEventActionSourceParam(e, a, VL_APPLY_LEADER, 1);
  vl::EventAction* action = vl::GetEventAction(e, a);
  ASSERT_NE(action, nullptr);
  vl::LeaderResetOpts(&action->params.leader);
  std::strcpy(action->params.leader.Num[0], "1\r");
  std::string text = ScriptText();
  EXPECT_FALSE(LinesStarting(text, "Source[Board].FileName").empty());
  EXPECT_EQ(LinesStarting(text, "Source[Board].Leader.Pos[00].Num = 1%0D").size(), 1u);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ScriptTest, DollarNamesAreWrittenAsTheyAre) {
  AddNamedSource("$50 cam", "/v/a.mp4");
  std::string text = ScriptText();
  EXPECT_EQ(LinesStarting(text, "Source[%2450 cam].Title")[0], "Source[%2450 cam].Title = $50 cam");
}

// BuildScript and the script file.

class BuildScriptTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    unlink(vl::Engine().scriptPath.c_str());
  }
  void TearDown() override {
    unlink(vl::Engine().scriptPath.c_str());
    ScriptTest::TearDown();
  }
  static bool ScriptExists() {
    struct stat st;
    return stat(vl::Engine().scriptPath.c_str(), &st) == 0;
  }
};

TEST_F(BuildScriptTest, TwoBuildsWithoutAChangeWriteOnce) {
  AddNamedSource("S", "/v/a.mp4");
  ASSERT_EQ(vl::BuildScript(), 0);
  EXPECT_TRUE(vl::ScriptIsCurrent());
  EXPECT_EQ(vltest::ReadFile(vl::Engine().scriptPath), ScriptText());
  unlink(vl::Engine().scriptPath.c_str());
  EXPECT_EQ(vl::BuildScript(), 0);
  EXPECT_FALSE(ScriptExists());  // nothing written
  SetSourceParam(0, VL_PARAM_VOLUME, 40);
  EXPECT_FALSE(vl::ScriptIsCurrent());
  EXPECT_EQ(vl::BuildScript(), 0);
  EXPECT_TRUE(ScriptExists());
}

TEST_F(BuildScriptTest, AScriptThatLeftASourceOutIsBuiltAgain) {
  Messages messages;
  AddNamedSource("S", "/v/missing.mp4");
  ASSERT_EQ(vl::BuildScript(), 0);
  EXPECT_FALSE(vl::ScriptIsCurrent());
  unlink(vl::Engine().scriptPath.c_str());
  EXPECT_EQ(vl::BuildScript(), 0);
  EXPECT_TRUE(ScriptExists());
}

TEST_F(BuildScriptTest, RefusesWhileARenderRunsAndWithoutPositions) {
  vl::SetRenderRunning(true);
  EXPECT_EQ(vl::BuildScript(), -1);
  EXPECT_FALSE(ScriptExists());
  vl::SetRenderRunning(false);
  vl::Model().positionCount = 0;
  vl::MarkModelChanged();
  EXPECT_EQ(vl::BuildScript(), -2);
  EXPECT_FALSE(ScriptExists());
}

TEST_F(BuildScriptTest, FileThatCannotBeCreatedGivesMinusFour) {
  ASSERT_EQ(mkdir(vl::Engine().scriptPath.c_str(), 0700), 0);
  EXPECT_EQ(vl::BuildScript(), -4);
  EXPECT_FALSE(vl::ScriptIsCurrent());
  rmdir(vl::Engine().scriptPath.c_str());
}

TEST_F(BuildScriptTest, WriteFailureLeavesNoFileAndTheFlagClear) {
  Messages messages;
  for (int i = 0; i < 20; ++i) AddNamedSource(("S" + std::to_string(i)).c_str(), "/v/a.mp4");
  // Files of this process may not grow past 4 KB for a moment: the script's
  // writes fail as on a full disk.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = vl::BuildScript();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, -4);
  EXPECT_FALSE(ScriptExists());
  EXPECT_FALSE(vl::ScriptIsCurrent());
  EXPECT_TRUE(messages.has("Unable to write script file"));
  EXPECT_EQ(vl::BuildScript(), 0);  // and the next build writes it whole
  EXPECT_EQ(vltest::ReadFile(vl::Engine().scriptPath), ScriptText());
}

TEST_F(BuildScriptTest, GermanLocaleWritesTheSameBytes) {
  int s = AddNamedSource("S", "/v/a.mp4");
  SetSourceParam(s, VL_PARAM_CROP_LEFT, 1250);
  SetSourceParam(s, VL_PARAM_ROTATE_ANGLE, 9025);
  int l = AddNamedSource("Log", "/v/lap.csv");
  VlLoggerConf conf;
  GetSourceRecord(l, VL_PARAM_LOGGER_CONF, &conf, sizeof conf);
  conf.SpeedConv = 0.621371f;
  conf.LapMarkerTime = 12.25f;
  SetSourceRecord(l, VL_PARAM_LOGGER_CONF, &conf, sizeof conf);
  std::string inC = ScriptText();
  vltest::LocaleGuard german("de_DE.UTF-8");
  if (!german.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh makes it)";
  ASSERT_EQ(ScriptText(), inC);
  EXPECT_NE(inC.find("CropRect = 12.50, 0.00, 100.00, 100.00"), std::string::npos);
  EXPECT_NE(inC.find("LoggerConf.SpeedConv = 0.621371"), std::string::npos);
  ASSERT_EQ(vl::BuildScript(), 0);
  EXPECT_EQ(vltest::ReadFile(vl::Engine().scriptPath), inC);
  // Read back under the same locale.
  float first = -1;
  ASSERT_EQ(OpenText(inC, &first), 0);
  vl::ScriptSource* read = vl::GetScriptSource(vl::FindScriptSource("Source[S]"));
  ASSERT_NE(read, nullptr);
  EXPECT_FLOAT_EQ(read->crop.left, 12.5f);
  EXPECT_FLOAT_EQ(read->rotateAngle, 90.25f);
  vl::ScriptSource* log = vl::GetScriptSource(vl::FindScriptSource("Source[Log]"));
  ASSERT_NE(log, nullptr);
  EXPECT_FLOAT_EQ(log->loggerConf.SpeedConv, 0.621371f);
  EXPECT_FLOAT_EQ(log->loggerConf.LapMarkerTime, 12.25f);
}

}  // namespace
