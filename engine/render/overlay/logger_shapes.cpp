#include "engine/render/overlay/logger_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/platform/numbers.h"

namespace vl {
namespace {

// Segments of a seven-segment cell, as bits.
enum Segment : uint8_t {
  kTop = 1,
  kUpperRight = 2,
  kLowerRight = 4,
  kBottom = 8,
  kLowerLeft = 16,
  kUpperLeft = 32,
  kMiddle = 64,
};

constexpr uint8_t kDigitSegments[10] = {
    kTop | kUpperRight | kLowerRight | kBottom | kLowerLeft | kUpperLeft,           // 0
    kUpperRight | kLowerRight,                                                      // 1
    kTop | kUpperRight | kMiddle | kLowerLeft | kBottom,                            // 2
    kTop | kUpperRight | kMiddle | kLowerRight | kBottom,                           // 3
    kUpperLeft | kMiddle | kUpperRight | kLowerRight,                               // 4
    kTop | kUpperLeft | kMiddle | kLowerRight | kBottom,                            // 5
    kTop | kUpperLeft | kMiddle | kLowerLeft | kLowerRight | kBottom,               // 6
    kTop | kUpperRight | kLowerRight,                                               // 7
    kTop | kUpperRight | kLowerRight | kBottom | kLowerLeft | kUpperLeft | kMiddle,  // 8
    kTop | kUpperRight | kLowerRight | kBottom | kUpperLeft | kMiddle,              // 9
};

// The segments of a character of the segment text; 0 for none.
uint8_t CharacterSegments(char c) {
  if (c >= '0' && c <= '9') return kDigitSegments[c - '0'];
  switch (c) {
    case 'A': return kTop | kUpperRight | kLowerRight | kLowerLeft | kUpperLeft | kMiddle;
    case 'B': return kDigitSegments[8];
    case 'C': return kTop | kUpperLeft | kLowerLeft | kBottom;
    case 'E': return kTop | kUpperLeft | kLowerLeft | kBottom | kMiddle;
    case 'F': return kTop | kUpperLeft | kLowerLeft | kMiddle;
    case 'H': return kUpperLeft | kLowerLeft | kUpperRight | kLowerRight | kMiddle;
    case 'I': return kDigitSegments[1];
    case 'J': return kUpperRight | kLowerRight | kBottom | kLowerLeft;
    case 'L': return kUpperLeft | kLowerLeft | kBottom;
    case 'O': return kDigitSegments[0];
    case 'P': return kTop | kUpperRight | kUpperLeft | kLowerLeft | kMiddle;
    case 'S': return kDigitSegments[5];
    case 'U': return kUpperLeft | kLowerLeft | kBottom | kLowerRight | kUpperRight;
    case 'Y': return kDigitSegments[4];
    case 'Z': return kDigitSegments[2];
    case '-': return kMiddle;
    case '_': return kBottom;
    case '=': return kBottom | kTop;
    default: return 0;
  }
}

// The segments of one cell whose columns are x and x + width - 1 and whose
// rows are y to y + 29, as lines of dots.
void DrawSegments(const OverlayPicture& picture, uint8_t segments, int x, int y, int width,
                  int32_t colour, int size, int style) {
  const int right = x + width - 1;
  auto line = [&](int x0, int y0, int x1, int y1) {
    LoggerLine(picture, x0, y0, x1, y1, colour, size, style);
  };
  if (segments & kTop) line(x, y + 29, right, y + 29);
  if (segments & kMiddle) line(x, y + 15, right, y + 15);
  if (segments & kBottom) line(x, y, right, y);
  if (segments & kUpperLeft) line(x, y + 29, x, y + 15);
  if (segments & kUpperRight) line(right, y + 29, right, y + 15);
  if (segments & kLowerLeft) line(x, y + 14, x, y);
  if (segments & kLowerRight) line(right, y + 14, right, y);
}

// Whether (i, j) from the centre belongs to a dot reaching k pixels out.
bool InDot(int64_t i, int64_t j, int64_t k, int style) {
  switch (style) {
    case kDotDiamond: return std::llabs(i) + std::llabs(j) <= k;
    case kDotHorizontalBar: return std::llabs(i) <= k && std::llabs(j) <= k / 2;
    case kDotVerticalBar: return std::llabs(i) <= k / 2 && std::llabs(j) <= k;
    // Strictly inside, so that size 2 is three by three without corners.
    case kDotDisc: return std::llabs(j) <= k && i * i < k * (k + 1) - j * j;
    default: return std::llabs(i) <= k && std::llabs(j) <= k;
  }
}

}  // namespace

void OverlayPixel(const OverlayPicture& picture, int x, int y, int32_t colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  uint8_t* p = picture.pixels + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
  if (colour == -1) {
    std::memset(p, 0, 4);
    return;
  }
  const uint32_t c = uint32_t(colour);
  p[0] = uint8_t(c >> 16);  // blue
  p[1] = uint8_t(c >> 8);   // green
  p[2] = uint8_t(c);        // red
  p[3] = 255;
}

void LoggerDot(const OverlayPicture& picture, int32_t colour, int x, int y, int size, int style) {
  if (size <= 0) return;
  if (size == 1) {
    OverlayPixel(picture, x, y, colour);
    return;
  }
  const int64_t k = size - 1;
  // Only the part of the dot inside the picture.
  const int64_t iLow = std::max<int64_t>(-k, -int64_t(x));
  const int64_t iHigh = std::min<int64_t>(k, int64_t(picture.width) - 1 - x);
  const int64_t jLow = std::max<int64_t>(-k, -int64_t(y));
  const int64_t jHigh = std::min<int64_t>(k, int64_t(picture.height) - 1 - y);
  for (int64_t j = jLow; j <= jHigh; ++j)
    for (int64_t i = iLow; i <= iHigh; ++i)
      if (InDot(i, j, k, style)) OverlayPixel(picture, int(x + i), int(y + j), colour);
}

void LoggerLine(const OverlayPicture& picture, int x0, int y0, int x1, int y1, int32_t colour,
                int size, int style) {
  if (x0 == x1 && y0 == y1) {
    LoggerDot(picture, colour, x0, y0, size, style);
    return;
  }
  const int64_t dx = std::llabs(int64_t(x0) - x1), dy = std::llabs(int64_t(y0) - y1);
  const int64_t sx = x0 >= x1 ? 1 : -1, sy = y0 >= y1 ? 1 : -1;
  const bool alongX = dx >= dy;
  const int64_t longer = alongX ? dx : dy;
  const int64_t step = (alongX ? dy : dx) * 1024 / longer;
  int64_t accumulator = 0;
  for (int64_t p = 0; p <= longer; ++p, accumulator += step) {
    const int64_t across = accumulator / 1024;
    const int64_t x = alongX ? x1 + sx * p : x1 + sx * across;
    const int64_t y = alongX ? y1 + sy * across : y1 + sy * p;
    LoggerDot(picture, colour, int(x), int(y), size, style);
  }
}

void LoggerRing(const OverlayPicture& picture, int cx, int cy, int radius, int32_t colour,
                int dotSize) {
  const int64_t r = radius;
  for (int64_t i = 1; r > 0; ++i) {
    // sqrt(r^2 - i^2) to the nearest whole number, halves up, in integers.
    const int64_t hundredfold = std::max<int64_t>(0, 100 * (r * r - i * i));
    int64_t root = int64_t(std::sqrt(double(hundredfold)));
    while (root * root > hundredfold) --root;
    while ((root + 1) * (root + 1) <= hundredfold) ++root;
    const int64_t c = root / 10 + (root % 10 >= 5 ? 1 : 0);
    for (int64_t sx : {-1, 1})
      for (int64_t sy : {-1, 1})
        LoggerDot(picture, colour, int(cx + sx * i), int(cy + sy * c), dotSize, kDotDisc);
    if (i >= c) break;
    for (int64_t sx : {-1, 1})
      for (int64_t sy : {-1, 1})
        LoggerDot(picture, colour, int(cx + sx * c), int(cy + sy * i), dotSize, kDotDisc);
  }
  LoggerDot(picture, colour, cx, int(cy + r), dotSize, kDotDisc);
  LoggerDot(picture, colour, cx, int(cy - r), dotSize, kDotDisc);
  LoggerDot(picture, colour, int(cx + r), cy, dotSize, kDotDisc);
  LoggerDot(picture, colour, int(cx - r), cy, dotSize, kDotDisc);
}

void LoggerBox(const OverlayPicture& picture, int32_t colour, int x0, int y0, int x1, int y1,
               bool filled) {
  if (!filled) {
    LoggerLine(picture, x0, y0, x1, y0, colour, 1, kDotSquare);
    LoggerLine(picture, x1, y0, x1, y1, colour, 1, kDotSquare);
    LoggerLine(picture, x1, y1, x0, y1, colour, 1, kDotSquare);
    LoggerLine(picture, x0, y1, x0, y0, colour, 1, kDotSquare);
    return;
  }
  const int left = std::max(std::min(x0, x1), 0), right = std::min(std::max(x0, x1), picture.width - 1);
  const int bottom = std::max(std::min(y0, y1), 0), top = std::min(std::max(y0, y1), picture.height - 1);
  for (int y = bottom; y <= top; ++y)
    for (int x = left; x <= right; ++x) OverlayPixel(picture, x, y, colour);
}

void LoggerSegmentNumber(const OverlayPicture& picture, int x, int y, int64_t value, int digits,
                         bool suppressLeadingZeros, int32_t colour, int widthCode, int style) {
  if (value < 0) value = 0;
  if (digits <= 0) {
    digits = 1;
    for (int64_t rest = value / 10; rest > 0; rest /= 10) ++digits;
    suppressLeadingZeros = false;
  } else {
    digits = std::min(digits, 18);
    int64_t largest = 1;
    for (int d = 0; d < digits; ++d) largest *= 10;
    value = std::min(value, largest - 1);
  }
  const int size = widthCode == 0 ? 2 : widthCode;
  const int cell = widthCode == 0 ? 17 : 23;
  const int64_t advance = widthCode == 0 ? 23 : 4 * int64_t(widthCode) + 21;
  int64_t divisor = 1;
  for (int d = 1; d < digits; ++d) divisor *= 10;
  bool leading = true;
  for (int d = 0; d < digits; ++d, divisor /= 10) {
    const int digit = int(value / divisor % 10);
    leading = leading && digit == 0 && d < digits - 1;
    if (!(leading && suppressLeadingZeros))
      DrawSegments(picture, kDigitSegments[digit], int(x + advance * d), y, cell, colour, size,
                   style);
  }
}

void LoggerSegmentText(const OverlayPicture& picture, int x, int y, std::string_view text,
                       int32_t colour) {
  int64_t cellX = x;
  for (char c : text) {
    if (c == '.' || c == ':') {
      LoggerDot(picture, colour, int(cellX + 10), y + 2, 4, kDotSquare);
      if (c == ':') LoggerDot(picture, colour, int(cellX + 10), y + 27, 4, kDotSquare);
    } else {
      DrawSegments(picture, CharacterSegments(c), int(cellX), y, 23, colour, 2, kDotSquare);
    }
    cellX += 29;
  }
}

DialOffset LoggerDialPoint(double value, double minimum, double maximum, double sweep, int radius,
                           int rotationMode, bool startMode) {
  constexpr double kDegree = 0.0174532925;
  double g = 0;
  // A scale without span (a dial previewed from 0 to 0, a constant channel)
  // would divide by zero: its needle rests at the minimum.
  if (maximum > minimum) {
    const double v = std::clamp(std::isnan(value) ? minimum : value, minimum, maximum);
    g = std::clamp((v - minimum) / (maximum - minimum) * sweep, 0.0, sweep);
  }
  double theta = startMode ? g + 90 : (360 - sweep) / 2 + 90 + g;
  if (rotationMode == 0)
    theta = -theta;
  else if (rotationMode == 1)
    theta += 180;
  return {RoundHalfEven(std::cos(theta * kDegree) * radius),
          RoundHalfEven(std::sin(theta * kDegree) * radius)};
}

GMarkPoint LoggerGMarkPoint(double longitudinal, double lateral, int switches, double xgRange,
                            double ygRange) {
  // A force that is no number counts as none; one beyond the range stops
  // at the box's edge.
  auto share = [](double force, double range) {
    const double v = force / range * 2;
    return std::isnan(v) ? 0.0 : v;
  };
  double a = share(longitudinal, xgRange), b = share(lateral, ygRange);
  if (switches & 0x02) std::swap(a, b);
  if (switches & 0x04) b = -b;
  if (switches & 0x08) a = -a;
  return {RoundHalfEven(std::clamp(b * 25 + 49, 0.0, 99.0)),
          RoundHalfEven(std::clamp(a * 25 + 49, 0.0, 99.0))};
}

void LoggerGMarkAt(const OverlayPicture& picture, int32_t colour, int x, int y, GMarkPoint point,
                   int switches) {
  const int px = x + 2 + point.px, py = y + 2 + point.py;
  if (switches & 0x40)
    LoggerDot(picture, colour, px, py, 7, kDotDisc);
  else
    LoggerLine(picture, x + 51, y + 51, px, py, colour, 5, kDotDisc);
}

void LoggerGMark(const OverlayPicture& picture, int32_t colour, int x, int y, double longitudinal,
                 double lateral, int switches, double xgRange, double ygRange) {
  LoggerGMarkAt(picture, colour, x, y,
                LoggerGMarkPoint(longitudinal, lateral, switches, xgRange, ygRange), switches);
}

}  // namespace vl
