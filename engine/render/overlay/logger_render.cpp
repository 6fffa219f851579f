#include "engine/render/overlay/logger_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/datalogger/logger_elements.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "engine/media/media_codes.h"
#include "engine/platform/numbers.h"
#include "engine/render/compose/frame_ops.h"
#include "engine/render/overlay/logger_aux_gauges.h"
#include "engine/render/overlay/logger_dial.h"
#include "engine/render/overlay/logger_shapes.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {
namespace {

constexpr int32_t kDialFace = 0xC0C0C0;
constexpr int32_t kReadout = 0x800000;
constexpr int kGaugeDial = kDialOn | kDialShowValue | kDialAutomaticTicks;  // 0x43

// DrawMap, DrawMap2 and DrawGForce bits the painting reads.
constexpr uint8_t kMapMarker = 0x04, kMapGhostBit = 0x08, kMapAltitude = 0x80;
constexpr uint8_t kMap2Pulse = 0x04;
constexpr uint8_t kGCloud = 0x10, kGRings = 0x20;
constexpr uint8_t kSpeedNoLeadingZeros = 0x02;

OverlayPicture Picture(std::vector<uint8_t>& pixels) {
  return {pixels.data(), kLoggerWidth, kLoggerHeight};
}

// A colour that paints something other than the overlay's background.
bool ShowsOn(int32_t colour, int32_t background) { return colour != -1 && colour != background; }

struct AuxScale {
  double minimum, maximum;
};
// In the layout editor's preview a gauge without a span shows 0 to 1.
AuxScale Scale(const LoggerData& data, int aux) {
  AuxScale s{data.table.auxMin[aux], data.table.auxMax[aux]};
  if (data.elements.preview && s.minimum == s.maximum) s = {0, 1};
  return s;
}

double AuxValue(const LoggerData& data, int aux, uint32_t row) {
  return ChannelValue(data.table, LoggerChannel(kAux1Col + aux), row);
}

LoggerAuxPair AuxPair(const LoggerData& data, uint32_t row, bool staticPart) {
  const LoggerOpt& o = data.opt;
  LoggerAuxPair pair;
  pair.switches = data.elements.aux12;
  for (int g = 0; g < 2; ++g) {
    const AuxScale s = Scale(data, g);
    pair.minimum[g] = s.minimum;
    pair.maximum[g] = s.maximum;
    pair.value[g] = AuxValue(data, g, row);
    pair.label[g] = data.table.auxLabel[g];
  }
  if (staticPart) {
    pair.main[0] = o.Aux1BgColor;
    pair.main[1] = o.Aux2BgColor;
    pair.second[0] = o.Aux1Color2;
    pair.second[1] = o.Aux2Color2;
  } else {
    pair.main[0] = o.Aux1Color;
    pair.main[1] = o.Aux2Color;
    pair.second[0] = o.Aux1TextColor;
    pair.second[1] = o.Aux2TextColor;
  }
  return pair;
}

void DrawAuxPair(const OverlayPicture& picture, const LoggerData& data, uint32_t row,
                 bool staticPart) {
  const LoggerAuxPair pair = AuxPair(data, row, staticPart);
  const LoggerPoint at = data.elements.layout.aux12;
  if (pair.switches & kAuxHalfDials)
    LoggerAuxHalfDials(picture, pair, at.x, at.y, staticPart);
  else if (pair.switches & kAuxTwinDials)
    LoggerAuxTwinDials(picture, pair, at.x, at.y, staticPart);
  else
    LoggerAuxBars(picture, pair, at.x, at.y, staticPart);
}

// Aux gauges 3 and 4 are single dials with the options' own switches.
void DrawAuxDial(const OverlayPicture& picture, const LoggerData& data, int aux, uint32_t row,
                 bool staticPart) {
  const LoggerOpt& o = data.opt;
  const bool third = aux == 2;
  const uint8_t switches = third ? data.elements.aux3 : data.elements.aux4;
  const LoggerPoint at = third ? data.elements.layout.aux3 : data.elements.layout.aux4;
  const AuxScale s = Scale(data, aux);
  if (staticPart)
    LoggerDial(picture, switches | kDialStatic, 0, s.minimum, s.maximum, at.x, at.y,
               third ? o.Aux3BgColor : o.Aux4BgColor, third ? o.Aux3Color2 : o.Aux4Color2,
               data.table.auxLabel[aux]);
  else
    LoggerDial(picture, switches, AuxValue(data, aux, row), s.minimum, s.maximum, at.x, at.y,
               third ? o.Aux3Color : o.Aux4Color, third ? o.Aux3TextColor : o.Aux4TextColor,
               nullptr);
}

bool ShowsRpm(const LoggerData& d) {
  return d.elements.rpm && (d.derived.highestRpm >= 401 || d.elements.preview);
}
bool ShowsGear(const LoggerData& d) {
  return d.elements.gear && (d.derived.highestGear != 0 || d.elements.preview);
}
bool ShowsSpeed(const LoggerData& d) {
  return d.elements.speed && (d.derived.highestSpeed > 2 || d.elements.preview);
}

// The track from the path range's rows that pass the GPS filter, each
// joined to the next such row; coloured by altitude when asked. Returns
// where laps begin (the first row whose lap number rises), or false.
bool PaintPath(const OverlayPicture& picture, const LoggerData& data, int* markX, int* markY) {
  const LoggerDerived& d = data.derived;
  const LoggerOpt& o = data.opt;
  const bool byAltitude = (data.elements.map & kMapAltitude) && HasChannel(data.table, kMapZCol);
  bool marked = false;
  // Each row that passes is joined to the next one that does; the last
  // one to itself.
  auto join = [&](uint32_t row, uint32_t next) {
    int x0, y0, x1, y1;
    LoggerMapPosition(data, next, &x0, &y0);
    LoggerMapPosition(data, row, &x1, &y1);
    int32_t colour = o.MapColor;
    if (byAltitude) {
      double fraction = d.altRange > 0 ? (ChannelValue(data.table, kMapZCol, row) - d.altMin) / d.altRange : 0;
      fraction = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
      colour = int32_t(BlendColorsYCbCr(uint32_t(o.MapElevColor), uint32_t(o.MapColor), float(fraction)) &
                       0xFFFFFF);
    }
    LoggerLine(picture, x0, y0, x1, y1, colour, 3, kDotDisc);
    if (!marked && row > 0 && !d.lapNumbers.empty() && d.lapNumbers[row] > d.lapNumbers[row - 1]) {
      marked = true;
      *markX = x1;
      *markY = y1;
    }
  };
  bool pending = false;
  uint32_t previous = 0;
  for (uint32_t row = d.pathFirst; row <= d.pathLast && row < data.table.rowCount; ++row) {
    if (!LoggerPassesGpsFilter(data, row)) continue;
    if (pending) join(previous, row);
    previous = row;
    pending = true;
  }
  if (pending) join(previous, previous);
  return marked;
}

// The G-force box, its cloud of every row's mark and its scale. Marks that
// land on the same point paint the same pixels: each point is drawn once.
void PaintGForce(const OverlayPicture& picture, const LoggerData& data) {
  const LoggerOpt& o = data.opt;
  const LoggerTable& t = data.table;
  const LoggerPoint at = data.elements.layout.gForce;
  const uint8_t g = data.elements.gForce;
  const int x = at.x, y = at.y;
  if (ShowsOn(o.GBgColor, o.MainBgColor)) LoggerBox(picture, o.GBgColor, x, y, x + 104, y + 104, true);
  if (g & kGCloud) {
    std::vector<bool> seen(100 * 100, false);
    for (uint32_t row = data.derived.pathFirst; row <= uint32_t(data.rangeEnd) && row < t.rowCount;
         ++row) {
      const GMarkPoint p = LoggerGMarkPoint(ChannelValue(t, kXgCol, row), ChannelValue(t, kYgCol, row),
                                            g, t.xgRange, t.ygRange);
      if (seen[size_t(p.py) * 100 + size_t(p.px)]) continue;
      seen[size_t(p.py) * 100 + size_t(p.px)] = true;
      LoggerGMarkAt(picture, o.GRangeColor, x, y, p, g);
    }
  }
  if (g & kGRings) {
    LoggerRing(picture, x + 51, y + 51, 25, o.GAxisColor, 2);
    LoggerRing(picture, x + 51, y + 51, 50, o.GAxisColor, 2);
    return;
  }
  LoggerLine(picture, x + 51, y + 101, x + 51, y + 2, o.GAxisColor, 3, kDotDisc);
  LoggerLine(picture, x + 101, y + 51, x + 2, y + 51, o.GAxisColor, 3, kDotDisc);
  for (int across : {26, 76}) {
    LoggerLine(picture, x + across, y + 53, x + across, y + 49, o.GAxisColor, 3, kDotSquare);
    LoggerLine(picture, x + 53, y + across, x + 49, y + across, o.GAxisColor, 3, kDotSquare);
  }
}

void PaintStaticGauges(const OverlayPicture& picture, const LoggerData& data) {
  const LoggerOpt& o = data.opt;
  const LoggerElements& e = data.elements;
  const LoggerLayout& l = e.layout;
  if (ShowsRpm(data)) {
    if (l.dialStyle)
      LoggerDial(picture, kGaugeDial | kDialStatic, 0, 0, data.derived.highestRpm, l.rpm.x, l.rpm.y,
                 kDialFace, o.RpmBgColor, "RPM");
    else if (ShowsOn(o.RpmBgColor, o.MainBgColor))
      LoggerBox(picture, o.RpmBgColor, l.rpm.x, l.rpm.y, l.rpm.x + 114, l.rpm.y + 45, true);
  }
  if (ShowsGear(data) && ShowsOn(o.GearBgColor, o.MainBgColor)) {
    const bool large = l.switches.largeGear;
    LoggerBox(picture, o.GearBgColor, l.gear.x, l.gear.y, l.gear.x + (large ? 32 : 16),
              l.gear.y + (large ? 45 : 20), true);
  }
  if (ShowsSpeed(data)) {
    if (l.dialStyle)
      LoggerDial(picture, kGaugeDial | kDialStatic, 0, 0, data.derived.highestSpeed, l.speed.x,
                 l.speed.y, kDialFace, o.SpeedBgColor, "Speed");
    else if (ShowsOn(o.SpeedBgColor, o.MainBgColor))
      LoggerBox(picture, o.SpeedBgColor, l.speed.x, l.speed.y, l.speed.x + 96, l.speed.y + 45, true);
  }
  if (e.gForce) PaintGForce(picture, data);
  if (e.aux12) DrawAuxPair(picture, data, 0, true);
  if (e.aux3) DrawAuxDial(picture, data, 2, 0, true);
  if (e.aux4) DrawAuxDial(picture, data, 3, 0, true);
}

void DrawLapInformation(const OverlayPicture& picture, const LoggerData& data, uint32_t sample) {
  const LoggerElements& e = data.elements;
  const LoggerDerived& d = data.derived;
  const LoggerOpt& o = data.opt;
  const LoggerLayout& l = e.layout;
  const bool counter = e.map & kMapLapCounter, timer = e.map & kMapLapTimer;
  const bool laps = !d.lapNumbers.empty();
  const uint32_t lap = laps ? d.lapNumbers[sample] : 0;
  if (!e.map || !(counter || timer) || (lap == 0 && !e.preview)) return;
  bool shown = false;
  if (timer && (!d.lapStartTimes.empty() || e.preview)) {
    bool show = !counter || !l.switches.sharedLapPlace;
    double time = 0;
    if (laps && lap < d.lapStartTimes.size()) {
      const double elapsed = LoggerSampleTime(data.table, sample) - d.lapStartTimes[lap];
      if (lap >= 2 && elapsed < data.lapTimerHold / 10.0) {
        time = d.lapStartTimes[lap] - d.lapStartTimes[lap - 1];  // the lap just finished
        show = true;
      } else {
        time = elapsed;
      }
    }
    if (show) LoggerSegmentText(picture, l.lapTime.x, l.lapTime.y, LoggerLapTimeText(time), o.LapColor);
    shown = show;
  }
  if (counter && (!shown || !l.switches.sharedLapPlace)) {
    if (!l.switches.noLapLabel) LoggerSegmentText(picture, l.lapLabel.x, l.lapLabel.y, "LAP", o.LapColor);
    LoggerSegmentNumber(picture, l.lapNumber.x, l.lapNumber.y, laps ? lap : 99, 0, false, o.LapColor,
                        2, kDotSquare);
  }
}

void DrawMap(const OverlayPicture& picture, const LoggerData& data, uint32_t sample) {
  const LoggerElements& e = data.elements;
  const LoggerDerived& d = data.derived;
  const LoggerOpt& o = data.opt;
  if (!e.map || !LoggerPassesGpsFilter(data, sample)) return;
  if ((e.map & kMapGhostBit) && !d.ghost.empty()) {
    const uint32_t ghost = d.ghost[sample];
    if (ghost != 0 && LoggerPassesGpsFilter(data, ghost)) {
      int x, y;
      LoggerMapPosition(data, ghost, &x, &y);
      LoggerDot(picture, o.MapGhostColor, x, y, 5, kDotDisc);
    }
  }
  int size = 6;
  if (e.map2 & kMap2Pulse) {
    const int64_t n = RoundHalfEven64(double(LoggerSampleTime(data.table, sample)) * 2.1);
    size = 5 + int(((n % 3) + 3) % 3);
  }
  int x, y;
  LoggerMapPosition(data, sample, &x, &y);
  LoggerDot(picture, o.MapPosColor, x, y, size, kDotDisc);
}

void DrawGauges(const OverlayPicture& picture, const LoggerData& data, uint32_t sample) {
  const LoggerElements& e = data.elements;
  const LoggerLayout& l = e.layout;
  const LoggerOpt& o = data.opt;
  const LoggerTable& t = data.table;
  if (ShowsRpm(data)) {
    const double rpm = ChannelValue(t, kRpmCol, sample);
    if (l.dialStyle)
      LoggerDial(picture, kGaugeDial, rpm, 0, data.derived.highestRpm, l.rpm.x, l.rpm.y, o.RpmColor,
                 kReadout, nullptr);
    else if (data.derived.highestRpm >= 10000)
      LoggerSegmentNumber(picture, l.rpm.x + 3, l.rpm.y + 7, RoundHalfEven64(rpm), 5, false,
                          o.RpmColor, 0, kDotDisc);
    else
      LoggerSegmentNumber(picture, l.rpm.x + 2, l.rpm.y + 7, RoundHalfEven64(rpm), 4, false,
                          o.RpmColor, 2, kDotDisc);
  }
  if (ShowsGear(data)) {
    const int gear = int(std::clamp<int64_t>(RoundHalfEven64(ChannelValue(t, kGearCol, sample)), 1, 9));
    if (l.switches.largeGear) {
      LoggerSegmentNumber(picture, l.gear.x + 5, l.gear.y + 7, gear, 1, false, o.GearColor, 3, kDotDisc);
    } else {
      OverlayText(picture, l.gear.x + 8, l.gear.y - 2, std::to_string(gear), 2, o.GearColor,
                  kAlignCentre, 1);
    }
  }
  if (ShowsSpeed(data)) {
    const double speed = ChannelValue(t, kSpeedCol, sample) * t.speedConv;
    if (l.dialStyle)
      LoggerDial(picture, kGaugeDial, speed, 0, data.derived.highestSpeed, l.speed.x, l.speed.y,
                 o.SpeedColor, kReadout, nullptr);
    else
      LoggerSegmentNumber(picture, l.speed.x + 4, l.speed.y + 7, RoundHalfEven64(speed), 3,
                          e.speed & kSpeedNoLeadingZeros, o.SpeedColor, 3, kDotDisc);
  }
  if (e.gForce)
    LoggerGMark(picture, o.GLineColor, l.gForce.x, l.gForce.y, ChannelValue(t, kXgCol, sample),
                ChannelValue(t, kYgCol, sample), e.gForce, t.xgRange, t.ygRange);
  if (e.aux12) DrawAuxPair(picture, data, sample, false);
  if (e.aux3) DrawAuxDial(picture, data, 2, sample, false);
  if (e.aux4) DrawAuxDial(picture, data, 3, sample, false);
}

}  // namespace

std::string LoggerLapTimeText(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  const double minutes = std::floor(seconds / 60);
  const double rest = seconds - minutes * 60;
  const int m = int(std::min(minutes, 99999.0));
  char text[48];
  if (m >= 10)
    FormatC(text, sizeof text, "%01d:%02d", m, RoundHalfEven(rest));
  else
    FormatC(text, sizeof text, "%01d:%04.1f", m, rest);
  return text;
}

void LoggerRenderPrepare(LoggerData& data) {
  const LoggerOpt& o = data.opt;
  data.elements = LoggerSelectElements(o, data.table);
  OverlayPicture picture = Picture(data.background);
  if (o.MainBgColor == -1) {
    std::fill(data.background.begin(), data.background.end(), uint8_t(0));
  } else {
    LoggerBox(picture, o.MainBgColor, 0, 0, kLoggerWidth - 1, kLoggerHeight - 1, true);
  }
  if (data.table.rowCount == 0) return;
  const uint32_t first = uint32_t(std::max(data.rangeStart, 0));
  const uint32_t last = uint32_t(std::max(data.rangeEnd, 0));
  LoggerPrepareData(data, LoggerDataSwitchesOf(data.elements), LoggerElementsMapBox(data.elements),
                    first, last);
  if (data.elements.map) {
    int markX = 0, markY = 0;
    const bool marked = PaintPath(picture, data, &markX, &markY);
    if ((data.elements.map & kMapMarker) && marked)
      LoggerDot(picture, o.MapMarkerColor, markX, markY, 4, kDotSquare);
  }
  PaintStaticGauges(picture, data);
}

void LoggerRenderDraw(LoggerData& data, uint32_t sample) {
  std::memcpy(data.frame.data(), data.background.data(), kLoggerPictureBytes);
  if (data.table.rowCount == 0) return;
  sample = std::min(sample, data.table.rowCount - 1);
  OverlayPicture picture = Picture(data.frame);
  DrawMap(picture, data, sample);
  DrawLapInformation(picture, data, sample);
  DrawGauges(picture, data, sample);
}

int LoggerDrawFrame(LoggerSlot* slot, float seconds) {
  if (!slot || !slot->state) return kMediaNothingThere;
  LoggerData& data = *slot->state;
  std::lock_guard hold(data.lock);
  if (data.table.rowCount == 0) return kMediaNothingThere;
  const uint32_t sample = LoggerSampleAtTime(data.table, data.times, seconds, 0, data.table.rowCount - 1);
  if (data.dirty) {
    LoggerRenderPrepare(data);
    data.dirty = false;
  }
  LoggerRenderDraw(data, sample);
  return 0;
}

}  // namespace vl
