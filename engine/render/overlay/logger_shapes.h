// The small raster shapes the datalogger overlay is drawn with: dots of
// five shapes, thick lines made of dots, rings, boxes and seven-segment
// numbers and letters. They draw into a bottom-up 32-bit picture (x from
// the left edge, y upward from the bottom edge) and clip to it, looping
// over the visible part only.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl {

struct OverlayPicture {
  uint8_t* pixels;  // width x height BGRA pixels, bottom row first
  int width;
  int height;
};

// Colours have red in the lowest byte; -1 paints transparent (four zero
// bytes), anything else opaque.
void OverlayPixel(const OverlayPicture& picture, int x, int y, int32_t colour);

enum LoggerDotStyle : int {
  kDotSquare = 0,
  kDotDiamond = 1,
  kDotHorizontalBar = 2,
  kDotVerticalBar = 3,
  kDotDisc = 4,
};

// A dot of size n centred on (x, y): nothing for 0, the pixel for 1,
// otherwise the style's shape reaching n - 1 pixels out.
void LoggerDot(const OverlayPicture& picture, int32_t colour, int x, int y, int size, int style);

// Dots along the line from (x1, y1) to (x0, y0), one per pixel of the
// longer axis; the shorter axis follows in fixed point (1/1024).
void LoggerLine(const OverlayPicture& picture, int x0, int y0, int x1, int y1, int32_t colour,
                int size, int style);

// A circle of disc dots around (cx, cy).
void LoggerRing(const OverlayPicture& picture, int cx, int cy, int radius, int32_t colour,
                int dotSize);

// Filled: every pixel between the corners (inclusive, either order);
// otherwise the four edges.
void LoggerBox(const OverlayPicture& picture, int32_t colour, int x0, int y0, int x1, int y1,
               bool filled);

// A seven-segment number with its lower-left corner at (x, y). digits 0:
// as many as the value has; otherwise the value is limited to that many
// digits. Width code 0 draws 17-pixel cells of size-2 segments, w > 0
// 23-pixel cells of size-w segments. Negative values show 0.
void LoggerSegmentNumber(const OverlayPicture& picture, int x, int y, int64_t value, int digits,
                         bool suppressLeadingZeros, int32_t colour, int widthCode, int style);

// Seven-segment characters (digits, some capital letters, - _ = . :) in
// 29-pixel steps; other characters leave their cell empty.
void LoggerSegmentText(const OverlayPicture& picture, int x, int y, std::string_view text,
                       int32_t colour);

// Where a dial's needle points for value on a scale from minimum to
// maximum over `sweep` degrees, as an offset of `radius` pixels from the
// pivot. Rotation mode 0 runs clockwise over the top (the minimum low on
// the left), 1 turns that half a circle, 2 mirrors it; start mode puts the
// minimum straight down. A scale without span points at its minimum.
struct DialOffset {
  int dx, dy;
};
DialOffset LoggerDialPoint(double value, double minimum, double maximum, double sweep, int radius,
                           int rotationMode, bool startMode);

// The G-force mark in a 104-pixel box at (x, y): longitudinal force moves
// it up and down, lateral force sideways, the full range 50 pixels from
// the centre. Switch bits: 0x02 swap the axes, 0x04 invert lateral, 0x08
// invert longitudinal, 0x40 a dot instead of a line from the centre.
void LoggerGMark(const OverlayPicture& picture, int32_t colour, int x, int y, double longitudinal,
                 double lateral, int switches, double xgRange, double ygRange);

// The same in two steps, for a cloud of many marks: where the mark ends
// (0 to 99 each way from the box's corner + 2), and the mark drawn there.
struct GMarkPoint {
  int px, py;
};
GMarkPoint LoggerGMarkPoint(double longitudinal, double lateral, int switches, double xgRange,
                            double ygRange);
void LoggerGMarkAt(const OverlayPicture& picture, int32_t colour, int x, int y, GMarkPoint point,
                   int switches);

}  // namespace vl
