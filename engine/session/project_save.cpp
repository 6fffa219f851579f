#include "engine/session/project_save.h"

#include <cstring>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/events.h"
#include "engine/core/runlog.h"
#include "engine/platform/byte_io.h"
#include "engine/platform/replace_file.h"
#include "engine/session/project_paths.h"

namespace vl {
namespace {

constexpr char kProjectMagic[4] = {'V', 'L', 'P', '1'};

template <size_t N>
void ClearAfterTerminator(char (&field)[N]) {
  if (void* zero = std::memchr(field, 0, N)) {
    char* end = static_cast<char*>(zero);
    std::memset(end, 0, size_t(field + N - end));
  }
}

void ClearParamsTexts(SourceParams& params) {
  LoggerConf& conf = params.loggerConf;
  for (auto* column : {&conf.TimeCol, &conf.MapXCol, &conf.MapYCol, &conf.MapZCol, &conf.GpsAccCol,
                       &conf.XgCol, &conf.YgCol, &conf.SpeedCol, &conf.LapCol, &conf.RpmCol,
                       &conf.GearCol, &conf.Aux1Col, &conf.Aux2Col, &conf.Aux3Col, &conf.Aux4Col})
    ClearAfterTerminator(*column);
  // All 25 rows, in use or not: every byte of the record goes to the file.
  for (auto& number : params.leader.Num) ClearAfterTerminator(number);
  for (auto& name : params.leader.Name) ClearAfterTerminator(name);
}

// Counts are single bytes in the file; the model never holds more than
// the table sizes, but a count must not run past them either.
int Clamped(int count, int most) { return count < 0 ? 0 : count > most ? most : count; }

void WriteHeader(ByteSink& out) {
  out.write(kProjectMagic, sizeof kProjectMagic);
  out.writeI32(kAppRelease);
  out.writeI32(int32_t(sizeof(PositionRecord)));
  out.writeI32(int32_t(sizeof(SourceInfo)));
  out.writeI32(int32_t(sizeof(SourceParams)));
  out.writeI32(int32_t(sizeof(EventAction)));
  out.writeI32(kApplyFlagCount);
}

void WritePositions(ByteSink& out, const ModelTables& model) {
  const int count = Clamped(model.positionCount, kMaxPositions);
  out.writeU8(uint8_t(count));
  out.write(model.positions, sizeof(PositionRecord) * size_t(count));
}

void WriteSources(ByteSink& out, const ModelTables& model, const char* projectPath) {
  const int count = Clamped(model.sourceCount, kMaxSources);
  out.writeU8(uint8_t(count));
  for (int i = 0; i < count; ++i) {
    SourceInfo info = model.sourceInfo[i];
    info.relativePath = ConvertRelativePath(projectPath, info.fileName, false) == 1 ? 1 : 0;
    out.write(&info, sizeof info);
    out.write(&model.sourceParams[i], sizeof(SourceParams));
  }
}

void WriteEvents(ByteSink& out, const ModelTables& model) {
  const int count = Clamped(model.eventCount, kMaxEvents);
  out.writeU8(uint8_t(count));
  for (int i = 0; i < count; ++i) {
    const EventRecord& event = model.events[i];
    const int actions = ActionsInUse(event);
    out.write(event.name, sizeof event.name);
    out.writeU8(uint8_t(actions));
    out.write(event.padding, sizeof event.padding);
    for (int a = 0; a < actions; ++a) {
      const EventAction& action = event.actions[a];
      out.write(action.name, sizeof action.name);
      out.writeU8(action.type);
      out.writeU8(action.source);
      out.write(action.padding, sizeof action.padding);
      out.write(&action.params, sizeof action.params);
      out.write(action.applyFlags, sizeof action.applyFlags);
    }
  }
}

void WriteSettings(ByteSink& out, const ModelTables& model) {
  out.writeI32(int32_t(sizeof(ProjectSettings)));
  out.write(&model.settings, sizeof model.settings);
}

}  // namespace

void ClearStaleTextBytes(ModelTables& model) {
  for (int i = 0; i < Clamped(model.positionCount, kMaxPositions); ++i)
    ClearAfterTerminator(model.positions[i].name);
  for (int i = 0; i < Clamped(model.sourceCount, kMaxSources); ++i) {
    ClearAfterTerminator(model.sourceInfo[i].name);
    ClearAfterTerminator(model.sourceInfo[i].fileName);
    ClearParamsTexts(model.sourceParams[i]);
  }
  for (int i = 0; i < Clamped(model.eventCount, kMaxEvents); ++i) {
    EventRecord& event = model.events[i];
    ClearAfterTerminator(event.name);
    for (int a = 0; a < ActionsInUse(event); ++a) {
      ClearAfterTerminator(event.actions[a].name);
      ClearParamsTexts(event.actions[a].params);
    }
  }
}

std::string ProjectFileBytes(const ModelTables& model, const char* projectPath) {
  ByteSink out;
  WriteHeader(out);
  WritePositions(out, model);
  WriteSources(out, model, projectPath);
  WriteEvents(out, model);
  WriteSettings(out, model);
  return out.bytes();
}

SaveProjectResult SaveProjectFile(const char* path) {
  if (!path || !*path) {
    LogMessage(VL_LOG_FILE, "SaveProject: no file name given");
    return SaveProjectResult::kNotCreated;
  }
  ModelTables& model = Model();
  ClearStaleTextBytes(model);
  int error = 0;
  switch (ReplaceFile(path, ProjectFileBytes(model, path), &error)) {
    case ReplaceResult::kReplaced:
      return SaveProjectResult::kSaved;
    case ReplaceResult::kNotCreated:
      LogMessage(VL_LOG_FILE, "SaveProject: '%s' could not be created (%s)", path,
                 std::strerror(error));
      return SaveProjectResult::kNotCreated;
    case ReplaceResult::kFailed:
      break;
  }
  LogMessage(VL_LOG_FILE, "SaveProject: writing '%s' failed (%s)",
             path, std::strerror(error));
  return SaveProjectResult::kWriteFailed;
}

}  // namespace vl
