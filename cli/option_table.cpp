#include "cli/option_table.h"

#include <charconv>

namespace vlcli {

ValueRule Flag(bool Invocation::*field) { return {.kind = ValueKind::kFlag, .field = field}; }
ValueRule CommandOf(Command command) { return {.kind = ValueKind::kCommand, .command = command}; }
ValueRule Source(std::vector<SourceSpec> Invocation::*field) {
  return {.kind = ValueKind::kSource, .field = field};
}
ValueRule Event(std::vector<EventSpec> Invocation::*field) {
  return {.kind = ValueKind::kEvent, .field = field};
}
ValueRule Time(std::string RenderSettings::*field) {
  return {.kind = ValueKind::kTime, .field = field};
}
ValueRule Time(std::string SourceSpec::*field) {
  return {.kind = ValueKind::kTime, .field = field};
}
ValueRule IntRange(int low, int high, int RenderSettings::*field) {
  return {.kind = ValueKind::kInt, .field = field, .low = double(low), .high = double(high)};
}
ValueRule IntRange(int low, int high, std::optional<int> SourceSpec::*field) {
  return {.kind = ValueKind::kInt, .field = field, .low = double(low), .high = double(high)};
}
ValueRule IntOneOf(std::span<const int> allowed, int RenderSettings::*field) {
  return {.kind = ValueKind::kIntOneOf, .field = field, .allowed = allowed};
}
ValueRule RealRange(const char* what, double low, double high, float RenderSettings::*field) {
  return {.kind = ValueKind::kReal, .field = field, .low = low, .high = high, .what = what};
}
ValueRule RealBelow(const char* what, double low, double high, float RenderSettings::*field) {
  return {.kind = ValueKind::kReal,
          .field = field,
          .low = low,
          .high = high,
          .belowHigh = true,
          .what = what};
}
ValueRule ChoiceOf(std::span<const NamedValue> names, int RenderSettings::*field) {
  return {.kind = ValueKind::kChoice, .field = field, .names = names};
}
ValueRule ChoiceOf(std::span<const NamedValue> names, std::optional<int> SourceSpec::*field) {
  return {.kind = ValueKind::kChoice, .field = field, .names = names};
}
ValueRule SizeRange(int low, int high, SizeFields fields) {
  return {.kind = ValueKind::kSize, .field = fields, .low = double(low), .high = double(high)};
}
ValueRule FileName(std::string RenderSettings::*field) {
  return {.kind = ValueKind::kFile, .field = field};
}
ValueRule FileName(std::string Invocation::*field) {
  return {.kind = ValueKind::kFile, .field = field};
}
ValueRule FileName(std::string SourceSpec::*field) {
  return {.kind = ValueKind::kFile, .field = field};
}
ValueRule SourceName(std::string SourceSpec::*field) {
  return {.kind = ValueKind::kName, .field = field};
}
ValueRule LeaderEvent(std::vector<LeaderEventSpec> SourceSpec::*field) {
  return {.kind = ValueKind::kLeaderEvent, .field = field};
}
ValueRule EncoderName(std::string RenderSettings::*field) {
  return {.kind = ValueKind::kEncoder, .field = field};
}

namespace {

const NamedValue kFormats[] = {
    {"avi", kFormatAvi}, {"wm", kFormatWindowsMedia}, {"qt", kFormatQuickTime}};
const NamedValue kAudioCodes[] = {
    {"mono", kAudioMono16}, {"stereo", kAudioStereo16}, {"none", kAudioNone}};
const NamedValue kTitlePlacements[] = {
    {"top", kTitleTop}, {"bottom", kTitleBottom}, {"none", kTitleNone}};
const int kSampleRates[] = {8000, 11025, 22050, 44100, 48000};

using HS = HelpSection;
using RS = RenderSettings;

// Bounds are whole numbers or short decimals: no exponent, no trailing zeros.
std::string FormatBound(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// "a, b or c".
std::string ListOfAlternatives(const std::vector<std::string>& items) {
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " or " : ", ";
    list += items[i];
  }
  return list;
}

}  // namespace

// Rows are in --help order within each section.
std::span<const OptionRow> RenderOptions() {
  static const OptionRow kRows[] = {
      {"--source", nullptr, Source(&Invocation::sources), HS::kSources, "FILE[@POSITION]",
       "a media file shown on the named display position (see\n"
       "--list-positions); without one the first source fills\n"
       "the frame and the next ones go to the small positions.\n"
       "A file name holding '@' ends with a bare '@'.",
       Occurs::kRepeatable},
      {"--allow-missing", nullptr, Flag(&Invocation::allowMissing), HS::kSources, nullptr,
       "render without a source file that cannot be opened\n"
       "(with a warning naming it) instead of failing"},
      {"--event", nullptr, Event(&Invocation::events), HS::kEvents, "TIME:ACTION[:SOURCE]",
       "ACTION is one of EndVideo, FadeIn, FadeOut, AudioFadeIn, AudioFadeOut,\n"
       "Flash (or FlashOn), FlashOff, SpinLeft, SpinRight, ExpandFull, ZoomOut,\n"
       "ZoomIn, LightsOn, LightsOff, ColorIn, ColorOut, DisableOtherSources,\n"
       "JumpToNextEvent. SOURCE is a source's name; EndVideo and JumpToNextEvent\n"
       "need none.",
       Occurs::kRepeatable},
      {"--output", "-o", FileName(&RS::output), HS::kOutput, "OUT",
       "the video file; .avi, .wmv, .mov or .mp4. A file\n"
       "there is replaced when the render succeeds (a link's\n"
       "target); anything but a regular file is refused"},
      {"--save-project", nullptr, FileName(&Invocation::saveProject), HS::kOutput, "FILE.vlp",
       "save the project (the loaded one with what the\n"
       "options add) to FILE; without -o nothing is rendered"},
      {"--format", nullptr, ChoiceOf(kFormats, &RS::format), HS::kOutput, nullptr,
       "the format, whatever the extension"},
      {"--size", nullptr, SizeRange(16, 8192, {&RS::width, &RS::height}), HS::kOutput, "WxH",
       "picture size, even numbers from {range} a side\n"
       "(the encoders take even sizes only; default: the\n"
       "first source's size, made even; else 640x480)"},
      {"--fps", nullptr, RealRange("frames per second", 1, 120, &RS::fps), HS::kOutput, "N",
       "frames per second, {range} (default 29.97)"},
      {"--quality", nullptr, IntRange(0, 4, &RS::quality), HS::kOutput, "0-4",
       "rescale quality, 0 draft to 4 best (default 2)"},
      {"--codec", nullptr, EncoderName(&RS::codec), HS::kOutput, "NAME",
       "AVI encoder (see --list-encoders)"},
      {"--video-kbps", nullptr, IntRange(32, 32767, &RS::videoKbps), HS::kOutput, "N",
       "{range} (default: for AVI its encoder's setting,\n"
       "6291; for MOV/MP4 constant quality, x264 CRF 23;\n"
       "for WMV 1000)"},
      {"--audio-kbps", nullptr, IntRange(4, 999, &RS::audioKbps), HS::kOutput, "N",
       "{range} (default 128)"},
      {"--audio", nullptr, ChoiceOf(kAudioCodes, &RS::audioCode), HS::kOutput, nullptr,
       "16-bit sound (default stereo)"},
      {"--rate", nullptr, IntOneOf(kSampleRates, &RS::sampleRate), HS::kOutput, "HZ",
       "{range} (default 48000)"},
      {"--overscan", nullptr, RealBelow("a percentage", 0, 50, &RS::overscan), HS::kOutput,
       "PERCENT", "border for television overscan, {range}"},
      {"--start", "--render-start", Time(&RS::start), HS::kOutput, "TIME",
       "before the first --source: the part of the project\n"
       "rendered (also --render-start, --render-end anywhere)"},
      {"--end", "--render-end", Time(&RS::end), HS::kOutput, "TIME", nullptr},
      {"--quiet", nullptr, Flag(&Invocation::quiet), HS::kReporting, nullptr,
       "no progress, only warnings and errors"},
      {"--json", nullptr, Flag(&Invocation::json), HS::kReporting, nullptr,
       "a JSON report on stdout at the end: output, format,\n"
       "status, result, frames, duration, seconds, fps, message"},
      {"--list-positions", nullptr, CommandOf(Command::kListPositions), HS::kReporting, nullptr,
       "the display positions and their rectangles"},
      {"--list-encoders", nullptr, CommandOf(Command::kListEncoders), HS::kReporting, nullptr,
       "the AVI encoders"},
      {"--help", "-h", CommandOf(Command::kHelp), HS::kUsageOnly, nullptr, nullptr},
  };
  return kRows;
}

std::span<const OptionRow> SourceOptions() {
  static const OptionRow kRows[] = {
      {"--name", nullptr, SourceName(&SourceSpec::name), HS::kPerSource, "NAME",
       "its name (default: the file name without extension)"},
      {"--start", nullptr, Time(&SourceSpec::start), HS::kPerSource, "TIME",
       "the part of the file that is used"},
      {"--end", nullptr, Time(&SourceSpec::end), HS::kPerSource, "TIME", nullptr},
      {"--offset", nullptr, Time(&SourceSpec::offset), HS::kPerSource, "TIME",
       "where it begins on the output timeline"},
      {"--volume", nullptr, IntRange(0, 255, &SourceSpec::volume), HS::kPerSource, "PERCENT",
       "{range} (default 100)"},
      {"--transparency", nullptr, IntRange(0, 100, &SourceSpec::transparency), HS::kPerSource,
       "PERCENT", "{range} (default 0)"},
      {"--title", nullptr, ChoiceOf(kTitlePlacements, &SourceSpec::title), HS::kPerSource, nullptr,
       "show its name as a caption"},
      {"--logger-opts", nullptr, FileName(&SourceSpec::loggerOpts), HS::kPerSource, "FILE.vllo",
       "a datalogger source's overlay options (layout,\n"
       "colours, gauges, lap timer), as the options file\n"
       "holds them"},
      {"--logger-conf", nullptr, FileName(&SourceSpec::loggerConf), HS::kPerSource, "FILE.vllc",
       "a datalogger source's configuration profile\n"
       "(columns, units, limits)"},
      {"--leader-event", nullptr, LeaderEvent(&SourceSpec::leaderEvents), HS::kPerSource,
       "TIME:FILE.vllb",
       "a leaderboard source's standings from TIME on,\n"
       "as the leaderboard file holds them",
       Occurs::kRepeatable},
  };
  return kRows;
}

const OptionRow* FindOption(std::span<const OptionRow> table, std::string_view spelling) {
  for (const OptionRow& row : table)
    if (spelling == row.name || (row.alias && spelling == row.alias)) return &row;
  return nullptr;
}

std::string RangePhrase(const ValueRule& rule) {
  std::vector<std::string> items;
  switch (rule.kind) {
    case ValueKind::kInt:
    case ValueKind::kReal:
    case ValueKind::kSize:
      return FormatBound(rule.low) + " to " + (rule.belowHigh ? "below " : "") +
             FormatBound(rule.high);
    case ValueKind::kIntOneOf:
      for (int value : rule.allowed) items.push_back(std::to_string(value));
      return ListOfAlternatives(items);
    case ValueKind::kChoice:
      for (const NamedValue& choice : rule.names) items.push_back(choice.name);
      return ListOfAlternatives(items);
    default: return {};
  }
}

}  // namespace vlcli
