#include "engine/leaderboard/leader_script_lines.h"

#include <cstring>

#include "engine/core/model_names.h"
#include "engine/core/number_readers.h"
#include "engine/core/percent_escape.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

constexpr std::string_view kRowPrefix = "Pos[";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int SetRowOption(LeaderOptions& o, std::string_view key, std::string_view value) {
  size_t close = key.find(']');
  if (close == std::string_view::npos || key.substr(close, 2) != "].") return -3;
  std::string_view digits = key.substr(kRowPrefix.size(), close - kRowPrefix.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return -3;
  int row = ParseInteger(digits);
  if (row >= LeaderRowsInUse(o)) return -3;
  std::string_view field = key.substr(close + 2);
  if (AsciiEqualsNoCase(field, "CarColor")) {
    o.CarColor[row] = uint32_t(ParseInteger(value));
  } else if (AsciiEqualsNoCase(field, "NumColor")) {
    o.NumColor[row] = uint32_t(ParseInteger(value));
  } else if (AsciiEqualsNoCase(field, "Num")) {
    StoreFieldText(o.Num[row], PercentUnescape(value, sizeof o.Num[row]));
    LeaderCleanTexts(o);  // an escaped line break must not come back as one
  } else if (AsciiEqualsNoCase(field, "Name")) {
    StoreFieldText(o.Name[row], PercentUnescape(value, sizeof o.Name[row]));
    LeaderCleanTexts(o);
  } else if (AsciiEqualsNoCase(field, "IconOpt")) {
    o.IconOpt[row] = uint8_t(ParseInteger(value));
  }
  return 0;  // other row keys are ignored
}

}  // namespace

void LeaderWriteLines(const char* escapedName, TextSink& sink, const LeaderOptions& o) {
  const char* n = escapedName;
  sink.format("Source[%s].Leader.Rows = %d\n", n, int(o.Rows));
  sink.format("Source[%s].Leader.DisplayStart = %d\n", n, int(o.DisplayStart));
  sink.format("Source[%s].Leader.DisplayCount = %d\n", n, int(o.DisplayCount));
  sink.format("Source[%s].Leader.BackColor = %06Xh\n", n, o.BackColor);
  sink.format("Source[%s].Leader.ShowRank = %d\n", n, int(o.ShowRank));
  sink.format("Source[%s].Leader.RankColor = %06Xh\n", n, o.RankColor);
  sink.format("Source[%s].Leader.NameColor = %06Xh\n", n, o.NameColor);
  sink.format("Source[%s].Leader.UpArrowColor = %06Xh\n", n, o.UpArrowColor);
  sink.format("Source[%s].Leader.UpArrowOpt = %d\n", n, int(o.UpArrowOpt));
  for (int r = 0; r < LeaderRowsInUse(o); ++r) {
    const std::string num = EscapeTextValue(FieldText(o.Num[r]));
    const std::string name = EscapeTextValue(FieldText(o.Name[r]));
    sink.format("Source[%s].Leader.Pos[%02d].CarColor = %06Xh\n", n, r, o.CarColor[r]);
    sink.format("Source[%s].Leader.Pos[%02d].NumColor = %06Xh\n", n, r, o.NumColor[r]);
    sink.format("Source[%s].Leader.Pos[%02d].Num = %s\n", n, r, num.c_str());
    sink.format("Source[%s].Leader.Pos[%02d].Name = %s\n", n, r, name.c_str());
    sink.format("Source[%s].Leader.Pos[%02d].IconOpt = %d\n", n, r, int(o.IconOpt[r]));
  }
}

int LeaderSetOption(LeaderOptions& o, std::string_view key, std::string_view value) {
  if (StartsWithNoCase(key, kRowPrefix)) return SetRowOption(o, key, value);
  uint8_t* byteField = nullptr;
  uint32_t* wordField = nullptr;
  if (AsciiEqualsNoCase(key, "Rows")) {
    int rows = ParseInteger(value) & 0xFF;
    o.Rows = uint8_t(rows > kLeaderMaxRows ? kLeaderMaxRows : rows);
    return 0;
  }
  if (AsciiEqualsNoCase(key, "DisplayStart")) byteField = &o.DisplayStart;
  else if (AsciiEqualsNoCase(key, "DisplayCount")) byteField = &o.DisplayCount;
  else if (AsciiEqualsNoCase(key, "ShowRank")) byteField = &o.ShowRank;
  else if (AsciiEqualsNoCase(key, "UpArrowOpt")) byteField = &o.UpArrowOpt;
  else if (AsciiEqualsNoCase(key, "BackColor")) wordField = &o.BackColor;
  else if (AsciiEqualsNoCase(key, "RankColor")) wordField = &o.RankColor;
  else if (AsciiEqualsNoCase(key, "NameColor")) wordField = &o.NameColor;
  else if (AsciiEqualsNoCase(key, "UpArrowColor")) wordField = &o.UpArrowColor;
  else return -3;
  if (byteField) *byteField = uint8_t(ParseInteger(value));
  if (wordField) *wordField = uint32_t(ParseInteger(value));
  return 0;
}

}  // namespace vl
