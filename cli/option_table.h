// velmora-render's options as data. One row per option gives its names,
// what its value must be (kind and range or allowed names), where the value
// goes and its entry in --help. The argument reader, the help text and the
// tests all read these two tables, so an option exists in all three or in
// none.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/arguments.h"

namespace vlcli {

inline constexpr size_t kMaxSources = 100;
inline constexpr size_t kMaxPathBytes = 1023;  // the model's and the writer's limit

// What an option's value must look like; the reader of each kind gives the
// messages for values it refuses (see option_value.h).
enum class ValueKind {
  kFlag,      // no value: sets a bool
  kCommand,   // no value: a command of its own, given alone
  kTime,      // seconds, m:ss or hh:mm:ss.ss below 99 hours
  kInt,       // a whole number from low to high
  kIntOneOf,  // a whole number from a short list
  kReal,      // a decimal number from low to high (or to below high)
  kChoice,    // one of a few names, in any case
  kSize,      // WIDTHxHEIGHT, both even and from low to high
  kFile,      // a file name of at most kMaxPathBytes
  kName,      // a source's name: 1 to 63 bytes, no control characters
  kEncoder,   // an encoder's name: not empty, no control characters
  kSource,    // FILE[@POSITION]: starts a new source
  kEvent,     // TIME:ACTION[:SOURCE]
  kLeaderEvent,  // TIME:FILE
};

struct NamedValue {
  const char* name;
  int value;
};

// The size option fills two fields.
struct SizeFields {
  int RenderSettings::*width;
  int RenderSettings::*height;
};

// Where a value goes: a field of the invocation, of its render settings or
// of the source the option follows. Commands go nowhere.
using Field =
    std::variant<std::monostate, bool Invocation::*, std::vector<SourceSpec> Invocation::*,
                 std::vector<EventSpec> Invocation::*, std::string RenderSettings::*,
                 int RenderSettings::*, float RenderSettings::*, SizeFields,
                 std::string SourceSpec::*, std::optional<int> SourceSpec::*,
                 std::vector<LeaderEventSpec> SourceSpec::*, std::string Invocation::*>;

// An option's value: its kind, the limits the kind reads, and its field.
// Made by the builders below, which pair each kind with fields of the type
// its reader yields.
struct ValueRule {
  ValueKind kind = ValueKind::kFlag;
  Field field{};
  double low = 0, high = 0;             // kInt, kReal, kSize
  bool belowHigh = false;               // kReal: high itself is refused
  const char* what = nullptr;           // kReal: what the number counts, for messages
  std::span<const NamedValue> names{};  // kChoice, in the order help and messages list them
  std::span<const int> allowed{};       // kIntOneOf
  Command command = Command::kRender;   // kCommand
};

ValueRule Flag(bool Invocation::*field);
ValueRule CommandOf(Command command);
ValueRule Source(std::vector<SourceSpec> Invocation::*field);
ValueRule Event(std::vector<EventSpec> Invocation::*field);
ValueRule Time(std::string RenderSettings::*field);
ValueRule Time(std::string SourceSpec::*field);
ValueRule IntRange(int low, int high, int RenderSettings::*field);
ValueRule IntRange(int low, int high, std::optional<int> SourceSpec::*field);
ValueRule IntOneOf(std::span<const int> allowed, int RenderSettings::*field);
ValueRule RealRange(const char* what, double low, double high, float RenderSettings::*field);
ValueRule RealBelow(const char* what, double low, double high, float RenderSettings::*field);
ValueRule ChoiceOf(std::span<const NamedValue> names, int RenderSettings::*field);
ValueRule ChoiceOf(std::span<const NamedValue> names, std::optional<int> SourceSpec::*field);
ValueRule SizeRange(int low, int high, SizeFields fields);
ValueRule FileName(std::string RenderSettings::*field);
ValueRule FileName(std::string SourceSpec::*field);
ValueRule FileName(std::string Invocation::*field);
ValueRule SourceName(std::string SourceSpec::*field);
ValueRule EncoderName(std::string RenderSettings::*field);
ValueRule LeaderEvent(std::vector<LeaderEventSpec> SourceSpec::*field);

// Whether an option may be given more than once (sources, events) or is
// refused the second time.
enum class Occurs { kOnce, kRepeatable };

// Where an option is listed in --help, in this order.
enum class HelpSection { kUsageOnly, kSources, kPerSource, kEvents, kOutput, kReporting };

struct OptionRow {
  const char* name;   // as messages spell it
  const char* alias;  // another spelling ("-o", "--render-start") or nullptr
  ValueRule value;
  HelpSection section;
  // The value's placeholder in --help; nullptr for none, or for a choice,
  // whose names are listed instead.
  const char* placeholder;
  // Its --help text, lines separated by '\n'; "{range}" stands for the
  // range or the allowed values. nullptr: listed on the line of the row
  // before it ("--start TIME, --end TIME").
  const char* help;
  Occurs occurs = Occurs::kOnce;
};

// The options of the whole render, and those that apply to the --source
// they follow. A name in both is the render's until the first --source.
std::span<const OptionRow> RenderOptions();
std::span<const OptionRow> SourceOptions();

// The row that name (or alias) spells, or nullptr.
const OptionRow* FindOption(std::span<const OptionRow> table, std::string_view spelling);

// The values a rule takes, as help and messages word them: "0 to 255",
// "0 to below 50", "8000, 11025 or 48000", "top, bottom or none"; empty for
// kinds without limits.
std::string RangePhrase(const ValueRule& rule);

}  // namespace vlcli
