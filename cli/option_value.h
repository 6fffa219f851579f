// Reading one option's value by the rule of its table row, and storing it
// in the row's field. Reading is pure: it looks at the text only (times are
// checked with the engine's time-string rules) and never touches files or
// the model. Every refusal is a message for the user that starts with the
// option as it was typed.
#pragma once

#include <string>
#include <variant>

#include "cli/arguments.h"
#include "cli/option_table.h"

namespace vlcli {

struct PictureSize {
  int width = 0, height = 0;
};

// What a value reads as: bool for flags, int for whole numbers and
// choices, double for decimals, std::string for times (canonical) and
// names, and the records of sizes, sources and events.
using OptionValue =
    std::variant<bool, int, double, std::string, PictureSize, SourceSpec, EventSpec,
                 LeaderEventSpec>;

struct ValueReading {
  std::string error;  // empty: value holds what was read
  OptionValue value;
};

// text read by rule; option is the spelling the user typed, for messages.
// Not for flags and commands, which take no value.
ValueReading ReadOptionValue(const ValueRule& rule, const std::string& option,
                             const std::string& text);

// Puts value into field: source is the --source the option follows, and is
// needed only for the fields of a SourceSpec. Lists (sources, events) grow
// by one.
void StoreOptionValue(const Field& field, OptionValue value, Invocation& invocation,
                      SourceSpec* source);

}  // namespace vlcli
