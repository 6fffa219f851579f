#include "engine/platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "tests/support/locale_guard.h"

TEST(RoundHalfEven, Table) {
  struct Case {
    double in;
    int out;
  } cases[] = {
      {0.5, 0},      {1.5, 2},    {2.5, 2},   {-0.5, 0},        {-1.5, -2},
      {-2.5, -2},    {2.4999, 2}, {2.5001, 3}, {6550.0, 6550},  {1e30, INT32_MAX},
      {-1e30, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(vl::RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(vl::RoundHalfEven(std::nan("")), 0);
  EXPECT_EQ(vl::RoundHalfEven(std::numeric_limits<double>::infinity()), INT32_MAX);
  EXPECT_EQ(vl::RoundHalfEven64(-std::numeric_limits<double>::infinity()), INT64_MIN);
  EXPECT_EQ(vl::RoundHalfEven64(1e300), INT64_MAX);
}

TEST(LocaleFreeNumbers, IdenticalUnderGermanLocale) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 locale missing (scripts/install-deps.sh makes it)";
  // The process locale really is German now.
  char viaLibc[32];
  snprintf(viaLibc, sizeof viaLibc, "%0.2f", 0.5);
  EXPECT_STREQ(viaLibc, "0,50");

  char buffer[32];
  vl::FormatC(buffer, sizeof buffer, "%0.2f|%d", 0.5, 7);
  EXPECT_STREQ(buffer, "0.50|7");
  EXPECT_EQ(vl::FormatFixed(1234.5, 2), "1234.50");
  double d = 0;
  EXPECT_TRUE(vl::ParseDouble("1.25", &d));
  EXPECT_EQ(d, 1.25);
  EXPECT_FALSE(vl::ParseDouble("1,25", &d));
}

TEST(LocaleFreeNumbers, StrictParsersRejectPartialText) {
  int i = -1;
  EXPECT_TRUE(vl::ParseInt("-42", &i));
  EXPECT_EQ(i, -42);
  for (const char* bad : {"", "4x", " 4", "99999999999"}) EXPECT_FALSE(vl::ParseInt(bad, &i)) << bad;
  EXPECT_EQ(i, -42);
}
