#include "engine/render/overlay/logger_aux_gauges.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/numbers.h"
#include "engine/render/overlay/logger_dial.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {
namespace {

bool ShowsValue(int switches, int gauge) {
  return switches & (gauge == 0 ? kAuxShowValue1 : kAuxShowValue2);
}
bool TwoDecimals(int switches, int gauge) {
  return switches & (gauge == 0 ? kAuxTwoDecimals1 : kAuxTwoDecimals2);
}

// A bar's length in pixels for v on the gauge's scale, 0 to `full`.
int BarLength(double v, double minimum, double maximum, int full) {
  const double share = (v - minimum) / (maximum - minimum) * full;
  return RoundHalfEven(std::clamp(std::isnan(share) ? 0.0 : share, 0.0, double(full)));
}

// Where one bar of the pair goes: its filled part from (x0, y0) with the
// length along x (horizontal) or y (vertical), and its texts.
struct BarPlace {
  int x0, y0;  // the filled part's first corner
  int thick;   // its other side: x0 + 30 or y0 + 30
  int labelX, labelBottom, labelAlign, labelLimit;
  int valueX, valueBottom, valueFont, valueAlign, valueLimit;
};

BarPlace PlaceBar(bool horizontal, int gauge, int x, int y, int length) {
  if (horizontal) {
    const int base = gauge == 0 ? y + 60 : y + 10;
    return {x + 2, base, 30, x + length - 1, base + 14, kAlignRight, 32,
            x + 7, base + 3, 2, kAlignLeft, 48};
  }
  const int base = gauge == 0 ? x + 10 : x + 60;
  return {base, y + 2, 30, base + 15, y + 83, kAlignCentre, 40,
          base + 15, y + 5, 0, kAlignCentre, 28};
}

// The two small dials' places: side by side, or one above the other.
struct TwinPlace {
  int x, y, labelX, labelY;
};
TwinPlace PlaceTwin(int gauge, int x, int y, int a) {
  if (gauge == 0) return {x + a + 1, y + 37 * a + 15, x + 29 * a + 24, y + 7 * a + 64};
  return {x - 50 * a + 52, y - 14 * a + 15, x - 22 * a + 75, y - 44 * a + 64};
}

struct HalfPlace {
  int px, py;
  bool start;
  int mode;
};
HalfPlace PlaceHalf(int gauge, int x, int y, bool stacked) {
  if (stacked) return gauge == 0 ? HalfPlace{x + 49, y + 79, false, 2} : HalfPlace{x + 49, y + 19, false, 0};
  return gauge == 0 ? HalfPlace{x + 19, y + 49, true, 1} : HalfPlace{x + 79, y + 49, true, 0};
}

constexpr int kHalfReach = 22;

}  // namespace

void LoggerAuxBars(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                   bool staticPart) {
  const bool horizontal = pair.switches & kAuxSideways;
  const int full = horizontal ? 96 : 80;
  for (int gauge = 0; gauge < 2; ++gauge) {
    if (!(pair.maximum[gauge] > pair.minimum[gauge])) continue;
    const double v = staticPart ? pair.maximum[gauge] : pair.value[gauge];
    const int length = BarLength(v, pair.minimum[gauge], pair.maximum[gauge], full);
    const BarPlace place = PlaceBar(horizontal, gauge, x, y, length);
    const int x1 = horizontal ? place.x0 + length - 1 : place.x0 + place.thick;
    const int y1 = horizontal ? place.y0 + place.thick : place.y0 + length - 1;
    const bool bar = pair.main[gauge] != -1 && length > 0;
    if (bar) LoggerBox(picture, pair.main[gauge], place.x0, place.y0, x1, y1, true);
    if (staticPart) {
      if (!bar) continue;
      LoggerBox(picture, pair.second[gauge], place.x0 - 2, place.y0 - 2, x1 + 2, y1 + 2, false);
      LoggerBox(picture, pair.second[gauge], place.x0 - 1, place.y0 - 1, x1 + 1, y1 + 1, false);
      if (pair.label[gauge])
        OverlayText(picture, place.labelX, place.labelBottom, pair.label[gauge], 0,
                    pair.second[gauge], place.labelAlign, place.labelLimit);
    } else if (ShowsValue(pair.switches, gauge)) {
      OverlayText(picture, place.valueX, place.valueBottom,
                  GaugeValueText(pair.value[gauge], TwoDecimals(pair.switches, gauge)),
                  place.valueFont, pair.second[gauge], place.valueAlign, place.valueLimit);
    }
  }
}

void LoggerAuxTwinDials(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                        bool staticPart) {
  const int a = (pair.switches & kAuxSideways) ? 1 : 0;
  for (int gauge = 0; gauge < 2; ++gauge) {
    if (pair.minimum[gauge] == pair.maximum[gauge]) continue;
    int switches = kDialOn | kDialFixedTicks | kDialSweep135 | kDialSmall;
    if (ShowsValue(pair.switches, gauge)) switches |= kDialShowValue;
    if (TwoDecimals(pair.switches, gauge)) switches |= kDialTwoDecimals;
    if (staticPart) switches |= kDialStatic;
    const TwinPlace place = PlaceTwin(gauge, x, y, a);
    LoggerDial(picture, switches, pair.value[gauge], pair.minimum[gauge], pair.maximum[gauge],
               place.x, place.y, pair.main[gauge], pair.second[gauge], nullptr);
    if (staticPart && pair.label[gauge])
      OverlayText(picture, place.labelX, place.labelY, pair.label[gauge], 0, pair.second[gauge],
                  a ? kAlignLeft : kAlignCentre, 40);
  }
}

void LoggerAuxHalfDials(const OverlayPicture& picture, const LoggerAuxPair& pair, int x, int y,
                        bool staticPart) {
  const bool stacked = pair.switches & kAuxSideways;
  if (staticPart) {
    if ((uint32_t(pair.main[0]) >> 24) != 0xFF)
      LoggerDot(picture, pair.main[0], x + 49, y + 49, 48, kDotDisc);
    LoggerRing(picture, x + 49, y + 49, 48, pair.second[0], 3);
  }
  for (int gauge = 0; gauge < 2; ++gauge) {
    if (pair.minimum[gauge] == pair.maximum[gauge]) continue;
    const HalfPlace h = PlaceHalf(gauge, x, y, stacked);
    if (staticPart) {
      LoggerDot(picture, pair.second[gauge], h.px, h.py, 4, kDotDisc);
      for (int sixth = 0; sixth <= 6; ++sixth) {
        const DialOffset at = LoggerDialPoint(sixth / 6.0, 0, 1, 180, kHalfReach, h.mode, h.start);
        const bool end = sixth == 0 || sixth == 6;
        LoggerDot(picture, pair.second[gauge], h.px + at.dx, h.py + at.dy, 3,
                  end ? kDotDisc : kDotDiamond);
      }
      continue;
    }
    const DialOffset tip = LoggerDialPoint(pair.value[gauge], pair.minimum[gauge],
                                           pair.maximum[gauge], 180, kHalfReach, h.mode, h.start);
    LoggerLine(picture, h.px + tip.dx, h.py + tip.dy, h.px, h.py,
               LoggerNeedleShadow(pair.main[gauge]), 3, kDotDisc);
    LoggerLine(picture, h.px + tip.dx, h.py + tip.dy, h.px, h.py, pair.main[gauge], 1, kDotDisc);
    if (ShowsValue(pair.switches, gauge))
      OverlayText(picture, h.px, h.py - 7,
                  GaugeValueText(pair.value[gauge], TwoDecimals(pair.switches, gauge)), 0,
                  pair.second[gauge], kAlignCentre, 28);
  }
}

}  // namespace vl
