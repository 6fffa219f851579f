// The command line reader: what each option sets, and a message for every
// argument it cannot take (the program exits with 2 on those).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/option_table.h"
#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace {

using vlcli::Command;
using vlcli::ParseArguments;
using vlcli::ParseResult;

ParseResult Parse(std::vector<std::string> args) { return ParseArguments(args); }

TEST(CliArguments, MinimalRenderTakesTheDefaults) {
  ParseResult r = Parse({"--source", "lap.mp4", "-o", "out.avi"});
  ASSERT_TRUE(r.ok) << r.error;
  const vlcli::Invocation& inv = r.invocation;
  EXPECT_EQ(inv.command, Command::kRender);
  ASSERT_EQ(inv.sources.size(), 1u);
  EXPECT_EQ(inv.sources[0].file, "lap.mp4");
  EXPECT_EQ(inv.sources[0].position, "");
  EXPECT_EQ(inv.render.output, "out.avi");
  EXPECT_EQ(inv.render.format, vlcli::kFormatAvi);
  EXPECT_EQ(inv.render.width, 0);  // chosen from the sources later
  EXPECT_EQ(inv.render.height, 0);
  EXPECT_FLOAT_EQ(inv.render.fps, 29.97f);
  EXPECT_EQ(inv.render.quality, 2);
  EXPECT_EQ(inv.render.audioCode, vlcli::kAudioStereo16);
  EXPECT_EQ(inv.render.sampleRate, 48000);
  EXPECT_EQ(inv.render.videoKbps, 0);
  EXPECT_EQ(inv.render.audioKbps, 128);
  EXPECT_FALSE(inv.quiet);
  EXPECT_FALSE(inv.json);
}

TEST(CliArguments, EveryOutputOption) {
  ParseResult r = Parse({"--source", "a.mp4", "--output=race.mov", "--format", "AVI", "--size",
                         "1280x720", "--fps", "25", "--quality", "4", "--codec", "mjpeg",
                         "--video-kbps", "5000", "--audio-kbps", "192", "--audio", "mono",
                         "--rate=44100", "--overscan", "5.5", "--render-start", "1:00",
                         "--render-end", "90", "--quiet", "--json"});
  ASSERT_TRUE(r.ok) << r.error;
  const vlcli::RenderSettings& s = r.invocation.render;
  EXPECT_EQ(s.output, "race.mov");
  EXPECT_EQ(s.format, vlcli::kFormatAvi);  // --format wins over the extension
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 720);
  EXPECT_FLOAT_EQ(s.fps, 25.0f);
  EXPECT_EQ(s.quality, 4);
  EXPECT_EQ(s.codec, "mjpeg");
  EXPECT_EQ(s.videoKbps, 5000);
  EXPECT_EQ(s.audioKbps, 192);
  EXPECT_EQ(s.audioCode, vlcli::kAudioMono16);
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_FLOAT_EQ(s.overscan, 5.5f);
  EXPECT_EQ(s.start, "00:01:00.00");
  EXPECT_EQ(s.end, "00:01:30.00");
  EXPECT_TRUE(r.invocation.quiet);
  EXPECT_TRUE(r.invocation.json);
}

TEST(CliArguments, FormatFollowsTheExtensionInAnyCase) {
  const struct {
    const char* output;
    int format;
  } cases[] = {{"a.avi", vlcli::kFormatAvi},        {"A.AVI", vlcli::kFormatAvi},
               {"a.wmv", vlcli::kFormatWindowsMedia}, {"a.asf", vlcli::kFormatWindowsMedia},
               {"a.mov", vlcli::kFormatQuickTime},  {"dir.avi/a.MP4", vlcli::kFormatQuickTime}};
  for (const auto& c : cases) {
    ParseResult r = Parse({"--source", "in.mp4", "-o", c.output});
    ASSERT_TRUE(r.ok) << c.output << ": " << r.error;
    EXPECT_EQ(r.invocation.render.format, c.format) << c.output;
  }
  ParseResult r = Parse({"--source", "in.mp4", "-o", "out.bin", "--format", "wm"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.invocation.render.format, vlcli::kFormatWindowsMedia);
}

TEST(CliArguments, OptionsAfterASourceBelongToIt) {
  ParseResult r = Parse({"--start", "5", "--source", "cam.mp4@Half - Top", "--name", "Cam",
                         "--start", "1:05.5", "--end", "2:00", "--offset", "3", "--volume", "150",
                         "--transparency", "30", "--title", "Bottom", "--source", "clip@2x.mp4@",
                         "--title", "top", "-o", "out.avi"});
  ASSERT_TRUE(r.ok) << r.error;
  const auto& inv = r.invocation;
  EXPECT_EQ(inv.render.start, "00:00:05.00");
  EXPECT_EQ(inv.render.end, "");
  ASSERT_EQ(inv.sources.size(), 2u);
  const vlcli::SourceSpec& cam = inv.sources[0];
  EXPECT_EQ(cam.file, "cam.mp4");
  EXPECT_EQ(cam.position, "Half - Top");
  EXPECT_EQ(cam.name, "Cam");
  EXPECT_EQ(cam.start, "00:01:05.50");
  EXPECT_EQ(cam.end, "00:02:00.00");
  EXPECT_EQ(cam.offset, "00:00:03.00");
  EXPECT_EQ(cam.volume, 150);
  EXPECT_EQ(cam.transparency, 30);
  EXPECT_EQ(cam.title, vlcli::kTitleBottom);
  const vlcli::SourceSpec& clip = inv.sources[1];
  EXPECT_EQ(clip.file, "clip@2x.mp4");  // a bare '@' keeps the default placement
  EXPECT_EQ(clip.position, "");
  EXPECT_EQ(clip.title, vlcli::kTitleTop);
  EXPECT_FALSE(clip.volume.has_value());
}

TEST(CliArguments, EventsSplitTimeActionAndSource) {
  const struct {
    const char* text;
    const char* time;
    int type;
    const char* source;
  } cases[] = {
      {"5:FadeIn:Cam", "00:00:05.00", VL_ACTION_FADE_IN, "Cam"},
      {"00:01:05.50:flashon:Rear cam", "00:01:05.50", VL_ACTION_FLASH, "Rear cam"},
      {"1:30:EndVideo", "00:01:30.00", VL_ACTION_END_VIDEO, ""},
      {"2.5:Flash:Cam: left", "00:00:02.50", VL_ACTION_FLASH, "Cam: left"},
      {"10:DisableOtherSources", "00:00:10.00", VL_ACTION_DISABLE_OTHER_SOURCES, ""},
      {"12:JumpToNextEvent", "00:00:12.00", VL_ACTION_JUMP_TO_NEXT_EVENT, ""},
      {"1:2:3:COLOROUT:Cam", "01:02:03.00", VL_ACTION_COLOR_OUT, "Cam"},
  };
  for (const auto& c : cases) {
    ParseResult r = Parse({"--source", "a.mp4", "--event", c.text, "-o", "o.avi"});
    ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
    ASSERT_EQ(r.invocation.events.size(), 1u);
    const vlcli::EventSpec& e = r.invocation.events[0];
    EXPECT_EQ(e.time, c.time) << c.text;
    EXPECT_EQ(e.actionType, c.type) << c.text;
    EXPECT_EQ(e.source, c.source) << c.text;
  }
}

// The time is the leading numeric fields, as --event reads it; the rest,
// colons and all, is the file.
TEST(CliArguments, LeaderEventsSplitTimeAndFileAndRepeat) {
  ParseResult r = Parse({"--source", "*LB*", "--leader-event", "4:later.vllb", "--leader-event",
                         "1:05.5:/race/day 2:final.vllb", "--source", "b.mp4", "-o", "o.avi"});
  ASSERT_TRUE(r.ok) << r.error;
  const auto& changes = r.invocation.sources[0].leaderEvents;
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].time, "00:00:04.00");
  EXPECT_EQ(changes[0].file, "later.vllb");
  EXPECT_EQ(changes[1].time, "00:01:05.50");
  EXPECT_EQ(changes[1].file, "/race/day 2:final.vllb");
  EXPECT_TRUE(r.invocation.sources[1].leaderEvents.empty());

  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--source", "*LB*", "--leader-event", "later.vllb"}, "expected TIME:FILE"},
      {{"--source", "*LB*", "--leader-event", "4:5"}, "expected TIME:FILE"},
      {{"--source", "*LB*", "--leader-event", "4:"}, "expected TIME:FILE"},
      {{"--leader-event", "4:a.vllb", "--source", "*LB*"}, "--leader-event must follow the --source"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "o.avi"});
    ParseResult bad = Parse(args);
    EXPECT_FALSE(bad.ok) << c.message;
    EXPECT_NE(bad.error.find(c.message), std::string::npos) << bad.error;
  }
}

TEST(CliArguments, HelpAndListsAreCommandsOfTheirOwn) {
  EXPECT_EQ(Parse({"--bogus", "--help"}).invocation.command, Command::kHelp);
  EXPECT_EQ(Parse({"-h"}).invocation.command, Command::kHelp);
  ParseResult list = Parse({"--list-positions"});
  ASSERT_TRUE(list.ok);
  EXPECT_EQ(list.invocation.command, Command::kListPositions);
  ParseResult encoders = Parse({"--list-encoders"});
  ASSERT_TRUE(encoders.ok);
  EXPECT_EQ(encoders.invocation.command, Command::kListEncoders);
}

// Each bad command line and a part of the message it must give.
TEST(CliArguments, BadArgumentsGiveAClearMessage) {
  const std::string longPath(1024, 'p');
  const std::string longName(64, 'n');
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no --source given"},
      {{"--source", "a.mp4"}, "no output file given (-o OUT)"},
      {{"-o", "o.avi"}, "no --source given"},
      {{"project.VLP"}, "no output file given (-o OUT)"},
      {{"a.vlp", "b.VLP", "-o", "o.avi"}, "only one project file can be given ('a.vlp', 'b.VLP')"},
      {{"--source", "a.mp4", "stray", "-o", "o.avi"}, "unexpected argument 'stray'"},
      {{"--source", "a.mp4", "-o", "o.avi", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--source"}, "--source needs a value"},
      {{"--source", "a.mp4", "-o"}, "-o needs a value"},
      {{"--source", "a.mp4", "--name", "--volume", "3", "-o", "o.avi"}, "--name needs a value"},
      {{"--source", "@Half - Top", "-o", "o.avi"}, "--source needs a file name"},
      {{"--source", longPath, "-o", "o.avi"}, "longer than 1023 bytes"},
      {{"--source", "a.mp4", "-o", longPath + ".avi"}, "longer than 1023 bytes"},
      {{"--source", "a.mp4@" + longName, "-o", "o.avi"}, "is longer than 63 bytes"},
      {{"--name", "Cam", "--source", "a.mp4", "-o", "o.avi"}, "--name must follow the --source"},
      {{"--volume", "5", "--source", "a.mp4", "-o", "o.avi"}, "--volume must follow the --source"},
      {{"--source", "a.mp4", "--name", longName, "-o", "o.avi"}, "longer than 63 bytes"},
      {{"--source", "a.mp4", "--name", "", "-o", "o.avi"}, "--name must not be empty"},
      {{"--source", "a.mp4", "--name", "a\x1b[2Jb", "-o", "o.avi"}, "control characters"},
      {{"--source", "a.mp4", "--name", "A", "--name", "B", "-o", "o.avi"}, "--name is given twice"},
      {{"--source", "a.mp4", "--start", "1:2:3:4", "-o", "o.avi"}, "--start: '1:2:3:4' is not a time"},
      {{"--source", "a.mp4", "--end", "1,5", "-o", "o.avi"}, "--end: '1,5' is not a time"},
      {{"--source", "a.mp4", "--offset", "00:00:00.0000000", "-o", "o.avi"}, "is not a time"},
      {{"--source", "a.mp4", "--start", "10", "--end", "0:05", "-o", "o.avi"},
       "--end 00:00:05.00 is not after --start 00:00:10.00"},
      {{"--start", "10", "--end", "10", "--source", "a.mp4", "-o", "o.avi"}, "the render: --end"},
      {{"--source", "a.mp4", "--volume", "256", "-o", "o.avi"},
       "--volume: expected a whole number from 0 to 255, got '256'"},
      {{"--source", "a.mp4", "--volume", "50%", "-o", "o.avi"}, "got '50%'"},
      {{"--source", "a.mp4", "--transparency", "-1", "-o", "o.avi"}, "from 0 to 100"},
      {{"--source", "a.mp4", "--title", "left", "-o", "o.avi"}, "--title: expected top, bottom or none"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "1280"}, "--size: expected WIDTHxHEIGHT"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "1280x"}, "--size: expected WIDTHxHEIGHT"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "8x8"}, "from 16 to 8192"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "10000x720"}, "from 16 to 8192"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "641x480"}, "must be even"},
      {{"--source", "a.mp4", "-o", "o.avi", "--size", "640x359"}, "must be even"},
      {{"--source", "a.mp4", "-o", "o.avi", "--fps", "0"}, "--fps: expected frames per second"},
      {{"--source", "a.mp4", "-o", "o.avi", "--fps", "nan"}, "--fps: expected frames per second"},
      {{"--source", "a.mp4", "-o", "o.avi", "--fps", "29,97"}, "--fps: expected frames per second"},
      {{"--source", "a.mp4", "-o", "o.avi", "--quality", "5"}, "--quality: expected a whole number from 0 to 4"},
      {{"--source", "a.mp4", "-o", "o.avi", "--quality", "2", "--quality", "3"}, "--quality is given twice"},
      {{"--source", "a.mp4", "-o", "o.avi", "-o", "p.avi"}, "--output is given twice"},
      {{"--source", "a.mp4", "-o", "o.avi", "--video-kbps", "31"}, "from 32 to 32767"},
      {{"--source", "a.mp4", "-o", "o.avi", "--audio-kbps", "1000"}, "from 4 to 999"},
      {{"--source", "a.mp4", "-o", "o.avi", "--audio", "surround"}, "--audio: expected mono, stereo or none"},
      {{"--source", "a.mp4", "-o", "o.avi", "--rate", "32000"}, "--rate: expected 8000, 11025"},
      {{"--source", "a.mp4", "-o", "o.avi", "--overscan", "50"}, "--overscan: expected a percentage"},
      {{"--source", "a.mp4", "-o", "o.avi", "--format", "mkv"}, "--format: expected avi, wm or qt"},
      {{"--source", "a.mp4", "-o", "o.mkv"}, "cannot tell the output format from 'o.mkv'"},
      {{"--source", "a.mp4", "-o", "o.mp4", "--codec", "ffv1"}, "--codec applies to AVI output only"},
      {{"--source", "a.avi", "-o", "a.avi"}, "the output file 'a.avi' is also a source"},
      {{"--source", "a.mp4", "-o", "o.avi", "--quiet=yes"}, "--quiet takes no value"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "FadeIn"}, "expected TIME:ACTION[:SOURCE]"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "5"}, "expected TIME:ACTION[:SOURCE]"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "5:Explode:a"}, "unknown action 'Explode'"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "5:FadeIn"}, "FadeIn needs a source: 5:FadeIn:SOURCE"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "5:ChangeSettings:a"}, "ChangeSettings needs settings"},
      {{"--source", "a.mp4", "-o", "o.avi", "--event", "1.2.3:FadeIn:a"}, "--event: '1.2.3' is not a time"},
      {{"--list-positions", "--quiet"}, "--list-positions takes no other arguments"},
      {{"--source", "a.mp4", "-o", "o.avi", "--list-encoders"}, "--list-encoders takes no other arguments"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a.substr(0, 40) + "] ";
    ParseResult r = ParseArguments(c.args);
    EXPECT_FALSE(r.ok) << shown;
    EXPECT_NE(r.error.find(c.message), std::string::npos)
        << shown << "\n  message: " << r.error << "\n  expected: " << c.message;
  }
}

struct TimeOptionUse {
  std::string option;
  std::vector<std::string> args;
};

// Every option that takes a time, given value.
std::vector<TimeOptionUse> EveryTimeOption(const std::string& value) {
  return {
      {"--start", {"--source", "a.mp4", "--start", value, "-o", "o.avi"}},
      {"--end", {"--source", "a.mp4", "--end", value, "-o", "o.avi"}},
      {"--offset", {"--source", "a.mp4", "--offset", value, "-o", "o.avi"}},
      {"--start", {"--start", value, "--source", "a.mp4", "-o", "o.avi"}},
      {"--end", {"--end", value, "--source", "a.mp4", "-o", "o.avi"}},
      {"--render-start", {"--source", "a.mp4", "-o", "o.avi", "--render-start", value}},
      {"--render-end", {"--source", "a.mp4", "-o", "o.avi", "--render-end", value}},
      {"--event", {"--source", "a.mp4", "-o", "o.avi", "--event", value + ":EndVideo"}},
  };
}

// The engine reads ":" or "." as 0 and clamps 99 hours and more; neither
// is what the user meant.
TEST(CliArguments, TimesMustBeWellFormedAndBelow99Hours) {
  const struct {
    std::string value;
    const char* message;
  } refused[] = {
      {":", "is not a time"},       {".", "is not a time"},      {"", "is not a time"},
      {"junk", "not a time"},       {"1:", "is not a time"},     {":30", "is not a time"},
      {"1::2", "is not a time"},    {"1.5:30", "is not a time"}, {"1:2:3:4", "is not a time"},
      {"99:00:00", "is 99 hours or more"},    {"356400", "is 99 hours or more"},
      {"5940:00", "is 99 hours or more"},     {"99:00:00.01", "is 99 hours or more"},
      {"100:00:00", "is 99 hours or more"},   {"999999999", "is 99 hours or more"},
  };
  for (const auto& c : refused) {
    for (const TimeOptionUse& use : EveryTimeOption(c.value)) {
      ParseResult r = ParseArguments(use.args);
      EXPECT_FALSE(r.ok) << use.option << " '" << c.value << "'";
      // "junk:EndVideo" reads as an event without a time.
      const bool junkEvent = c.value == "junk" && use.option == "--event";
      EXPECT_EQ(r.error.rfind(use.option + ": ", 0), 0u) << r.error;
      EXPECT_NE(r.error.find(junkEvent ? "expected TIME:ACTION" : c.message), std::string::npos)
          << use.option << " '" << c.value << "': " << r.error;
    }
  }
  const struct {
    std::string value, canonical;
  } accepted[] = {
      {"98:59:59", "98:59:59.00"}, {"356399", "98:59:59.00"}, {".5", "00:00:00.50"},
      {"5.", "00:00:05.00"},       {"1:30", "00:01:30.00"},   {"0", "00:00:00.00"},
  };
  for (const auto& c : accepted) {
    ParseResult r = Parse({"--source", "a.mp4", "--offset", c.value, "--event",
                           c.value + ":EndVideo", "-o", "o.avi", "--render-start", c.value});
    ASSERT_TRUE(r.ok) << c.value << ": " << r.error;
    EXPECT_EQ(r.invocation.sources[0].offset, c.canonical);
    EXPECT_EQ(r.invocation.events[0].time, c.canonical);
    EXPECT_EQ(r.invocation.render.start, c.canonical);
  }
}

TEST(CliArguments, AllowMissingIsAFlag) {
  ParseResult r = Parse({"--source", "a.mp4", "--allow-missing", "-o", "o.avi"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.invocation.allowMissing);
  EXPECT_FALSE(Parse({"--source", "a.mp4", "-o", "o.avi"}).invocation.allowMissing);
  r = Parse({"--source", "a.mp4", "--allow-missing=yes", "-o", "o.avi"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "--allow-missing takes no value");
}

TEST(CliArguments, AHundredSourcesAndNoMore) {
  std::vector<std::string> args;
  for (int i = 0; i < 100; ++i) {
    args.push_back("--source");
    args.push_back("s" + std::to_string(i) + ".bmp");
  }
  args.push_back("-o");
  args.push_back("o.avi");
  EXPECT_TRUE(ParseArguments(args).ok);
  args.push_back("--source");
  args.push_back("one-more.bmp");
  ParseResult r = ParseArguments(args);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "at most 100 sources can be given");
}

// The arguments that give one option a value, after a --source when the
// option belongs to it.
std::vector<std::string> WithOption(const std::string& option, bool perSource,
                                    const std::string& value, const std::string& output = "o.avi") {
  if (perSource) return {"--source", "a.mp4", option, value, "-o", output};
  return {"--source", "a.mp4", "-o", output, option, value};
}

// Every option with a range or a list of numbers, at its edges: the lowest
// and highest values are taken and stored, one step beyond either is
// refused with the range in the message.
TEST(CliArguments, EveryRangeHoldsAtItsEdges) {
  using vlcli::Invocation;
  const struct {
    const char* option;
    bool perSource;
    const char* lowest;
    const char* highest;
    const char* belowLowest;
    const char* aboveHighest;
    double lowestValue, highestValue;
    double (*stored)(const Invocation&);
    const char* refusal;
  } cases[] = {
      {"--volume", true, "0", "255", "-1", "256", 0, 255,
       [](const Invocation& i) { return double(i.sources[0].volume.value_or(-1)); },
       "--volume: expected a whole number from 0 to 255, got '"},
      {"--transparency", true, "0", "100", "-1", "101", 0, 100,
       [](const Invocation& i) { return double(i.sources[0].transparency.value_or(-1)); },
       "--transparency: expected a whole number from 0 to 100, got '"},
      {"--quality", false, "0", "4", "-1", "5", 0, 4,
       [](const Invocation& i) { return double(i.render.quality); },
       "--quality: expected a whole number from 0 to 4, got '"},
      {"--video-kbps", false, "32", "32767", "31", "32768", 32, 32767,
       [](const Invocation& i) { return double(i.render.videoKbps); },
       "--video-kbps: expected a whole number from 32 to 32767, got '"},
      {"--audio-kbps", false, "4", "999", "3", "1000", 4, 999,
       [](const Invocation& i) { return double(i.render.audioKbps); },
       "--audio-kbps: expected a whole number from 4 to 999, got '"},
      {"--fps", false, "1", "120", "0.99", "120.01", 1, 120,
       [](const Invocation& i) { return double(i.render.fps); },
       "--fps: expected frames per second from 1 to 120, got '"},
      // The upper edge is open: 50 itself is refused.
      {"--overscan", false, "0", "49.99", "-0.01", "50", 0, 49.99,
       [](const Invocation& i) { return double(i.render.overscan); },
       "--overscan: expected a percentage from 0 to below 50, got '"},
      // Both sides are checked: the refusals are too narrow, then too tall.
      {"--size", false, "16x16", "8192x8192", "14x16", "16x8194", 16, 8192,
       [](const Invocation& i) {
         return double(i.render.width == i.render.height ? i.render.width : -1);
       },
       "--size: width and height must be from 16 to 8192, got '"},
      {"--rate", false, "8000", "48000", "7999", "48001", 8000, 48000,
       [](const Invocation& i) { return double(i.render.sampleRate); },
       "--rate: expected 8000, 11025, 22050, 44100 or 48000, got '"},
  };
  for (const auto& c : cases) {
    for (auto [text, value] : {std::pair{c.lowest, c.lowestValue}, {c.highest, c.highestValue}}) {
      ParseResult r = ParseArguments(WithOption(c.option, c.perSource, text));
      ASSERT_TRUE(r.ok) << c.option << " " << text << ": " << r.error;
      EXPECT_FLOAT_EQ(float(c.stored(r.invocation)), float(value)) << c.option << " " << text;
    }
    for (const char* text : {c.belowLowest, c.aboveHighest}) {
      ParseResult r = ParseArguments(WithOption(c.option, c.perSource, text));
      EXPECT_FALSE(r.ok) << c.option << " " << text;
      EXPECT_EQ(r.error, c.refusal + std::string(text) + "'");
    }
  }

  // A ranged option added to the tables needs its edges here.
  for (auto table : {vlcli::RenderOptions(), vlcli::SourceOptions()})
    for (const vlcli::OptionRow& row : table) {
      using vlcli::ValueKind;
      const ValueKind kind = row.value.kind;
      if (kind != ValueKind::kInt && kind != ValueKind::kIntOneOf && kind != ValueKind::kReal &&
          kind != ValueKind::kSize)
        continue;
      bool covered = false;
      for (const auto& c : cases) covered = covered || row.name == std::string(c.option);
      EXPECT_TRUE(covered) << row.name << " has a range but no edge case";
    }
}

// Each name of each choice, in any case, and the value it stands for.
TEST(CliArguments, EveryChoiceNameIsTaken) {
  using vlcli::Invocation;
  const auto format = [](const Invocation& i) { return i.render.format; };
  const auto audio = [](const Invocation& i) { return i.render.audioCode; };
  const auto title = [](const Invocation& i) { return i.sources[0].title.value_or(-1); };
  const struct {
    const char* option;
    bool perSource;
    const char* text;
    int (*stored)(const Invocation&);
    int value;
  } cases[] = {
      {"--format", false, "avi", format, vlcli::kFormatAvi},
      {"--format", false, "WM", format, vlcli::kFormatWindowsMedia},
      {"--format", false, "Qt", format, vlcli::kFormatQuickTime},
      {"--audio", false, "mono", audio, vlcli::kAudioMono16},
      {"--audio", false, "Stereo", audio, vlcli::kAudioStereo16},
      {"--audio", false, "NONE", audio, vlcli::kAudioNone},
      {"--title", true, "top", title, vlcli::kTitleTop},
      {"--title", true, "BOTTOM", title, vlcli::kTitleBottom},
      {"--title", true, "None", title, vlcli::kTitleNone},
  };
  for (const auto& c : cases) {
    // An output name that implies no format, so only --format can give one.
    const std::string output = std::string(c.option) == "--format" ? "o.bin" : "o.avi";
    ParseResult r = ParseArguments(WithOption(c.option, c.perSource, c.text, output));
    ASSERT_TRUE(r.ok) << c.option << " " << c.text << ": " << r.error;
    EXPECT_EQ(c.stored(r.invocation), c.value) << c.option << " " << c.text;
  }

  // A choice added to the tables needs its names here.
  for (auto table : {vlcli::RenderOptions(), vlcli::SourceOptions()})
    for (const vlcli::OptionRow& row : table)
      for (const vlcli::NamedValue& name : row.value.names) {
        bool covered = false;
        for (const auto& c : cases)
          covered = covered ||
                    (row.name == std::string(c.option) &&
                     vlcli::AsciiEqualsNoCase(c.text, name.name) && c.value == name.value);
        EXPECT_TRUE(covered) << row.name << " " << name.name << " has no case";
      }
}

}  // namespace
