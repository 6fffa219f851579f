// Names inside script keys.
#include <gtest/gtest.h>

#include <string>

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
