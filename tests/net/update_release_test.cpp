#include "engine/core/update_release.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReleaseCase {
  const char* what;
  std::string body;
  int automatic;  // the release named for an automatic check, 0 none
  int manual;     // and for a manual one
};

}  // namespace

TEST(ReleaseFile, TheNumbersThatCountAndTheOnesThatDoNot) {
  const ReleaseCase cases[] = {
      {"one release", "20110301", 20110301, 20110301},
      {"with a line end", "20110301\r\n", 20110301, 20110301},
      {"oldest counted", "20081101", 20081101, 20081101},
      {"a day before the oldest", "20081031", 0, 0},
      {"newest counted", "20300101", 20300101, 20300101},
      {"a day after the newest", "20300102", 0, 0},
      {"seven bytes", "2011030", 0, 0},
      {"blank before the number", " 20110301", 0, 0},
      {"a sign", "+20110301", 0, 0},
      {"twenty digits", "12345678901234567890", 0, 0},
      {"twenty digits that start like a release", "20110301000000000000", 0, 0},
      {"words", "Release 20110301", 0, 0},
      {"a format", "%s%s%n%n%s", 0, 0},
      {"text after the number", "20110301 (stable)", 20110301, 20110301},
      {"second line newer, LF", "20110101\n20120101", 20110101, 20120101},
      {"second line newer, CR LF", "20110101\r\n20120101\r\n", 20110101, 20120101},
      {"second line newer, CR", "20110101\r20120101", 20110101, 20120101},
      {"second line older", "20120101\n20110101", 20120101, 20120101},
      {"second line equal", "20120101\n20120101", 20120101, 20120101},
      {"second line past the newest", "20110101\n20300102", 20110101, 20110101},
      {"second line the oldest", "2008110\n20081101", 0, 20081101},
      {"second line a day before it", "1\n20081100", 0, 0},
      {"first line invalid, second counts", "99999999\n20120101", 0, 20120101},
      {"second line twenty digits", "20110101\n12345678901234567890", 20110101, 20110101},
      {"no second line", "20110101\n", 20110101, 20110101},
      {"second line not at its start", "20110101\n 20120101", 20110101, 20110101},
      {"third line ignored", "20110101\nnone\n20120101", 20110101, 20110101},
  };
  for (const ReleaseCase& c : cases) {
    EXPECT_EQ(vl::ReleaseNamedIn(c.body, false), c.automatic) << c.what;
    EXPECT_EQ(vl::ReleaseNamedIn(c.body, true), c.manual) << c.what;
  }
}

TEST(ReleaseFile, TheAnswerComparesWithOurRelease) {
  struct Case {
    int found, ours, answer;
  } cases[] = {
      {20110301, 20110215, 20110301},  // newer
      {20110301, 20110301, 0},         // the same: up to date
      {20110101, 20110215, 0},         // older: up to date
      {0, 20110215, -1},               // none named
  };
  for (const Case& c : cases)
    EXPECT_EQ(vl::CompareWithOurRelease(c.found, c.ours), c.answer) << c.found << " " << c.ours;
}
