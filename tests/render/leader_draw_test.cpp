// The leaderboard picture as exact pixels: the slots and gaps, the column
// bands, the up arrow's shape, where ranks and car numbers start, which
// texts are condensed, the background, which positions are shown, and the
// Comic font. Pixels are read as characters: see Mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/leader_options.h"
#include "engine/leaderboard/leader_source.h"
#include "engine/render/overlay/leader_render.h"
#include "engine/render/text/text_bitmap.h"
#include "tests/support/fresh_engine.h"

namespace {

constexpr uint8_t kJunk = 0xAB;  // the frame before drawing, so that every pixel drawn shows

// Colours chosen so that each pixel tells what painted it.
constexpr uint32_t kBack = 0x202020;
constexpr uint32_t kRank = 0x0000FF;
constexpr uint32_t kName = 0x00FFFF;
constexpr uint32_t kArrow = 0x00C000;
constexpr uint32_t kNumber = 0xFF0000;
uint32_t BoxColour(int position) { return 0x808000u + uint32_t(position); }

uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return (b & 0xFF) | (g & 0xFF) << 8 | (r & 0xFF) << 16 | a << 24;
}
// A colour reference (red in the low byte) as the opaque pixel it draws.
uint32_t Opaque(uint32_t colour) { return Bgra(colour >> 16, colour >> 8, colour, 255); }

int SlotTop(int slot) { return 2 + 20 * slot; }

// A text as the leaderboard sets it (normal font size), top row first:
// '#' ink, '.' none.
std::vector<std::string> InkRows(int font, const std::string& text, bool condensed, int columns) {
  vl::TextBitmap bitmap;
  EXPECT_EQ(
      vl::MakeTextBitmap(font, 0, text.c_str(), condensed, &bitmap, nullptr, nullptr, columns), 0);
  std::vector<std::string> rows;
  for (int y = bitmap.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < bitmap.rowLength; ++x)
      row += bitmap.pixels[size_t(y) * size_t(bitmap.rowLength) + size_t(x)] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int TextWidth(int font, const std::string& text, bool condensed) {
  int width = 0;
  EXPECT_EQ(vl::MakeTextBitmap(font, 0, text.c_str(), condensed, nullptr, nullptr, &width, 0), 0);
  return width;
}

// Ink rows placed `indent` columns into a band `width` columns wide.
std::vector<std::string> Placed(const std::vector<std::string>& ink, int indent, int width) {
  std::vector<std::string> rows;
  for (const std::string& row : ink) {
    std::string band(size_t(width), '.');
    for (int j = 0; j < int(row.size()) && indent + j < width; ++j)
      band[size_t(indent + j)] = row[size_t(j)];
    rows.push_back(band);
  }
  return rows;
}

class LeaderDrawTest : public vltest::NewProjectTest {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    vl::LeaderResetOpts(&data_.options);
    vl::LeaderOptions& o = data_.options;
    o.BackColor = kBack;
    o.RankColor = kRank;
    o.NameColor = kName;
    o.UpArrowColor = kArrow;
    for (int m = 0; m < vl::kLeaderMaxRows; ++m) {
      o.CarColor[m] = BoxColour(m);
      o.NumColor[m] = kNumber;
    }
    data_.frame.assign(vl::kLeaderPictureBytes, kJunk);
  }

  vl::LeaderOptions& Options() { return data_.options; }

  void Fill(int position, const char* num, const char* name) {
    std::strncpy(data_.options.Num[position], num, sizeof data_.options.Num[0] - 1);
    std::strncpy(data_.options.Name[position], name, sizeof data_.options.Name[0] - 1);
  }
  // Every position shown, without ink of its own: a blank name.
  void FillAllBlank() {
    for (int m = 0; m < vl::kLeaderMaxRows; ++m) Fill(m, "", " ");
  }

  void Draw(float time = 0) {
    data_.check = true;
    ASSERT_EQ(vl::LeaderDraw(data_, time), 0);
  }

  uint32_t At(int x, int y) const {
    const uint8_t* p = &data_.frame[(size_t(y) * 200 + size_t(x)) * 4];
    return Bgra(p[0], p[1], p[2], p[3]);
  }
  // '.' background, 'A'... the box colour of position 0..., '#' number,
  // 'r' rank, '~' name, '^' arrow, '?' anything else.
  char Mark(int x, int y) const {
    const uint32_t p = At(x, y);
    const vl::LeaderOptions& o = data_.options;
    if (p == (o.BackColor == 0xFFFFFFFFu ? 0u : Opaque(o.BackColor))) return '.';
    if (p == Opaque(kNumber)) return '#';
    if (p == Opaque(kRank)) return 'r';
    if (p == Opaque(kName)) return '~';
    if (p == Opaque(kArrow)) return '^';
    for (int m = 0; m < vl::kLeaderMaxRows; ++m)
      if (p == Opaque(BoxColour(m))) return char('A' + m);
    return '?';
  }
  std::string Across(int y, int x0 = 0, int x1 = 199) const {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += Mark(x, y);
    return s;
  }
  std::string Down(int x) const {
    std::string s;
    for (int y = 0; y < 200; ++y) s += Mark(x, y);
    return s;
  }
  // The 16 rows of a slot between two columns, as '#' where the pixel is
  // `ink` and '.' elsewhere.
  std::vector<std::string> Band(int slot, int x0, int x1, char ink) const {
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r) {
      std::string row;
      for (int x = x0; x <= x1; ++x) row += Mark(x, SlotTop(slot) + r) == ink ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  vl::LeaderData data_;
};

TEST_F(LeaderDrawTest, SlotsAreSixteenRowsAfterTwoWithFourRowGaps) {
  FillAllBlank();
  Draw();
  // Down the box's left column: position m's box colour is letter 'A' + m.
  std::string expected = "..";
  for (int slot = 0; slot < 10; ++slot) expected += std::string(16, char('A' + slot)) + "....";
  expected.resize(200);
  EXPECT_EQ(Down(24), expected);
  // Margin and gap rows are background from edge to edge.
  for (int y : {0, 1, 18, 19, 20, 21, 38, 41, 178, 181, 198, 199})
    EXPECT_EQ(Across(y), std::string(200, '.')) << "row " << y;
}

TEST_F(LeaderDrawTest, ColumnBandsWithoutTextOrArrow) {
  FillAllBlank();
  Draw();
  const std::string expected = std::string(4, '.') + std::string(16, '.') + std::string(4, '.') +
                               std::string(25, 'C') + std::string(3, '.') + std::string(148, '.');
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Across(SlotTop(2) + r), expected) << "slot row " << r;
}

TEST_F(LeaderDrawTest, UpArrowIsASolidTriangleInTheRankBand) {
  FillAllBlank();
  Options().ShowRank = 1;    // the arrow takes the rank's place
  Options().UpArrowOpt = 0;  // solid
  Options().IconOpt[3] = 1;
  Draw();
  // First and last column of each icon row in the 16-column band, top
  // first; -1 for an empty row.
  const int spans[16][2] = {{-1, -1}, {7, 8},  {6, 9},   {6, 9},  {5, 10}, {5, 10},
                            {4, 11},  {4, 11}, {3, 12},  {3, 12}, {2, 13}, {2, 13},
                            {1, 14},  {1, 14}, {-1, -1}, {-1, -1}};
  for (int r = 0; r < 16; ++r) {
    std::string icon(16, '.');
    for (int j = spans[r][0]; j >= 0 && j <= spans[r][1]; ++j) icon[size_t(j)] = '^';
    const std::string expected =
        "...." + icon + "...." + std::string(25, 'D') + "..." + std::string(148, '.');
    EXPECT_EQ(Across(SlotTop(3) + r), expected) << "icon row " << r;
  }
  // Other positions keep their ranks.
  EXPECT_NE(Across(SlotTop(2) + 8, 4, 19).find('r'), std::string::npos);
}

struct RankCase {
  int displayStart, slot, rank;
  int indent;  // -1: centred
};

TEST_F(LeaderDrawTest, RanksStartCentredForOneDigitThenOneAndNoColumnIn) {
  const RankCase cases[] = {{1, 0, 1, -1},  {1, 6, 7, -1},  {1, 8, 9, -1},  {1, 9, 10, 1},
                            {11, 0, 11, 1}, {11, 8, 19, 1}, {11, 9, 20, 0}, {16, 9, 25, 0}};
  FillAllBlank();
  Options().ShowRank = 1;
  for (const RankCase& c : cases) {
    SCOPED_TRACE("rank " + std::to_string(c.rank));
    Options().DisplayStart = uint8_t(c.displayStart);
    Draw();
    const std::string text = std::to_string(c.rank);
    const int width = TextWidth(0, text, true);
    int indent = c.indent;
    if (indent < 0) {
      indent = (16 - width) / 2;
      EXPECT_LE(std::abs(indent - (16 - indent - width)), 1) << "not centred";
    }
    // A two-digit rank is whole: its last columns may run on into the gap
    // before the box (in the Standard font "10" is 17 columns), never
    // further, and nothing lands left of the band.
    EXPECT_EQ(Band(c.slot, 4, 23, 'r'), Placed(InkRows(0, text, true, 20), indent, 20));
    EXPECT_LE(indent + width, 20);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(Across(SlotTop(c.slot) + r, 0, 3), "....");
  }
}

struct NumberCase {
  const char* num;
  bool condensed;  // wider than 22 columns at normal spacing
};

TEST_F(LeaderDrawTest, CarNumbersAreCentredInTheirBoxAndCondensedWhenWide) {
  const NumberCase cases[] = {
      {"7", false}, {"88", false}, {"AA", false}, {"W1", true}, {"888", true}};
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.num);
    ASSERT_EQ(TextWidth(0, c.num, false) > 22, c.condensed)
        << "the font changed: pick another number";
    Fill(4, c.num, "");
    Draw();
    const int width = TextWidth(0, c.num, c.condensed);
    const int indent = std::max(0, (25 - width) / 2);
    if (width <= 25) {
      EXPECT_LE(std::abs(indent - (25 - indent - width)), 1) << "not centred";
    }
    EXPECT_EQ(Band(4, 24, 48, '#'), Placed(InkRows(0, c.num, c.condensed, 32), indent, 25));
    // Around the ink, the box; nothing beyond it.
    for (int r = 0; r < 16; ++r) {
      const std::string row = Across(SlotTop(4) + r, 20, 55);
      EXPECT_EQ(row.substr(0, 4) + row.substr(29), "...........") << "slot row " << r;
      for (char ch : row.substr(4, 25)) EXPECT_TRUE(ch == 'E' || ch == '#') << row;
    }
  }
}

struct NameCase {
  const char* name;
  bool condensed;  // wider than 146 columns at normal spacing
};

TEST_F(LeaderDrawTest, NamesStartAtColumn52AndLongOnesAreCondensed) {
  const NameCase cases[] = {{"Ann Smith", false},
                            {"Bc0000000000000", false},  // 146 columns: still fits
                            {"E00000000000000", true},   // 147
                            {"Maximilian Gutierrez", true},
                            {"Alexander Montgomery", true}};  // condensed, still cut at the edge
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int normal = TextWidth(0, c.name, false);
    ASSERT_EQ(normal > 146, c.condensed) << "the font changed: pick another name";
    Fill(0, "", c.name);
    Draw();
    const std::vector<std::string> drawn = Band(0, 52, 199, '~');
    EXPECT_EQ(drawn, Placed(InkRows(0, c.name, c.condensed, 192), 0, 148));
    // The drawn width against the text at normal spacing.
    size_t extent = 0;
    for (const std::string& row : drawn) extent = std::max(extent, row.find_last_of('#') + 1);
    const int width = TextWidth(0, c.name, c.condensed);
    EXPECT_EQ(int(extent), std::min(width, 148));
    if (c.condensed) {
      EXPECT_LT(width, normal);
    }
  }
}

struct BackCase {
  uint32_t backColor;
  uint8_t bgra[4];
};

TEST_F(LeaderDrawTest, BackgroundIsTransparentBlackOrTheBackColour) {
  const BackCase cases[] = {{0xFFFFFFFFu, {0, 0, 0, 0}},
                            {0x00336699u, {0x33, 0x66, 0x99, 0xFF}},
                            {0x00000000u, {0, 0, 0, 0xFF}},
                            {0xFF112233u, {0x11, 0x22, 0x33, 0xFF}}};
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.backColor);
    Options().BackColor = c.backColor;
    Fill(0, "", " ");
    Draw();
    // Margins, gaps, the bands around the box and the slots not shown.
    const int points[][2] = {{0, 0},   {199, 199}, {3, 2},    {20, 10}, {23, 17},
                             {50, 2},  {120, 9},   {199, 17}, {30, 18}, {100, 21},
                             {30, 22}, {5, 100},   {199, 197}};
    for (const auto& xy : points) {
      const uint8_t* p = &data_.frame[(size_t(xy[1]) * 200 + size_t(xy[0])) * 4];
      EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(c.bgra, c.bgra + 4))
          << "at " << xy[0] << "," << xy[1];
    }
    EXPECT_EQ(Mark(30, 10), 'A');  // the box is drawn over it
  }
}

TEST_F(LeaderDrawTest, PositionsWithNeitherNumberNorNameLeaveTheirSlotEmpty) {
  Fill(0, "12", "");
  Fill(2, "", "Bea");
  Fill(5, "5", "Cy");
  Draw();
  std::string firstRows;
  for (int slot = 0; slot < 10; ++slot) firstRows += Mark(24, SlotTop(slot));
  EXPECT_EQ(firstRows, "A.C..F....");
  for (int slot : {1, 3, 4, 6, 9})
    for (int r = 0; r < 16; ++r) EXPECT_EQ(Across(SlotTop(slot) + r), std::string(200, '.'));
}

struct StartCase {
  int displayStart, displayCount, rows;
  const char* slots;  // the position each slot shows: 'A' + position, '.' none
};

TEST_F(LeaderDrawTest, DisplayStartAndCountPickThePositions) {
  const StartCase cases[] = {{1, 10, 25, "ABCDEFGHIJ"},
                             {11, 10, 25, "KLMNOPQRST"},
                             {0, 10, 25, ".ABCDEFGHI"},
                             {30, 10, 25, ".........."},
                             {20, 10, 25, "TUVWXY...."},
                             {1, 3, 25, "ABC......."},
                             {16, 12, 25, "PQRSTUVWXY"},
                             {1, 0, 25, ".........."},
                             // Rows does not limit the slots, and a byte above 25 reads nothing
                             // past the 25 positions.
                             {20, 10, 5, "TUVWXY...."},
                             {20, 10, 255, "TUVWXY...."}};
  FillAllBlank();
  for (const StartCase& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.displayStart) + " count " +
                 std::to_string(c.displayCount));
    Options().DisplayStart = uint8_t(c.displayStart);
    Options().DisplayCount = uint8_t(c.displayCount);
    Options().Rows = uint8_t(c.rows);
    Draw();
    std::string shown;
    for (int slot = 0; slot < 10; ++slot) shown += Mark(24, SlotTop(slot));
    EXPECT_EQ(shown, c.slots);
  }
}

TEST_F(LeaderDrawTest, DisplayStartElevenShowsRankElevenOneColumnIn) {
  FillAllBlank();
  Options().ShowRank = 1;
  Options().DisplayStart = 11;
  Draw();
  EXPECT_EQ(Mark(24, SlotTop(0)), 'K');
  // The rank's first inked column: one in, plus where the glyph starts.
  const std::vector<std::string> ink = InkRows(0, "11", true, 20);
  size_t glyphStart = std::string::npos, drawnStart = std::string::npos;
  const std::vector<std::string> band = Band(0, 4, 19, 'r');
  for (int r = 0; r < 16; ++r) {
    glyphStart = std::min(glyphStart, ink[size_t(r)].find('#'));
    drawnStart = std::min(drawnStart, band[size_t(r)].find('#'));
  }
  EXPECT_EQ(glyphStart, 0u);
  EXPECT_EQ(drawnStart, 1u);
}

TEST_F(LeaderDrawTest, TextsHangFromTheSlotsTopRow) {
  Fill(0, "", "Tg");  // a capital reaching the top and a descender
  Draw();
  // The bitmap's top row (its last, rows being bottom-up) on the slot's top
  // row: neither flipped nor hanging below.
  EXPECT_EQ(Band(0, 52, 199, '~'), Placed(InkRows(0, "Tg", false, 192), 0, 148));
  EXPECT_EQ(Across(SlotTop(0) - 1), std::string(200, '.'));
  EXPECT_EQ(Across(SlotTop(0) + 16), std::string(200, '.'));
}

TEST_F(LeaderDrawTest, ComicChangesOnlyTextPixels) {
  for (int m = 0; m < 10; ++m) Fill(m, std::to_string(m * 11 + 3).c_str(), "Driver Name Here");
  Options().ShowRank = 1;
  Options().UpArrowOpt = 0;
  Options().IconOpt[2] = Options().IconOpt[7] = 1;
  data_.font = 0;
  Draw();
  const std::vector<uint8_t> standard = data_.frame;
  std::string standardMarks;
  for (int y = 0; y < 200; ++y) standardMarks += Across(y);
  data_.font = 1;
  Draw();
  std::string comicMarks;
  for (int y = 0; y < 200; ++y) comicMarks += Across(y);
  EXPECT_NE(data_.frame, standard);
  auto isText = [](char c) { return c == '#' || c == 'r' || c == '~'; };
  for (size_t i = 0; i < comicMarks.size(); ++i) {
    const char a = standardMarks[i], b = comicMarks[i];
    if (a == b) continue;
    EXPECT_TRUE(isText(a) || isText(b))
        << "pixel " << i % 200 << "," << i / 200 << ": " << a << " vs " << b;
    // Where one font has ink and the other none, the other shows what lies
    // under texts: the background or a box.
    const char under = isText(a) ? b : a;
    if (!isText(under)) {
      EXPECT_TRUE(under == '.' || std::isupper(static_cast<unsigned char>(under))) << under;
    }
  }
  EXPECT_EQ(standardMarks.find('?'), std::string::npos);
}

TEST_F(LeaderDrawTest, NoFramePixelsDrawsNothingAndChangesNothing) {
  Fill(0, "1", "A");
  data_.frame.clear();
  EXPECT_EQ(vl::LeaderDraw(data_, 1.0f), -1);
  EXPECT_TRUE(data_.check);  // the next real frame still notices the options
  EXPECT_EQ(vl::LeaderDrawFrame(nullptr, 0), -1);
  vl::LeaderSlot closed{};
  EXPECT_EQ(vl::LeaderDrawFrame(&closed, 0), -1);
}

TEST_F(LeaderDrawTest, DrawFrameDrawsUnderTheRecordsLock) {
  Fill(0, "7", "Ann");
  vl::LeaderSlot slot{&data_, &data_.header, data_.frame.data(), 200, 200};
  std::unique_lock hold(data_.lock);
  std::atomic<int> result{1};
  std::thread drawer([&] { result = vl::LeaderDrawFrame(&slot, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(result.load(), 1) << "drew without the lock";
  EXPECT_EQ(data_.frame[(size_t(SlotTop(0)) * 200 + 30) * 4], kJunk);
  hold.unlock();
  drawer.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(Mark(24, SlotTop(0)), 'A');
}

}  // namespace
