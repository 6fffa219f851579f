#include "engine/render/overlay/logger_dial.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/numbers.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {
namespace {

struct DialSize {
  int radius;         // of the box: the centre is (x + radius, y + radius)
  int reach;          // of the ticks and the needle
  int faceDot;
  int ringRadius, ringDot;
  int hubDot;
  int tickDot;
  int shadowDot, needleDot;
};
constexpr DialSize kNormalDial = {49, 40, 48, 48, 3, 5, 3, 4, 2};
constexpr DialSize kSmallDial = {23, 15, 22, 22, 2, 3, 2, 2, 1};

struct DialGeometry {
  const DialSize& size;
  int cx, cy;
  double sweep;
  bool start;
  int mode;
};

DialGeometry Geometry(int switches, int x, int y) {
  const DialSize& size = (switches & kDialSmall) ? kSmallDial : kNormalDial;
  double sweep = 225;
  const bool sweep135 = switches & kDialSweep135, sweep270 = switches & kDialSweep270;
  if (sweep135 && sweep270)
    sweep = 180;
  else if (sweep135)
    sweep = 135;
  else if (sweep270)
    sweep = 270;
  return {size, x + size.radius, y + size.radius, sweep, sweep270,
          (switches & kDialTurned) ? 1 : 0};
}

// A dot at `fraction` of the sweep (0 to 1), on the tick circle.
void DotAt(const OverlayPicture& picture, const DialGeometry& g, double fraction, int32_t colour,
           int style) {
  const DialOffset at = LoggerDialPoint(fraction, 0, 1, g.sweep, g.size.reach, g.mode, g.start);
  LoggerDot(picture, colour, g.cx + at.dx, g.cy + at.dy, g.size.tickDot, style);
}

void DrawStatic(const OverlayPicture& picture, int switches, double minimum, double maximum,
                const DialGeometry& g, int y, int32_t face, int32_t colour, const char* label) {
  if ((uint32_t(face) >> 24) != 0xFF) LoggerDot(picture, face, g.cx, g.cy, g.size.faceDot, kDotDisc);
  LoggerRing(picture, g.cx, g.cy, g.size.ringRadius, colour, g.size.ringDot);
  const bool small = switches & kDialSmall;
  if (!small && label && *label) OverlayText(picture, g.cx, y + 57, label, 0, colour, kAlignCentre, 67);
  LoggerDot(picture, colour, g.cx, g.cy, g.size.hubDot, kDotDisc);
  // A small dial has no room for automatic ticks: it gets the fixed ones.
  if ((switches & kDialAutomaticTicks) && !small) {
    for (double tick : LoggerDialTickValues(minimum, maximum)) {
      const DialOffset at = LoggerDialPoint(tick, minimum, maximum, g.sweep, g.size.reach, g.mode,
                                            g.start);
      LoggerDot(picture, colour, g.cx + at.dx, g.cy + at.dy, g.size.tickDot, kDotDiamond);
    }
  } else if (switches & (kDialFixedTicks | kDialAutomaticTicks)) {
    for (double fraction : {0.25, 0.5, 0.75}) DotAt(picture, g, fraction, colour, kDotDiamond);
    if (!small)
      for (double fraction : {0.125, 0.375, 0.625, 0.875})
        DotAt(picture, g, fraction, colour, kDotDiamond);
  }
  DotAt(picture, g, 0, colour, kDotDisc);
  DotAt(picture, g, 1, colour, kDotDisc);
}

void DrawMoving(const OverlayPicture& picture, int switches, double value, double minimum,
                double maximum, const DialGeometry& g, int x, int y, int32_t needle,
                int32_t text) {
  const DialOffset tip = LoggerDialPoint(value, minimum, maximum, g.sweep, g.size.reach, g.mode,
                                         g.start);
  LoggerLine(picture, g.cx + tip.dx, g.cy + tip.dy, g.cx, g.cy, LoggerNeedleShadow(needle),
             g.size.shadowDot, kDotDisc);
  LoggerLine(picture, g.cx + tip.dx, g.cy + tip.dy, g.cx, g.cy, needle, g.size.needleDot, kDotDisc);
  if (!(switches & kDialShowValue)) return;
  const std::string shown = GaugeValueText(value, switches & kDialTwoDecimals);
  const bool small = switches & kDialSmall, start = switches & kDialSweep270,
             turned = switches & kDialTurned;
  int at = g.cx;
  if (start) at = small ? (turned ? x + 18 : x + 28) : (turned ? x + 37 : x + 61);
  const int bottom = small ? y + 7 : (start ? y + 18 : y + 16);
  const int limit = small ? (start ? 24 : 31) : (start ? 50 : 67);
  OverlayText(picture, at, bottom, shown, small ? 0 : 2, text, kAlignCentre, limit);
}

}  // namespace

std::string GaugeValueText(double value, bool twoDecimals) {
  char text[48];
  if (twoDecimals)
    FormatC(text, sizeof text, "%.02f", std::isfinite(value) ? value : 0.0);
  else
    FormatC(text, sizeof text, "%lld", static_cast<long long>(RoundHalfEven64(value)));
  return text;
}

void OverlayText(const OverlayPicture& picture, int x, int bottom, const std::string& text,
                 int font, int32_t colour, int alignment, int widthLimit) {
  DrawTextOnFrame(picture.pixels, picture.width, picture.height, 4, x, bottom, text.c_str(), font,
                  uint32_t(colour), alignment, widthLimit);
}

std::vector<double> LoggerDialTickValues(double minimum, double maximum) {
  std::vector<double> ticks;
  const double span = maximum - minimum;
  if (!(span > 0) || !std::isfinite(span)) return ticks;
  static constexpr struct {
    double below, step;
  } kSteps[] = {{15, 1},    {30, 2},     {75, 5},      {150, 10},    {300, 20},
                {750, 50},  {1500, 100}, {3000, 200},  {7500, 500},  {15000, 1000}};
  double step = span * 0.125;
  for (const auto& s : kSteps)
    if (span < s.below) {
      step = s.step;
      break;
    }
  if (!(maximum > step)) return ticks;
  // Only the multiples that lie more than half a step inside either end,
  // and only positive ones.
  const double first = std::max(1.0, std::floor((minimum + step / 2) / step) + 1);
  for (double k = first; k * step < maximum - step / 2 && ticks.size() < 64; ++k)
    ticks.push_back(k * step);
  return ticks;
}

int32_t LoggerNeedleShadow(int32_t colour) {
  const uint32_t c = uint32_t(colour);
  const int red = std::max(0, int(c & 0xFF) - 20);
  const int green = std::max(0, int((c >> 8) & 0xFF) - 24);
  const int blue = std::max(0, int((c >> 16) & 0xFF) - 20);
  return int32_t(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16);
}

void LoggerDial(const OverlayPicture& picture, int switches, double value, double minimum,
                double maximum, int x, int y, int32_t mainColour, int32_t secondColour,
                const char* label) {
  const DialGeometry g = Geometry(switches, x, y);
  if (switches & kDialStatic)
    DrawStatic(picture, switches, minimum, maximum, g, y, mainColour, secondColour, label);
  else
    DrawMoving(picture, switches, value, minimum, maximum, g, x, y, mainColour, secondColour);
}

}  // namespace vl
