#include "engine/core/number_readers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using vl::ParseDecimal;
using vl::ParseInteger;

TEST(ParseDecimal, Table) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12.0},
      {"  \t-1.5", -1.5},
      {"+2.25", 2.25},
      {"1,234.5", 1234.5},  // thousands separators are skipped
      {".5", 0.5},
      {"1.000000001", 1.000000001},
      {"1.0000000019", 1.000000001},   // a tenth fraction digit ends the reading
      {"1.0000000019e3", 1.000000001},  // ... exponent included
      {"1.5e2", 150.0},
      {"15E-1", 1.5},
      {"2.0e1", 20.0},
      {"3.7kg", 3.7},
      {"", 0.0},
      {"-", 0.0},
      {"abc", 0.0},
      {"e5", 0.0},
      {"0e999", 0.0},
      {"1e-999", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseDecimal(c.text), c.value) << c.text;
}

TEST(ParseDecimal, HostileInputSaturatesInsteadOfOverflowing) {
  // 20 digits overflow 32 and 64 bits; the value saturates, stays positive.
  double big = ParseDecimal("99999999999999999999");
  EXPECT_GT(big, 1e18);
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_LT(ParseDecimal("-99999999999999999999"), -1e18);
  EXPECT_EQ(ParseDecimal("1e999"), DBL_MAX);
  EXPECT_EQ(ParseDecimal("-1e999"), -DBL_MAX);
  EXPECT_EQ(ParseDecimal("1e99999999999999999999"), DBL_MAX);
  EXPECT_EQ(ParseDecimal("5000000000"), 5e9);
}

TEST(ParseInteger, EveryForm) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0x1F", 31},  {"0X1f", 31}, {"%1F", 31},   {"1Fh", 31},    {"1fH", 31},
      {"12", 12},    {" -7", -7},  {"+8", 8},     {"00FF00h", 0xFF00},
      {"FFFFFFFFh", -1},            {"0xFFFFFFFF", -1},            {"%", 0},
      {"0x", 0},     {"h", 0},     {"zz", 0},     {"", 0},        {"1G2h", 2},  // stops at G
      {"123456789ABh", int32_t(0x456789ABu)},  // the low 32 bits
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}
