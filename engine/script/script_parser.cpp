#include "engine/script/script_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "engine/core/text_utils.h"
#include "engine/platform/ascii.h"
#include "engine/platform/paths.h"
#include "engine/script/script_context.h"
#include "engine/script/script_effects.h"
#include "engine/script/script_files.h"
#include "engine/script/script_state.h"

namespace vl {
namespace {

struct Command {
  const char* name;
  int effect;  // 0: not an effect
};
constexpr int kEndVideo = -1;
constexpr int kJump = -2;
constexpr Command kCommands[] = {
    {"EndVideo", kEndVideo},          {"JumpToNextEvent", kJump},
    {"FadeIn", kEffectFadeIn},        {"FadeOut", kEffectFadeOut},
    {"AudioFadeIn", kEffectAudioFadeIn}, {"AudioFadeOut", kEffectAudioFadeOut},
    {"Flash", kEffectFlash},          {"FlashOff", kEffectFlashOff},
    {"SpinLeft", kEffectSpinLeft},    {"SpinRight", kEffectSpinRight},
    {"ExpandFull", kEffectExpandFull}, {"ZoomOut", kEffectZoomOut},
    {"ZoomIn", kEffectZoomIn},        {"LightsOn", kEffectLightsOn},
    {"LightsOff", kEffectLightsOff},  {"ColorIn", kEffectColorIn},
    {"ColorOut", kEffectColorOut},
};

const Command* FindCommand(std::string_view word) {
  for (const Command& command : kCommands)
    if (AsciiEqualsNoCase(command.name, word)) return &command;
  return nullptr;
}

// Reads the next whole line, however long; false at the end of the file.
bool ReadLine(FILE* file, std::string* line) {
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length = getline(&buffer, &capacity, file);
  if (length >= 0) line->assign(buffer, size_t(length));
  std::free(buffer);
  return length >= 0;
}

void FreeSources(ScriptState& s) {
  for (int i = 0; i < s.sourceCount; ++i) s.sources[i] = ScriptSource{};
  s.sourceCount = 0;
}

int ScriptError(int code, const char* format, int line, const std::string& a,
                const std::string& b = std::string()) {
  LogMessage(VL_LOG_ERROR, format, line, a.c_str(), b.c_str());
  return code;
}

// A '$' value names a variable whose text replaces it; false for an unset
// variable.
bool SubstituteVariable(const ScriptState& s, std::string* value) {
  if (value->empty() || (*value)[0] != '$') return true;
  const std::string* stored = s.variables.find(*value);
  if (!stored) return false;
  *value = *stored;
  return true;
}

// The script errors, each with the line number first.
constexpr const char* kUnsetVariable =
    "Script error on line %d: Can't use variable '%s' because it had not been set";
constexpr const char* kVariableNotStored = "Script error on line %d: Could not store variable '%s'";
constexpr const char* kNoSeparator = "Script error on line %d: No property separator\n'%s'";
constexpr const char* kInitializationOnly =
    "Script error on line %d: '%s'.'%s' can only be set in the initialization section";
constexpr const char* kUndefinedSource =
    "Script error on line %d: Media source '%s' is undefined. New sources can only be added in "
    "the initialization section";
constexpr const char* kNotStored =
    "Script error on line %d: Could not store parameter for '%s'.'%s'\n";

// One assignment line: a variable or a source property.
int RunAssignment(ScriptState& s, const std::string& line, size_t equals) {
  std::string left(TrimView(std::string_view(line).substr(0, equals)));
  std::string value(TrimView(std::string_view(line).substr(equals + 1)));
  if (!left.empty() && left[0] == '$') {
    if (!SubstituteVariable(s, &value)) return ScriptError(-4, kUnsetVariable, s.line, value);
    if (!s.variables.set(left, value)) return ScriptError(-5, kVariableNotStored, s.line, left);
    return 0;
  }
  size_t dot = left.find('.');
  if (dot == std::string::npos) return ScriptError(-6, kNoSeparator, s.line, line);
  std::string key(TrimView(std::string_view(left).substr(0, dot)));
  std::string property(TrimView(std::string_view(left).substr(dot + 1)));
  // Text values are data: a title such as "$50 cam" is not a variable.
  if (!IsTextProperty(property) && !SubstituteVariable(s, &value))
    return ScriptError(-4, kUnsetVariable, s.line, value);
  switch (SetScriptSourceProperty(key, property, value)) {
    case PropertyResult::kStored: return 0;
    case PropertyResult::kInitializationOnly:
      return ScriptError(-7, kInitializationOnly, s.line, key, property);
    case PropertyResult::kUndefinedSource: return ScriptError(-7, kUndefinedSource, s.line, key);
    case PropertyResult::kTableFull:
    case PropertyResult::kFileAlreadySet:
    case PropertyResult::kNotStored: break;
  }
  return ScriptError(-7, kNotStored, s.line, key, property);
}

}  // namespace

ScriptState& Script() { return ScriptCtx().parser; }

int FindScriptSource(std::string_view key) {
  const ScriptState& s = Script();
  if (s.sourceCount == 0) return -1;
  for (int i = 0; i < s.sourceCount; ++i)
    if (AsciiEqualsNoCase(s.sources[i].key, key)) return i;
  return -2;
}

int ScriptSourceCount() { return Script().sourceCount; }

ScriptSource* GetScriptSource(int index) {
  ScriptState& s = Script();
  return index >= 0 && index < s.sourceCount ? &s.sources[index] : nullptr;
}

CaptionStyle ScriptCaptionStyle() { return Script().caption; }
int ScriptOutputHeight() { return Script().height; }

void CloseScript() {
  ScriptState& s = Script();
  FreeSources(s);
  s.variables.clear();
  ScriptEffectsClear();
  if (s.file) fclose(s.file);
  s.file = nullptr;
  s.initializing = false;
}

int OpenScript(int width, int height, float* firstEventTime, CaptionStyle caption) {
  CloseScript();
  ScriptState& s = Script();
  s.width = width;
  s.height = height;
  s.caption = caption;
  s.line = 0;
  const std::string& path = Engine().scriptPath;
  int fd = path.empty() ? -1 : OpenPrivateFile(path, O_RDONLY);
  s.file = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (!s.file) {
    if (fd >= 0) close(fd);
    LogMessage(VL_LOG_ERROR, "Unable to open script file '%s'", path.c_str());
    return -1;
  }
  float time = 0;
  s.initializing = true;
  int result = RunScriptSegment(&time);
  s.initializing = false;
  if (result != 0) return -2;
  // Slots of sources this script no longer has give their files back.
  ScriptFileSlotsReleaseFrom(s.sourceCount);
  if (firstEventTime) *firstEventTime = time;
  return 0;
}

int RunScriptSegment(float* eventTime) {
  ScriptState& s = Script();
  float start = eventTime ? *eventTime : 0.0f;
  bool jump = false;
  std::string line;
  while (s.file && ReadLine(s.file, &line)) {
    ++s.line;
    std::string_view text = TrimView(line);
    if (text.empty() || text[0] == '#') continue;
    std::string trimmed(text);
    if (text[0] == '@') {
      std::string_view when = TrimView(text.substr(1));
      float time = AsciiEqualsNoCase(when, "Start") ? 0.0f : ReadTimeString(when);
      if (eventTime) *eventTime = time;
      return jump ? kSegmentJumped : kSegmentNextEvent;
    }
    size_t wordEnd = text.find_first_of(" \t");
    std::string_view word = text.substr(0, wordEnd);
    if (const Command* command = FindCommand(word)) {
      if (command->effect == kEndVideo) return kSegmentEndVideo;
      if (command->effect == kJump) {
        jump = true;
        continue;
      }
      std::string parameter(wordEnd == std::string_view::npos ? std::string_view()
                                                                : TrimView(text.substr(wordEnd)));
      if (parameter.empty())
        return ScriptError(-1, "Script error on line %d: Need parameter for command\n'%s'", s.line,
                           trimmed);
      if (ScriptEffectCreate(parameter.c_str(), command->effect, start) != 0)
        return ScriptError(-2, "Script error on line %d: Unable to run command\n'%s'", s.line,
                           trimmed);
      continue;
    }
    size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
      return ScriptError(-3, "Script error on line %d: Unrecognized command\n'%s'", s.line,
                         trimmed);
    int result = RunAssignment(s, trimmed, equals);
    if (result != 0) return result;
  }
  if (jump) return kSegmentEndVideo;
  if (eventTime) *eventTime = -1.0f;
  return kSegmentScriptEnd;
}

}  // namespace vl
