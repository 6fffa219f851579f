// What the builder writes, the parser reads back: every source parameter,
// the three overlay records, times, titles and file names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/effective_settings.h"
#include "engine/core/events.h"
#include "engine/core/positions.h"
#include "engine/core/sources.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/text/text_bitmap.h"
#include "engine/script/script_escape.h"
#include "tests/media/media_fixtures.h"
#include "tests/script/script_fixture.h"

namespace {

using namespace scripttest;

// The render state matches the model's parameters for a source on position.
void ExpectSourceMatches(const vl::ScriptSource& read, const vl::SourceParams& p,
                         bool chromaWritten, const char* where) {
  SCOPED_TRACE(where);
  const vl::PositionRecord& position = *vl::GetPositionRecord(vl::PositionOrDisabled(p.outputPosition));
  EXPECT_FLOAT_EQ(read.output.left, position.left);
  EXPECT_FLOAT_EQ(read.output.upper, 100.0f - position.top);
  EXPECT_FLOAT_EQ(read.output.right, position.right);
  EXPECT_FLOAT_EQ(read.output.lower, 100.0f - position.bottom);
  EXPECT_EQ(read.renderOrder, position.renderOrder);
  EXPECT_FLOAT_EQ(read.crop.left, p.cropLeft);
  EXPECT_FLOAT_EQ(read.crop.upper, 100.0f - p.cropTop);
  EXPECT_FLOAT_EQ(read.crop.right, p.cropRight);
  EXPECT_FLOAT_EQ(read.crop.lower, 100.0f - p.cropBottom);
  EXPECT_EQ(read.volume, p.volume * position.volume / 100);
  EXPECT_EQ(read.transparency, p.transparency);
  EXPECT_EQ(read.color, p.color);
  EXPECT_EQ(read.brightness, p.brightness);
  EXPECT_EQ(read.mirroring, p.mirroring);
  EXPECT_FLOAT_EQ(read.rotateAngle, p.rotateAngle);
  EXPECT_EQ(read.sharpness, p.sharpness);
  EXPECT_EQ(read.keepRatio, p.keepRatio);
  EXPECT_EQ(read.audioOpts, p.audioOpts);
  EXPECT_EQ(read.showTitle, p.showTitle);
  EXPECT_EQ(read.colorChans, p.colorChans);
  EXPECT_EQ(read.contrast, p.contrast);
  if (chromaWritten) {
    EXPECT_EQ(read.chromaEnabled, p.chromaEnabled);
    EXPECT_EQ(read.chromaRGB[0], p.chromaRed);
    EXPECT_EQ(read.chromaRGB[1], p.chromaGreen);
    EXPECT_EQ(read.chromaRGB[2], p.chromaBlue);
    EXPECT_EQ(read.chromaColorRange, p.chromaColorRange);
    EXPECT_EQ(read.chromaBrightnessRange, p.chromaBrightnessRange);
  } else {
    EXPECT_EQ(read.chromaEnabled, 0);
  }
}

// A value for every numbered parameter, different from its default.
void SetEveryParam(int source, int base, bool toAction, int event = -1, int action = -1) {
  struct Param {
    int number;
    int value;
  } params[] = {
      {VL_PARAM_OUTPUT_POSITION, 17}, {VL_PARAM_CROP_TOP, 1025},   {VL_PARAM_CROP_LEFT, 250},
      {VL_PARAM_CROP_BOTTOM, 9050},   {VL_PARAM_CROP_RIGHT, 8875}, {VL_PARAM_VOLUME, 60},
      {VL_PARAM_TRANSPARENCY, 35},    {VL_PARAM_CHROMA_ENABLED, 1}, {VL_PARAM_CHROMA_RED, 12},
      {VL_PARAM_CHROMA_GREEN, 200},   {VL_PARAM_CHROMA_BLUE, 99},  {VL_PARAM_CHROMA_COLOR_RANGE, 40},
      {VL_PARAM_CHROMA_BRIGHTNESS_RANGE, 50}, {VL_PARAM_COLOR, 80}, {VL_PARAM_BRIGHTNESS, 120},
      {VL_PARAM_MIRRORING, 3},        {VL_PARAM_ROTATE_ANGLE, -3575}, {VL_PARAM_SHARPNESS, 150},
      {VL_PARAM_KEEP_RATIO, 1},       {VL_PARAM_AUDIO_OPTS, 2},    {VL_PARAM_SHOW_TITLE, 2},
      {VL_PARAM_COLOR_CHANS, 13},     {VL_PARAM_CONTRAST, 130},
  };
  for (const Param& p : params) {
    int value = p.number == VL_PARAM_OUTPUT_POSITION ? p.value - base % 3 : p.value + base;
    if (toAction) {
      EXPECT_EQ(SetEventActionSourceParam(event, action, p.number, value), 0);
    } else {
      EXPECT_EQ(SetSourceParam(source, p.number, value), 0);
    }
  }
}

VlLoggerOpt SampleOptions(int seed) {
  VlLoggerOpt o;
  vl::LoggerOptDefaults(o);
  o.DrawMap = uint8_t(0x11 + seed);
  o.MaxGpsError = uint8_t(7 + seed);
  o.MainBgColor = -1;
  o.Aux3BgColor = 0x123456 + seed;
  o.Layout = 255;
  o.LayoutOptions = uint8_t(0x0A + seed);
  o.LayoutAux4Y = -40 - seed;
  return o;
}

VlLoggerConf SampleConfig(int seed) {
  VlLoggerConf c;
  vl::LoggerConfDefaults(c);
  std::snprintf(c.SpeedCol, sizeof c.SpeedCol, "Speed (km/h) #%d", seed);
  std::memcpy(c.Aux2Label, "8 bytes!", 8);
  c.TimeScale = 1000.0f + float(seed);
  c.Aux1Min = -20.5f;
  c.LapMarkerTime = 12.75f;
  return c;
}

VlLeaderOptions SampleBoard(int seed) {
  VlLeaderOptions o;
  vl::LeaderResetOpts(&o);
  o.Rows = 4;
  o.DisplayStart = uint8_t(2 + seed);
  o.ShowRank = 1;
  o.BackColor = 0x00204060u + uint32_t(seed);
  for (int r = 0; r < 4; ++r) {
    std::snprintf(o.Num[r], sizeof o.Num[r], "%d", 10 * r + seed);
    std::snprintf(o.Name[r], sizeof o.Name[r], "Driver %c. $%d", 'A' + r, seed);
    o.CarColor[r] = 0x00FF00u + uint32_t(r);
  }
  o.IconOpt[seed % 4] = 1;
  return o;
}

class RoundTrip : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    bmp = mediatest::WriteTestFile("round trip.bmp", mediatest::MakeBmp(mediatest::BmpShape{}));
  }
  std::string bmp;
};

TEST_F(RoundTrip, EveryParameterTimesTitleAndFile) {
  int video = AddNamedSource("Cam.1 $x", bmp.c_str());
  SetEveryParam(video, 0, false);
  SetSourceTimeParam(video, 0, "00:00:03.25");
  SetSourceTimeParam(video, 1, "00:10:00.50");
  SetSourceTimeParam(video, 2, "01:02:03.04");
  int logger = AddNamedSource("Log", "/data/lap.csv");
  SetEveryParam(logger, 1, false);
  VlLoggerOpt opt = SampleOptions(0);
  VlLoggerConf conf = SampleConfig(0);
  SetSourceRecord(logger, VL_PARAM_LOGGER_OPT, &opt, sizeof opt);
  SetSourceRecord(logger, VL_PARAM_LOGGER_CONF, &conf, sizeof conf);
  int board = AddNamedSource("Board", "*LB*");
  SetEveryParam(board, 2, false);
  VlLeaderOptions leader = SampleBoard(0);
  SetSourceRecord(board, VL_PARAM_LEADER, &leader, sizeof leader);

  ASSERT_EQ(OpenText(ScriptText()), 0);
  ASSERT_EQ(vl::ScriptSourceCount(), 3);
  const vl::ScriptSource& v = *vl::GetScriptSource(0);
  EXPECT_EQ(v.key, std::string("Source[") + vl::EscapeScriptName("Cam.1 $x") + "]");
  EXPECT_EQ(v.fileName, bmp);
  EXPECT_TRUE(vl::ScriptFileSlotInUse(0));
  EXPECT_FLOAT_EQ(v.startTime, 3.25f);
  EXPECT_FLOAT_EQ(v.endTime, 600.5f);
  EXPECT_FLOAT_EQ(v.offsetTime, 3723.04f);
  EXPECT_TRUE(v.hasTitle);
  ExpectSourceMatches(v, *vl::GetSourceParams(video), true, "video");

  const vl::ScriptSource& l = *vl::GetScriptSource(1);
  ExpectSourceMatches(l, *vl::GetSourceParams(logger), false, "datalogger");
  EXPECT_EQ(std::memcmp(&l.loggerOpt, &opt, sizeof opt), 0);
  EXPECT_EQ(std::memcmp(&l.loggerConf, &conf, sizeof conf), 0);

  const vl::ScriptSource& b = *vl::GetScriptSource(2);
  ExpectSourceMatches(b, *vl::GetSourceParams(board), false, "leaderboard");
  EXPECT_EQ(std::memcmp(&b.leader, &leader, sizeof leader), 0);
}

TEST_F(RoundTrip, ChangeSettingsWithEveryFlagGivesTheEffectiveSettings) {
  int video = AddNamedSource("Cam", bmp.c_str());
  int logger = AddNamedSource("Log", "/data/lap.csv");
  int board = AddNamedSource("Board", "*LB*");
  int sources[] = {video, logger, board};
  int events[3], actions[3];
  for (int i = 0; i < 3; ++i) {
    AddAction("00:00:09.00", ("change " + std::to_string(i)).c_str(), sources[i],
              VL_ACTION_CHANGE_SETTINGS, &events[i], &actions[i]);
    SetEveryParam(sources[i], 5 + i, true, events[i], actions[i]);
    for (int flag = VL_APPLY_OUTPUT_POSITION; flag <= VL_APPLY_CONTRAST; ++flag)
      SetEventActionSourceParam(events[i], actions[i], flag, 1);
    vl::EventAction* action = vl::GetEventAction(events[i], actions[i]);
    VlLoggerOpt opt = SampleOptions(i + 1);
    VlLoggerConf conf = SampleConfig(i + 1);
    VlLeaderOptions leader = SampleBoard(i + 1);
    std::memcpy(&action->params.loggerOpt, &opt, sizeof opt);
    std::memcpy(&action->params.loggerConf, &conf, sizeof conf);
    std::memcpy(&action->params.leader, &leader, sizeof leader);
  }
  float time = 0;
  ASSERT_EQ(OpenText(ScriptText(), &time), 0);
  EXPECT_FLOAT_EQ(time, 9.0f);
  ASSERT_EQ(vl::RunScriptSegment(&time), 1);
  for (int i = 0; i < 3; ++i) {
    vl::SourceParams effective = *vl::GetEventSourcePointer(events[i], sources[i]);
    const vl::ScriptSource& read = *vl::GetScriptSource(i);
    ExpectSourceMatches(read, effective, true, ("source " + std::to_string(i)).c_str());
    EXPECT_EQ(std::memcmp(&read.loggerOpt, &effective.loggerOpt, sizeof effective.loggerOpt), 0);
    EXPECT_EQ(std::memcmp(&read.loggerConf, &effective.loggerConf, sizeof effective.loggerConf), 0);
    EXPECT_EQ(std::memcmp(&read.leader, &effective.leader, sizeof effective.leader), 0);
  }
}

// Names, file names and leaderboard texts come back byte for byte, however
// odd: control characters, blanks at either end, '%', '$', '=' and '#'.
// (Leaderboard texts are stored with control characters as blanks: they
// are drawn and written to files line by line.)
TEST_F(RoundTrip, OddTextsComeBackExactly) {
  // Every file here is a picture, whatever its name ends in.
  vl::SetMediaKindProbe([](const char* path) { return std::string(path) == "*LB*" ? 10 : 1; });
  const std::string dir = vltest::TestDir() + "/";
  const std::string texts[] = {
      "lap.bmp ", " lap.bmp", "lap\n@00:00:01.00\nEndVideo.bmp", "a%41 100%.bmp",
      "\x1b[31mred.bmp", "tab\there.bmp", "$x = #1.bmp", "  ",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    vl::NewModel();
    const std::string path = dir + text + (text == "  " ? ".bmp" : "");
    vltest::WriteFile(path, mediatest::MakeBmp(mediatest::BmpShape{}));
    int s = AddNamedSource(text.c_str(), path.c_str());
    ASSERT_GE(s, 0);
    int board = AddNamedSource("Board", "*LB*");
    VlLeaderOptions leader = SampleBoard(1);
    // Fields are compared whole: nothing may be left behind the new texts.
    std::memset(leader.Num[0], 0, sizeof leader.Num[0]);
    std::memset(leader.Name[1], 0, sizeof leader.Name[1]);
    std::memcpy(leader.Num[0], text.data(), std::min(text.size(), sizeof leader.Num[0] - 1));
    std::memcpy(leader.Name[1], text.data(), std::min(text.size(), sizeof leader.Name[1] - 1));
    SetSourceRecord(board, VL_PARAM_LEADER, &leader, sizeof leader);
    for (char& c : leader.Num[0]) c = (c > 0 && c < 0x20) || c == 0x7F ? ' ' : c;
    for (char& c : leader.Name[1]) c = (c > 0 && c < 0x20) || c == 0x7F ? ' ' : c;
    bool complete = false;
    ASSERT_EQ(OpenText(ScriptText(&complete)), 0);
    EXPECT_TRUE(complete);
    ASSERT_EQ(vl::ScriptSourceCount(), 2);
    const vl::ScriptSource& read = *vl::GetScriptSource(0);
    EXPECT_EQ(read.fileName, path);
    EXPECT_TRUE(vl::ScriptFileSlotInUse(0));
    // The title is set from the exact name: same width as the name set directly.
    vl::TextBitmap expected;
    const bool drawn =
        vl::MakeTextBitmap(0, 0, text.c_str(), false, &expected, nullptr, nullptr, 0) == 0;
    EXPECT_EQ(read.titleText, text);
    const vl::TextBitmap* title = vl::SourceTitleBitmap(0);
    EXPECT_EQ(title != nullptr, drawn);
    if (drawn && title) {
      EXPECT_EQ(title->textWidth, expected.textWidth);
    }
    const vl::ScriptSource& b = *vl::GetScriptSource(1);
    EXPECT_EQ(std::memcmp(&b.leader, &leader, sizeof leader), 0);
  }
}

TEST_F(RoundTrip, CyrillicNameAndALongPathStillRender) {
  // 17 Cyrillic letters: 34 bytes, 102 once escaped.
  std::string name;
  for (int i = 0; i < 17; ++i) name += "\xD0\x96";
  // A path of exactly 1,023 bytes, in folders of at most 200 bytes.
  std::string path = vltest::TestDir();
  while (path.size() + 1 + 200 + 1 + 10 < 1023) {
    path += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  }
  path += "/" + std::string(1023 - path.size() - 1 - 4, 'f') + ".bmp";
  ASSERT_EQ(path.size(), 1023u);
  vltest::WriteFile(path, mediatest::MakeBmp(mediatest::BmpShape{}));
  int s = AddNamedSource(name.c_str(), path.c_str());
  ASSERT_STREQ(GetSourceFileName(s), path.c_str());
  int e, a;
  AddAction("1", "fade", s, VL_ACTION_FADE_OUT, &e, &a);
  ASSERT_EQ(OpenText(ScriptText()), 0);
  const vl::ScriptSource& read = *vl::GetScriptSource(0);
  EXPECT_EQ(read.fileName, path);
  EXPECT_EQ(read.key.size(), 7u + 102u + 1u);
  EXPECT_TRUE(read.hasTitle);
  std::string held;
  EXPECT_TRUE(vl::ScriptFileSlotInUse(0, &held));
  EXPECT_EQ(held, path);
  float time = 1;
  EXPECT_EQ(vl::RunScriptSegment(&time), 1);  // the effect finds its source
}

TEST_F(RoundTrip, LongestEscapedNamesFitKeysAndVariables) {
  std::string positionName(63, '.');  // "$PositionRO[" + 189 bytes + "]"
  std::string sourceName(63, '%');
  ASSERT_EQ(AddPosition(positionName.c_str()), 0);
  int position = GetPositionIndex(positionName.c_str());
  SetPositionRect(position, 0, 12.5f);
  SetPositionRenderOrder(position, 9);
  int s = AddNamedSource(sourceName.c_str(), bmp.c_str());
  SetSourceParam(s, VL_PARAM_OUTPUT_POSITION, position);
  std::string text = ScriptText();
  EXPECT_NE(text.find("$PositionRO[" + vl::EscapeScriptNameText(positionName) + "] = 9\n"),
            std::string::npos);
  ASSERT_EQ(OpenText(text), 0);
  const vl::ScriptSource& read = *vl::GetScriptSource(0);
  EXPECT_EQ(read.key.size(), 7u + 189u + 1u);
  EXPECT_FLOAT_EQ(read.output.left, 12.5f);
  EXPECT_EQ(read.renderOrder, 9);
}

}  // namespace
