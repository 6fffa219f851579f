// The configuration lines' readers and writers where they meet the outside:
// numbers as C reads them in any locale, empty values, and text fields cut
// to their fixed widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/fixed_text.h"
#include "engine/datalogger/logger_script_lines.h"
#include "engine/platform/text_sink.h"
#include "tests/script/script_fixture.h"
#include "tests/support/locale_guard.h"

namespace {

struct NumberCase {
  const char* text;
  float expected;
};

// Every case through one float field and the two-decimal one.
void ExpectNumbers(const char* locale) {
  const NumberCase cases[] = {
      {"2.5", 2.5f},           {"  +2.5", 2.5f},        {"\t-3.25", -3.25f},
      {".5", 0.5f},            {"1e-3", 0.001f},        {"12abc", 12.0f},
      {"1,5", 1.0f},           {"0x1.8p1", 3.0f},       {"-9999999", -9999999.0f},
      {"1e400", 0.0f},         {"-1e400", 0.0f},        {"1e39", 0.0f},
      {"nan", 0.0f},           {"-NAN", 0.0f},          {"inf", 0.0f},
      {"infinity", 0.0f},      {"--1", 0.0f},           {"+-1", 0.0f},
      {"abc", 0.0f},           {"", 0.0f},              {"0x", 0.0f},
  };
  for (const char* key : {"TimeScale", "LapMarkerTime", "aux4max"}) {
    for (const NumberCase& c : cases) {
      vl::LoggerConf conf;
      vl::LoggerConfDefaults(conf);
      conf.TimeScale = conf.LapMarkerTime = conf.Aux4Max = 77.0f;  // must be overwritten
      ASSERT_EQ(vl::LoggerSetConfig(&conf, key, c.text), 0) << key << " '" << c.text << "'";
      const float stored = key[0] == 'T' ? conf.TimeScale
                           : key[0] == 'L' ? conf.LapMarkerTime
                                           : conf.Aux4Max;
      EXPECT_FLOAT_EQ(stored, c.expected) << locale << " " << key << " '" << c.text << "'";
    }
  }
}

TEST(LoggerConfNumbers, ReadAsCFloatingPointText) { ExpectNumbers("C"); }

TEST(LoggerConfNumbers, SameUnderGermanLocale) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 locale missing (scripts/install-deps.sh makes it)";
  ExpectNumbers("de_DE");
}

TEST(LoggerConfTexts, EmptyValueClearsTheField) {
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Time");
  std::memcpy(conf.Aux3Label, "Oil temp", 8);  // full width, no zero
  EXPECT_EQ(vl::LoggerSetConfig(&conf, "TimeCol", ""), 0);
  EXPECT_EQ(vl::LoggerSetConfig(&conf, "Aux3Label", ""), 0);
  EXPECT_EQ(std::string(conf.TimeCol, sizeof conf.TimeCol), std::string(64, '\0'));
  EXPECT_EQ(std::string(conf.Aux3Label, 8), std::string(8, '\0'));

  // An automatic channel is written with nothing after "= ".
  vl::StringSink sink;
  vl::LoggerWriteConfLines(nullptr, sink, conf);
  EXPECT_EQ(sink.text().rfind("LoggerConf.TimeCol = \nLoggerConf.MapXCol = \n", 0), 0u);
}

// Column names and labels are cut to their fields: a full field has no
// zero, and a cut never splits a UTF-8 character.
TEST(LoggerConfTexts, CutToTheirFieldsAtCharacterBoundaries) {
  struct Case {
    const char* what;
    const char* key;
    std::string value;     // as written in a line
    std::string expected;  // the field's text
    size_t width;
  };
  const std::string sixtyFour(64, 'c');
  const std::string sixtyThree(63, 'c');
  const Case cases[] = {
      {"full width", "GearCol", sixtyFour, sixtyFour, 64},
      {"longer", "GearCol", sixtyFour + "XYZ", sixtyFour, 64},
      {"two-byte character across the end", "GearCol", sixtyThree + "%C3%A9", sixtyThree, 64},
      {"two-byte character at the end", "GearCol", std::string(62, 'c') + "%C3%A9",
       std::string(62, 'c') + "\xC3\xA9", 64},
      {"label of eight", "Aux1Label", "Throttle", "Throttle", 8},
      {"label cut", "Aux1Label", "Throttle%20%25", "Throttle", 8},
      {"label, three-byte character across the end", "Aux1Label", "1234567%E2%82%AC", "1234567", 8},
  };
  for (const Case& c : cases) {
    vl::LoggerConf conf;
    vl::LoggerConfDefaults(conf);
    std::memset(conf.GearCol, 'x', sizeof conf.GearCol);
    std::memset(conf.Aux1Label, 'x', sizeof conf.Aux1Label);
    ASSERT_EQ(vl::LoggerSetConfig(&conf, c.key, c.value), 0) << c.what;
    const char* field = c.width == 64 ? conf.GearCol : conf.Aux1Label;
    std::string expected = c.expected + std::string(c.width - c.expected.size(), '\0');
    EXPECT_EQ(std::string(field, c.width), expected) << c.what;
    // What is stored is written back whole and reads back the same.
    vl::StringSink sink;
    vl::LoggerWriteConfLines(nullptr, sink, conf);
    vl::LoggerConf again;
    vl::LoggerConfDefaults(again);
    const std::string& text = sink.text();
    const std::string prefix = std::string("LoggerConf.") + c.key + " = ";
    size_t at = text.find(prefix);
    ASSERT_NE(at, std::string::npos) << c.what;
    size_t end = text.find('\n', at);
    std::string written = text.substr(at + prefix.size(), end - at - prefix.size());
    ASSERT_EQ(vl::LoggerSetConfig(&again, c.key, written), 0) << c.what;
    const char* back = c.width == 64 ? again.GearCol : again.Aux1Label;
    EXPECT_EQ(std::string(back, c.width), expected) << c.what;
  }
}

TEST(FixedText, ReadsStopAtTheFieldAndStoresZeroFill) {
  char field[8];
  std::memcpy(field, "ABCDEFGH", 8);  // no zero anywhere
  EXPECT_EQ(vl::FixedTextView(field), "ABCDEFGH");
  vl::StoreFixedText(field, "ab");
  EXPECT_EQ(std::string(field, 8), std::string("ab\0\0\0\0\0\0", 8));
  EXPECT_EQ(vl::FixedTextView(field), "ab");
  vl::StoreFixedText(field, "");
  EXPECT_EQ(std::string(field, 8), std::string(8, '\0'));
  vl::StoreFixedText(field, "123456789");
  EXPECT_EQ(std::string(field, 8), "12345678");
}

// The script parser hands an empty configuration value on as any other:
// "TimeCol = " puts the time channel back to automatic detection.
class LoggerConfScript : public scripttest::ScriptTest {};

TEST_F(LoggerConfScript, EmptyColumnNameIsStored) {
  scripttest::Messages messages;
  ASSERT_EQ(OpenText("Source[Log].LoggerConf.TimeCol = Seconds\n"
                     "Source[Log].LoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"
                     "Source[Log].LoggerConf.TimeCol = \n"
                     "Source[Log].LoggerConf.Aux1Label =\n"
                     "@Start\n"),
            0);
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  ASSERT_EQ(vl::ScriptSourceCount(), 1);
  const vl::LoggerConf& conf = vl::GetScriptSource(0)->loggerConf;
  EXPECT_EQ(vl::FixedTextView(conf.TimeCol), "");
  EXPECT_EQ(vl::FixedTextView(conf.SpeedCol), "Speed (km/h)");
  EXPECT_EQ(vl::FixedTextView(conf.Aux1Label), "");
}

}  // namespace
