// The text routines under the datalogger import: quoted fields, the line
// measure the table search relies on, the trimming rule, and the line
// reader across its buffer's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/datalogger/logger_text.h"

namespace {

using vl::ReadSeparatedField;
using vl::SeparatedField;

constexpr size_t kBlock = size_t(1) << 20;  // the reader's buffer

struct FieldCase {
  char separator;
  std::string_view rest;
  size_t capacity;
  bool fits;
  std::string_view text;  // checked when the field fits
  size_t consumed;
};

const FieldCase kFieldCases[] = {
    {',', "", 64, true, "", 0},
    {',', "abc,def", 64, true, "abc", 4},
    {',', "abc", 64, true, "abc", 3},
    {',', "  abc  ,x", 64, true, "abc", 8},
    {',', "   ", 64, true, "", 3},
    {',', ",abc", 64, true, "", 1},
    {',', "\"a,b\",c", 64, true, "a,b", 6},
    {',', "\"a\"\"b\",c", 64, true, "a\"\"b", 7},
    {',', "\"\",x", 64, true, "", 3},
    {',', "\"", 64, true, "\"", 1},
    {',', "\",x", 64, true, "\",x", 3},  // an open quote runs to the end
    {',', "ab\"c,d\"e,f", 64, true, "ab\"c,d\"e", 9},
    {',', "  \"a b\"  ,x", 64, true, "a b", 10},
    {',', "\" a \",x", 64, true, " a ", 6},
    {',', "\"a\" b,x", 64, true, "\"a\" b", 6},
    {';', "1,5;2", 64, true, "1,5", 4},
    {'\t', "a b\tc", 64, true, "a b", 4},
    {'\t', "\tc", 64, true, "", 1},
    {',', "abcd,e", 5, true, "abcd", 5},
    {',', "abcde,f", 5, false, "", 6},
    {',', "abcde", 5, false, "", 5},
};

TEST(ImportTextRoutines, ReadSeparatedField) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(std::string("[") + std::string(c.rest) + "] capacity " +
                 std::to_string(c.capacity));
    SeparatedField f = ReadSeparatedField(c.separator, c.rest, c.capacity);
    EXPECT_EQ(f.fits, c.fits);
    EXPECT_EQ(f.consumed, c.consumed);
    if (c.fits) {
      EXPECT_EQ(f.text, c.text);
    }
  }
}

TEST(ImportTextRoutines, SuccessiveFieldReadsWalkAlongTheLine) {
  std::string_view rest = "a, \"b,c\" ,,d,  e  ";
  std::vector<std::string> fields;
  for (;;) {
    SeparatedField f = ReadSeparatedField(',', rest, 64);
    if (f.consumed == 0) break;
    ASSERT_LE(f.consumed, rest.size());
    fields.emplace_back(f.text);
    rest.remove_prefix(f.consumed);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b,c", "", "d", "e"}));
}

TEST(ImportTextRoutines, MeasureSeparatedLine) {
  struct Case {
    std::string_view line;
    char separator;
    int fields, withLetters, digitFirst;
  };
  const Case cases[] = {
      {"Time,Speed,RPM", ',', 3, 3, 0},
      {"1,2.5,abc", ',', 3, 1, 2},
      {"1a,a1,,  ,-5", ',', 5, 2, 2},
      {"\"a,b\",1", ',', 2, 1, 1},
      {"", ',', 1, 0, 0},
      {"12:30:00\tN", '\t', 2, 1, 1},
      {"x;y,z", ';', 2, 2, 0},
      {".5,e5", ',', 2, 1, 1},
      {"1e400", ',', 1, 1, 1},
      {" \t ,-,.", ',', 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    vl::LineMeasure m = vl::MeasureSeparatedLine(c.line, c.separator);
    EXPECT_EQ(m.fields, c.fields);
    EXPECT_EQ(m.withLetters, c.withLetters);
    EXPECT_EQ(m.digitFirst, c.digitFirst);
    EXPECT_EQ(vl::CountSeparatedFields(c.line, c.separator), c.fields);
  }
}

TEST(ImportTextRoutines, TrimmingKeepsLeadingTabsOnlyInTabFiles) {
  struct Case {
    std::string_view line;
    char separator;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {" \t a,b \t\r\n", ',', "a,b"},
      {"\ta;b", ';', "a;b"},
      {"a  \t\r", ';', "a"},
      {"\r\n", ',', ""},
      {"\t\ta\tb\t\r\n", '\t', "\t\ta\tb"},
      {"  \ta\tb", '\t', "\ta\tb"},
      {"\t \t", '\t', ""},
      {" a b ", '\t', "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " sep " + std::to_string(int(c.separator)));
    EXPECT_EQ(vl::TrimLoggerLine(c.line, c.separator), c.trimmed);
  }
  EXPECT_EQ(vl::TrimLoggerField(" \t x y\t \r"), "x y");
}

TEST(ImportTextRoutines, NameComparisonsIgnoreCase) {
  EXPECT_TRUE(vl::LoggerNameIs("TIME", "time"));
  EXPECT_FALSE(vl::LoggerNameIs("Time s", "Time"));
  EXPECT_TRUE(vl::LoggerNameBegins("Time s", "TIME"));
  EXPECT_FALSE(vl::LoggerNameBegins("Ti", "Time"));
  EXPECT_TRUE(vl::LoggerNameBegins("Lat x", "lat "));
  EXPECT_FALSE(vl::LoggerNameBegins("Latx", "lat "));
}

// Every line of a source and the position after each.
std::vector<std::pair<std::string, int64_t>> ReadAll(vl::LoggerByteSource& source) {
  vl::LoggerLineReader reader(source);
  std::vector<std::pair<std::string, int64_t>> lines;
  std::string_view line;
  while (reader.next(&line)) lines.emplace_back(std::string(line), reader.position());
  return lines;
}

std::vector<std::pair<std::string, int64_t>> ReadAll(const std::string& bytes) {
  vl::LoggerMemorySource source(bytes);
  return ReadAll(source);
}

using Lines = std::vector<std::pair<std::string, int64_t>>;

TEST(ImportTextRoutines, LineEndingsAndPositions) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"mixed endings", "a\nb\r\nc\rd", {{"a", 2}, {"b", 5}, {"c", 7}, {"d", 8}}},
      {"two carriage returns", "a\r\rb\n", {{"a", 2}, {"", 3}, {"b", 5}}},
      {"nothing", "", {}},
      {"one line feed", "\n", {{"", 1}}},
      {"no ending", "x", {{"x", 1}}},
      {"empty last line", "a\n\n", {{"a", 2}, {"", 3}}},
      {"carriage return at the end", "a\r", {{"a", 2}}},
      {"line feed then carriage return", "a\n\rb", {{"a", 2}, {"", 3}, {"b", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.bytes), c.lines);
  }
}

TEST(ImportTextRoutines, ALineAcrossTheBufferEndComesWhole) {
  const std::string first(kBlock - 51, 'f');
  const std::string across(100, 'y');
  const std::string bytes = first + "\n" + across + "\n" + "tail\n";
  Lines expected = {{first, int64_t(kBlock - 50)},
                    {across, int64_t(kBlock + 51)},
                    {"tail", int64_t(kBlock + 56)}};
  EXPECT_EQ(ReadAll(bytes), expected);
}

TEST(ImportTextRoutines, ACarriageReturnEndingTheBufferPairsWithTheNextLineFeed) {
  const std::string first(kBlock - 1, 'g');
  {
    SCOPED_TRACE("CR LF across the end");
    Lines expected = {{first, int64_t(kBlock + 1)}, {"next", int64_t(kBlock + 6)}};
    EXPECT_EQ(ReadAll(first + "\r\nnext\n"), expected);
  }
  {
    SCOPED_TRACE("CR alone at the end, more text after");
    Lines expected = {{first, int64_t(kBlock)}, {"next", int64_t(kBlock + 5)}};
    EXPECT_EQ(ReadAll(first + "\rnext\n"), expected);
  }
  {
    SCOPED_TRACE("CR CR across the end");
    Lines expected = {{first, int64_t(kBlock)}, {"", int64_t(kBlock + 1)},
                      {"z", int64_t(kBlock + 3)}};
    EXPECT_EQ(ReadAll(first + "\r\rz\n"), expected);
  }
  {
    SCOPED_TRACE("CR as the last byte of the file");
    Lines expected = {{first, int64_t(kBlock)}};
    EXPECT_EQ(ReadAll(first + "\r"), expected);
  }
}

TEST(ImportTextRoutines, ALineLongerThanTheLimitKeepsItsStartAndStaysOneLine) {
  const std::string huge(vl::kLoggerMaxLine + vl::kLoggerMaxLine / 2, 'h');
  const std::string bytes = huge + "\nafter\n";
  Lines lines = ReadAll(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first.size(), vl::kLoggerMaxLine);
  EXPECT_EQ(lines[0].first, huge.substr(0, vl::kLoggerMaxLine));
  EXPECT_EQ(lines[0].second, int64_t(huge.size() + 1));
  EXPECT_EQ(lines[1], (std::pair<std::string, int64_t>{"after", int64_t(bytes.size())}));
}

// The lines as the rule gives them: up to a line feed, or a carriage
// return not followed by one; the ending is not part of the line.
Lines ReferenceLines(const std::string& bytes) {
  Lines lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.emplace_back(bytes.substr(start), int64_t(bytes.size()));
      break;
    }
    size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.emplace_back(bytes.substr(start, end - start), int64_t(next));
    start = next;
  }
  return lines;
}

TEST(ImportTextRoutines, ReaderAgreesWithTheRuleOverSeveralBuffers) {
  std::mt19937 random(17);
  std::string bytes;
  const char* endings[] = {"\n", "\r\n", "\r"};
  while (bytes.size() < 3 * kBlock + 12345) {
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) bytes += char('a' + random() % 26);
    bytes += endings[random() % 3];
  }
  // Endings placed at each buffer end.
  bytes[kBlock - 1] = '\r';
  bytes[kBlock] = '\n';
  bytes[2 * kBlock - 1] = '\r';
  bytes[2 * kBlock] = 'q';
  bytes[3 * kBlock - 1] = '\n';
  const Lines expected = ReferenceLines(bytes);
  const Lines got = ReadAll(bytes);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i], expected[i]) << "line " << i;
  }
}

// A source that hands out at most a few bytes per read, as a slow device
// may: every line then crosses buffer ends.
class TrickleSource final : public vl::LoggerByteSource {
 public:
  TrickleSource(std::string_view bytes, size_t most) : bytes_(bytes), most_(most) {}
  long readAt(int64_t at, char* buffer, size_t size) override {
    vl::LoggerMemorySource whole(bytes_);
    return whole.readAt(at, buffer, std::min(size, most_ - size_t(at) % most_));
  }

 private:
  std::string_view bytes_;
  size_t most_;
};

TEST(ImportTextRoutines, ReaderAgreesWithTheRuleWhateverTheReadSizes) {
  const std::string bytes = "a\r\nbb\rccc\n\r\n\rdddd\r\r\neeeee\n\n\r\rf\r\ng";
  const Lines expected = ReferenceLines(bytes);
  for (size_t most : {1, 2, 3, 5, 7}) {
    SCOPED_TRACE(most);
    TrickleSource source(bytes, most);
    EXPECT_EQ(ReadAll(source), expected);
  }
}

TEST(ImportTextRoutines, SeekStartsAtThatLine) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  bytes += std::string(kBlock, 'p') + "\nlast";
  const Lines all = ReferenceLines(bytes);
  vl::LoggerMemorySource source(bytes);
  vl::LoggerLineReader reader(source);
  for (size_t k : {size_t(0), size_t(1), size_t(2999), all.size() - 2, all.size() - 1}) {
    SCOPED_TRACE(k);
    const int64_t at = k == 0 ? 0 : all[k - 1].second;
    reader.seek(at);
    EXPECT_EQ(reader.position(), at);
    std::string_view line;
    ASSERT_TRUE(reader.next(&line));
    EXPECT_EQ(std::string(line), all[k].first);
    EXPECT_EQ(reader.position(), all[k].second);
  }
  reader.seek(int64_t(bytes.size()));
  std::string_view line;
  EXPECT_FALSE(reader.next(&line));
}

class FailingSource final : public vl::LoggerByteSource {
 public:
  long readAt(int64_t, char*, size_t) override { return -1; }
};

TEST(ImportTextRoutines, AReadErrorEndsTheLinesAndIsReported) {
  FailingSource source;
  vl::LoggerLineReader reader(source);
  std::string_view line;
  EXPECT_FALSE(reader.next(&line));
  EXPECT_TRUE(reader.failed());
}

}  // namespace
