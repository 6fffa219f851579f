#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

#include "cli/action_names.h"
#include "cli/names.h"
#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

constexpr size_t kMaxPathBytes = 1023;  // the model's and the writer's limit
constexpr size_t kMaxTimeChars = 15;
// The engine holds times below 99 hours; it clamps longer ones to 99 h,
// which for a source's end means "to the end of the file".
constexpr int kMaxTimeHundredths = 99 * 3600 * 100;
constexpr size_t kMaxSources = 100;
constexpr int kMaxSide = 8192;
constexpr int kMinSide = 16;

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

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
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value,
                                   std::chars_format::fixed);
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

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParseResult run();

 private:
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool takeValue(const std::string& option, std::string* value);
  bool once(std::set<std::string>* seen, const std::string& option);
  bool readTime(const std::string& option, const std::string& text, std::string* canonical);
  bool readIntInRange(const std::string& option, const std::string& text, int low, int high,
                      int* value);
  struct Choice {
    const char* name;
    int value;
  };
  bool readChoice(const std::string& option, const std::string& text,
                  std::initializer_list<Choice> choices, int* value);
  bool renderOption(const std::string& option, bool* handled);
  bool sourceOption(const std::string& option, bool* handled);
  bool readSource(const std::string& text);
  bool readEvent(const std::string& text);
  bool readSize(const std::string& text);
  bool finish();
  bool checkTimeOrder(const std::string& what, const std::string& start, const std::string& end);

  const std::vector<std::string>& args_;
  size_t next_ = 0;
  std::string inlineValue_;  // the part after '=' in --option=value
  bool hasInlineValue_ = false;
  std::string error_;
  Invocation inv_;
  std::set<std::string> seenRender_, seenSource_;
  bool formatGiven_ = false;
};

bool Parser::takeValue(const std::string& option, std::string* value) {
  if (hasInlineValue_) {
    *value = inlineValue_;
    hasInlineValue_ = false;
    return true;
  }
  if (next_ >= args_.size() || args_[next_].rfind("--", 0) == 0)
    return fail(option + " needs a value");
  *value = args_[next_++];
  return true;
}

bool Parser::once(std::set<std::string>* seen, const std::string& option) {
  if (!seen->insert(option).second) return fail(option + " is given twice");
  return true;
}

bool Parser::readTime(const std::string& option, const std::string& text, std::string* canonical) {
  if (text.size() > kMaxTimeChars || ValidateTimeString(text.c_str()) != 0 || !WellFormedTime(text))
    return fail(option + ": '" + text + "' is not a time (use seconds, m:ss or hh:mm:ss.ss)");
  if (GetTimeStringSeconds(text.c_str()) >= kMaxTimeHundredths)
    return fail(option + ": '" + text + "' is 99 hours or more; times must stay below 99:00:00");
  *canonical = GetCleanTimeString(text.c_str());
  return true;
}

bool Parser::readIntInRange(const std::string& option, const std::string& text, int low, int high,
                            int* value) {
  if (!ReadInt(text, value) || *value < low || *value > high)
    return fail(option + ": expected a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", got '" + text + "'");
  return true;
}

// One of a few words, in any case; the message lists them.
bool Parser::readChoice(const std::string& option, const std::string& text,
                        std::initializer_list<Choice> choices, int* value) {
  std::string expected;
  for (const Choice& choice : choices) {
    if (AsciiEqualsNoCase(text, choice.name)) {
      *value = choice.value;
      return true;
    }
    expected += expected.empty() ? "" : &choice == choices.end() - 1 ? " or " : ", ";
    expected += choice.name;
  }
  return fail(option + ": expected " + expected + ", got '" + text + "'");
}

bool Parser::readSize(const std::string& text) {
  size_t x = text.find_first_of("xX");
  int width = 0, height = 0;
  if (x == std::string::npos || !ReadInt(std::string_view(text).substr(0, x), &width) ||
      !ReadInt(std::string_view(text).substr(x + 1), &height))
    return fail("--size: expected WIDTHxHEIGHT such as 1280x720, got '" + text + "'");
  if (width < kMinSide || width > kMaxSide || height < kMinSide || height > kMaxSide)
    return fail("--size: width and height must be from " + std::to_string(kMinSide) + " to " +
                std::to_string(kMaxSide) + ", got '" + text + "'");
  if (width % 2 != 0 || height % 2 != 0)
    return fail("--size: width and height must be even (the encoders take even sizes only), got '" +
                text + "'");
  inv_.render.width = width;
  inv_.render.height = height;
  return true;
}

bool Parser::readSource(const std::string& text) {
  if (inv_.sources.size() >= kMaxSources)
    return fail("at most " + std::to_string(kMaxSources) + " sources can be given");
  SourceSpec source;
  // The last '@' separates the position; a file name that holds '@' ends
  // with a bare '@' to keep the default placement.
  size_t at = text.rfind('@');
  source.file = text.substr(0, at);
  if (at != std::string::npos) source.position = text.substr(at + 1);
  if (source.file.empty()) return fail("--source needs a file name, got '" + text + "'");
  if (source.file.size() > kMaxPathBytes)
    return fail("--source: the file name is longer than 1023 bytes");
  if (source.position.size() > kMaxNameBytes)
    return fail("--source: the position name '" + source.position + "' is longer than 63 bytes");
  inv_.sources.push_back(std::move(source));
  seenSource_.clear();
  return true;
}

bool Parser::readEvent(const std::string& text) {
  // TIME may hold ':' itself, so the action is the first field that is not
  // made of time characters; everything after it names the source.
  std::vector<std::string> fields;
  size_t begin = 0;
  for (;;) {
    size_t colon = text.find(':', begin);
    fields.push_back(text.substr(begin, colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  size_t actionField = 0;
  while (actionField < fields.size() &&
         fields[actionField].find_first_not_of("0123456789.,") == std::string::npos)
    ++actionField;
  const std::string shape = "--event: expected TIME:ACTION[:SOURCE], got '" + text + "'";
  if (actionField == 0 || actionField >= fields.size()) return fail(shape);

  std::string time = fields[0];
  for (size_t i = 1; i < actionField; ++i) time += ":" + fields[i];
  std::string source;
  for (size_t i = actionField + 1; i < fields.size(); ++i)
    source += (i > actionField + 1 ? ":" : "") + fields[i];

  EventSpec event;
  if (!readTime("--event", time, &event.time)) return false;
  event.actionType = ActionTypeFromName(fields[actionField]);
  if (event.actionType < 0)
    return fail("--event: unknown action '" + fields[actionField] + "' (one of " +
                ActionNameList() + ")");
  if (event.actionType == VL_ACTION_CHANGE_SETTINGS)
    return fail("--event: ChangeSettings needs settings the command line cannot give");
  if (ActionNeedsSource(event.actionType) && source.empty())
    return fail("--event: " + std::string(ActionNameOfType(event.actionType)) +
                " needs a source: " + time + ":" + fields[actionField] + ":SOURCE");
  event.source = source;
  inv_.events.push_back(std::move(event));
  return true;
}

// Options that belong to the most recent --source. --start and --end are
// render options until the first --source.
bool Parser::sourceOption(const std::string& option, bool* handled) {
  static const std::set<std::string> kSourceOptions = {"--name",   "--start",        "--end",
                                                       "--offset", "--volume",       "--transparency",
                                                       "--title"};
  *handled = kSourceOptions.count(option) != 0;
  if (!*handled) return true;
  if (inv_.sources.empty()) {
    if (option == "--start" || option == "--end") {
      *handled = false;  // the render's range
      return true;
    }
    return fail(option + " must follow the --source it applies to");
  }
  SourceSpec& source = inv_.sources.back();
  std::string value;
  if (!once(&seenSource_, option) || !takeValue(option, &value)) return false;
  if (option == "--name") {
    if (value.empty()) return fail("--name must not be empty");
    if (value.size() > kMaxNameBytes)
      return fail("--name: '" + value + "' is longer than 63 bytes");
    if (HasControlCharacter(value)) return fail("--name must not hold control characters");
    source.name = value;
    return true;
  }
  if (option == "--start") return readTime(option, value, &source.start);
  if (option == "--end") return readTime(option, value, &source.end);
  if (option == "--offset") return readTime(option, value, &source.offset);
  int number = 0;
  if (option == "--volume") {
    if (!readIntInRange(option, value, 0, 255, &number)) return false;
    source.volume = number;
    return true;
  }
  if (option == "--transparency") {
    if (!readIntInRange(option, value, 0, 100, &number)) return false;
    source.transparency = number;
    return true;
  }
  // --title
  if (!readChoice(option, value, {{"top", kTitleTop}, {"bottom", kTitleBottom}, {"none", kTitleNone}},
                  &number))
    return false;
  source.title = number;
  return true;
}

bool Parser::renderOption(const std::string& option, bool* handled) {
  RenderSettings& r = inv_.render;
  *handled = true;
  std::string value;
  std::string key = option;
  if (key == "-o") key = "--output";
  if (key == "--render-start") key = "--start";
  if (key == "--render-end") key = "--end";

  static const std::map<std::string, bool Invocation::*> kFlags = {
      {"--quiet", &Invocation::quiet},
      {"--json", &Invocation::json},
      {"--allow-missing", &Invocation::allowMissing}};
  if (auto flag = kFlags.find(key); flag != kFlags.end()) {
    if (hasInlineValue_) return fail(option + " takes no value");
    inv_.*(flag->second) = true;
    return true;
  }

  static const std::set<std::string> kValued = {
      "--output", "--format",     "--size",  "--fps",   "--quality", "--codec",
      "--video-kbps", "--audio-kbps", "--audio", "--rate", "--overscan", "--start",
      "--end"};
  if (!kValued.count(key)) {
    *handled = false;
    return true;
  }
  if (!once(&seenRender_, key) || !takeValue(option, &value)) return false;
  int number = 0;
  double real = 0;
  if (key == "--output") {
    if (value.empty()) return fail(option + " needs a file name");
    if (value.size() > kMaxPathBytes) return fail(option + ": the file name is longer than 1023 bytes");
    r.output = value;
    return true;
  }
  if (key == "--format") {
    formatGiven_ = true;
    return readChoice(option, value,
                      {{"avi", kFormatAvi}, {"wm", kFormatWindowsMedia}, {"qt", kFormatQuickTime}},
                      &r.format);
  }
  if (key == "--size") return readSize(value);
  if (key == "--fps") {
    if (!ReadNumber(value, &real) || real < 1 || real > 120)
      return fail("--fps: expected frames per second from 1 to 120, got '" + value + "'");
    r.fps = float(real);
    return true;
  }
  if (key == "--quality") return readIntInRange(option, value, 0, 4, &r.quality);
  if (key == "--codec") {
    if (value.empty() || HasControlCharacter(value)) return fail("--codec needs an encoder name");
    r.codec = value;
    return true;
  }
  if (key == "--video-kbps") return readIntInRange(option, value, 32, 32767, &r.videoKbps);
  if (key == "--audio-kbps") return readIntInRange(option, value, 4, 999, &r.audioKbps);
  if (key == "--audio")
    return readChoice(option, value,
                      {{"mono", kAudioMono16}, {"stereo", kAudioStereo16}, {"none", kAudioNone}},
                      &r.audioCode);
  if (key == "--rate") {
    if (!ReadInt(value, &number) ||
        (number != 8000 && number != 11025 && number != 22050 && number != 44100 && number != 48000))
      return fail("--rate: expected 8000, 11025, 22050, 44100 or 48000, got '" + value + "'");
    r.sampleRate = number;
    return true;
  }
  if (key == "--overscan") {
    if (!ReadNumber(value, &real) || real < 0 || real >= 50)
      return fail("--overscan: expected a percentage from 0 to below 50, got '" + value + "'");
    r.overscan = float(real);
    return true;
  }
  if (key == "--start") return readTime(option, value, &r.start);
  return readTime(option, value, &r.end);  // --end
}

bool Parser::checkTimeOrder(const std::string& what, const std::string& start,
                            const std::string& end) {
  if (!start.empty() && !end.empty() &&
      GetTimeStringSeconds(end.c_str()) <= GetTimeStringSeconds(start.c_str()))
    return fail(what + ": --end " + end + " is not after --start " + start);
  return true;
}

bool Parser::finish() {
  RenderSettings& r = inv_.render;
  if (inv_.sources.empty()) return fail("no --source given");
  if (r.output.empty()) return fail("no output file given (-o OUT)");
  if (!formatGiven_) {
    r.format = FormatFromExtension(r.output);
    if (r.format < 0)
      return fail("cannot tell the output format from '" + r.output +
                  "': name it .avi, .wmv, .mov or .mp4, or give --format avi|wm|qt");
  }
  if (!r.codec.empty() && r.format != kFormatAvi) return fail("--codec applies to AVI output only");
  if (!checkTimeOrder("the render", r.start, r.end)) return false;
  for (const SourceSpec& source : inv_.sources) {
    if (source.file == r.output)
      return fail("the output file '" + r.output + "' is also a source");
    if (!checkTimeOrder("source '" + source.file + "'", source.start, source.end)) return false;
  }
  return true;
}

ParseResult Parser::run() {
  ParseResult result;
  for (const std::string& arg : args_)
    if (arg == "--help" || arg == "-h") {
      result.ok = true;
      result.invocation.command = Command::kHelp;
      return result;
    }

  for (const char* list : {"--list-positions", "--list-encoders"}) {
    for (const std::string& arg : args_) {
      if (arg != list) continue;
      if (args_.size() != 1) {
        result.error = std::string(list) + " takes no other arguments";
        return result;
      }
      result.ok = true;
      result.invocation.command =
          arg == "--list-positions" ? Command::kListPositions : Command::kListEncoders;
      return result;
    }
  }

  while (next_ < args_.size() && error_.empty()) {
    const std::string& arg = args_[next_++];
    if (arg.rfind("-", 0) != 0 || arg == "-") {
      if (EndsWithNoCase(arg, ".vlp"))
        fail("project files are not supported yet ('" + arg + "')");
      else
        fail("unexpected argument '" + arg + "'");
      break;
    }
    std::string option = arg;
    hasInlineValue_ = false;
    size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      option = arg.substr(0, equals);
      inlineValue_ = arg.substr(equals + 1);
      hasInlineValue_ = true;
    }
    bool handled = false;
    if (option == "--source") {
      std::string value;
      if (takeValue(option, &value)) readSource(value);
      continue;
    }
    if (option == "--event") {
      std::string value;
      if (takeValue(option, &value)) readEvent(value);
      continue;
    }
    if (!sourceOption(option, &handled) || handled) continue;
    if (!renderOption(option, &handled) || handled) continue;
    fail("unknown option '" + option + "'");
  }
  if (error_.empty()) finish();
  result.ok = error_.empty();
  result.error = error_;
  if (result.ok) result.invocation = std::move(inv_);
  return result;
}

}  // namespace

int FormatFromExtension(const std::string& path) {
  if (EndsWithNoCase(path, ".avi")) return kFormatAvi;
  if (EndsWithNoCase(path, ".wmv") || EndsWithNoCase(path, ".asf")) return kFormatWindowsMedia;
  if (EndsWithNoCase(path, ".mov") || EndsWithNoCase(path, ".mp4")) return kFormatQuickTime;
  return -1;
}

ParseResult ParseArguments(const std::vector<std::string>& args) { return Parser(args).run(); }

}  // namespace vlcli
