// Names inside script keys.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/percent_escape.h"
#include "engine/script/script_escape.h"

namespace {

using vl::EscapeScriptName;
using vl::EscapeScriptNameText;

TEST(EscapeScriptName, Table) {
  struct Case {
    std::string name;
    std::string escaped;
  } cases[] = {
      {"Cam 1", "Cam 1"},
      {"a-b_c XYZ 09", "a-b_c XYZ 09"},
      {"# DISABLED", "%23 DISABLED"},
      {"Pit.Lane", "Pit%2ELane"},  // the parser splits at the first '.'
      {"100%", "100%25"},          // '%' itself is escaped, so nothing decodes twice
      {"a=b", "a%3Db"},
      {"[x]", "%5Bx%5D"},
      {"$50 cam", "%2450 cam"},
      {"line\nbreak", "line%0Abreak"},
      {std::string("caf\xE9", 4), "caf%E9"},  // unsigned: never %FFFFFFE9
      {"\xFF\x80", "%FF%80"},
      {"\xD0\x96", "%D0%96"},  // UTF-8 Cyrillic Zhe
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeScriptNameText(c.name), c.escaped) << c.name;
    EXPECT_STREQ(EscapeScriptName(c.name.c_str()), c.escaped.c_str()) << c.name;
  }
}

TEST(EscapeScriptName, LongestNameEscapesCompletely) {
  std::string name(63, '.');
  std::string escaped = EscapeScriptNameText(name);
  ASSERT_EQ(escaped.size(), vl::kMaxEscapedNameLength);
  for (size_t i = 0; i < escaped.size(); i += 3) EXPECT_EQ(escaped.substr(i, 3), "%2E");
}

TEST(EscapeScriptName, OverlongAndNullNamesEscapeToEmpty) {
  EXPECT_EQ(EscapeScriptNameText(std::string(2047, 'a')).size(), 2047u);
  EXPECT_EQ(EscapeScriptNameText(std::string(2048, 'a')), "");
  EXPECT_STREQ(EscapeScriptName(nullptr), "");
}

}  // namespace

namespace {

// Text values keep what a reader of the line can take as it is, and come
// back exactly.
TEST(EscapeTextValue, Table) {
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"/media/lap 1.avi", "/media/lap 1.avi"},
      {"lap.avi ", "lap.avi%20"},
      {"  a b  ", "%20%20a b%20%20"},
      {"  ", "%20%20"},
      {"100%", "100%25"},
      {"%00", "%2500"},
      {"line\nbreak\r", "line%0Abreak%0D"},
      {"\x1b[31m\x7f", "%1B[31m%7F"},
      {"\xD0\x96 $x = #1", "\xD0\x96 $x = #1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vl::EscapeTextValue(c.text), c.escaped) << c.text;
    EXPECT_EQ(vl::PercentUnescape(c.escaped, 4096), c.text) << c.text;
  }
}

}  // namespace
