// The overlay's raster shapes as exact pixels on tiny pictures. Pictures
// are shown top row first: '#' an opaque pixel, 'o' a transparent one the
// shape wrote, '.' one it left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/overlay/logger_shapes.h"

namespace {

using vl::OverlayPicture;

constexpr int32_t kRed = 0x0000FF;
constexpr uint8_t kUntouched = 0x11;

struct Canvas {
  Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, kUntouched) {}
  OverlayPicture picture() { return {pixels.data(), width, height}; }
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  char mark(int x, int y) const {
    const uint8_t* p = at(x, y);
    if (p[0] == kUntouched && p[1] == kUntouched && p[2] == kUntouched && p[3] == kUntouched)
      return '.';
    return p[3] == 255 ? '#' : 'o';
  }
  std::string art() const {
    std::string out;
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x) out += mark(x, y);
      out += '\n';
    }
    return out;
  }
  int width, height;
  std::vector<uint8_t> pixels;
};

std::string Art(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) out += std::string(row) + '\n';
  return out;
}

TEST(OverlayShapes, ColoursAreWrittenAsOpaqueBgraAndMinusOneAsTransparent) {
  Canvas canvas(2, 1);
  vl::OverlayPixel(canvas.picture(), 0, 0, 0x00C08040);  // red 40, green 80, blue C0
  vl::OverlayPixel(canvas.picture(), 1, 0, -1);
  const uint8_t* p = canvas.at(0, 0);
  EXPECT_EQ(p[0], 0xC0);
  EXPECT_EQ(p[1], 0x80);
  EXPECT_EQ(p[2], 0x40);
  EXPECT_EQ(p[3], 255);
  const uint8_t* q = canvas.at(1, 0);
  EXPECT_EQ(q[0] | q[1] | q[2] | q[3], 0);
}

TEST(OverlayShapes, DotsOfEveryStyle) {
  struct Case {
    int size, style;
    std::string art;
  } cases[] = {
      {0, vl::kDotSquare, Art({".....", ".....", ".....", ".....", "....."})},
      {1, vl::kDotDisc, Art({".....", ".....", "..#..", ".....", "....."})},
      {2, vl::kDotSquare, Art({".....", ".###.", ".###.", ".###.", "....."})},
      {2, vl::kDotDisc, Art({".....", "..#..", ".###.", "..#..", "....."})},
      {3, vl::kDotSquare, Art({"#####", "#####", "#####", "#####", "#####"})},
      {3, vl::kDotDiamond, Art({"..#..", ".###.", "#####", ".###.", "..#.."})},
      {3, vl::kDotHorizontalBar, Art({".....", "#####", "#####", "#####", "....."})},
      {3, vl::kDotVerticalBar, Art({".###.", ".###.", ".###.", ".###.", ".###."})},
      {3, vl::kDotDisc, Art({".###.", "#####", "#####", "#####", ".###."})},
      {2, vl::kDotHorizontalBar, Art({".....", ".....", ".###.", ".....", "....."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " style " << c.style);
    Canvas canvas(5, 5);
    vl::LoggerDot(canvas.picture(), kRed, 2, 2, c.size, c.style);
    EXPECT_EQ(canvas.art(), c.art);
  }
}

TEST(OverlayShapes, ADiscOfSizeFiveLeavesOutWhatOnlyTouchesItsEdge) {
  Canvas canvas(9, 9);
  vl::LoggerDot(canvas.picture(), kRed, 4, 4, 5, vl::kDotDisc);
  EXPECT_EQ(canvas.art(), Art({"...###...",
                               ".#######.",
                               ".#######.",
                               "#########",
                               "#########",
                               "#########",
                               ".#######.",
                               ".#######.",
                               "...###..."}));
}

TEST(OverlayShapes, LinesWalkFromTheSecondEndInFixedPoint) {
  // 2 across over 6 along: the fixed-point step never quite reaches the far
  // row, and which row is short depends on where the walk starts.
  Canvas forward(7, 3), backward(7, 3);
  vl::LoggerLine(forward.picture(), 6, 2, 0, 0, kRed, 1, vl::kDotSquare);
  vl::LoggerLine(backward.picture(), 0, 0, 6, 2, kRed, 1, vl::kDotSquare);
  EXPECT_EQ(forward.art(), Art({".......", "....###", "####..."}));
  EXPECT_EQ(backward.art(), Art({"...####", "###....", "......."}));
  Canvas point(3, 3);
  vl::LoggerLine(point.picture(), 1, 1, 1, 1, kRed, 2, vl::kDotDisc);
  EXPECT_EQ(point.art(), Art({".#.", "###", ".#."}));
}

TEST(OverlayShapes, RingOfRadiusFive) {
  Canvas canvas(11, 11);
  vl::LoggerRing(canvas.picture(), 5, 5, 5, kRed, 1);
  EXPECT_EQ(canvas.art(), Art({"...#####...",
                               "..#.....#..",
                               ".#.......#.",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               ".#.......#.",
                               "..#.....#..",
                               "...#####..."}));
}

TEST(OverlayShapes, BoxesTakeTheirCornersInEitherOrder) {
  Canvas filled(6, 5), outline(6, 5);
  vl::LoggerBox(filled.picture(), -1, 4, 3, 1, 1, true);
  vl::LoggerBox(outline.picture(), kRed, 4, 3, 1, 1, false);
  EXPECT_EQ(filled.art(), Art({"......", ".oooo.", ".oooo.", ".oooo.", "......"}));
  EXPECT_EQ(outline.art(), Art({"......", ".####.", ".#..#.", ".####.", "......"}));
}

TEST(OverlayShapes, ShapesClipAtEveryEdgeAndCostNothingOutside) {
  Canvas canvas(4, 4);
  vl::LoggerDot(canvas.picture(), kRed, 0, 0, 2, vl::kDotSquare);
  vl::LoggerDot(canvas.picture(), kRed, 4, 4, 2, vl::kDotSquare);
  vl::LoggerDot(canvas.picture(), kRed, -5, 2, 3, vl::kDotSquare);
  EXPECT_EQ(canvas.art(), Art({"...#", "....", "##..", "##.."}));
  // A box of four billion pixels a side paints the picture at once.
  Canvas all(3, 2);
  vl::LoggerBox(all.picture(), kRed, INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
  vl::LoggerDot(all.picture(), kRed, INT_MAX, INT_MIN, INT_MAX, vl::kDotDisc);
  EXPECT_EQ(all.art(), Art({"###", "###"}));
}

// Reads a seven-segment cell back: the digit (or letter) its lit segments
// show, by sampling each segment's middle; '?' for another pattern and ' '
// for none.
char ReadCell(const Canvas& canvas, int x, int y, int width) {
  const int right = x + width - 1, middle = x + width / 2;
  const bool top = canvas.mark(middle, y + 29) == '#', centre = canvas.mark(middle, y + 15) == '#',
             bottom = canvas.mark(middle, y) == '#', upperLeft = canvas.mark(x, y + 22) == '#',
             upperRight = canvas.mark(right, y + 22) == '#', lowerLeft = canvas.mark(x, y + 7) == '#',
             lowerRight = canvas.mark(right, y + 7) == '#';
  const std::string lit = std::string(top ? "a" : "") + (upperRight ? "b" : "") +
                          (lowerRight ? "c" : "") + (bottom ? "d" : "") + (lowerLeft ? "e" : "") +
                          (upperLeft ? "f" : "") + (centre ? "g" : "");
  static const std::pair<const char*, char> kShapes[] = {
      {"abcdef", '0'}, {"bc", '1'},    {"abdeg", '2'},  {"abcdg", '3'},  {"bcfg", '4'},
      {"acdfg", '5'},  {"acdefg", '6'}, {"abc", '7'},    {"abcdefg", '8'}, {"abcdfg", '9'},
      {"abcefg", 'A'}, {"def", 'L'},    {"abefg", 'P'},  {"g", '-'},      {"", ' '}};
  for (const auto& shape : kShapes)
    if (lit == shape.first) return shape.second;
  return '?';
}

std::string ReadNumber(const Canvas& canvas, int cells, int advance, int width) {
  std::string out;
  for (int c = 0; c < cells; ++c) out += ReadCell(canvas, c * advance, 0, width);
  return out;
}

TEST(OverlayShapes, SegmentNumbers) {
  struct Case {
    int64_t value;
    int digits;
    bool suppress;
    int widthCode;
    std::string shown;
  } cases[] = {
      {1234, 3, false, 3, "999"},  // limited to three digits
      {7, 3, true, 3, "  7"},
      {0, 3, true, 3, "  0"},      // the last digit always shows
      {7, 3, false, 3, "007"},
      {407, 0, true, 3, "407"},    // as many digits as it has, zeros kept
      {-12, 2, false, 3, "00"},
      {5, 4, false, 0, "0005"},
      {2468, 4, false, 2, "2468"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.digits << " width " << c.widthCode);
    Canvas canvas(140, 34);
    vl::LoggerSegmentNumber(canvas.picture(), 0, 0, c.value, c.digits, c.suppress, kRed,
                            c.widthCode, vl::kDotSquare);
    const int width = c.widthCode == 0 ? 17 : 23;
    const int advance = c.widthCode == 0 ? 23 : 4 * c.widthCode + 21;
    EXPECT_EQ(ReadNumber(canvas, int(c.shown.size()), advance, width), c.shown);
  }
}

TEST(OverlayShapes, SegmentText) {
  Canvas canvas(120, 32);
  vl::LoggerSegmentText(canvas.picture(), 0, 0, "LAP-", kRed);
  EXPECT_EQ(ReadNumber(canvas, 4, 29, 23), "LAP-");

  Canvas marks(60, 32);
  vl::LoggerSegmentText(marks.picture(), 0, 0, ".:", kRed);
  // A size-4 square dot at (cell + 10, 2), and for ':' one at 27 as well.
  for (int x : {7, 13, 36, 42})
    for (int y : {0, 5}) EXPECT_EQ(marks.mark(x, y), '#') << x << "," << y;
  EXPECT_EQ(marks.mark(10, 27), '.');
  EXPECT_EQ(marks.mark(39, 27), '#');
  EXPECT_EQ(marks.mark(39, 15), '.');

  Canvas blank(60, 32);
  vl::LoggerSegmentText(blank.picture(), 0, 0, " x", kRed);
  EXPECT_EQ(blank.art(), Canvas(60, 32).art());
}

}  // namespace

namespace {

TEST(OverlayShapes, TheLineOfTheEdgeCaseStartsAtItsSecondEnd) {
  Canvas canvas(20, 24);
  vl::LoggerLine(canvas.picture(), 10, 10, 13, 20, kRed, 1, vl::kDotSquare);
  int dots = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 20; ++x) dots += canvas.mark(x, y) == '#';
  EXPECT_EQ(dots, 11);
  EXPECT_EQ(canvas.mark(13, 20), '#');
  // The truncated fixed-point step falls a little short of the far end.
  EXPECT_EQ(canvas.mark(11, 10), '#');
}

TEST(OverlayShapes, DialPointsAtTheEndsAndTheMiddleOfEveryMode) {
  struct Case {
    double sweep;
    int mode;
    bool start;
    vl::DialOffset minimum, middle, maximum;
  } cases[] = {
      // Clockwise over the top, minimum low on the left.
      {225, 0, false, {-37, -15}, {0, 40}, {37, -15}},
      // Turned half a circle.
      {225, 1, false, {37, -15}, {0, 40}, {-37, -15}},
      // Mirrored: the scale runs under the pivot.
      {225, 2, false, {-37, 15}, {0, -40}, {37, 15}},
      // From straight down to straight up, through the left or the right.
      {180, 0, true, {0, -40}, {-40, 0}, {0, 40}},
      {180, 1, true, {0, -40}, {40, 0}, {0, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sweep " << c.sweep << " mode " << c.mode);
    auto at = [&](double value) {
      return vl::LoggerDialPoint(value, 1000, 3000, c.sweep, 40, c.mode, c.start);
    };
    for (auto [value, want] : {std::pair{1000.0, c.minimum}, std::pair{2000.0, c.middle},
                               std::pair{3000.0, c.maximum}, std::pair{-5.0, c.minimum},
                               std::pair{1e300, c.maximum}}) {
      const vl::DialOffset got = at(value);
      EXPECT_EQ(got.dx, want.dx) << value;
      EXPECT_EQ(got.dy, want.dy) << value;
    }
  }
  // No span (a preview from 0 to 0, a constant channel): at the minimum.
  const vl::DialOffset flat = vl::LoggerDialPoint(5, 0, 0, 225, 40, 0, false);
  EXPECT_EQ(flat.dx, -37);
  EXPECT_EQ(flat.dy, -15);
}

TEST(OverlayShapes, GForceMarkReachesTheBoxEdgeAtFullRange) {
  struct Case {
    double longitudinal, lateral;
    int switches;
    int x, y;  // where the mark ends in a box at (0, 0)
  } cases[] = {
      {2, 2, 0x40, 101, 101},     // the full range of 2 g both ways
      {4, 4, 0x40, 101, 101},     // beyond it stops at the edge
      {-2, 0, 0x40, 51, 2},       // braking: straight down
      {2, -1, 0x42, 101, 26},     // axes swapped
      {1, 1, 0x4C, 26, 26},       // both inverted
      {std::nan(""), 0, 0x40, 51, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.longitudinal << ", " << c.lateral);
    Canvas canvas(110, 110);
    vl::LoggerGMark(canvas.picture(), kRed, 0, 0, c.longitudinal, c.lateral, c.switches, 2, 2);
    EXPECT_EQ(canvas.mark(c.x, c.y), '#');
    // A dot of size 7 reaches 6 pixels out.
    EXPECT_EQ(canvas.mark(std::min(c.x + 7, 109), c.y), '.');
  }
  Canvas line(110, 110);
  vl::LoggerGMark(line.picture(), kRed, 0, 0, 2, 0, 0, 2, 2);
  for (int y : {51, 75, 101}) EXPECT_EQ(line.mark(51, y), '#') << y;
}

}  // namespace
