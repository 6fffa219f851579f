// The property lines of a source: what each property's value means and
// where it goes in the source's render state.
#include <cstddef>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/number_readers.h"
#include "engine/core/percent_escape.h"
#include "engine/core/runlog.h"
#include "engine/core/text_utils.h"
#include "engine/core/time_strings.h"
#include "engine/datalogger/logger_script_lines.h"
#include "engine/leaderboard/leader_script_lines.h"
#include "engine/platform/ascii.h"
#include "engine/script/script_files.h"
#include "engine/script/script_state.h"

namespace vl {
namespace {

constexpr size_t kMaxItemLength = 15;
constexpr float kNoEndTime = 0.001f;
// File names and titles are written percent-escaped; none is longer than
// the model's file name field.
constexpr size_t kMaxTextValueBytes = 4096;

constexpr std::string_view kLoggerOptPrefix = "LoggerOpt.";
constexpr std::string_view kLoggerConfPrefix = "LoggerConf.";
constexpr std::string_view kLeaderPrefix = "Leader.";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Calls read(index, item) for each comma-separated item, up to maxItems;
// an item longer than 15 characters ends the reading.
template <typename Read>
void ForEachItem(std::string_view value, int maxItems, Read read) {
  for (int index = 0; index < maxItems; ++index) {
    size_t comma = value.find(',');
    std::string_view item = value.substr(0, comma);
    if (item.size() > kMaxItemLength) return;
    read(index, TrimView(item));
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
  }
}

// "left, top, right, bottom" in percent, stored with the vertical values
// counted from the bottom edge. Items not given keep their values, except
// left, which starts at 0.
void ReadRect(std::string_view value, ScriptRect& rect) {
  rect.left = 0;
  ForEachItem(value, 4, [&](int index, std::string_view item) {
    float number = float(ParseDecimal(item));
    switch (index) {
      case 0: rect.left = number; break;
      case 1: rect.upper = 100.0f - number; break;
      case 2: rect.right = number; break;
      default: rect.lower = 100.0f - number; break;
    }
  });
}

void ReadRgb(std::string_view value, uint8_t (&rgb)[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  ForEachItem(value, 3, [&](int index, std::string_view item) {
    rgb[index] = uint8_t(ParseInteger(item));
  });
}

void SetTitle(ScriptSource& source, std::string_view value) {
  source.hasTitle = true;
  source.titleText.assign(value);
}

PropertyResult SetFileName(ScriptSource& source, int index, std::string_view value) {
  if (!source.fileName.empty()) {
    if (value.empty()) return PropertyResult::kStored;  // a second, empty FileName changes nothing
    LogMessage(VL_LOG_ERROR, "Script error: Source '%s' already has a file open",
               source.key.c_str());
    return PropertyResult::kFileAlreadySet;
  }
  if (value.empty()) {
    source.renderOrder = 0;
    source.volume = 0;
    ScriptFileSlotRelease(index);
    return PropertyResult::kStored;
  }
  std::string path(value);
  VideoFile* vf = ScriptFileSlotOpen(index, path);
  if (!vf) return PropertyResult::kStored;  // not a script error: the source simply has no file
  source.fileName = path;
  if (source.endTime < kNoEndTime) source.endTime = vf->length;
  return PropertyResult::kStored;
}

struct ByteProperty {
  const char* name;
  uint8_t ScriptSource::*field;
};
constexpr ByteProperty kByteProperties[] = {
    {"RenderOrder", &ScriptSource::renderOrder},
    {"Volume", &ScriptSource::volume},
    {"AudioOpts", &ScriptSource::audioOpts},
    {"KeepRatio", &ScriptSource::keepRatio},
    {"ShowTitle", &ScriptSource::showTitle},
    {"Transparency", &ScriptSource::transparency},
    {"Sharpness", &ScriptSource::sharpness},
    {"Color", &ScriptSource::color},
    {"ColorChans", &ScriptSource::colorChans},
    {"Brightness", &ScriptSource::brightness},
    {"Contrast", &ScriptSource::contrast},
    {"Mirroring", &ScriptSource::mirroring},
    {"ChromaEnabled", &ScriptSource::chromaEnabled},
    {"ChromaColorRange", &ScriptSource::chromaColorRange},
    {"ChromaBrightnessRange", &ScriptSource::chromaBrightnessRange},
};

struct TimeProperty {
  const char* name;
  float ScriptSource::*field;
};
constexpr TimeProperty kTimeProperties[] = {
    {"StartTime", &ScriptSource::startTime},
    {"EndTime", &ScriptSource::endTime},
    {"OffsetTime", &ScriptSource::offsetTime},
};

bool Is(std::string_view property, const char* name) { return AsciiEqualsNoCase(property, name); }

// The row texts of a leaderboard: "Leader.Pos[nn].Num" and ".Name".
bool IsLeaderRowText(std::string_view key) {
  size_t dot = key.rfind('.');
  if (dot == std::string_view::npos || !StartsWithNoCase(key, "Pos[")) return false;
  std::string_view field = key.substr(dot + 1);
  return AsciiEqualsNoCase(field, "Num") || AsciiEqualsNoCase(field, "Name");
}

}  // namespace

bool IsTextProperty(std::string_view property) {
  if (Is(property, "FileName") || Is(property, "Title")) return true;
  if (StartsWithNoCase(property, kLeaderPrefix))
    return IsLeaderRowText(property.substr(kLeaderPrefix.size()));
  if (StartsWithNoCase(property, kLoggerConfPrefix))
    return LoggerConfKeyIsText(property.substr(kLoggerConfPrefix.size()));
  return false;
}

PropertyResult SetScriptSourceProperty(std::string_view key, std::string_view property,
                                       std::string_view value) {
  ScriptState& s = Script();
  int index = FindScriptSource(key);
  if (index < 0) {
    if (!s.initializing) return PropertyResult::kUndefinedSource;
    if (s.sourceCount >= kMaxScriptSources) return PropertyResult::kTableFull;
    index = s.sourceCount++;
    ResetScriptSource(s.sources[index], key);
  }
  ScriptSource& source = s.sources[index];

  if (Is(property, "FileName")) {
    if (!s.initializing) return PropertyResult::kInitializationOnly;
    return SetFileName(source, index, PercentUnescape(value, kMaxTextValueBytes));
  }
  for (const TimeProperty& time : kTimeProperties) {
    if (!Is(property, time.name)) continue;
    if (!s.initializing) return PropertyResult::kInitializationOnly;
    source.*time.field = ReadTimeString(value);
    return PropertyResult::kStored;
  }
  if (Is(property, "CropRect")) {
    ReadRect(value, source.crop);
  } else if (Is(property, "OutputPosition")) {
    ReadRect(value, source.output);
  } else if (Is(property, "ChromaRGB")) {
    ReadRgb(value, source.chromaRGB);
  } else if (Is(property, "RotateAngle")) {
    source.rotateAngle = float(ParseDecimal(value));
  } else if (Is(property, "Title")) {
    SetTitle(source, PercentUnescape(value, kMaxTextValueBytes));
  } else if (StartsWithNoCase(property, kLoggerOptPrefix)) {
    if (LoggerSetOption(property.substr(kLoggerOptPrefix.size()), value, &source.loggerOpt) != 0)
      return PropertyResult::kNotStored;
  } else if (StartsWithNoCase(property, kLoggerConfPrefix)) {
    if (LoggerSetConfig(&source.loggerConf, property.substr(kLoggerConfPrefix.size()), value) != 0)
      return PropertyResult::kNotStored;
  } else if (StartsWithNoCase(property, kLeaderPrefix)) {
    if (LeaderSetOption(source.leader, property.substr(kLeaderPrefix.size()), value) != 0)
      return PropertyResult::kNotStored;
  } else {
    const ByteProperty* found = nullptr;
    for (const ByteProperty& byte : kByteProperties)
      if (Is(property, byte.name)) found = &byte;
    if (!found) return PropertyResult::kNotStored;
    source.*found->field = uint8_t(ParseInteger(value));
  }
  return PropertyResult::kStored;
}

}  // namespace vl
