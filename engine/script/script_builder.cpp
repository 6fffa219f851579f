#include "engine/script/script_builder.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/effective_settings.h"
#include "engine/core/engine_info.h"
#include "engine/core/events.h"
#include "engine/core/media_hooks.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/percent_escape.h"
#include "engine/core/positions.h"
#include "engine/core/runlog.h"
#include "engine/core/time_strings.h"
#include "engine/datalogger/logger_script_lines.h"
#include "engine/leaderboard/leader_script_lines.h"
#include "engine/platform/numbers.h"
#include "engine/script/script_context.h"
#include "engine/script/script_escape.h"
#include "engine/script/script_files.h"

namespace vl {
namespace {

// Apply-flag groups of a ChangeSettings action.
enum ApplyFlag : int {
  kFlagPosition = 0, kFlagCrop = 1, kFlagVolume = 2, kFlagTransparency = 3, kFlagChroma = 4,
  kFlagColor = 5, kFlagBrightness = 6, kFlagMirroring = 7, kFlagRotation = 8, kFlagSharpness = 9,
  kFlagKeepRatio = 10, kFlagLogger = 11, kFlagAudioOpts = 12, kFlagLeader = 13,
  kFlagShowTitle = 14, kFlagColorChans = 15, kFlagContrast = 16,
};

double Hundredths(float value) { return RoundHalfEven(double(value) * 100.0) / 100.0; }

std::string PositionName(int index) {
  const PositionRecord* position = GetPositionRecord(PositionOrDisabled(index));
  return position ? EscapeScriptNameText(FieldText(position->name)) : std::string();
}

// round(position volume x source volume / 100), limited to 0..200.
int CombinedVolume(int positionIndex, int sourceVolume) {
  const PositionRecord* position = GetPositionRecord(PositionOrDisabled(positionIndex));
  int positionVolume = position ? position->volume : 0;
  int volume = RoundHalfEven(positionVolume * double(sourceVolume) / 100.0);
  return volume < 0 ? 0 : volume > 200 ? 200 : volume;
}

// Writes the lines of one source; N is its escaped name.
class SourceLines {
 public:
  SourceLines(TextSink& sink, const std::string& escapedName)
      : sink_(sink), n_(escapedName.c_str()) {}

  void placement(int positionIndex) {
    std::string p = PositionName(positionIndex);
    sink_.format("Source[%s].OutputPosition = $Position[%s]\n", n_, p.c_str());
    sink_.format("Source[%s].RenderOrder = $PositionRO[%s]\n", n_, p.c_str());
  }
  void number(const char* property, int value) {
    sink_.format("Source[%s].%s = %d\n", n_, property, value);
  }
  void volume(const SourceParams& s) {
    number("Volume", CombinedVolume(s.outputPosition, s.volume));
  }
  void crop(const SourceParams& s) {
    sink_.format("Source[%s].CropRect = %0.2f, %0.2f, %0.2f, %0.2f\n", n_, Hundredths(s.cropLeft),
                 Hundredths(s.cropTop), Hundredths(s.cropRight), Hundredths(s.cropBottom));
  }
  void rotation(const SourceParams& s) {
    sink_.format("Source[%s].RotateAngle = %0.2f\n", n_, Hundredths(s.rotateAngle));
  }
  void chroma(const SourceParams& s) {
    number("ChromaEnabled", s.chromaEnabled);
    sink_.format("Source[%s].ChromaRGB = %d, %d, %d\n", n_, s.chromaRed, s.chromaGreen,
                 s.chromaBlue);
    number("ChromaColorRange", s.chromaColorRange);
    number("ChromaBrightnessRange", s.chromaBrightnessRange);
  }
  void logger(const SourceParams& s) {
    LoggerWriteConfLines(n_, sink_, s.loggerConf);
    LoggerWriteOptLines(n_, sink_, s.loggerOpt);
  }
  void leader(const SourceParams& s) { LeaderWriteLines(n_, sink_, s.leader); }

  // Every property of a source in the initialization section.
  void all(const SourceInfo& info, const SourceParams& s, int kind) {
    sink_.format("Source[%s].FileName = %s\n", n_, EscapeTextValue(FieldText(info.fileName)).c_str());
    sink_.format("Source[%s].StartTime = %s\n", n_, FormatTimeString(info.startTime));
    sink_.format("Source[%s].EndTime = %s\n", n_, FormatTimeString(info.endTime));
    sink_.format("Source[%s].OffsetTime = %s\n", n_, FormatTimeString(info.offsetTime));
    placement(s.outputPosition);
    number("KeepRatio", s.keepRatio);
    sink_.format("Source[%s].Title = %s\n", n_, EscapeTextValue(FieldText(info.name)).c_str());
    number("ShowTitle", s.showTitle);
    number("Mirroring", s.mirroring);
    number("AudioOpts", s.audioOpts);
    number("ColorChans", s.colorChans);
    number("Color", s.color);
    crop(s);
    volume(s);
    number("Brightness", s.brightness);
    number("Contrast", s.contrast);
    number("Transparency", s.transparency);
    number("Sharpness", s.sharpness);
    rotation(s);
    if (kind == kMediaKindDatalogger) {
      number("ChromaEnabled", 0);
      logger(s);
    } else if (kind == kMediaKindLeaderboard) {
      number("ChromaEnabled", 0);
      leader(s);
    } else {
      chroma(s);
    }
  }

  // The flagged groups of a ChangeSettings action, from the effective
  // settings s after the event.
  void changes(const uint8_t* flags, const SourceParams& s) {
    if (flags[kFlagPosition]) {
      placement(s.outputPosition);
      volume(s);
    }
    if (flags[kFlagKeepRatio]) number("KeepRatio", s.keepRatio);
    if (flags[kFlagShowTitle]) number("ShowTitle", s.showTitle);
    if (flags[kFlagMirroring]) number("Mirroring", s.mirroring);
    if (flags[kFlagAudioOpts]) number("AudioOpts", s.audioOpts);
    if (flags[kFlagColorChans]) number("ColorChans", s.colorChans);
    if (flags[kFlagCrop]) crop(s);
    if (flags[kFlagVolume]) volume(s);
    if (flags[kFlagColor]) number("Color", s.color);
    if (flags[kFlagBrightness]) number("Brightness", s.brightness);
    if (flags[kFlagContrast]) number("Contrast", s.contrast);
    if (flags[kFlagRotation]) rotation(s);
    if (flags[kFlagTransparency]) number("Transparency", s.transparency);
    if (flags[kFlagSharpness]) number("Sharpness", s.sharpness);
    if (flags[kFlagChroma]) chroma(s);
    if (flags[kFlagLogger]) logger(s);
    if (flags[kFlagLeader]) leader(s);
  }

  // A source sent away by DisableOtherSources: hidden and silent.
  void disabled() {
    placement(kPositionDisabled);
    number("Volume", 0);
  }

 private:
  TextSink& sink_;
  const char* n_;
};

// Which sources go into the script, and the media kind of each file.
struct SourcePlan {
  std::vector<bool> included;
  std::vector<int> kind;
  bool complete = true;
};

SourcePlan PlanSources() {
  const ModelTables& model = Model();
  SourcePlan plan;
  plan.included.assign(size_t(model.sourceCount), true);
  plan.kind.assign(size_t(model.sourceCount), kMediaKindUnknown);
  for (int i = 0; i < model.sourceCount; ++i) {
    const SourceInfo& info = model.sourceInfo[i];
    std::string file(FieldText(info.fileName));
    if (file.empty()) continue;
    int kind = MediaKindOfFile(file.c_str());
    if (kind < 1) {
      // The file name stays in the model: the file may only be out of
      // reach for now (an unmounted drive).
      LogMessage(VL_LOG_ERROR,
                 "File not found or not supported: '%s'\nThis media source (%s) will be "
                 "ignored until you select a valid media file for it.",
                 file.c_str(), std::string(FieldText(info.name)).c_str());
      plan.included[size_t(i)] = false;
      plan.complete = false;
      continue;
    }
    plan.kind[size_t(i)] = kind;
  }
  return plan;
}

bool IsEffectCommand(int type) { return type >= kActionFadeIn && type <= kActionColorOut; }

const char* CommandName(int type) {
  static const char* const kNames[] = {"FadeIn",  "FadeOut",    "AudioFadeIn", "AudioFadeOut",
                                       "Flash",   "FlashOff",   "SpinLeft",    "SpinRight",
                                       "ExpandFull", "ZoomOut", "ZoomIn",      "LightsOn",
                                       "LightsOff", "ColorIn",  "ColorOut"};
  return kNames[type - kActionFadeIn];
}

void WriteEvent(TextSink& sink, int e, const SourcePlan& plan,
                const std::vector<std::string>& names) {
  const ModelTables& model = Model();
  const EventRecord& event = model.events[e];
  sink.format("@%s\n", std::string(FieldText(event.name)).c_str());
  std::vector<bool> acted(size_t(model.sourceCount), false);
  bool disableOthers = false;
  // ChangeSettings first, so that effects start from the new settings.
  for (int pass = 0; pass < 2; ++pass) {
    for (int a = 0; a < ActionsInUse(event); ++a) {
      const EventAction& action = event.actions[a];
      bool change = action.type == kActionChangeSettings;
      if (change != (pass == 0)) continue;
      const SourceParams* s = GetEventSourcePointer(e, action.source);
      if (!s) {
        LogMessage(VL_LOG_TRACE,
                   "NULL pointer from GetEventSourcePointer(%d, %d) when writing script", e,
                   int(action.source));
        continue;
      }
      bool forSource = change || IsEffectCommand(action.type);
      if (forSource && !plan.included[action.source]) continue;
      if (forSource) acted[action.source] = true;
      const std::string& n = names[action.source];
      if (change) {
        SourceLines(sink, n).changes(action.applyFlags, *s);
      } else if (IsEffectCommand(action.type)) {
        sink.format("%s Source[%s]\n", CommandName(action.type), n.c_str());
      } else if (action.type == kActionEndVideo) {
        sink.write("EndVideo\n");
      } else if (action.type == kActionJumpToNextEvent) {
        sink.write("JumpToNextEvent\n");
      } else if (action.type == kActionDisableOtherSources) {
        disableOthers = true;
      }
    }
  }
  if (disableOthers)
    for (int i = 0; i < model.sourceCount; ++i)
      if (plan.included[size_t(i)] && !acted[size_t(i)])
        SourceLines(sink, names[size_t(i)]).disabled();
  sink.write("\n");
}

}  // namespace

bool WriteScriptText(TextSink& sink) {
  const ModelTables& model = Model();
  SourcePlan plan = PlanSources();
  sink.format("# %s %s\n", kAppName, kAppVersion);
  for (int p = 0; p < model.positionCount; ++p) {
    const PositionRecord& position = model.positions[p];
    std::string name = EscapeScriptNameText(FieldText(position.name));
    sink.format("$Position[%s] = %0.2f, %0.2f, %0.2f, %0.2f\n", name.c_str(),
                double(position.left), double(position.top), double(position.right),
                double(position.bottom));
    sink.format("$PositionRO[%s] = %d\n", name.c_str(), int(position.renderOrder));
  }
  std::vector<std::string> names(size_t(model.sourceCount));
  for (int i = 0; i < model.sourceCount; ++i) {
    names[size_t(i)] = EscapeScriptNameText(FieldText(model.sourceInfo[i].name));
    if (plan.included[size_t(i)])
      SourceLines(sink, names[size_t(i)])
          .all(model.sourceInfo[i], model.sourceParams[i], plan.kind[size_t(i)]);
  }
  std::vector<int> order = EventsInTimeOrder();
  if (order.empty()) sink.write("@Start\n");
  for (int e : order) WriteEvent(sink, e, plan, names);
  return plan.complete;
}

bool ScriptIsCurrent() {
  const ScriptBuilderState& built = ScriptCtx().builder;
  return built.built.load() && built.builtRevision.load() == ModelRevision();
}

int BuildScript() {
  if (ScriptIsCurrent()) return 0;
  if (RenderIsRunning()) return -1;
  if (Model().positionCount == 0) {
    LogMessage(VL_LOG_TRACE, "Zero positions available on call to BuildScript()");
    return -2;
  }
  ScriptBuilderState& built = ScriptCtx().builder;
  const std::string& path = Engine().scriptPath;
  built.built = false;
  uint32_t revision = ModelRevision();
  FileSink file(path);
  if (path.empty() || !file.opened()) {
    LogMessage(VL_LOG_FILE, "Unable to create script file '%s'", path.c_str());
    return -4;
  }
  bool complete = WriteScriptText(file);
  if (!file.close()) {
    // Half a script must never be rendered.
    unlink(path.c_str());
    LogMessage(VL_LOG_ERROR, "Unable to write script file '%s'", path.c_str());
    return -4;
  }
  // A script that left sources out is built again next time: their files
  // may be back by then.
  if (complete) {
    built.builtRevision = revision;
    built.built = true;
  }
  return 0;
}

}  // namespace vl
