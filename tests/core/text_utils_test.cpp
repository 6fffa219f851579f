#include "engine/core/text_utils.h"

#include <gtest/gtest.h>

#include <string>

TEST(TrimText, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a b\t\n", "a b"},
      {"", ""},
      {"   ", ""},
      {"\t\r\n", ""},
      {"x", "x"},
      {"\t lead", "lead"},
      {"trail \r\n", "trail"},
      {"\nkeep", "\nkeep"},  // leading line breaks are not blanks
  };
  for (const Case& c : cases) {
    std::string buffer = c.in;
    vl::TrimText(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.out) << '"' << c.in << '"';
    EXPECT_EQ(vl::TrimView(c.in), c.out);
  }
  vl::TrimText(nullptr);  // tolerated
}

TEST(SplitKeyValue, Table) {
  struct Case {
    char separator;
    std::string line;
    int result;
    const char* key;
    const char* value;
  } cases[] = {
      {'=', "Volume = 80", 0, "Volume", "80"},
      {'.', "Source[A].Leader.Rows", 0, "Source[A]", "Leader.Rows"},
      {'=', "= value", 0, "", "value"},
      {'=', "", 0, "", ""},
      {'=', "no separator", -1, "", ""},
      {'=', std::string(150, 'k') + "=" + std::string(49, 'v'), -1, "", ""},
      {'=', std::string(127, 'k') + "=v", 0, "", "v"},  // separator at the 128th place
      {'=', std::string(128, 'k') + "=v", -1, "", ""},
      {'=', "Title = a = b \r\n", 0, "Title", "a = b"},
  };
  for (const Case& c : cases) {
    std::string key = "stale", value = "stale";
    EXPECT_EQ(vl::SplitKeyValue(&key, c.separator, c.line, &value), c.result) << c.line;
    if (c.result == 0 && c.line.size() == 129) {
      EXPECT_EQ(key, std::string(127, 'k'));
    } else {
      EXPECT_EQ(key, c.key) << c.line;
    }
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(SplitKeyValue, ValueTakesAnyLengthAndKeyLimitCanGrow) {
  std::string key, value;
  std::string longValue(100000, 'x');
  ASSERT_EQ(vl::SplitKeyValue(&key, '=', "Path=" + longValue, &value), 0);
  EXPECT_EQ(value, longValue);
  std::string longKey(189, 'k');  // room for the longest escaped names
  EXPECT_EQ(vl::SplitKeyValue(&key, '=', longKey + "=1", &value, 190), 0);
  EXPECT_EQ(key, longKey);
}
