#include "engine/core/runlog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_info.h"
#include "engine/platform/log_module.h"
#include "tests/support/locale_guard.h"
#include "tests/support/test_env.h"

using testing::MatchesRegex;

namespace {

struct Shown {
  int level;
  std::string caption;
  std::string text;
};

// Records what the engine shows to the user, and answers with a fixed value.
class RecordingSink {
 public:
  explicit RecordingSink(int answer = 0) : answer_(answer) { SetMessageSink(&Record, this); }
  ~RecordingSink() { SetMessageSink(nullptr, nullptr); }
  std::vector<Shown> shown;

 private:
  static int Record(void* ctx, int level, const char* caption, const char* text) {
    auto* self = static_cast<RecordingSink*>(ctx);
    self->shown.push_back({level, caption, text});
    return self->answer_;
  }
  int answer_;
};

// The run-log lines that contain marker.
std::vector<std::string> LogLinesWith(const std::string& marker) {
  std::vector<std::string> found;
  for (const std::string& line : vltest::ReadLines(vl::Engine().logPath))
    if (line.find(marker) != std::string::npos) found.push_back(line);
  return found;
}

const char* kLinePattern = "[0-9A-F]{8},[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},";

}  // namespace

TEST(RunLog, HeaderAndInstanceId) {
  ASSERT_TRUE(vl::RunLogIsOpen());
  std::vector<std::string> lines = vltest::ReadLines(vl::Engine().logPath);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Instance ID,Timestamp,Type,Message");
  char id[9];
  snprintf(id, sizeof id, "%08X", vl::Engine().instanceId);
  EXPECT_EQ(lines.at(1).substr(0, 9), std::string(id) + ",");
}

TEST(RunLog, EachLevelGoesToItsPlaces) {
  struct Case {
    int level;
    const char* type;     // null: not in the file
    const char* caption;  // null: not shown
  } cases[] = {
      {VL_LOG_FILE, "", nullptr},
      {VL_LOG_TRACE, nullptr, nullptr},
      {VL_LOG_INFO, "INFO", "Information"},
      {VL_LOG_WARN, "WARN", "Warning!"},
      {VL_LOG_ERROR, "ERROR", "ERROR!"},
      {7, "", ""},
      {-1, "", ""},
  };
  RecordingSink sink(/*answer=*/6);
  for (const Case& c : cases) {
    std::string marker = "level-marker-" + std::to_string(c.level);
    sink.shown.clear();
    int result = vl::LogMessage(c.level, "%s", marker.c_str());
    std::vector<std::string> lines = LogLinesWith(marker);
    if (c.type) {
      ASSERT_EQ(lines.size(), 1u) << c.level;
      EXPECT_THAT(lines[0], MatchesRegex(std::string(kLinePattern) + c.type + ",\"" + marker + "\""));
    } else {
      EXPECT_TRUE(lines.empty()) << c.level;
    }
    if (c.caption) {
      ASSERT_EQ(sink.shown.size(), 1u) << c.level;
      EXPECT_EQ(sink.shown[0].level, c.level);
      EXPECT_EQ(sink.shown[0].caption, c.caption);
      EXPECT_EQ(sink.shown[0].text, marker);
      EXPECT_EQ(result, 6);  // the sink's answer comes back
    } else {
      EXPECT_TRUE(sink.shown.empty()) << c.level;
      EXPECT_EQ(result, 0);
    }
  }
}

// A line written by an engine thread names it in the run log; the user's
// message box shows the message alone.
TEST(RunLog, LinesFromANamedThreadNameIt) {
  RecordingSink sink(/*answer=*/1);
  std::thread named([] {
    vl::SetLogModule("render");
    vl::LogMessage(VL_LOG_WARN, "%s", "named-thread-marker");
  });
  named.join();
  vl::LogMessage(VL_LOG_FILE, "%s", "callers-thread-marker");
  std::vector<std::string> lines = LogLinesWith("named-thread-marker");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0],
              MatchesRegex(std::string(kLinePattern) + "WARN,\"\\[render\\] named-thread-marker\""));
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, "named-thread-marker");
  lines = LogLinesWith("callers-thread-marker");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], MatchesRegex(std::string(kLinePattern) + ",\"callers-thread-marker\""));
}

TEST(RunLog, WithoutSinkUserMessagesGoToStderrAndReturnZero) {
  testing::internal::CaptureStderr();
  int result = vl::LogMessage(VL_LOG_WARN, "disk %s is full", "/media/card");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(err, "velmora: Warning! disk /media/card is full\n");
  EXPECT_EQ(LogLinesWith("disk /media/card is full").size(), 1u);
}

TEST(RunLog, LineFormatQuotesAndLineBreaksStayValidCsv) {
  std::tm t{};
  t.tm_year = 2011 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 15;
  t.tm_hour = 10;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(vl::FormatLogLine(0x00ABCDEF, t, "", "text"), "00ABCDEF,2011-02-15 10:04:05,,\"text\"\n");
  EXPECT_EQ(vl::FormatLogLine(0xDEADBEEF, t, "ERROR", "say \"hi\"\nnext"),
            "DEADBEEF,2011-02-15 10:04:05,ERROR,\"say \"\"hi\"\"\nnext\"\n");

  vl::LogMessage(VL_LOG_FILE, "quoted \"%s\" marker-q", "name");
  std::vector<std::string> lines = LogLinesWith("marker-q");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], testing::EndsWith(",,\"quoted \"\"name\"\" marker-q\""));
}

TEST(RunLog, MessagesAreCutAt1023Bytes) {
  std::string longText(3000, 'x');
  RecordingSink sink;
  vl::LogMessage(VL_LOG_INFO, "cut-marker %s", longText.c_str());
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text.size(), 1023u);
  std::vector<std::string> lines = LogLinesWith("cut-marker");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], testing::EndsWith(std::string(1023 - 11, 'x') + "\""));

  // A cut never leaves half of a UTF-8 character.
  std::string euros;
  for (int i = 0; i < 400; ++i) euros += "\xE2\x82\xAC";
  vl::LogMessage(VL_LOG_INFO, "%s", euros.c_str());
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].text.size(), 1023u / 3 * 3);
}

TEST(RunLog, ACutNeverEndsInsideACharacter) {
  // A four-byte character ends up at the cut in each of its four alignments:
  // whole at the end, or with 1, 2 or 3 of its bytes left over.
  const std::string flag = "\xF0\x9F\x8F\x81";
  RecordingSink sink;
  for (int lead = 0; lead < 4; ++lead) {
    std::string marker = "cut-align-" + std::to_string(lead) + " ";
    std::string text = marker + std::string(size_t(lead), 'x');
    size_t before = text.size();
    while (text.size() < 1100) text += flag;
    size_t kept = before + (1023 - before) / 4 * 4;
    std::string expected = text.substr(0, kept);

    sink.shown.clear();
    vl::LogMessage(VL_LOG_WARN, "%s", text.c_str());
    ASSERT_EQ(sink.shown.size(), 1u);
    std::vector<std::string> lines = LogLinesWith(marker);
    ASSERT_EQ(lines.size(), 1u);
    std::string logged = lines[0].substr(lines[0].find(",WARN,\"") + 7);
    logged.pop_back();  // the closing quote
    for (const std::string& got : {sink.shown[0].text, logged}) {
      EXPECT_EQ(got.size(), kept) << "lead " << lead;
      EXPECT_TRUE(got == expected) << "lead " << lead;
    }
  }
}

TEST(RunLog, StderrShowsControlCharactersEscapedAndKeepsUtf8) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"two\nlines\r", "two\\nlines\\r"},
      {"tab\there", "tab\\there"},
      {"\x1b]0;evil\x07\x1b[2J", "\\x1b]0;evil\\x07\\x1b[2J"},
      {"del\x7f", "del\\x7f"},
      {"csi \xC2\x9B" "31m", "csi \\xc2\\x9b31m"},  // C1 control, as UTF-8
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x81", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x81"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    vl::LogMessage(VL_LOG_ERROR, "%s", c.text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("velmora: ERROR! ") + c.shown + "\n");
  }
}

TEST(RunLog, OutsideTextIsNeverAFormat) {
  // A file name full of conversions is logged as it is.
  vl::LogMessage(VL_LOG_FILE, "Cannot open '%s' marker-fmt", "%s%n%x.avi");
  std::vector<std::string> lines = LogLinesWith("marker-fmt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], testing::HasSubstr("Cannot open '%s%n%x.avi'"));
}

TEST(RunLog, ConcurrentWritersProduceWholeLines) {
  constexpr int kThreads = 4, kLines = 150;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        vl::LogMessage(VL_LOG_FILE, "concurrent-marker %d %d %s", t, i, std::string(200, 'z').c_str());
    });
  for (auto& w : writers) w.join();
  std::vector<std::string> lines = LogLinesWith("concurrent-marker");
  ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
  for (const std::string& line : lines)
    ASSERT_THAT(line, MatchesRegex(std::string(kLinePattern) + ",\"concurrent-marker [0-9] [0-9]+ z{200}\""));
}

TEST(RunLog, NumbersAreLocaleFree) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 locale missing (scripts/install-deps.sh makes it)";
  vl::LogMessage(VL_LOG_FILE, "locale-marker %0.2f", 0.5);
  std::vector<std::string> lines = LogLinesWith("locale-marker");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], testing::EndsWith(",,\"locale-marker 0.50\""));
}

TEST(ReportFault, KnownFaultsAreHandledUnknownCodesPassedOn) {
  struct Case {
    int code;
    const char* name;
    int handled;
  } cases[] = {
      {vl::kFaultAccessViolation, "Access Violation", 1},
      {vl::kFaultIllegalInstruction, "Illegal Instruction", 1},
      {vl::kFaultArrayBoundsExceeded, "Array Bounds Exceeded", 1},
      {vl::kFaultIntegerDivideByZero, "Integer Divide By Zero", 1},
      {vl::kFaultPrivilegedInstruction, "Privileged Instruction", 1},
      {vl::kFaultStackOverflow, "Stack Overflow", 1},
      {-5, "Code -5", 0},
      {int(0xC0000008), "Code -1073741816", 0},
  };
  for (const Case& c : cases) {
    std::string routine = "FaultRoutine" + std::to_string(c.code);
    EXPECT_EQ(vl::ReportFault(c.code, routine.c_str()), c.handled) << c.name;
    std::vector<std::string> lines = LogLinesWith(routine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::EndsWith(",,\"EXCEPTION: " + std::string(c.name) + " in " + routine + "\""));
  }
}
