// The datalogger and leaderboard records as script lines, both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/datalogger/logger_script_lines.h"
#include "engine/leaderboard/leader_script_lines.h"
#include "engine/platform/text_sink.h"
#include "tests/script/script_fixture.h"

namespace {

using namespace scripttest;

// Applies every "key = value" line of text (after prefix) through set.
template <typename Set>
void ReadBack(const std::string& text, const std::string& prefix, Set set) {
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    EXPECT_EQ(set(line.substr(prefix.size(), eq - prefix.size()), line.substr(eq + 3)), 0) << line;
  }
}

vl::LoggerOpt SampleOptions() {
  vl::LoggerOpt o;
  vl::LoggerOptDefaults(o);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&o);
  // A different value in every field: bytes count up, words are built from them.
  for (size_t i = 2; i < sizeof o; ++i) bytes[i] = uint8_t(i * 7 + 1);
  o.Reserved145[0] = o.Reserved145[1] = 0;
  o.MainBgColor = -1;
  o.LayoutMapX = -25;
  o.Layout = 255;
  return o;
}

TEST(LoggerOptLines, FormatsAndOrder) {
  vl::LoggerOpt o;
  vl::LoggerOptDefaults(o);
  vl::StringSink sink;
  vl::LoggerWriteOptLines("Log", sink, o);
  std::vector<std::string> lines = Lines(sink.text());
  ASSERT_EQ(lines.size(), 44u);  // Layout 6: no custom section
  EXPECT_EQ(lines[0], "Source[Log].LoggerOpt.DrawMap = 07h");
  EXPECT_EQ(lines[1], "Source[Log].LoggerOpt.DrawMap2 = 04h");
  EXPECT_EQ(lines[6], "Source[Log].LoggerOpt.MaxGpsError = 20");
  EXPECT_EQ(lines[10], "Source[Log].LoggerOpt.MainBgColor = FFFFFFFFh");
  EXPECT_EQ(lines[11], "Source[Log].LoggerOpt.MapColor = FF0000h");
  EXPECT_EQ(lines[42], "Source[Log].LoggerOpt.Aux4TextColor = 800000h");
  EXPECT_EQ(lines[43], "Source[Log].LoggerOpt.Layout = 6");
}

TEST(LoggerOptLines, CustomLayoutSectionForCustomLayoutsAndFiles) {
  vl::LoggerOpt o;
  vl::LoggerOptDefaults(o);
  o.Layout = 254;
  vl::StringSink scripted;
  vl::LoggerWriteOptLines("Log", scripted, o);
  EXPECT_NE(scripted.text().find("Source[Log].LoggerOpt.Layout = 254\n\n# Custom Layout "
                                 "Parameters\n# Set Layout = 255 to activate\n"
                                 "Source[Log].LoggerOpt.LayoutOptions = 03h\n"
                                 "Source[Log].LoggerOpt.LayoutMapX = 5\n"),
            std::string::npos);
  o.Layout = 6;
  vl::StringSink file;
  vl::LoggerWriteOptLines(nullptr, file, o);
  std::vector<std::string> lines = Lines(file.text());
  EXPECT_EQ(lines.front(), "LoggerOpt.DrawMap = 07h");
  EXPECT_EQ(lines.back(), "LoggerOpt.LayoutAux4Y = 2");
}

TEST(LoggerOptLines, EveryFieldRoundTrips) {
  vl::LoggerOpt written = SampleOptions();
  vl::StringSink sink;
  vl::LoggerWriteOptLines(nullptr, sink, written);
  vl::LoggerOpt read;
  vl::LoggerOptDefaults(read);
  ReadBack(sink.text(), "LoggerOpt.", [&](const std::string& key, const std::string& value) {
    return vl::LoggerSetOption(key, value, &read);
  });
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST(LoggerOptLines, ReaderRules) {
  vl::LoggerOpt o;
  vl::LoggerOptDefaults(o);
  EXPECT_EQ(vl::LoggerSetOption("layout", "300", &o), 0);  // low 8 bits
  EXPECT_EQ(o.Layout, 44);
  EXPECT_EQ(vl::LoggerSetOption("GBGCOLOR", "FFFFFFFFh", &o), 0);
  EXPECT_EQ(o.GBgColor, -1);
  EXPECT_EQ(vl::LoggerSetOption("LayoutGearY", "0x10", &o), 0);
  EXPECT_EQ(o.LayoutGearY, 16);
  EXPECT_EQ(vl::LoggerSetOption("Layout Options", "1", &o), -3);
  EXPECT_EQ(vl::LoggerSetOption("DrawMap", "1", nullptr), -1);
}

TEST(LoggerConfLines, EscapedTextsAndNumbersRoundTrip) {
  vl::LoggerConf written;
  vl::LoggerConfDefaults(written);
  std::strcpy(written.SpeedCol, "Speed (km/h)");
  std::memset(written.TimeCol, 'T', sizeof written.TimeCol);  // full width, no NUL
  std::strcpy(written.LapCol, "Lap \xE9%41");
  std::memcpy(written.Aux1Label, "8 chars!", 8);
  std::strcpy(written.Aux2Label, "\n=");
  written.SpeedConv = 0.621371f;
  written.XgRange = 3.5f;
  written.Aux4Max = 250.0f;
  written.LapMarkerTime = 61.25f;
  vl::StringSink sink;
  vl::LoggerWriteConfLines("Log", sink, written);
  const std::string& text = sink.text();
  EXPECT_NE(text.find("Source[Log].LoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"), std::string::npos);
  EXPECT_NE(text.find("Source[Log].LoggerConf.LapCol = Lap%20%E9%2541\n"), std::string::npos);
  EXPECT_NE(text.find("Source[Log].LoggerConf.Aux2Label = %0A%3D\n"), std::string::npos);
  EXPECT_NE(text.find("Source[Log].LoggerConf.LapMarkerTime = 61.25\n"), std::string::npos);
  EXPECT_NE(text.find("Source[Log].LoggerConf.TimeScale = 1.000000\n"), std::string::npos);
  EXPECT_EQ(Lines(text)[9], "Source[Log].LoggerConf.LapMarkerTime = 61.25");
  vl::LoggerConf read;
  vl::LoggerConfDefaults(read);
  ReadBack(text, "Source[Log].LoggerConf.", [&](const std::string& key, const std::string& value) {
    return vl::LoggerSetConfig(&read, key, value);
  });
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST(LoggerConfLines, ReaderRules) {
  vl::LoggerConf c;
  vl::LoggerConfDefaults(c);
  EXPECT_EQ(vl::LoggerSetConfig(&c, "timecol", "A%00B%4"), 0);  // %00 and a cut code stay
  EXPECT_STREQ(c.TimeCol, "A%00B%4");
  EXPECT_EQ(vl::LoggerSetConfig(&c, "Aux1Label", "%41%42%43%44%45%46%47%48%49"), 0);
  EXPECT_EQ(std::string(c.Aux1Label, 8), "ABCDEFGH");  // field width
  EXPECT_EQ(vl::LoggerSetConfig(&c, "Nope", "1"), -2);
  EXPECT_EQ(vl::LoggerSetConfig(nullptr, "TimeCol", "1"), -1);
  EXPECT_TRUE(vl::LoggerConfKeyIsText("speedcol"));
  EXPECT_FALSE(vl::LoggerConfKeyIsText("SpeedConv"));
}

vl::LeaderOptions SampleBoard() {
  vl::LeaderOptions o;
  vl::LeaderResetOpts(&o);
  o.Rows = 3;
  o.DisplayStart = 2;
  o.DisplayCount = 7;
  o.BackColor = 0x102030;
  o.ShowRank = 1;
  o.RankColor = 0xABCDEF;
  o.NameColor = 0x1;
  o.UpArrowColor = 0xFFFFFFFF;
  o.UpArrowOpt = 0;
  const char* names[] = {"Smith", "\xD0\x96ukov", "A Twenty Char Name!!"};
  for (int r = 0; r < 3; ++r) {
    o.CarColor[r] = 0x010203u * uint32_t(r + 1);
    o.NumColor[r] = 0xFF00FFu >> r;
    std::snprintf(o.Num[r], sizeof o.Num[r], "%d", 97 + r);
    std::strcpy(o.Name[r], names[r]);
    o.IconOpt[r] = uint8_t(r == 1);
  }
  return o;
}

TEST(LeaderLines, FormatsAndRoundTrip) {
  vl::LeaderOptions written = SampleBoard();
  vl::StringSink sink;
  vl::LeaderWriteLines("B", sink, written);
  std::vector<std::string> lines = Lines(sink.text());
  ASSERT_EQ(lines.size(), 9u + 3 * 5);
  EXPECT_EQ(lines[3], "Source[B].Leader.BackColor = 102030h");
  EXPECT_EQ(lines[7], "Source[B].Leader.UpArrowColor = FFFFFFFFh");
  EXPECT_EQ(lines[9], "Source[B].Leader.Pos[00].CarColor = 010203h");
  EXPECT_EQ(lines[22], "Source[B].Leader.Pos[02].Name = A Twenty Char Name!!");
  vl::LeaderOptions read;
  vl::LeaderResetOpts(&read);
  ReadBack(sink.text(), "Source[B].Leader.", [&](const std::string& key, const std::string& value) {
    return vl::LeaderSetOption(read, key, value);
  });
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST(LeaderLines, ReaderRules) {
  vl::LeaderOptions o;
  vl::LeaderResetOpts(&o);
  EXPECT_EQ(vl::LeaderSetOption(o, "rows", "40"), 0);
  EXPECT_EQ(o.Rows, 25);
  EXPECT_EQ(vl::LeaderSetOption(o, "Rows", "2"), 0);
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[01].Name", "Alonso"), 0);
  EXPECT_STREQ(o.Name[1], "Alonso");
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[02].Name", "Smith"), -3);  // row 2 of 2
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[00]Name", "x"), -3);        // no "]."
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[-1].Name", "x"), -3);
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[].Name", "x"), -3);
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[00].Colour", "1"), 0);  // unknown row key: ignored
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[00].Num", "12345"), 0);
  EXPECT_STREQ(o.Num[0], "123");
  EXPECT_EQ(vl::LeaderSetOption(o, "Pos[00].Name", std::string(19, 'x') + "\xD0\x96"), 0);
  EXPECT_EQ(std::string(o.Name[0]), std::string(19, 'x'));  // never half a character
  EXPECT_EQ(vl::LeaderSetOption(o, "BackColor", "FFFFFFFFh"), 0);
  EXPECT_EQ(o.BackColor, 0xFFFFFFFFu);
  EXPECT_EQ(vl::LeaderSetOption(o, "Columns", "1"), -3);
}

}  // namespace
