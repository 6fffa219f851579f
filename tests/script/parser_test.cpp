// The script parser: script texts and what they give.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/playback/source_render_state.h"
#include "tests/media/media_fixtures.h"
#include "tests/script/script_fixture.h"

namespace {

using namespace scripttest;

std::string Repeat(int count, const std::string& before, const std::string& after) {
  std::string text;
  for (int i = 0; i < count; ++i) text += before + std::to_string(i) + after;
  return text;
}

struct ParseCase {
  const char* what;
  std::string script;
  int open;                   // OpenScript's result
  std::vector<int> segments;  // RunScriptSegment's results until the end
  std::string message;        // part of a message shown, if any
};

TEST_F(ScriptTest, ParserTable) {
  const ParseCase cases[] = {
      {"blanks, CRLF and comments", "  # a comment\r\n\r\n\t Source[A] . Volume=80 \t\r\n@Start\r\n",
       0, {1}, ""},
      {"no event marker", "Source[A].Volume = 80\n", -2, {}, ""},
      {"file name after the first marker",
       "Source[A].Volume = 1\n@Start\nSource[A].FileName = x.avi\n", 0, {-7},
       "Script error on line 3: 'Source[A]'.'FileName' can only be set in the initialization section"},
      {"times after the first marker", "Source[A].Volume = 1\n@Start\n\nSource[a].EndTime = 5\n", 0,
       {-7}, "Script error on line 4: 'Source[a]'.'EndTime' can only be set"},
      {"undefined source after the marker", "Source[A].Volume = 1\n@Start\nSource[B].Volume = 2\n",
       0, {-7},
       "Script error on line 3: Media source 'Source[B]' is undefined. New sources can only be "
       "added in the initialization section"},
      {"the 101st source", Repeat(101, "Source[S", "].Volume = 1\n") + "@Start\n", -2, {},
       "Script error on line 101: Could not store parameter for 'Source[S100]'.'Volume'\n"},
      {"leaderboard row beyond Rows",
       "Source[A].Leader.Rows = 2\nSource[A].Leader.Pos[01].Name = Hunt\n"
       "Source[A].Leader.Pos[03].Name = Smith\n@Start\n",
       -2, {}, "Script error on line 3: Could not store parameter for 'Source[A]'.'Leader.Pos[03].Name'\n"},
      {"unknown property", "Source[A].Bogus = 1\n@Start\n", -2, {},
       "Could not store parameter for 'Source[A]'.'Bogus'"},
      {"unknown overlay key", "Source[A].LoggerOpt.Nope = 1\n@Start\n", -2, {},
       "'Source[A]'.'LoggerOpt.Nope'"},
      {"variable overwritten", "$X = 1\n$x = 80\nSource[A].Volume = $X\n@Start\n", 0, {1}, ""},
      {"variable unset", "Source[A].Volume = 1\n@Start\nSource[A].Volume = $Y\n", 0, {-4},
       "Script error on line 3: Can't use variable '$Y' because it had not been set"},
      {"unset variable as a variable's value", "$A = $B\n@Start\n", -2, {}, "variable '$B'"},
      {"the 251st variable", Repeat(251, "$V", " = 1\n") + "@Start\n", -2, {},
       "Script error on line 251: Could not store variable '$V250'"},
      {"unrecognized line", "Source[A].Volume = 1\n\nHello world\n@Start\n", -2, {},
       "Script error on line 3: Unrecognized command\n'Hello world'"},
      {"no property separator", "Source[A]Volume = 3\n@Start\n", -2, {},
       "Script error on line 1: No property separator\n'Source[A]Volume = 3'"},
      {"command without parameter", "Source[A].Volume = 1\n@Start\nFadeIn   \n", 0, {-1},
       "Script error on line 3: Need parameter for command\n'FadeIn'"},
      {"command for an unknown source", "Source[A].Volume = 1\n@Start\nfadein Source[Z]\n", 0, {-2},
       "Script error on line 3: Unable to run command\n'fadein Source[Z]'"},
      {"commands and segments",
       "Source[A].Volume = 1\n@Start\nFadeIn Source[a]\n@00:00:02.00\nJumpToNextEvent\n"
       "SpinLeft\tSource[A]\n@00:00:03.00\nEndVideo\n@00:00:04.00\n",
       0, {0, 3, 2}, ""},
      {"jump in the last segment", "Source[A].Volume = 1\n@Start\nJumpToNextEvent\n", 0, {2}, ""},
      {"end of the script", "Source[A].Volume = 1\n@00:00:01.50\n\n", 0, {1}, ""},
      {"second file name", "Source[A].FileName = \nSource[A].FileName =\n@Start\n", 0, {1}, ""},
  };
  for (const ParseCase& c : cases) {
    Messages messages;
    float time = -5;
    int open = OpenText(c.script, &time);
    EXPECT_EQ(open, c.open) << c.what;
    std::vector<int> segments;
    if (open == 0) {
      for (int i = 0; i < 10; ++i) {
        int result = vl::RunScriptSegment(&time);
        segments.push_back(result);
        if (result != 0 && result != 3) break;
      }
    }
    EXPECT_EQ(segments, c.segments) << c.what;
    if (!c.message.empty()) {
      EXPECT_TRUE(messages.has(c.message)) << c.what << "\n"
                                           << (messages.texts.empty() ? "(none)" : messages.texts.back());
    }
    vl::CloseScript();
  }
}

TEST_F(ScriptTest, MarkersGiveTheirTimes) {
  float time = -5;
  ASSERT_EQ(OpenText("Source[A].Volume = 1\n@start\n@ 00:01:05.50\n@Start\n", &time), 0);
  EXPECT_EQ(time, 0.0f);
  EXPECT_EQ(vl::RunScriptSegment(&time), 0);
  EXPECT_FLOAT_EQ(time, 65.5f);
  EXPECT_EQ(vl::RunScriptSegment(&time), 0);
  EXPECT_EQ(time, 0.0f);
  EXPECT_EQ(vl::RunScriptSegment(&time), 1);
  EXPECT_EQ(time, -1.0f);
  ASSERT_EQ(OpenText("Source[A].Volume = 1\n@00:00:07.25\n", &time), 0);
  EXPECT_FLOAT_EQ(time, 7.25f);
}

TEST_F(ScriptTest, PropertyValues) {
  ASSERT_EQ(OpenText("Source[A].Volume=80\n"
                     "Source[A].OutputPosition = 0, 0, 50, 50\n"
                     "Source[A].CropRect = 10, 20\n"
                     "Source[A].ChromaRGB = 10, 0x20\n"
                     "Source[A].Sharpness = 1F4h\n"  // 500: the low 8 bits
                     "Source[A].Brightness = %7F\n"
                     "Source[A].RotateAngle = -12.75\n"
                     "Source[A].StartTime = 1:02.5\n"
                     "Source[A].Leader.Rows = 99\n"
                     "Source[A].LoggerOpt.Layout = 300\n"
                     "Source[A].LoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"
                     "SOURCE[a].volume = $PositionRO[x]\n"
                     "@Start\n"
                     "Source[A].CropRect = 5, 1234567890123456, 7\n"),
            -2);  // $PositionRO[x] is not set
  ASSERT_EQ(OpenText("$PositionRO[x] = 33\n"
                     "Source[A].Volume=80\n"
                     "Source[A].OutputPosition = 0, 0, 50, 50\n"
                     "Source[A].CropRect = 10, 20\n"
                     "Source[A].ChromaRGB = 10, 0x20\n"
                     "Source[A].Sharpness = 1F4h\n"
                     "Source[A].Brightness = %7F\n"
                     "Source[A].RotateAngle = -12.75\n"
                     "Source[A].StartTime = 1:02.5\n"
                     "Source[A].Leader.Rows = 99\n"
                     "Source[A].LoggerOpt.Layout = 300\n"
                     "Source[A].LoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"
                     "SOURCE[a].renderorder = $PositionRO[X]\n"
                     "@Start\n"
                     "Source[A].OutputPosition = 1, 2, 3, 4, 5\n"
                     "Source[A].CropRect = 5, 1234567890123456, 7\n"
                     "@00:00:01.00\n"),
            0);
  ASSERT_EQ(vl::ScriptSourceCount(), 1);
  vl::ScriptSource& a = *vl::GetScriptSource(0);
  EXPECT_EQ(a.key, "Source[A]");
  EXPECT_EQ(a.volume, 80);
  EXPECT_EQ(a.renderOrder, 33);
  EXPECT_FLOAT_EQ(a.output.left, 0);
  EXPECT_FLOAT_EQ(a.output.upper, 100);
  EXPECT_FLOAT_EQ(a.output.right, 50);
  EXPECT_FLOAT_EQ(a.output.lower, 50);
  EXPECT_FLOAT_EQ(a.crop.left, 10);
  EXPECT_FLOAT_EQ(a.crop.upper, 80);
  EXPECT_FLOAT_EQ(a.crop.right, 100);  // not given: kept
  EXPECT_FLOAT_EQ(a.crop.lower, 0);
  EXPECT_EQ(a.chromaRGB[0], 10);
  EXPECT_EQ(a.chromaRGB[1], 0x20);
  EXPECT_EQ(a.chromaRGB[2], 0);  // set to 0 before reading
  EXPECT_EQ(a.sharpness, 0xF4);
  EXPECT_EQ(a.brightness, 0x7F);
  EXPECT_FLOAT_EQ(a.rotateAngle, -12.75f);
  EXPECT_FLOAT_EQ(a.startTime, 62.5f);
  EXPECT_EQ(a.leader.Rows, 25);
  EXPECT_EQ(a.loggerOpt.Layout, 44);
  EXPECT_STREQ(a.loggerConf.SpeedCol, "Speed (km/h)");
  float time = 0;
  ASSERT_EQ(vl::RunScriptSegment(&time), 0);
  EXPECT_FLOAT_EQ(a.output.left, 1);  // four items read, the fifth ends it
  EXPECT_FLOAT_EQ(a.output.lower, 96);
  EXPECT_FLOAT_EQ(a.crop.left, 5);     // an item of 16 characters ends the reading
  EXPECT_FLOAT_EQ(a.crop.upper, 80);
  EXPECT_EQ(vl::FindScriptSource("source[a]"), 0);
  EXPECT_EQ(vl::FindScriptSource("Source[B]"), -2);
  vl::CloseScript();
  EXPECT_EQ(vl::FindScriptSource("Source[A]"), -1);
}

TEST_F(ScriptTest, TextValuesAreNeverVariables) {
  ASSERT_EQ(OpenText("Source[%2450 cam].Title = $50 cam\n"
                     "Source[%2450 cam].Leader.Pos[00].Name = $ponsor\n"
                     "Source[%2450 cam].LoggerConf.LapCol = $lap\n"
                     "@Start\n"),
            0);
  vl::ScriptSource& s = *vl::GetScriptSource(0);
  EXPECT_TRUE(s.hasTitle);
  ASSERT_NE(vl::SourceTitleBitmap(0), nullptr);
  EXPECT_GT(vl::SourceTitleBitmap(0)->textWidth, 1);
  EXPECT_STREQ(s.leader.Name[0], "$ponsor");
  EXPECT_STREQ(s.loggerConf.LapCol, "$lap");
}

TEST_F(ScriptTest, TitleSizeFollowsTheOutputHeight) {
  struct Case {
    int height;
    int fontHeight;  // small 12, normal 16, large 22
  } cases[] = {{359, 12}, {360, 16}, {600, 16}, {601, 22}};
  for (const Case& c : cases) {
    float time;
    ASSERT_EQ(OpenText("Source[A].Title = Lap 1\n@Start\n", &time, c.height), 0);
    ASSERT_NE(vl::SourceTitleBitmap(0), nullptr);
    EXPECT_EQ(vl::SourceTitleBitmap(0)->height, c.fontHeight) << c.height;
  }
  vltest::WriteFile(vl::Engine().scriptPath, "Source[A].Title = Lap 1\n@Start\n");
  float time;
  ASSERT_EQ(vl::OpenScript(640, 720, &time, vl::CaptionStyle{1, 1}), 0);
  ASSERT_NE(vl::SourceTitleBitmap(0), nullptr);
  EXPECT_EQ(vl::SourceTitleBitmap(0)->height, 12);  // the project's own size
}

TEST_F(ScriptTest, ASecondFileNameIsRefused) {
  mediatest::BmpShape shape;
  std::string a = mediatest::WriteTestFile("first.bmp", mediatest::MakeBmp(shape));
  std::string b = mediatest::WriteTestFile("second.bmp", mediatest::MakeBmp(shape));
  Messages messages;
  EXPECT_EQ(OpenText("Source[A].FileName = " + a + "\nSource[A].FileName = " + b + "\n@Start\n"), -2);
  EXPECT_TRUE(messages.has("Script error: Source 'Source[A]' already has a file open"));
  EXPECT_TRUE(messages.has("Script error on line 2: Could not store parameter for 'Source[A]'.'FileName'"));
}

TEST_F(ScriptTest, MissingScriptFile) {
  Messages messages;
  unlink(vl::Engine().scriptPath.c_str());
  float time;
  EXPECT_EQ(vl::OpenScript(640, 480, &time), -1);
  EXPECT_TRUE(messages.has("Unable to open script file '" + vl::Engine().scriptPath + "'"));
}

TEST_F(ScriptTest, ASourceFirstMentionedHasTheDefaults) {
  ASSERT_EQ(OpenText("Source[A].Contrast = 90\n@Start\n"), 0);
  const vl::ScriptSource& a = *vl::GetScriptSource(0);
  EXPECT_EQ(a.fileName, "");
  EXPECT_EQ(a.renderOrder, 1);
  EXPECT_EQ(a.volume, 100);
  EXPECT_EQ(a.startTime, 0.0f);
  EXPECT_EQ(a.endTime, 356400.0f);
  EXPECT_EQ(a.offsetTime, 0.0f);
  for (const vl::ScriptRect* r : {&a.crop, &a.output}) {
    EXPECT_EQ(r->left, 0.0f);
    EXPECT_EQ(r->upper, 100.0f);
    EXPECT_EQ(r->right, 100.0f);
    EXPECT_EQ(r->lower, 0.0f);
  }
  EXPECT_FALSE(a.hasTitle);
  EXPECT_EQ(a.sharpness, 100);
  EXPECT_EQ(a.color, 100);
  EXPECT_EQ(a.colorChans, 7);
  EXPECT_EQ(a.brightness, 100);
  EXPECT_EQ(a.contrast, 90);
  EXPECT_EQ(a.chromaRGB[0], 0);
  EXPECT_EQ(a.chromaRGB[1], 255);
  EXPECT_EQ(a.chromaRGB[2], 0);
  EXPECT_EQ(a.chromaColorRange, 16);
  EXPECT_EQ(a.chromaBrightnessRange, 32);
  vl::LoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  EXPECT_EQ(std::memcmp(&a.loggerOpt, &opt, sizeof opt), 0);
  vl::LeaderOptions leader;
  vl::LeaderResetOpts(&leader);
  EXPECT_EQ(std::memcmp(&a.leader, &leader, sizeof leader), 0);
  EXPECT_EQ(a.loggerConf.Size, 1052);
  EXPECT_EQ(a.loggerConf.TimeScale, 1.0f);
}

TEST_F(ScriptTest, DisabledSourcesAreHiddenAndSilent) {
  int a = AddNamedSource("A", "/v/a.mp4");
  int b = AddNamedSource("B", "/v/b.mp4");
  int e, x;
  AddAction("2", "only b", b, VL_ACTION_DISABLE_OTHER_SOURCES, &e, &x);
  AddAction("2", "b fades", b, VL_ACTION_FADE_IN, &e, &x);
  ASSERT_EQ(OpenText(ScriptText()), 0);
  ASSERT_EQ(vl::GetScriptSource(a)->volume, 100);
  float time = 2;
  ASSERT_EQ(vl::RunScriptSegment(&time), 1);
  EXPECT_EQ(vl::GetScriptSource(a)->volume, 0);
  EXPECT_EQ(vl::GetScriptSource(a)->renderOrder, 0);  // "# DISABLED"
  EXPECT_EQ(vl::GetScriptSource(b)->volume, 100);
}

}  // namespace
