#include "engine/core/time_strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/api/velmora.h"
#include "tests/support/locale_guard.h"

using vl::FormatTimeString;
using vl::ReadTimeString;

TEST(ReadTimeString, Table) {
  struct Case {
    const char* text;
    float seconds;
  } cases[] = {
      {"1:05", 65.0f},
      {"1:2:3", 3723.0f},
      {"1:2:3:4", 0.0f},  // a fourth field
      {"1,5", 1.5f},      // comma at the second-last place
      {"1,234", 1.234f},  // comma at the fourth-last place
      {"12,345,678", 12345.678f},
      {"1.:30", 1.3f},      // ".:" reads as "."
      {"1:30,5", 90.5f},    // comma at the second-last place
      {"111:06:40", 356400.0f},  // 400,000 s clamps to 99 hours
      {"00:01:05.50", 65.5f},
      {" 7", 7.0f},
      {"-5", -5.0f},        // readers may return negatives
      {"", 0.0f},
      {"abc", 0.0f},
      {":", 0.0f},
      {"1234567890123456", 0.0f},  // 16 characters: too long
      {"12345678901234.5", 0.0f},
      {"99999999999999", 356400.0f},  // 14 digits clamp
      {"1e999", 356400.0f},
      {"0e999", 0.0f},
      {"1e-999", 0.0f},
      {",", 0.0f},  // the comma rule never reads before a short text
      {",5", 0.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadTimeString(c.text), c.seconds) << c.text;
}

TEST(FormatTimeString, Table) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {
      {-3.0f, "00:00:00.00"},   {0.0f, "00:00:00.00"},     {3725.5f, "01:02:05.50"},
      {65.5f, "00:01:05.50"},   {356400.0f, "99:00:00.00"}, {59.999f, "00:01:00.00"},
      {59.994f, "00:00:59.99"}, {3599.996f, "01:00:00.00"}, {0.125f, "00:00:00.12"},  // half to even
      {0.375f, "00:00:00.38"},  {45296.78f, "12:34:56.78"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatTimeString(c.seconds), c.text) << c.seconds;
}

TEST(FormatTimeString, HostileValuesStayWellFormed) {
  EXPECT_STREQ(FormatTimeString(std::numeric_limits<float>::quiet_NaN()), "00:00:00.00");
  EXPECT_STREQ(FormatTimeString(-std::numeric_limits<float>::infinity()), "00:00:00.00");
  std::string huge = FormatTimeString(std::numeric_limits<float>::infinity());
  EXPECT_LT(huge.size(), 32u);
  EXPECT_THAT(huge, testing::MatchesRegex("[0-9]+:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9]"));
}

TEST(NormalizeTimeString, CanonicalFormWithoutTouchingTheInput) {
  const char input[] = "1:5,5";
  EXPECT_EQ(vl::NormalizeTimeString(input), "00:01:05.50");
  EXPECT_STREQ(input, "1:5,5");
  EXPECT_EQ(vl::NormalizeTimeString("garbage"), "00:00:00.00");
}

TEST(ReadPackedTime, Table) {
  struct Case {
    const char* text;
    float seconds;
  } cases[] = {
      {"123456", 45296.0f},      // 12:34:56
      {"12345.6", 5025.6f},      // 1:23:45.6
      {"123456.78", 45296.78f},  // 12:34:56.78
      {"45", 45.0f},
      {"145", 105.0f},  // 1 minute 45 seconds
      {"12:34:56", 45296.0f},
      {"1:23:45", 5025.0f},
      {"12:3:4", 43384.0f},
      {"123456,78", 45296.78f},  // decimal comma
      {"1234567", 0.0f},          // four fields
      {"", 0.0f},
      {"1234567890123456", 0.0f},  // 16 characters
      {"990000", 356400.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(vl::ReadPackedTime(c.text), c.seconds) << c.text;
}

TEST(TimeStringExports, CleanSecondsAndValidate) {
  EXPECT_STREQ(GetCleanTimeString("1:05"), "00:01:05.00");
  EXPECT_STREQ(GetCleanTimeString("nonsense"), "00:00:00.00");
  EXPECT_STREQ(GetCleanTimeString(nullptr), "00:00:00.00");
  EXPECT_STREQ(GetTimeStringFromValue(3725.5f), "01:02:05.50");
  EXPECT_EQ(GetTimeStringSeconds("1:05.5"), 6550);
  EXPECT_EQ(GetTimeStringSeconds("0.125"), 12);
  EXPECT_EQ(GetTimeStringSeconds(nullptr), 0);

  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"1:2:3", 0},   {"01:02:05.50", 0}, {"1:2:3:4", -2}, {"1.2.3", -3}, {"1,5", -4},
      {"", -1},       {nullptr, -1},      {"1:a:2:3", -4}, {"1.2:3:4:5", -2},
      {"1:2:3.4.5", -3}, {" 1", -4},      {"-1", -4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidateTimeString(c.text), c.code) << (c.text ? c.text : "(null)");
}

TEST(TimeStrings, SameUnderGermanLocale) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 locale missing (scripts/install-deps.sh makes it)";
  EXPECT_STREQ(FormatTimeString(3725.5f), "01:02:05.50");
  EXPECT_FLOAT_EQ(ReadTimeString("1:05.5"), 65.5f);
  EXPECT_STREQ(GetCleanTimeString("1,5"), "00:00:01.50");
}
