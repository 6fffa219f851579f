#include "engine/datalogger/logger_elements.h"

namespace vl {

LoggerElements LoggerSelectElements(const LoggerOpt& opt, const LoggerTable& table) {
  LoggerElements e;
  e.layout = SelectLoggerLayout(opt, &e.preview);
  e.map = opt.DrawMap;
  e.map2 = opt.DrawMap2;
  e.gForce = opt.DrawGForce;
  e.speed = opt.DrawSpeed;
  e.rpm = opt.DrawRPM;
  e.gear = opt.DrawGear;
  e.aux12 = opt.DrawAux12;
  e.aux3 = opt.DrawAuxGauge3;
  e.aux4 = opt.DrawAuxGauge4;

  // The data: an element whose columns are missing is not shown.
  if (!e.preview) {
    auto has = [&](LoggerChannel c) { return HasChannel(table, c); };
    if (!has(kMapYCol) || !has(kMapXCol)) e.map = e.map2 = 0;
    if (!has(kXgCol) && !has(kYgCol)) e.gForce = 0;
    if (!has(kAux1Col) && !has(kAux2Col)) e.aux12 = 0;
    if (!has(kAux3Col)) e.aux3 = 0;
    if (!has(kAux4Col)) e.aux4 = 0;
    if (!has(kSpeedCol)) e.speed = 0;
    if (!has(kRpmCol)) e.rpm = 0;
    if (!has(kGearCol)) e.gear = 0;
  }

  // Bit 0 switches each element on.
  for (uint8_t* s : {&e.map, &e.gForce, &e.speed, &e.rpm, &e.gear, &e.aux12, &e.aux3, &e.aux4})
    if (!(*s & 1)) *s = 0;
  if (!e.map) e.map2 = 0;

  // The layout: what one element shown takes from the others.
  const LoggerLayoutSwitches& l = e.layout.switches;
  if (!l.aux4Available) e.aux4 = 0;
  if (e.aux12 && l.aux12HidesGForce) e.gForce = 0;
  if ((e.aux3 && l.aux3HidesLapInfo) || (e.aux4 && l.aux4HidesLapInfo))
    e.map &= uint8_t(~(kMapLapCounter | kMapLapTimer));
  if (e.aux3) {
    if (l.aux3HidesSpeedRpmGear) e.speed = e.rpm = e.gear = 0;
    if (l.aux3HidesRpm) e.rpm = 0;
  }
  if (e.aux4) {
    if (l.aux4HidesSpeedRpmGear) e.speed = e.rpm = e.gear = 0;
    if (l.aux4HidesSpeed) e.speed = 0;
  }
  if (e.gear && l.gearHidesRpm) e.rpm = 0;
  return e;
}

LoggerDataSwitches LoggerDataSwitchesOf(const LoggerElements& elements) {
  LoggerDataSwitches switches;
  switches.drawMap = elements.map;
  switches.drawMap2 = elements.map2;
  return switches;
}

LoggerMapBox LoggerElementsMapBox(const LoggerElements& elements) {
  return LoggerLayoutMapBox(elements.layout, elements.map);
}

}  // namespace vl
