// The --help text against the option tables: every option is listed where
// a user looks for it, and the help does not promise other limits than the
// reader holds.
#include "cli/usage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/option_table.h"

namespace {

using vlcli::HelpSection;
using vlcli::OptionRow;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The option column of an entry line ("  -o, --output OUT          the..."):
// its label up to two spaces, split at ", ", each part up to its value.
std::vector<std::string> SpellingsOfEntry(const std::string& line) {
  std::vector<std::string> spellings;
  if (!StartsWith(line, "  -")) return spellings;
  const std::string label = line.substr(2, line.find("  ", 2) - 2);
  size_t begin = 0;
  for (;;) {
    const size_t comma = label.find(", ", begin);
    const std::string part = label.substr(begin, comma - begin);
    spellings.push_back(part.substr(0, part.find(' ')));
    if (comma == std::string::npos) return spellings;
    begin = comma + 2;
  }
}

// The text of an option's entry: its line and the indented lines after it.
std::string EntryText(const std::vector<std::string>& lines, size_t first) {
  std::string text = lines[first];
  for (size_t i = first + 1; i < lines.size() && StartsWith(lines[i], "    "); ++i)
    text += "\n" + lines[i];
  return text;
}

std::vector<const OptionRow*> EveryRow() {
  std::vector<const OptionRow*> rows;
  for (auto table : {vlcli::RenderOptions(), vlcli::SourceOptions()})
    for (const OptionRow& row : table) rows.push_back(&row);
  return rows;
}

bool IsShortSpelling(const char* alias) { return alias && !StartsWith(alias, "--"); }

// word stands in text on its own, not as the start of a longer option.
bool MentionsWord(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t after = at + word.size();
    if (after == text.size() ||
        !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '-'))
      return true;
  }
  return false;
}

// Each row is listed once under its name (and its short spelling); a long
// spelling is named in the help; and nothing is listed that no row reads.
TEST(CliHelp, EveryOptionIsListedOnce) {
  const std::string help = vlcli::HelpText();
  std::map<std::string, int> listed;
  for (const std::string& line : Lines(help))
    for (const std::string& spelling : SpellingsOfEntry(line)) ++listed[spelling];

  std::map<std::string, int> expected;
  for (const OptionRow* row : EveryRow()) {
    if (row->section == HelpSection::kUsageOnly) {
      EXPECT_NE(std::string(vlcli::UsageText()).find(std::string(" ") + row->name + "\n"),
                std::string::npos)
          << row->name;
      continue;
    }
    ++expected[row->name];
    if (IsShortSpelling(row->alias)) {
      ++expected[row->alias];
    } else if (row->alias) {
      EXPECT_TRUE(MentionsWord(help, row->alias)) << row->alias;
    }
  }
  EXPECT_EQ(listed, expected);
}

// A range written out in a help text must be the one the reader enforces.
TEST(CliHelp, RangedOptionsShowTheirEdges) {
  const std::vector<std::string> lines = Lines(vlcli::HelpText());
  for (const OptionRow* row : EveryRow()) {
    using vlcli::ValueKind;
    std::vector<std::string> edges;
    if (row->value.kind == ValueKind::kIntOneOf)
      edges = {std::to_string(row->value.allowed.front()),
               std::to_string(row->value.allowed.back())};
    else if (row->value.kind == ValueKind::kInt || row->value.kind == ValueKind::kReal ||
             row->value.kind == ValueKind::kSize)
      // The bounds in the tables are whole numbers.
      edges = {std::to_string(int(row->value.low)), std::to_string(int(row->value.high))};
    if (edges.empty()) continue;
    int entries = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string> spellings = SpellingsOfEntry(lines[i]);
      if (spellings.empty() || spellings.back() != row->name) continue;
      const std::string entry = EntryText(lines, i);
      // The label holds "--name" itself; the edges follow it.
      const std::string afterName =
          entry.substr(entry.find(row->name) + std::string(row->name).size());
      for (const std::string& edge : edges)
        EXPECT_NE(afterName.find(edge), std::string::npos)
            << row->name << " shows no " << edge << ":\n"
            << entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1) << row->name;
  }
}

}  // namespace
