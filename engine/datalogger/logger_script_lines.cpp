#include "engine/datalogger/logger_script_lines.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/fixed_text.h"
#include "engine/core/number_readers.h"
#include "engine/core/percent_escape.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

enum class OptForm { kSwitch, kByte, kColour, kNumber };

struct OptKey {
  const char* name;
  size_t offset;
  OptForm form;
};

#define VL_OPT(field, form) OptKey{#field, offsetof(LoggerOpt, field), OptForm::form}
// In the order the lines are written.
constexpr OptKey kOptKeys[] = {
    VL_OPT(DrawMap, kSwitch),        VL_OPT(DrawMap2, kSwitch),
    VL_OPT(DrawGForce, kSwitch),     VL_OPT(DrawSpeed, kSwitch),
    VL_OPT(DrawRPM, kSwitch),        VL_OPT(DrawGear, kSwitch),
    VL_OPT(MaxGpsError, kByte),      VL_OPT(DrawAux12, kSwitch),
    VL_OPT(DrawAuxGauge3, kSwitch),  VL_OPT(DrawAuxGauge4, kSwitch),
    VL_OPT(MainBgColor, kColour),    VL_OPT(MapColor, kColour),
    VL_OPT(MapPosColor, kColour),    VL_OPT(MapGhostColor, kColour),
    VL_OPT(MapMarkerColor, kColour), VL_OPT(LapColor, kColour),
    VL_OPT(GAxisColor, kColour),     VL_OPT(GLineColor, kColour),
    VL_OPT(GBgColor, kColour),       VL_OPT(GRangeColor, kColour),
    VL_OPT(SpeedColor, kColour),     VL_OPT(SpeedBgColor, kColour),
    VL_OPT(MapElevColor, kColour),   VL_OPT(RpmColor, kColour),
    VL_OPT(RpmBgColor, kColour),     VL_OPT(GearColor, kColour),
    VL_OPT(GearBgColor, kColour),    VL_OPT(Aux1Color, kColour),
    VL_OPT(Aux1Color2, kColour),     VL_OPT(Aux1BgColor, kColour),
    VL_OPT(Aux1TextColor, kColour),  VL_OPT(Aux2Color, kColour),
    VL_OPT(Aux2Color2, kColour),     VL_OPT(Aux2BgColor, kColour),
    VL_OPT(Aux2TextColor, kColour),  VL_OPT(Aux3Color, kColour),
    VL_OPT(Aux3Color2, kColour),     VL_OPT(Aux3BgColor, kColour),
    VL_OPT(Aux3TextColor, kColour),  VL_OPT(Aux4Color, kColour),
    VL_OPT(Aux4Color2, kColour),     VL_OPT(Aux4BgColor, kColour),
    VL_OPT(Aux4TextColor, kColour),  VL_OPT(Layout, kByte),
};
constexpr OptKey kCustomLayoutKeys[] = {
    VL_OPT(LayoutOptions, kSwitch),   VL_OPT(LayoutMapX, kNumber),
    VL_OPT(LayoutMapY, kNumber),      VL_OPT(LayoutMapSizeX, kNumber),
    VL_OPT(LayoutMapSizeY, kNumber),  VL_OPT(LayoutSpeedX, kNumber),
    VL_OPT(LayoutSpeedY, kNumber),    VL_OPT(LayoutRpmX, kNumber),
    VL_OPT(LayoutRpmY, kNumber),      VL_OPT(LayoutGearX, kNumber),
    VL_OPT(LayoutGearY, kNumber),     VL_OPT(LayoutGForceX, kNumber),
    VL_OPT(LayoutGForceY, kNumber),   VL_OPT(LayoutLapCountX, kNumber),
    VL_OPT(LayoutLapCountY, kNumber), VL_OPT(LayoutLapTimeX, kNumber),
    VL_OPT(LayoutLapTimeY, kNumber),  VL_OPT(LayoutAux12X, kNumber),
    VL_OPT(LayoutAux12Y, kNumber),    VL_OPT(LayoutAux3X, kNumber),
    VL_OPT(LayoutAux3Y, kNumber),     VL_OPT(LayoutAux4X, kNumber),
    VL_OPT(LayoutAux4Y, kNumber),
};
#undef VL_OPT

bool IsByteForm(OptForm form) { return form == OptForm::kSwitch || form == OptForm::kByte; }

enum class ConfForm { kText, kFloat, kHundredths };

struct ConfKey {
  const char* name;
  size_t offset;
  ConfForm form;
  size_t width;  // text fields
};

#define VL_TEXT(field) \
  ConfKey { #field, offsetof(LoggerConf, field), ConfForm::kText, sizeof(LoggerConf::field) }
#define VL_FLOAT(field) ConfKey{#field, offsetof(LoggerConf, field), ConfForm::kFloat, 0}
constexpr ConfKey kConfKeys[] = {
    VL_TEXT(TimeCol),   VL_TEXT(MapXCol),   VL_TEXT(MapYCol),   VL_TEXT(MapZCol),
    VL_TEXT(GpsAccCol), VL_TEXT(XgCol),     VL_TEXT(YgCol),     VL_TEXT(SpeedCol),
    VL_TEXT(LapCol),
    ConfKey{"LapMarkerTime", offsetof(LoggerConf, LapMarkerTime), ConfForm::kHundredths, 0},
    VL_TEXT(RpmCol),    VL_TEXT(GearCol),   VL_TEXT(Aux1Col),   VL_TEXT(Aux2Col),
    VL_TEXT(Aux3Col),   VL_TEXT(Aux4Col),   VL_FLOAT(TimeScale), VL_FLOAT(GpsAccConv),
    VL_FLOAT(SpeedConv), VL_FLOAT(XgRange), VL_FLOAT(YgRange),  VL_FLOAT(Aux1Min),
    VL_FLOAT(Aux1Max),  VL_FLOAT(Aux2Min),  VL_FLOAT(Aux2Max),  VL_FLOAT(Aux3Min),
    VL_FLOAT(Aux3Max),  VL_FLOAT(Aux4Min),  VL_FLOAT(Aux4Max),  VL_TEXT(Aux1Label),
    VL_TEXT(Aux2Label), VL_TEXT(Aux3Label), VL_TEXT(Aux4Label),
};
#undef VL_TEXT
#undef VL_FLOAT

// A number as C reads floating-point text, whatever the process locale:
// leading white space, an optional sign, then decimal digits with an
// optional fraction and exponent, or "0x" and a hexadecimal significand;
// reading stops at the first character that does not fit. What does not
// read as a finite float (no number, "nan", "inf", 1e400, 1e39) is 0: the
// configuration has no use for a value it cannot hold.
float ReadConfigNumber(std::string_view text) {
  size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars takes a '-' of its own; a second sign is no number in C.
  if (text.empty() || text[0] == '+' || text[0] == '-') return 0;
  std::chars_format format = std::chars_format::general;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    format = std::chars_format::hex;
  }
  float value = 0;
  std::errc error = std::from_chars(text.data(), text.data() + text.size(), value, format).ec;
  if (error != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

template <typename Record>
unsigned char* FieldAt(Record& record, size_t offset) {
  return reinterpret_cast<unsigned char*>(&record) + offset;
}
template <typename Record>
const unsigned char* FieldAt(const Record& record, size_t offset) {
  return reinterpret_cast<const unsigned char*>(&record) + offset;
}

int32_t Read32(const LoggerOpt& record, size_t offset) {
  int32_t value;
  std::memcpy(&value, FieldAt(record, offset), sizeof value);
  return value;
}

void WriteOptLine(TextSink& sink, const std::string& prefix, const LoggerOpt& record,
                  const OptKey& key) {
  const char* p = prefix.c_str();
  switch (key.form) {
    case OptForm::kSwitch:
      sink.format("%sLoggerOpt.%s = %02Xh\n", p, key.name, unsigned(*FieldAt(record, key.offset)));
      break;
    case OptForm::kByte:
      sink.format("%sLoggerOpt.%s = %d\n", p, key.name, int(*FieldAt(record, key.offset)));
      break;
    case OptForm::kColour:
      sink.format("%sLoggerOpt.%s = %06Xh\n", p, key.name, uint32_t(Read32(record, key.offset)));
      break;
    case OptForm::kNumber:
      sink.format("%sLoggerOpt.%s = %d\n", p, key.name, Read32(record, key.offset));
      break;
  }
}

std::string Prefix(const char* escapedName) {
  return escapedName ? "Source[" + std::string(escapedName) + "]." : std::string();
}

template <size_t N, typename Key>
const Key* FindKey(const Key (&keys)[N], std::string_view name) {
  for (const Key& key : keys)
    if (AsciiEqualsNoCase(key.name, name)) return &key;
  return nullptr;
}

}  // namespace

void LoggerWriteOptLines(const char* escapedName, TextSink& sink, const LoggerOpt& record) {
  std::string prefix = Prefix(escapedName);
  for (const OptKey& key : kOptKeys) WriteOptLine(sink, prefix, record, key);
  if (record.Layout == 255 || record.Layout == 254 || !escapedName) {
    sink.write("\n# Custom Layout Parameters\n# Set Layout = 255 to activate\n");
    for (const OptKey& key : kCustomLayoutKeys) WriteOptLine(sink, prefix, record, key);
  }
}

void LoggerWriteConfLines(const char* escapedName, TextSink& sink, const LoggerConf& record) {
  std::string prefix = Prefix(escapedName);
  for (const ConfKey& key : kConfKeys) {
    const unsigned char* field = FieldAt(record, key.offset);
    if (key.form == ConfForm::kText) {
      std::string escaped;
      AppendPercentEscaped(escaped,
                           FixedTextView(reinterpret_cast<const char*>(field), key.width),
                           IsAsciiAlnum);
      sink.format("%sLoggerConf.%s = %s\n", prefix.c_str(), key.name, escaped.c_str());
    } else {
      float value;
      std::memcpy(&value, field, sizeof value);
      sink.format(key.form == ConfForm::kFloat ? "%sLoggerConf.%s = %f\n"
                                               : "%sLoggerConf.%s = %.02f\n",
                  prefix.c_str(), key.name, double(value));
    }
  }
}

int LoggerSetOption(std::string_view key, std::string_view value, LoggerOpt* record) {
  if (!record) return -1;
  const OptKey* found = FindKey(kOptKeys, key);
  if (!found) found = FindKey(kCustomLayoutKeys, key);
  if (!found) return -3;
  int number = ParseInteger(value);
  if (IsByteForm(found->form)) {
    *FieldAt(*record, found->offset) = uint8_t(number);
  } else {
    int32_t stored = number;
    std::memcpy(FieldAt(*record, found->offset), &stored, sizeof stored);
  }
  return 0;
}

int LoggerSetConfig(LoggerConf* record, std::string_view key, std::string_view value) {
  if (!record) return -1;
  const ConfKey* found = FindKey(kConfKeys, key);
  if (!found) return -2;
  unsigned char* field = FieldAt(*record, found->offset);
  if (found->form == ConfForm::kText) {
    // One byte beyond the field shows whether the cut would split a
    // character.
    StoreFixedText(reinterpret_cast<char*>(field), found->width,
                   PercentUnescape(value, found->width + 1));
  } else {
    float number = ReadConfigNumber(value);
    std::memcpy(field, &number, sizeof number);
  }
  return 0;
}

bool LoggerConfKeyIsText(std::string_view key) {
  const ConfKey* found = FindKey(kConfKeys, key);
  return found && found->form == ConfForm::kText;
}

}  // namespace vl
