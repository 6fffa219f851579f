#include "cli/option_value.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "cli/action_names.h"
#include "cli/names.h"
#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

constexpr size_t kMaxTimeChars = 15;
// The engine holds times below 99 hours; it clamps longer ones to 99 h,
// which for a source's end means "to the end of the file".
constexpr int kMaxTimeHundredths = 99 * 3600 * 100;

ValueReading Refuse(std::string message) { return {std::move(message), {}}; }
ValueReading Accept(OptionValue value) { return {{}, std::move(value)}; }

std::string Got(const std::string& text) { return ", got '" + text + "'"; }

bool HasControlCharacter(std::string_view text) {
  for (char c : text)
    if (IsControlCharacter(c)) return true;
  return false;
}

// Whole-text integer reading: no sign tricks, no trailing characters.
bool ReadInt(std::string_view text, int* value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Whole-text decimal reading with '.', locale-free; infinities and NaN are
// refused.
bool ReadNumber(std::string_view text, double* value) {
  if (text.empty()) return false;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), *value, std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

// The shape of seconds, m:ss or h:mm:ss(.ss) on top of the engine's
// character rules: no empty field, a fraction only in the last field, and
// digits in it. The engine would read ":" or "." as 0.
bool WellFormedTime(std::string_view text) {
  size_t begin = 0;
  for (;;) {
    const size_t colon = text.find(':', begin);
    const std::string_view field =
        text.substr(begin, colon == std::string_view::npos ? colon : colon - begin);
    if (field.find_first_of("0123456789") == std::string_view::npos) return false;
    if (colon == std::string_view::npos) return true;
    if (field.find('.') != std::string_view::npos) return false;
    begin = colon + 1;
  }
}

// The canonical time string the engine would store.
ValueReading ReadTime(const std::string& option, const std::string& text) {
  if (text.size() > kMaxTimeChars || ValidateTimeString(text.c_str()) != 0 || !WellFormedTime(text))
    return Refuse(option + ": '" + text + "' is not a time (use seconds, m:ss or hh:mm:ss.ss)");
  if (GetTimeStringSeconds(text.c_str()) >= kMaxTimeHundredths)
    return Refuse(option + ": '" + text + "' is 99 hours or more; times must stay below 99:00:00");
  return Accept(std::string(GetCleanTimeString(text.c_str())));
}

ValueReading ReadWholeNumber(const ValueRule& rule, const std::string& option,
                             const std::string& text) {
  int value = 0;
  if (!ReadInt(text, &value) || value < rule.low || value > rule.high)
    return Refuse(option + ": expected a whole number from " + RangePhrase(rule) + Got(text));
  return Accept(value);
}

ValueReading ReadOneOf(const ValueRule& rule, const std::string& option, const std::string& text) {
  int value = 0;
  if (ReadInt(text, &value))
    for (int allowed : rule.allowed)
      if (value == allowed) return Accept(value);
  return Refuse(option + ": expected " + RangePhrase(rule) + Got(text));
}

ValueReading ReadDecimal(const ValueRule& rule, const std::string& option,
                         const std::string& text) {
  double value = 0;
  if (!ReadNumber(text, &value) || value < rule.low ||
      (rule.belowHigh ? value >= rule.high : value > rule.high))
    return Refuse(option + ": expected " + rule.what + " from " + RangePhrase(rule) + Got(text));
  return Accept(value);
}

ValueReading ReadChoice(const ValueRule& rule, const std::string& option, const std::string& text) {
  for (const NamedValue& choice : rule.names)
    if (AsciiEqualsNoCase(text, choice.name)) return Accept(choice.value);
  return Refuse(option + ": expected " + RangePhrase(rule) + Got(text));
}

ValueReading ReadSize(const ValueRule& rule, const std::string& option, const std::string& text) {
  const size_t x = text.find_first_of("xX");
  PictureSize size;
  if (x == std::string::npos || !ReadInt(std::string_view(text).substr(0, x), &size.width) ||
      !ReadInt(std::string_view(text).substr(x + 1), &size.height))
    return Refuse(option + ": expected WIDTHxHEIGHT such as 1280x720" + Got(text));
  for (int side : {size.width, size.height})
    if (side < rule.low || side > rule.high)
      return Refuse(option + ": width and height must be from " + RangePhrase(rule) + Got(text));
  if (size.width % 2 != 0 || size.height % 2 != 0)
    return Refuse(option + ": width and height must be even (the encoders take even sizes only)" +
                  Got(text));
  return Accept(size);
}

std::string FileNameTooLong(const std::string& option) {
  return option + ": the file name is longer than " + std::to_string(kMaxPathBytes) + " bytes";
}

ValueReading ReadFileName(const std::string& option, const std::string& text) {
  if (text.empty()) return Refuse(option + " needs a file name");
  if (text.size() > kMaxPathBytes) return Refuse(FileNameTooLong(option));
  return Accept(text);
}

ValueReading ReadSourceName(const std::string& option, const std::string& text) {
  if (text.empty()) return Refuse(option + " must not be empty");
  if (text.size() > kMaxNameBytes)
    return Refuse(option + ": '" + text + "' is longer than " + std::to_string(kMaxNameBytes) +
                  " bytes");
  if (HasControlCharacter(text)) return Refuse(option + " must not hold control characters");
  return Accept(text);
}

ValueReading ReadEncoderName(const std::string& option, const std::string& text) {
  if (text.empty() || HasControlCharacter(text)) return Refuse(option + " needs an encoder name");
  return Accept(text);
}

ValueReading ReadSource(const std::string& option, const std::string& text) {
  SourceSpec source;
  // The last '@' separates the position; a file name that holds '@' ends
  // with a bare '@' to keep the default placement.
  const size_t at = text.rfind('@');
  source.file = text.substr(0, at);
  if (at != std::string::npos) source.position = text.substr(at + 1);
  if (source.file.empty()) return Refuse(option + " needs a file name" + Got(text));
  if (source.file.size() > kMaxPathBytes) return Refuse(FileNameTooLong(option));
  if (source.position.size() > kMaxNameBytes)
    return Refuse(option + ": the position name '" + source.position + "' is longer than " +
                  std::to_string(kMaxNameBytes) + " bytes");
  return Accept(std::move(source));
}

// TIME may hold ':' itself, so it is the leading fields made of time
// characters; the fields after it are returned in rest (none when every
// field is one). False when no field leads with a time.
bool SplitLeadingTime(const std::string& text, std::string* time, std::vector<std::string>* rest) {
  std::vector<std::string> fields;
  size_t begin = 0;
  for (;;) {
    const size_t colon = text.find(':', begin);
    fields.push_back(text.substr(begin, colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  size_t timeFields = 0;
  while (timeFields < fields.size() &&
         fields[timeFields].find_first_not_of("0123456789.,") == std::string::npos)
    ++timeFields;
  if (timeFields == 0) return false;
  *time = fields[0];
  for (size_t i = 1; i < timeFields; ++i) *time += ":" + fields[i];
  rest->assign(fields.begin() + std::ptrdiff_t(timeFields), fields.end());
  return true;
}

std::string JoinFields(const std::vector<std::string>& fields, size_t from) {
  std::string joined;
  for (size_t i = from; i < fields.size(); ++i) joined += (i > from ? ":" : "") + fields[i];
  return joined;
}

ValueReading ReadEvent(const std::string& option, const std::string& text) {
  std::string time;
  std::vector<std::string> rest;
  if (!SplitLeadingTime(text, &time, &rest) || rest.empty())
    return Refuse(option + ": expected TIME:ACTION[:SOURCE]" + Got(text));
  // The action is the first field after the time; everything after it
  // names the source.
  const std::string source = JoinFields(rest, 1);

  ValueReading timeReading = ReadTime(option, time);
  if (!timeReading.error.empty()) return timeReading;
  EventSpec event;
  event.time = std::get<std::string>(timeReading.value);
  const std::string& action = rest[0];
  event.actionType = ActionTypeFromName(action);
  if (event.actionType < 0)
    return Refuse(option + ": unknown action '" + action + "' (one of " + ActionNameList() + ")");
  if (event.actionType == VL_ACTION_CHANGE_SETTINGS)
    return Refuse(option + ": ChangeSettings needs settings the command line cannot give");
  if (ActionNeedsSource(event.actionType) && source.empty())
    return Refuse(option + ": " + ActionNameOfType(event.actionType) + " needs a source: " + time +
                  ":" + action + ":SOURCE");
  event.source = source;
  return Accept(std::move(event));
}

ValueReading ReadLeaderEvent(const std::string& option, const std::string& text) {
  std::string time;
  std::vector<std::string> rest;
  const std::string file = SplitLeadingTime(text, &time, &rest) ? JoinFields(rest, 0) : "";
  if (file.empty()) return Refuse(option + ": expected TIME:FILE" + Got(text));
  if (file.size() > kMaxPathBytes) return Refuse(FileNameTooLong(option));
  ValueReading timeReading = ReadTime(option, time);
  if (!timeReading.error.empty()) return timeReading;
  return Accept(LeaderEventSpec{std::get<std::string>(timeReading.value), file});
}

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

ValueReading ReadOptionValue(const ValueRule& rule, const std::string& option,
                             const std::string& text) {
  switch (rule.kind) {
    case ValueKind::kTime: return ReadTime(option, text);
    case ValueKind::kInt: return ReadWholeNumber(rule, option, text);
    case ValueKind::kIntOneOf: return ReadOneOf(rule, option, text);
    case ValueKind::kReal: return ReadDecimal(rule, option, text);
    case ValueKind::kChoice: return ReadChoice(rule, option, text);
    case ValueKind::kSize: return ReadSize(rule, option, text);
    case ValueKind::kFile: return ReadFileName(option, text);
    case ValueKind::kName: return ReadSourceName(option, text);
    case ValueKind::kEncoder: return ReadEncoderName(option, text);
    case ValueKind::kSource: return ReadSource(option, text);
    case ValueKind::kEvent: return ReadEvent(option, text);
    case ValueKind::kLeaderEvent: return ReadLeaderEvent(option, text);
    case ValueKind::kFlag:
    case ValueKind::kCommand: break;
  }
  return Refuse(option + " takes no value");
}

// The builders in option_table.h pair each kind with a field of the type
// its reader yields, so the std::get calls below always match.
void StoreOptionValue(const Field& field, OptionValue value, Invocation& invocation,
                      SourceSpec* source) {
  RenderSettings& render = invocation.render;
  std::visit(
      Overloaded{
          [](std::monostate) {},
          [&](bool Invocation::*member) { invocation.*member = std::get<bool>(value); },
          [&](std::vector<SourceSpec> Invocation::*member) {
            (invocation.*member).push_back(std::get<SourceSpec>(std::move(value)));
          },
          [&](std::vector<EventSpec> Invocation::*member) {
            (invocation.*member).push_back(std::get<EventSpec>(std::move(value)));
          },
          [&](std::string RenderSettings::*member) {
            render.*member = std::get<std::string>(std::move(value));
          },
          [&](int RenderSettings::*member) { render.*member = std::get<int>(value); },
          [&](float RenderSettings::*member) { render.*member = float(std::get<double>(value)); },
          [&](SizeFields members) {
            const PictureSize& size = std::get<PictureSize>(value);
            render.*members.width = size.width;
            render.*members.height = size.height;
          },
          [&](std::string Invocation::*member) {
            invocation.*member = std::get<std::string>(std::move(value));
          },
          [&](std::string SourceSpec::*member) {
            source->*member = std::get<std::string>(std::move(value));
          },
          [&](std::optional<int> SourceSpec::*member) { source->*member = std::get<int>(value); },
          [&](std::vector<LeaderEventSpec> SourceSpec::*member) {
            (source->*member).push_back(std::get<LeaderEventSpec>(std::move(value)));
          },
      },
      field);
}

}  // namespace vlcli
