// The leaderboard files of the reader's table: one small text per rule the
// reader follows and per way it refuses a file. The fuzz seeds are made
// from the same list, so a fixture added here is fuzzed too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace leadertest {

using Fixture = std::pair<std::string, std::string>;

inline constexpr char kStart[] = "*** Start Position ***\n";

// A line of more than 255 characters whose first 255 set a name and whose
// end would set DisplayStart if it were read as a line of its own.
inline std::string OverlongLine() {
  std::string line = "PosName = Ann";
  line.append(255 - line.size(), ' ');
  return line + "DisplayStart = 9";
}

inline std::vector<Fixture> LeaderFileFixtures() {
  std::vector<Fixture> f;
  f.emplace_back("version_2", "VLLB2\nDisplayStart = 5\n");
  f.emplace_back("mark_without_version", "VLLB\n");
  f.emplace_back("datalogger_options", "VLLO1\nLoggerOpt.Layout = 3\n");
  f.emplace_back("empty", "");
  f.emplace_back("header_lines",
                 "  vllb1  \n"
                 "Rows = 25\n"
                 "DisplayStart = 11\n"
                 "DisplayCount = 268\n"  // low 8 bits: 12
                 "BackColor = 123456h\n"
                 "ShowRank = 1\n"
                 "RankColor = 0x00FF00\n"
                 "NameColor = %ABCDEF\n"
                 "UpArrowColor = FFFFFFFFh\n"
                 "UpArrowOpt = 0\n");
  f.emplace_back("crlf_comments_and_case",
                 "VLLB1\r\n"
                 "# DisplayStart = 4\r\n"
                 "\r\n"
                 " \t \r\n"
                 "  displaystart=7  \r\n"
                 "*** START POSITION ***\r\n"
                 "poscarcolor = ff0000h\r\n"
                 "POSNAME = Ann Lee\r\n");
  f.emplace_back("positions",
                 std::string("VLLB1\nRows = 3\n") + kStart +
                     "PosCarColor = 0000FFh\nPosNumColor = FFFFFFh\nPosNum = 7\n"
                     "PosName = Ann Lee\nPosIconOpt = 1\n" +
                     kStart + "PosNum = 12\nPosName = Bo\n" + kStart + kStart +
                     "PosName = Fourth, past Rows\n");
  f.emplace_back("name_before_first_position",
                 std::string("VLLB1\nPosName = Early\n") + kStart + "PosName = Ann\n");
  f.emplace_back("past_the_25th_position", [] {
    std::string text = "VLLB1\n";
    for (int p = 0; p < 26; ++p)
      text += std::string(kStart) + "PosNum = " + std::to_string(p + 1) + "\n";
    return text;
  }());
  f.emplace_back("rows_30", "VLLB1\nRows = 30\nDisplayCount = 12\n");
  f.emplace_back("texts_too_long",
                 std::string("VLLB1\n") + kStart +
                     "PosNum = 1234\nPosName = ABCDEFGHIJKLMNOPQRSTUVWXY\n" + kStart +
                     "PosNum = 99\xC3\xA9\nPosName = Nineteen characters\xC3\xA9\n");
  f.emplace_back("quoted_values",
                 std::string("VLLB1\n") + kStart + "PosNum = \"7\"\nPosName = \"  Ann Lee  \"\n" +
                     kStart + "PosNum = \"\nPosName = \"Bo\n" + kStart + "PosNum = \"\"\n" +
                     "PosName = \"\"Quoted\"\"\n");
  f.emplace_back("unknown_keys",
                 std::string("VLLB1\nFooColor = 1\n") + kStart +
                     "PosFoo = 2\nPosName = Ann\nPosition = 3\n");
  f.emplace_back("line_without_equals", "VLLB1\nDisplayStart 4\nDisplayCount = 3\n");
  f.emplace_back("line_over_255",
                 std::string("VLLB1\n") + kStart + OverlongLine() + "\nPosNum = 7\n");
  f.emplace_back("blanks_past_255",
                 std::string("VLLB1\n") + kStart + "PosNum = 7" + std::string(300, ' ') +
                     "\r\nPosName = Ann\n");
  f.emplace_back("control_characters",
                 std::string("VLLB1\n") + kStart + "PosName = Ann\x01Lee\x7F\n" +
                     std::string("PosNum = 1") + '\0' + "2\n" + kStart + "PosName = Bo\tX\n");
  return f;
}

// The fixture of that name (empty when there is none).
inline std::string FixtureText(const std::string& name) {
  for (const Fixture& f : LeaderFileFixtures())
    if (f.first == name) return f.second;
  return {};
}

}  // namespace leadertest
