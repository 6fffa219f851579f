#include "engine/platform/ascii.h"

#include <gtest/gtest.h>

TEST(AsciiNoCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(vl::AsciiCompareNoCase("Onboard", "ONBOARD"), 0);
  EXPECT_LT(vl::AsciiCompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(vl::AsciiCompareNoCase("b", "A"), 0);
  EXPECT_EQ(vl::AsciiCompareNoCase(nullptr, ""), 0);
  EXPECT_TRUE(vl::AsciiEqualsNoCase("Cam-1", "cAM-1"));
  // UTF-8 letters are compared as bytes: É (C3 89) is not é (C3 A9).
  EXPECT_FALSE(vl::AsciiEqualsNoCase("\xC3\x89", "\xC3\xA9"));
  EXPECT_FALSE(vl::AsciiEqualsNoCase("ab", "abc"));
}

TEST(CutAtCharBoundary, NeverSplitsASequence) {
  const std::string text = "ab\xC3\xA9\xE2\x82\xAC";  // a b é €
  struct Case {
    size_t max;
    size_t kept;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {100, 7}};
  for (const Case& c : cases) EXPECT_EQ(vl::CutAtCharBoundary(text, c.max).size(), c.kept) << c.max;
}
