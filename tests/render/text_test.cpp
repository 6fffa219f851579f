// Glyph fonts, text bitmaps, text painted into frames and source titles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/text/fonts.h"
#include "engine/render/text/source_title.h"
#include "engine/render/text/text_bitmap.h"
#include "tests/render/frames.h"
#include "tests/support/fresh_engine.h"

namespace {

using vltest::Frame;

using TextTest = vltest::NewProjectTest;  // the built-in fonts

// Columns of a text bitmap that hold ink.
std::string InkColumns(const vl::TextBitmap& bm) {
  std::string cols(size_t(bm.rowLength), '.');
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.rowLength; ++x)
      if (bm.pixels[size_t(y) * bm.rowLength + x]) cols[size_t(x)] = '#';
  return cols;
}

TEST_F(TextTest, EveryFontHoldsAllGlyphsInItsLayout) {
  ASSERT_EQ(vl::FontCount(), 6);
  const int heights[6] = {16, 12, 22, 16, 12, 22};
  for (int f = 0; f < 6; ++f) {
    const vl::FontRecord* font = vl::GetFont(f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height, heights[f]);
    EXPECT_EQ(font->rowLength % 4, 0);
    for (int g = 0; g < vl::kGlyphCount; ++g) {
      EXPECT_LE(font->first[g], font->last[g]) << "font " << f << " glyph " << g;
      if (g > 0) {
        EXPECT_LT(font->last[g - 1] + 1, font->first[g]);  // a blank column between
      }
    }
    EXPECT_LT(font->last[93], font->width);
    // The double quote: two strokes of equal width with one blank column.
    const int tick = font->last['\'' - 33] - font->first['\'' - 33] + 1;
    EXPECT_EQ(font->last[1] - font->first[1] + 1, 2 * tick + 1) << "font " << f;
    // Digits share one width, so numbers do not jitter.
    const int digit = font->last['0' - 33] - font->first['0' - 33];
    for (int d = '1'; d <= '9'; ++d) EXPECT_EQ(font->last[d - 33] - font->first[d - 33], digit);
  }
}

TEST(GlyphIndex, RunsQuoteAndStripEnd) {
  // Three glyphs in a 9-column strip of height 2 ('#' ink): glyph 0 at 0-1,
  // the quote at 3-5 (strokes with one blank), glyph 2 at 7-8 running to the
  // strip's end. Rows are padded to 12 bytes of background.
  const char* rows[2] = {"##.#.#.##", "#..#.#..#"};
  std::vector<uint8_t> strip(12 * 2, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x)
      if (rows[y][x] == '#') strip[size_t(y) * 12 + size_t(x)] = 0;
  vl::FontRecord font;
  vl::BuildGlyphIndex(font, strip.data(), 9, 2);
  EXPECT_EQ(font.first[0], 0);
  EXPECT_EQ(font.last[0], 1);
  EXPECT_EQ(font.first[1], 3);
  EXPECT_EQ(font.last[1], 5);
  EXPECT_EQ(font.first[2], 7);
  EXPECT_EQ(font.last[2], 8);  // never past the last column
  EXPECT_LT(font.last[3], font.first[3]);  // glyphs the strip lacks are empty
}

TEST_F(TextTest, SpacingOfOneBlankTwo) {
  const vl::FontRecord* font = vl::GetFont(0);
  const int w1 = font->last['1' - 33] - font->first['1' - 33] + 1;
  const int w2 = font->last['2' - 33] - font->first['2' - 33] + 1;
  for (bool condensed : {false, true}) {
    vl::TextBitmap bm;
    ASSERT_EQ(vl::MakeTextBitmap(0, 0, "1 2", condensed, &bm, nullptr, nullptr, 0), 0);
    // Normal: glyph, gap 2, space 4 + 2, glyph. Condensed: gap 1, space 2 + 1.
    const int twoAt = condensed ? w1 + 1 + 2 + 1 : w1 + 2 + 4 + 2;
    EXPECT_EQ(bm.textWidth, twoAt + w2);
    EXPECT_EQ(bm.rowLength, bm.textWidth);
    const std::string ink = InkColumns(bm);
    EXPECT_EQ(ink.find_first_not_of('#', 0), size_t(w1));
    EXPECT_EQ(ink.find('#', size_t(w1)), size_t(twoAt));
    int measured = 0, height = 0;
    EXPECT_EQ(vl::MakeTextBitmap(0, 0, "1 2", condensed, nullptr, &height, &measured, 0), 0);
    EXPECT_EQ(measured, bm.textWidth);
    EXPECT_EQ(height, 16);
  }
}

TEST_F(TextTest, SpacesAndForeignBytesSetNoInk) {
  for (const char* text : {"   ", "\xC3\xA9\x7F", ""}) {
    vl::TextBitmap bm;
    ASSERT_EQ(vl::MakeTextBitmap(1, 2, text, false, &bm, nullptr, nullptr, 0), 0);
    EXPECT_EQ(bm.textWidth, 1);
    EXPECT_EQ(InkColumns(bm).find('#'), std::string::npos);
  }
}

TEST_F(TextTest, BadFontAndWidthLimit) {
  vl::TextBitmap bm;
  EXPECT_EQ(vl::MakeTextBitmap(2, 0, "x", false, &bm, nullptr, nullptr, 0), -1);
  EXPECT_EQ(vl::MakeTextBitmap(0, 3, "x", false, &bm, nullptr, nullptr, 0), -1);
  EXPECT_EQ(vl::MakeTextBitmap(-1, 0, "x", false, &bm, nullptr, nullptr, 0), -1);
  ASSERT_EQ(vl::MakeTextBitmap(0, 1, "WWWWWWWW", false, &bm, nullptr, nullptr, 10), 0);
  EXPECT_EQ(bm.rowLength, 10);
  EXPECT_LE(bm.textWidth, 10);
}

// Where a text lands in a frame: the first column with the colour.
int FirstPaintedColumn(const Frame& f, int row) {
  for (int x = 0; x < f.width; ++x)
    if (f.at(x, row)[2] == 0x11) return x;
  return -1;
}

int FirstInkRow(const vl::TextBitmap& bm) {
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.rowLength; ++x)
      if (bm.pixels[size_t(y) * bm.rowLength + x]) return y;
  return -1;
}

TEST_F(TextTest, AlignmentAndClipping) {
  vl::TextBitmap bm;
  ASSERT_EQ(vl::MakeTextBitmap(0, 0, "Lap 12", false, &bm, nullptr, nullptr, 0), 0);
  ASSERT_GT(bm.textWidth, 20);
  const int inkRow = FirstInkRow(bm);
  int firstInk = 0;  // first ink column on that row
  while (!bm.pixels[size_t(inkRow) * bm.rowLength + size_t(firstInk)]) ++firstInk;
  const uint32_t colour = 0x332211;  // red 0x11, green 0x22, blue 0x33
  struct Case {
    int x, align, expectedStart;
  };
  const Case cases[] = {
      {50, vl::kAlignLeft, 50},
      {10, vl::kAlignCentre, 0},  // would start at 10 - width / 2 < 0
      {100, vl::kAlignCentre, 100 - bm.textWidth / 2},
      {100, vl::kAlignRight, 100 - bm.textWidth},
      {5, vl::kAlignRight, 0},
  };
  for (const Case& c : cases) {
    Frame frame(160, 20, 4);
    ASSERT_EQ(vl::DrawTextOnFrame(frame.bytes.data(), 160, 20, 4, c.x, 0, "Lap 12", 0, colour,
                                  c.align, 0),
              0);
    EXPECT_EQ(FirstPaintedColumn(frame, inkRow), c.expectedStart + firstInk) << c.x;
    const uint8_t* p = frame.at(c.expectedStart + firstInk, inkRow);
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[3], 255);
  }
  // Left-aligned at a negative x on the bottom row: clipped, and nothing is
  // written before the frame (the sanitizer would see it).
  Frame frame(40, 20, 3);
  ASSERT_EQ(vl::DrawTextOnFrame(frame.bytes.data(), 40, 20, 3, -7, 0, "Lap 12", 0, colour,
                                vl::kAlignLeft, 0),
            0);
  for (int x = 0; x < 40; ++x) {
    const bool ink = x + 7 < bm.textWidth && bm.pixels[size_t(inkRow) * bm.rowLength + size_t(x + 7)];
    EXPECT_EQ(frame.at(x, inkRow)[2] == 0x11, ink) << x;
  }
}

TEST_F(TextTest, CondenseWidthCondensesOnlyWideText) {
  int normal = 0, condensed = 0;
  vl::MakeTextBitmap(0, 0, "12345", false, nullptr, nullptr, &normal, 0);
  vl::MakeTextBitmap(0, 0, "12345", true, nullptr, nullptr, &condensed, 0);
  ASSERT_LT(condensed, normal);
  for (int limit : {normal, normal + 1}) {
    Frame frame(200, 20, 4);
    vl::DrawTextOnFrame(frame.bytes.data(), 200, 20, 4, 199, 0, "12345", 0, 0x11, vl::kAlignRight,
                        limit);
    int first = 200;
    for (int y = 0; y < 20; ++y) {
      const int x = FirstPaintedColumn(frame, y);
      if (x >= 0) first = std::min(first, x);
    }
    const int width = limit == normal ? condensed : normal;
    EXPECT_GE(first, 199 - width) << limit;
    EXPECT_LT(first, 199 - width + 4) << limit;
  }
}

class TitleTest : public TextTest {
 protected:
  // A 100 x 60 frame with the source rectangle 10..89 x 5..44.
  Frame frame{100, 60, 4};
  vl::CopyVideoJob job{};

  void SetUp() override {
    NewProjectTest::SetUp();
    job.DstBits = frame.bytes.data();
    job.DstBytesPerPixel = 4;
    job.DstWidth = 100;
    job.DstHeight = 60;
    job.DstX1 = 89;  // reversed pairs are ordered
    job.DstX2 = 10;
    job.DstY1 = 5;
    job.DstY2 = 44;
  }

  // Painted rows and columns: [lowest, highest] row and [leftmost, rightmost].
  void PaintedBox(int* rowLo, int* rowHi, int* colLo, int* colHi) {
    *rowLo = *colLo = 1000;
    *rowHi = *colHi = -1;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (frame.at(x, y)[0] == 0xFF) {
          *rowLo = std::min(*rowLo, y);
          *rowHi = std::max(*rowHi, y);
          *colLo = std::min(*colLo, x);
          *colHi = std::max(*colHi, x);
        }
  }
};

TEST_F(TitleTest, TopAndBottomWithMargin) {
  vl::TextBitmap title;
  ASSERT_EQ(vl::MakeTextBitmap(0, 1, "Cam", false, &title, nullptr, nullptr, 0), 0);
  int inkLo = title.height, inkHi = -1;
  for (int y = 0; y < title.height; ++y)
    for (int x = 0; x < title.rowLength; ++x)
      if (title.pixels[size_t(y) * title.rowLength + x]) {
        inkLo = std::min(inkLo, y);
        inkHi = std::max(inkHi, y);
      }
  // Rectangle height 40: margin 25 per mille = 1 row.
  for (int show : {vl::kTitleTop, vl::kTitleBottom}) {
    std::fill(frame.bytes.begin(), frame.bytes.end(), 0);
    vl::TitleStyle style;
    style.showTitle = show;
    ASSERT_EQ(vl::DrawSourceTitle(&title, style, &job), 0);
    int rowLo, rowHi, colLo, colHi;
    PaintedBox(&rowLo, &rowHi, &colLo, &colHi);
    const int base = show == vl::kTitleTop ? 5 + 40 - 12 - 1 : 5 + 1;
    EXPECT_EQ(rowLo, base + inkLo) << show;
    EXPECT_EQ(rowHi, base + inkHi) << show;
    const int start = 10 + 80 / 2 - title.textWidth / 2;
    EXPECT_GE(colLo, start);
    EXPECT_LT(colHi, start + title.textWidth);
  }
}

TEST_F(TitleTest, WideTitleIsCentredAndClippedOnBothSides) {
  vl::TextBitmap title;
  ASSERT_EQ(vl::MakeTextBitmap(0, 2, "Onboard camera, lap 12 of 30", false, &title, nullptr,
                               nullptr, 0),
            0);
  ASSERT_GT(title.textWidth, 80);
  vl::TitleStyle style;
  style.showTitle = vl::kTitleBottom;
  ASSERT_EQ(vl::DrawSourceTitle(&title, style, &job), 0);
  int rowLo, rowHi, colLo, colHi;
  PaintedBox(&rowLo, &rowHi, &colLo, &colHi);
  EXPECT_GE(colLo, 10);
  EXPECT_LE(colHi, 89);
  EXPECT_LE(colLo, 12);  // ink reaches both edges
  EXPECT_GE(colHi, 87);
}

TEST_F(TitleTest, TallTitleLosesItsMarginAndNothingLeavesTheRectangle) {
  vl::TextBitmap title;
  ASSERT_EQ(vl::MakeTextBitmap(0, 2, "Tg", false, &title, nullptr, nullptr, 0), 0);
  job.DstY1 = 50;
  job.DstY2 = 69;  // upper edge beyond the frame: limited to 60, height 10
  vl::TitleStyle style;
  style.showTitle = vl::kTitleTop;
  ASSERT_EQ(vl::DrawSourceTitle(&title, style, &job), 0);
  int rowLo, rowHi, colLo, colHi;
  PaintedBox(&rowLo, &rowHi, &colLo, &colHi);
  EXPECT_GE(rowLo, 50);
  EXPECT_LE(rowHi, 59);
}

TEST_F(TitleTest, NothingToDraw) {
  vl::TextBitmap title;
  vl::MakeTextBitmap(0, 0, "x", false, &title, nullptr, nullptr, 0);
  vl::TitleStyle style;
  EXPECT_EQ(vl::DrawSourceTitle(&title, style, &job), 0);  // ShowTitle 0
  style.showTitle = 3;
  EXPECT_EQ(vl::DrawSourceTitle(&title, style, &job), 0);
  style.showTitle = vl::kTitleTop;
  EXPECT_EQ(vl::DrawSourceTitle(nullptr, style, &job), -1);
  job.DstBits = nullptr;
  EXPECT_EQ(vl::DrawSourceTitle(&title, style, &job), -2);
  for (uint8_t b : frame.bytes) ASSERT_EQ(b, 0);
}

}  // namespace
