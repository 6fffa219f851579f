// The small conversions every form uses: typed numbers, rounding, colour
// values and the engine's texts.
#include "frontend/win32_code.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "tests/support/locale_guard.h"

namespace vlgui {
namespace {

// The process locale as Qt's programs run: set from the environment. A
// reader that went through it would read "3.5" as 3 in German.
class GermanLocale {
 public:
  GermanLocale() : guard_("de_DE.UTF-8"), previous_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  ~GermanLocale() { QLocale::setDefault(previous_); }
  bool active() const { return guard_.active(); }

 private:
  vltest::LocaleGuard guard_;
  QLocale previous_;
};

struct LenientCase {
  const char* text;
  int asInt;
  float asSingle;
};

const LenientCase kLenientCases[] = {
    {"12", 12, 12.0f},
    {"  12\t", 12, 12.0f},
    {"1,5", 2, 1.5f},  // a comma is a decimal mark; the integer halves to even
    {"2,5", 2, 2.5f},
    {"3.5", 4, 3.5f},
    {"-2.5", -2, -2.5f},
    {"+7", 7, 7.0f},
    {"\n0,25\r\n", 0, 0.25f},
    {".5", 0, 0.5f},
    {"2.51", 3, 2.51f},
    {"1e3", 1000, 1000.0f},
    {"12 px", 12, 12.0f},  // the number at the start counts
    {"12abc", 12, 12.0f},
    {"1.234,5", 1, 1.234f},  // every comma is a mark: reads up to the second
    {"abc", 0, 0.0f},
    {"", 0, 0.0f},
    {"   ", 0, 0.0f},
    {"-", 0, 0.0f},
    {"+", 0, 0.0f},
    {",", 0, 0.0f},
    {"x12", 0, 0.0f},
    {"nan", 0, 0.0f},
    {"inf", 0, 0.0f},
    {"-infinity", 0, 0.0f},
    {"99999999999", INT_MAX, 99999999999.0f},
    {"-99999999999", INT_MIN, -99999999999.0f},
    {"1e40", INT_MAX, FLT_MAX},
    {"-1e40", INT_MIN, -FLT_MAX},
    {"1e400", INT_MAX, FLT_MAX},
    {"1e-50", 0, 0.0f},
    {"0.000001", 0, 0.000001f},
};

void ExpectLenientReadings() {
  for (const LenientCase& c : kLenientCases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(ReadLenientInt(std::string_view(c.text)), c.asInt);
    EXPECT_EQ(ReadLenientInt(QString::fromUtf8(c.text)), c.asInt);
    EXPECT_FLOAT_EQ(ReadLenientSingle(std::string_view(c.text)), c.asSingle);
    EXPECT_FLOAT_EQ(ReadLenientSingle(QString::fromUtf8(c.text)), c.asSingle);
  }
}

TEST(LenientNumbers, ReadTypedTextWithEitherDecimalMark) { ExpectLenientReadings(); }

TEST(LenientNumbers, AGermanLocaleChangesNothing) {
  GermanLocale german;
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 is not installed";
  ExpectLenientReadings();
}

TEST(WholeNumbers, OnlyTextThatIsOneNumberReads) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"640", 640.0},   {" 640 ", 640.0}, {"29,97", 29.97},       {"29.97", 29.97},
      {"-1", -1.0},     {"+5", 5.0},      {"1e3", 1000.0},        {"640px", std::nullopt},
      {"", std::nullopt}, {" ", std::nullopt}, {"1,2,3", std::nullopt}, {"nan", std::nullopt},
      {"inf", std::nullopt}, {"1e400", std::nullopt}, {"0x10", std::nullopt},
  };
  GermanLocale german;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(ReadWholeNumber(c.text), c.value);
  }
}

TEST(NumberText, IsPlainDecimalTextThatReadsBackInAnyLocale) {
  GermanLocale german;
  ASSERT_TRUE(german.active());
  struct Case {
    float value;
    const char* text;
  } cases[] = {{29.97f, "29.97"}, {0.5f, "0.5"}, {30.0f, "30"}, {-0.0f, "0"}, {1e-7f, "1e-07"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.text));
    const std::optional<double> back = ReadWholeNumber(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(static_cast<float>(*back), c.value) << c.text;
  }
  EXPECT_EQ(NumberText(-48000), QStringLiteral("-48000"));
  EXPECT_EQ(NumberText(INT_MIN), QStringLiteral("-2147483648"));
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndTheEndsSaturate) {
  struct Case {
    double value;
    int rounded;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999, 2},
      {2.5000001, 3},
      {-7.2, -7},
      {2147483646.5, 2147483646},
      {2147483647.4, INT_MAX},
      {2147483647.5, INT_MAX},  // rounds to 2^31: beyond int
      {-2147483648.5, INT_MIN},
      {1e300, INT_MAX},
      {-1e300, INT_MIN},
      {INFINITY, INT_MAX},
      {-INFINITY, INT_MIN},
      {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(ColorValues, RedIsTheLowByte) {
  const RgbBytes rgb = SplitColor(0x00332211);
  EXPECT_EQ(rgb.red, 0x11);
  EXPECT_EQ(rgb.green, 0x22);
  EXPECT_EQ(rgb.blue, 0x33);
  const QColor colour = ColorFromValue(0x00332211);
  EXPECT_EQ(colour, QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(ValueFromColor(QColor(1, 2, 3)), 0x030201);
}

TEST(ColorValues, RoundTripAndIgnoreTheHighByte) {
  for (int value : {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xB0C0E0}) {
    EXPECT_EQ(ValueFromColor(ColorFromValue(value)), value) << std::hex << value;
    const RgbBytes rgb = SplitColor(value);
    EXPECT_EQ(rgb.red | (rgb.green << 8) | (rgb.blue << 16), value) << std::hex << value;
    // The flag bits some colour values carry above the blue byte.
    const int flagged = static_cast<int>(0x80000000u | static_cast<unsigned>(value));
    EXPECT_EQ(ColorFromValue(flagged), ColorFromValue(value)) << std::hex << value;
  }
}

TEST(ByteFields, TextIsCutBeforeACharacterThatWouldNotFitWhole) {
  struct Case {
    const char* text;  // UTF-8
    size_t size;
    const char* stored;  // what the field holds before its NUL
  } cases[] = {
      {"abc", 8, "abc"},
      {"abcdef", 4, "abc"},
      {"n\xC3\xA9", 3, "n"},            // "né": the two-byte é needs 2 of 2 left, NUL needs 1
      {"n\xC3\xA9", 4, "n\xC3\xA9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 6, "\xE6\x97\xA5"},  // two three-byte characters
      {"\xE6\x97\xA5\xE6\x9C\xAC", 3, ""},
      {"\xF0\x9F\x98\x80!", 5, "\xF0\x9F\x98\x80"},  // a four-byte character
      {"\xF0\x9F\x98\x80!", 4, ""},
      {"lap 1", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.size));
    char field[16];
    std::memset(field, 0xEE, sizeof field);
    StringToBytes(QString::fromUtf8(c.text), field, c.size);
    const size_t length = std::strlen(c.stored);
    EXPECT_EQ(std::string(field, length), c.stored);
    for (size_t i = length; i < c.size; ++i) EXPECT_EQ(field[i], 0) << "byte " << i;
    EXPECT_EQ(static_cast<unsigned char>(field[c.size]), 0xEE) << "wrote past the field";
    EXPECT_EQ(StringFromBytes(field, c.size), QString::fromUtf8(c.stored));
  }
}

TEST(ByteFields, FixedArraysAndFieldsWithoutANul) {
  char name[8];
  StringToBytes(QStringLiteral("Position 01"), name);
  EXPECT_EQ(StringFromBytes(name), QStringLiteral("Positio"));
  // A field filled to the last byte (written by another program) is read
  // whole and not beyond.
  const char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(StringFromBytes(full), QStringLiteral("abcd"));
  const char early[6] = {'x', 0, 'y', 'z', 0, 0};
  EXPECT_EQ(StringFromBytes(early), QStringLiteral("x"));
  // Nothing is written to a field of no size.
  char untouched = 'q';
  StringToBytes(QStringLiteral("text"), &untouched, 0);
  EXPECT_EQ(untouched, 'q');
}

TEST(EngineTexts, AreCopiedAtOnceAndNullReadsEmpty) {
  EXPECT_TRUE(StringFromEngine(nullptr).isEmpty());
  EXPECT_TRUE(StringFromEngine("").isEmpty());
  char scratch[] = "Gr\xC3\xBC\xC3\x9F" "e";
  const QString copied = StringFromEngine(scratch);
  std::strcpy(scratch, "later");  // the engine reuses its storage
  EXPECT_EQ(copied, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
}

}  // namespace
}  // namespace vlgui
