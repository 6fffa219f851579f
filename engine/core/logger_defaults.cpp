#include <cstring>
#include <initializer_list>

#include "engine/core/sized_record.h"
#include "engine/core/logger_records.h"

namespace vl {
namespace {

// The preset geometry the custom layout starts from ("Gauges - Standard").
void SetStandardGaugeGeometry(LoggerOpt& r) {
  r.LayoutOptions = 0x03;  // dial style, shared lap place
  r.LayoutMapX = 5;
  r.LayoutMapY = 150;
  r.LayoutMapSizeX = 310;
  r.LayoutMapSizeY = 82;
  r.LayoutSpeedX = 217;
  r.LayoutSpeedY = 2;
  r.LayoutRpmX = 110;
  r.LayoutRpmY = 2;
  r.LayoutGearX = 205;
  r.LayoutGearY = 3;
  r.LayoutGForceX = 3;
  r.LayoutGForceY = 0;
  r.LayoutLapCountX = 35;
  r.LayoutLapCountY = 110;
  r.LayoutLapTimeX = 25;
  r.LayoutLapTimeY = 110;
  r.LayoutAux12X = 3;
  r.LayoutAux12Y = 2;
  r.LayoutAux3X = 110;
  r.LayoutAux3Y = 2;
  r.LayoutAux4X = 217;
  r.LayoutAux4Y = 2;
}

void SetAuxColours(int32_t& needle, int32_t& outline, int32_t& face, int32_t& value,
                   int32_t needleColour) {
  needle = needleColour;
  outline = 0x000000;
  face = 0xC0C0C0;
  value = 0x800000;
}

}  // namespace

void LoggerOptDefaults(LoggerOpt& r, const void* src, size_t srcBytes) {
  std::memset(&r, 0, sizeof r);
  r.Size = uint16_t(kLoggerOptSize);
  r.DrawMap = 0x07;
  r.DrawGForce = 0x01;
  r.DrawSpeed = 0x03;
  r.DrawRPM = 0x01;
  r.DrawGear = 0x01;
  r.Layout = 6;
  r.MaxGpsError = 20;
  r.DrawAux12 = 0x0C;
  r.DrawAuxGauge3 = 0x42;
  r.DrawAuxGauge4 = 0x42;
  r.MainBgColor = -1;
  r.MapColor = 0xFF0000;
  r.MapPosColor = 0x0000FF;
  r.MapGhostColor = 0x00D0D0;
  r.MapMarkerColor = 0x00D000;
  r.LapColor = 0x00FFFF;
  r.GAxisColor = 0xFF0000;
  r.GLineColor = 0x0000FF;
  r.GBgColor = -1;
  r.GRangeColor = 0x909090;
  r.SpeedColor = 0x0000D0;
  r.SpeedBgColor = 0x000000;
  r.MapElevColor = 0x604030;
  r.RpmColor = 0x0000D0;
  r.RpmBgColor = 0x000000;
  r.GearColor = 0x0000FF;
  r.GearBgColor = 0x000000;
  SetAuxColours(r.Aux1Color, r.Aux1Color2, r.Aux1BgColor, r.Aux1TextColor, 0xFFA000);
  SetAuxColours(r.Aux2Color, r.Aux2Color2, r.Aux2BgColor, r.Aux2TextColor, 0x00BA00);
  SetAuxColours(r.Aux3Color, r.Aux3Color2, r.Aux3BgColor, r.Aux3TextColor, 0x0000D0);
  SetAuxColours(r.Aux4Color, r.Aux4Color2, r.Aux4BgColor, r.Aux4TextColor, 0x0000D0);
  r.DrawMap2 = 0x04;
  SetStandardGaugeGeometry(r);

  if (CopySizedRecord(&r, sizeof r, src, srcBytes) && r.Layout >= 16 && r.Layout <= 253)
    r.Layout = 0;
}

void LoggerConfDefaults(LoggerConf& r, const void* src, size_t srcBytes) {
  std::memset(&r, 0, sizeof r);
  r.Size = uint16_t(kLoggerConfSize);
  r.TimeScale = 1.0f;
  r.GpsAccConv = 1.0f;
  r.SpeedConv = 1.0f;
  r.XgRange = 2.0f;
  r.YgRange = 2.0f;
  for (float* limit : {&r.Aux1Min, &r.Aux1Max, &r.Aux2Min, &r.Aux2Max, &r.Aux3Min, &r.Aux3Max,
                       &r.Aux4Min, &r.Aux4Max})
    *limit = -9999999.0f;  // automatic limits
  CopySizedRecord(&r, sizeof r, src, srcBytes);
}

}  // namespace vl
