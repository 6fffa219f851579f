// Where a datalogger overlay puts its elements, and which elements push
// others out. The engine keeps one table of 16 layouts: entry 0 is the
// custom layout, rewritten from a source's options whenever one selects it;
// entries 1 to 12 are the presets, constant data; 13 to 15 are empty (every
// element at the lower-left corner, a zero-sized map). An options Layout
// value L names entry L + 1; 255 and 254 name the custom entry.
//
// Coordinates are overlay pixels counted from the lower-left corner;
// kLoggerOffPicture places an element outside the picture.
#pragma once

#include <cstdint>

#include "engine/core/logger_records.h"

namespace vl {

struct LoggerMapBox;  // engine/datalogger/logger_data.h

inline constexpr int kLoggerLayoutEntries = 16;
inline constexpr int kLoggerCustomEntry = 0;
inline constexpr int kLoggerOffPicture = 9999;
// Custom coordinates and sizes are held within this distance of 0.
inline constexpr int kLoggerCoordinateLimit = 10000;
// Options Layout values of the custom layout; the second also shows every
// element for the layout editor, whatever the data has.
inline constexpr int kLoggerCustomLayout = 255;
inline constexpr int kLoggerCustomPreview = 254;
// The highest Layout value that names a table entry of its own.
inline constexpr int kLoggerLastLayout = 14;

struct LoggerPoint {
  int x = 0;
  int y = 0;
};

// What showing one element means for the others, and the layout's choices
// of lap display and gear size.
struct LoggerLayoutSwitches {
  bool sharedLapPlace = false;  // lap counter and lap timer take turns in one place
  bool noLapLabel = false;      // the lap number goes without "LAP" before it
  bool largeGear = false;       // a 30-pixel digit in a 33 x 46 box, else 22-pixel text
  bool gearHidesRpm = false;
  bool aux12HidesGForce = false;
  bool aux3HidesLapInfo = false;
  bool aux3HidesSpeedRpmGear = false;
  bool aux3HidesRpm = false;
  bool aux4HidesLapInfo = false;
  bool aux4HidesSpeedRpmGear = false;
  bool aux4HidesSpeed = false;
  bool aux4Available = false;   // false: aux gauge 4 never shows in this layout
};

struct LoggerLayout {
  const char* name = "";   // static text of at most 63 bytes
  bool dialStyle = false;  // speed and RPM as dials, else seven-segment numbers
  // The map box: left edge and width, and bottom edge and height with the
  // lap counter or timer shown (Lap) and without them.
  int mapX = 0, mapWidth = 0;
  int mapYLap = 0, mapHeightLap = 0;
  int mapY = 0, mapHeight = 0;
  // Origins of the lap texts and lower-left corners of the elements.
  LoggerPoint lapTime, lapLabel, lapNumber;
  LoggerPoint rpm, gear, speed, gForce, aux12, aux3, aux4;
  LoggerLayoutSwitches switches;
};

// Builds the engine's layout table (at the media layer's first start). The
// custom entry starts as the default options describe it. Calling it again
// changes nothing.
void FillLoggerLayoutTable();

// The layout a prepare draws with: the table entry the options' Layout
// names, a Layout from 15 to 253 (no such entry) the first preset. For 255
// and 254 the custom entry is rewritten from the options first; *preview
// (may be null) tells whether it was 254. Safe from any thread.
LoggerLayout SelectLoggerLayout(const LoggerOpt& opt, bool* preview);

// The custom layout the options describe, without touching the table.
LoggerLayout LoggerCustomLayoutFrom(const LoggerOpt& opt);

// The map box for the element switches after their reduction: the
// lap-information box when DrawMap still has the lap counter or timer
// (bits 4 and 5) on.
LoggerMapBox LoggerLayoutMapBox(const LoggerLayout& layout, uint8_t drawMap);

// The table entry of a Layout number as the exports take it: 0 to 14 and
// the custom values; -1 for any other.
int LoggerLayoutEntryOf(int layout);

// One switch of layout `layout` (export numbering: 1 shared lap place, 2
// gear hides RPM, 3 aux 1/2 hides G-force, 4 aux 3 hides lap information, 5
// aux 4 hides lap information, 6 aux 3 hides speed, RPM and gear, 7 aux 4
// hides speed, RPM and gear, 8 aux 4 available, 9 aux 3 hides RPM, 10 aux 4
// hides speed, 11 dial style) as 0 or 1; 0 for any other layout or
// parameter, 0 among them (the name has an export of its own).
int LoggerLayoutParam(int layout, int parameter);

// The name of layout `layout`: static text, "" for an empty entry, null
// for a layout with no entry.
const char* LoggerLayoutName(int layout);

// Copies preset `layout`'s geometry into the options' custom layout fields
// (the map box with lap information) and sets LayoutOptions to its dial
// style (bit 0), shared lap place (bit 1) and large gear (bit 2). 0; -1 a
// negative layout or no record; -2 the custom layout itself; -3 a layout
// above 14.
int LoggerCopyPresetToCustom(int layout, LoggerOpt* record);

}  // namespace vl
