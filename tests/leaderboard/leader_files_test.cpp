// The leaderboard file: the reader's rules and codes over a table of small
// files, writes that read back as they were, and writes that replace a
// file whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/leader_options.h"
#include "engine/core/media_hooks.h"
#include "engine/leaderboard/leader_files.h"
#include "tests/leaderboard/leader_file_fixtures.h"
#include "tests/support/engine_messages.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

using leadertest::FixtureText;
using vltest::LogTail;

VlLeaderOptions Defaults() {
  VlLeaderOptions o;
  vl::LeaderResetOpts(&o);
  return o;
}

// A pattern no read makes: any byte a failed read touched shows.
VlLeaderOptions Scribbled() {
  VlLeaderOptions o;
  std::memset(&o, 0x6B, sizeof o);
  return o;
}

void SetText(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}
template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  SetText(field, N, text);
}

// Where two records differ, for a failure message.
std::string Difference(const VlLeaderOptions& a, const VlLeaderOptions& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof a; ++i)
    if (x[i] != y[i])
      return "first difference at byte " + std::to_string(i) + ": " + std::to_string(x[i]) +
             " vs " + std::to_string(y[i]);
  return "same";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Entries of the run log: a message may run over several lines, but each
// entry starts with the instance ID in eight hexadecimal digits.
size_t LogEntries(const std::string& log) {
  size_t entries = 0;
  for (const std::string& line : vltest::SplitLines(log))
    if (line.size() > 8 && line[8] == ',' &&
        line.find_first_not_of("0123456789ABCDEF") == 8)
      ++entries;
  return entries;
}

std::string WriteText(const VlLeaderOptions& record) {
  vl::StringSink sink;
  vl::LeaderWriteText(sink, record);
  EXPECT_FALSE(sink.failed());
  return sink.text();
}

// One reading case: a fixture, the result, what it logs ("NAME" stands for
// the file's name) and what the record then holds (the defaults changed by
// `expect`), or, when the read fails, the record it was given.
struct ReadCase {
  const char* fixture;
  int code;
  std::vector<std::string> messages;
  std::function<void(VlLeaderOptions&)> expect;
};

std::string WithName(std::string message, const std::string& name) {
  size_t at = message.find("NAME");
  if (at != std::string::npos) message.replace(at, 4, name);
  return message;
}

const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"version_2", -4, {"Unsupported leaderboard format version (50): 'NAME'"}, nullptr},
      {"mark_without_version", -4, {"Unsupported leaderboard format version (0): 'NAME'"}, nullptr},
      {"datalogger_options", -3, {"File is not leaderboard data: 'NAME'"}, nullptr},
      {"empty", -3, {"File is not leaderboard data: 'NAME'"}, nullptr},
      {"header_lines", 0, {},
       [](VlLeaderOptions& o) {
         o.DisplayStart = 11;
         o.DisplayCount = 12;
         o.BackColor = 0x123456;
         o.ShowRank = 1;
         o.RankColor = 0x00FF00;
         o.NameColor = 0xABCDEF;
         o.UpArrowColor = 0xFFFFFFFF;
         o.UpArrowOpt = 0;
       }},
      {"crlf_comments_and_case", 0, {},
       [](VlLeaderOptions& o) {
         o.DisplayStart = 7;
         o.CarColor[0] = 0xFF0000;
         SetText(o.Name[0], "Ann Lee");
       }},
      // Rows names no limit on the positions read: the record keeps 25.
      {"positions", 0, {},
       [](VlLeaderOptions& o) {
         o.CarColor[0] = 0x0000FF;
         o.NumColor[0] = 0xFFFFFF;
         SetText(o.Num[0], "7");
         SetText(o.Name[0], "Ann Lee");
         o.IconOpt[0] = 1;
         SetText(o.Num[1], "12");
         SetText(o.Name[1], "Bo");
         SetText(o.Name[3], "Fourth, past Rows");
       }},
      {"name_before_first_position", -99,
       {"Position index (-1) out of range in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) { SetText(o.Name[0], "Ann"); }},
      {"past_the_25th_position", -99,
       {"Position index (25) out of range in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) {
         for (int p = 0; p < 25; ++p) SetText(o.Num[p], std::to_string(p + 1));
       }},
      {"rows_30", -99, {"'Rows' parameter is too high in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) { o.DisplayCount = 12; }},
      // Cut to the field, never inside a character.
      {"texts_too_long", -99,
       {"Car number '1234' is too long in leaderboard data: 'NAME'",
        "Driver name 'ABCDEFGHIJKLMNOPQRSTUVWXY' is too long in leaderboard data: 'NAME'",
        "Car number '99\xC3\xA9' is too long in leaderboard data: 'NAME'",
        "Driver name 'Nineteen characters\xC3\xA9' is too long in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) {
         SetText(o.Num[0], "123");
         SetText(o.Name[0], "ABCDEFGHIJKLMNOPQRST");
         SetText(o.Num[1], "99");
         SetText(o.Name[1], "Nineteen characters");
       }},
      // Only a value both begun and ended by a quote loses them.
      {"quoted_values", 0, {},
       [](VlLeaderOptions& o) {
         SetText(o.Num[0], "7");
         SetText(o.Name[0], "  Ann Lee  ");
         SetText(o.Num[1], "\"");
         SetText(o.Name[1], "\"Bo");
         SetText(o.Num[2], "");
         SetText(o.Name[2], "\"Quoted\"");
       }},
      {"unknown_keys", -99,
       {"Ignoring unrecognized parameter 'FooColor' in leaderboard data: 'NAME'",
        "Ignoring unrecognized parameter 'PosFoo' in leaderboard data: 'NAME'",
        "Ignoring unrecognized parameter 'Position' in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) { SetText(o.Name[0], "Ann"); }},
      {"line_without_equals", -99,
       {"Skipping unparseable line in leaderboard data: 'DisplayStart 4'\n File: 'NAME'"},
       [](VlLeaderOptions& o) { o.DisplayCount = 3; }},
      // The end of a long line is dropped, never read as a line.
      {"line_over_255", -99,
       {"Line longer than 255 characters cut in leaderboard data: 'PosName = Ann'\n File: 'NAME'"},
       [](VlLeaderOptions& o) {
         SetText(o.Name[0], "Ann");
         SetText(o.Num[0], "7");
       }},
      {"blanks_past_255", 0, {},
       [](VlLeaderOptions& o) {
         SetText(o.Num[0], "7");
         SetText(o.Name[0], "Ann");
       }},
      {"control_characters", -99,
       {"Control characters replaced by blanks in parameter 'PosName' in leaderboard data: 'NAME'",
        "Control characters replaced by blanks in parameter 'PosNum' in leaderboard data: 'NAME'",
        "Control characters replaced by blanks in parameter 'PosName' in leaderboard data: 'NAME'"},
       [](VlLeaderOptions& o) {
         SetText(o.Name[0], "Ann Lee ");
         SetText(o.Num[0], "1 2");
         SetText(o.Name[1], "Bo X");
       }},
  };
  return cases;
}

class LeaderFiles : public vltest::FreshEngineTest {
 protected:
  std::string folder = vltest::MakeTempSubdir("leader-files");
};

// Each case through the memory reader and through the export, which must
// agree; a failed read leaves the caller's record as it was.
TEST_F(LeaderFiles, ReaderFollowsItsRulesInMemoryAndFromFiles) {
  for (const ReadCase& c : ReadCases()) {
    const std::string text = FixtureText(c.fixture);
    for (bool fromFile : {false, true}) {
      const std::string what = std::string(c.fixture) + (fromFile ? " (file)" : " (memory)");
      const std::string path = folder + "/case.VLLB";
      const std::string name = fromFile ? path : "pasted text";
      vltest::WriteFile(path, text);
      VlLeaderOptions record = Scribbled();
      LogTail log;
      vltest::MessageCapture boxes;
      const int code = fromFile ? LeaderImportOpts(&record, path.c_str())
                                : vl::LeaderReadText(&record, text, name.c_str());
      EXPECT_EQ(code, c.code) << what;
      VlLeaderOptions expected = Scribbled();
      if (c.code == 0 || c.code == -99) {
        expected = Defaults();
        if (c.expect) c.expect(expected);
      }
      EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0)
          << what << ": " << Difference(record, expected);
      std::map<std::string, size_t> wanted;
      for (const std::string& message : c.messages) ++wanted[WithName(message, name)];
      const std::string logged = log.text();
      for (const auto& [message, times] : wanted)
        EXPECT_EQ(log.count(message), times) << what << ": " << message << "\n" << logged;
      EXPECT_EQ(LogEntries(logged), c.messages.size()) << what << "\n" << logged;
      EXPECT_TRUE(boxes.boxes.empty()) << what;
    }
  }
  for (const auto& [fixture, text] : leadertest::LeaderFileFixtures()) {
    bool found = false;
    for (const ReadCase& c : ReadCases()) found = found || fixture == c.fixture;
    EXPECT_TRUE(found) << "no case reads fixture " << fixture;
  }
}

TEST_F(LeaderFiles, ImportsThatCannotOpenKeepTheRecord) {
  const std::string fifo = folder + "/fifo.VLLB";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder + "/missing.VLLB", folder, fifo}) {
    VlLeaderOptions record = Scribbled();
    const VlLeaderOptions before = record;
    LogTail log;
    EXPECT_EQ(LeaderImportOpts(&record, path.c_str()), -2) << path;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << path;
    EXPECT_EQ(log.count("Unable to open leaderboard file: '" + path + "'"), 1u) << log.text();
  }
}

TEST_F(LeaderFiles, MissingArgumentsFailSilently) {
  VlLeaderOptions record = Defaults();
  const std::string path = folder + "/x.VLLB";
  LogTail log;
  EXPECT_EQ(LeaderExportOpts(nullptr, path.c_str()), -1);
  EXPECT_EQ(LeaderExportOpts(&record, nullptr), -1);
  EXPECT_EQ(LeaderImportOpts(nullptr, path.c_str()), -1);
  EXPECT_EQ(LeaderImportOpts(&record, nullptr), -1);
  EXPECT_EQ(vl::LeaderReadText(nullptr, "VLLB1\n", "x"), -1);
  EXPECT_EQ(log.text(), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Every field away from its default, and names that only survive the file
// when it quotes them.
VlLeaderOptions Sample() {
  VlLeaderOptions o = Defaults();
  o.DisplayStart = 11;
  o.DisplayCount = 7;
  o.BackColor = 0x00102030;
  o.ShowRank = 1;
  o.RankColor = 0xFF;
  o.NameColor = 0xFFFFFFFF;
  o.UpArrowColor = 0xABCDEF;
  o.UpArrowOpt = 255;
  const char* names[] = {"Ann Lee", " leading blank", "trailing blank ", "\"quoted\"",
                         "\"", "a = b # c", "J\xC3\xBCrgen M\xC3\xBCller", "Twenty characters!!!"};
  for (int p = 0; p < vl::kLeaderMaxRows; ++p) {
    o.CarColor[p] = 0x010203u * uint32_t(p + 1);
    o.NumColor[p] = 0xFFFFFFFFu - uint32_t(p);
    SetText(o.Num[p], p % 5 == 4 ? "" : std::to_string(p * 41 % 1000));
    SetText(o.Name[p], names[p % 8]);
    o.IconOpt[p] = uint8_t(p % 3);
  }
  SetText(o.Num[3], "\"7\"");
  SetText(o.Num[8], " 8 ");
  return o;
}

TEST_F(LeaderFiles, ExportThenImportGivesTheSameRecord) {
  const VlLeaderOptions written = Sample();
  const std::string first = folder + "/first.VLLB";
  ASSERT_EQ(LeaderExportOpts(&written, first.c_str()), 0);
  VlLeaderOptions read = Scribbled();
  LogTail log;
  ASSERT_EQ(LeaderImportOpts(&read, first.c_str()), 0) << log.text();
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << Difference(read, written);
  const std::string second = folder + "/second.VLLB";
  ASSERT_EQ(LeaderExportOpts(&read, second.c_str()), 0);
  EXPECT_EQ(vltest::ReadFile(first), vltest::ReadFile(second));
  EXPECT_EQ(vltest::ReadFile(first), WriteText(written));
}

// The lines, their order and the way numbers and texts are written.
TEST_F(LeaderFiles, FileHasTheHeaderThenFiveLinesPerPosition) {
  VlLeaderOptions o = Defaults();
  SetText(o.Num[0], "7");
  SetText(o.Name[0], " Ann ");
  o.CarColor[0] = 0x1234;
  o.IconOpt[0] = 1;
  const std::string text = WriteText(o);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = vltest::SplitLines(text);
  ASSERT_EQ(lines.size(), 10u + 6u * 25u);
  const std::vector<std::string> head = {
      "VLLB1",           "Rows = 25",
      "DisplayStart = 1", "DisplayCount = 10",
      "BackColor = FFFFFFFFh", "ShowRank = 0",
      "RankColor = FFFFFFh", "NameColor = FFFFFFh",
      "UpArrowColor = 00C000h", "UpArrowOpt = 1",
      "*** Start Position ***", "PosCarColor = 001234h",
      "PosNumColor = 000000h", "PosNum = 7",
      "PosName = \" Ann \"", "PosIconOpt = 1",
      "*** Start Position ***", "PosCarColor = FFFFFFh",
      "PosNumColor = 000000h", "PosNum = ",
      "PosName = ",       "PosIconOpt = 0"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(head.size())), head);
}

// Rows above 25 write and read 25 positions; fewer write fewer, and the
// import still gives 25 rows, with the defaults past those written.
TEST_F(LeaderFiles, RowCountAfterImportIsAlways25) {
  for (int rows : {200, 3}) {
    VlLeaderOptions written = Sample();
    written.Rows = uint8_t(rows);
    const std::string path = folder + "/rows.VLLB";
    ASSERT_EQ(LeaderExportOpts(&written, path.c_str()), 0);
    const std::string text = vltest::ReadFile(path);
    const int inUse = std::min(rows, 25);
    EXPECT_EQ(vltest::SplitLines(text).size(), 10u + 6u * size_t(inUse)) << rows;
    EXPECT_NE(text.find("\nRows = " + std::to_string(inUse) + "\n"), std::string::npos) << rows;
    VlLeaderOptions read = Scribbled();
    ASSERT_EQ(LeaderImportOpts(&read, path.c_str()), 0) << rows;
    VlLeaderOptions expected = Defaults();
    std::memcpy(&expected, &written, offsetof(VlLeaderOptions, CarColor));
    expected.Rows = 25;
    for (int p = 0; p < inUse; ++p) {
      expected.CarColor[p] = written.CarColor[p];
      expected.NumColor[p] = written.NumColor[p];
      std::memcpy(expected.Num[p], written.Num[p], sizeof expected.Num[p]);
      std::memcpy(expected.Name[p], written.Name[p], sizeof expected.Name[p]);
      expected.IconOpt[p] = written.IconOpt[p];
    }
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << rows << ": "
                                                             << Difference(read, expected);
  }
}

// A record from outside (the editor, a project file) may hold what no
// read makes: fields without their zero, line ends, control characters.
// The file keeps its shape and reads back without a problem.
TEST_F(LeaderFiles, ForeignTextsCannotBreakTheFile) {
  VlLeaderOptions o = Defaults();
  std::memcpy(o.Num[0], "1234", 4);  // no zero
  std::memset(o.Name[0], 'N', sizeof o.Name[0]);
  SetText(o.Name[1], "Ann\nRows = 3");
  SetText(o.Name[2], "\tBo\r");
  // Full width, ending in a character the cut must drop whole.
  std::memcpy(o.Name[3], "ABCDEFGHIJKLMNOPQRS\xC3\xA9", 21);
  const std::string path = folder + "/foreign.VLLB";
  ASSERT_EQ(LeaderExportOpts(&o, path.c_str()), 0);
  EXPECT_EQ(vltest::SplitLines(vltest::ReadFile(path)).size(), 10u + 6u * 25u);
  VlLeaderOptions read = Scribbled();
  LogTail log;
  ASSERT_EQ(LeaderImportOpts(&read, path.c_str()), 0) << log.text();
  EXPECT_STREQ(read.Num[0], "123");
  EXPECT_EQ(std::string(read.Name[0]), std::string(20, 'N'));
  EXPECT_STREQ(read.Name[1], "Ann Rows = 3");
  EXPECT_STREQ(read.Name[2], " Bo ");
  EXPECT_STREQ(read.Name[3], "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(LeaderFiles, ExportThatCannotCreateIsLoggedNotShown) {
  const VlLeaderOptions record = Sample();
  const std::string fifo = folder + "/fifo.VLLB";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder + "/no-such-folder/a.VLLB", fifo, folder, std::string()}) {
    LogTail log;
    vltest::MessageCapture boxes;
    EXPECT_EQ(LeaderExportOpts(&record, path.c_str()), -1) << path;
    EXPECT_EQ(log.count("Unable to create leaderboard file: '" + path + "'"), 1u) << log.text();
    EXPECT_TRUE(boxes.boxes.empty());
  }
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"fifo.VLLB"});  // no leftovers
}

TEST_F(LeaderFiles, ExportReplacesALongerOlderFileWhole) {
  const std::string path = folder + "/standings.VLLB";
  vltest::WriteFile(path, std::string(20000, 'x') + "\n");
  const VlLeaderOptions record = Sample();
  ASSERT_EQ(LeaderExportOpts(&record, path.c_str()), 0);
  EXPECT_EQ(vltest::ReadFile(path), WriteText(record));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"standings.VLLB"});
}

// The file reader is the model's importer: a source made from a file gets
// its standings, and a file that fails leaves the source's as they were.
TEST_F(LeaderFiles, ReaderServesAsTheModelsImporter) {
  vl::SetLeaderboardImporter(&vl::LeaderReadFile);
  const std::string good = folder + "/good.VLLB";
  const std::string bad = folder + "/bad.VLLB";
  vltest::WriteFile(good, FixtureText("rows_30"));
  vltest::WriteFile(bad, FixtureText("version_2"));
  VlLeaderOptions options = Scribbled();
  const VlLeaderOptions before = options;
  EXPECT_EQ(vl::ImportLeaderboardFile(options, bad.c_str()), vl::LeaderImport::kFailed);
  EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
  EXPECT_EQ(vl::ImportLeaderboardFile(options, good.c_str()),
            vl::LeaderImport::kImportedWithProblems);
  EXPECT_EQ(options.Rows, 25);
  EXPECT_EQ(options.DisplayCount, 12);
}

}  // namespace
