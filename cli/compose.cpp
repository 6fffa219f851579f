#include "cli/compose.h"

#include <unistd.h>

#include "cli/action_names.h"
#include "cli/names.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

// GetMediaFileType's codes.
constexpr int kMediaKindDatalogger = 6;
constexpr int kMediaKindLeaderboard = 10;

ComposeResult Refused(std::string message) { return {2, std::move(message)}; }

ComposeResult EngineFailure(const std::string& what, int code) {
  return {1, what + " failed in the engine (code " + std::to_string(code) + ")"};
}

// Reads a datalogger settings file into the source's record of that kind.
// The file is the user's own, so a file that is missing or of another kind
// is refused; one with lines the engine ignored is used, after the
// engine's warning naming them.
template <class Record>
ComposeResult ReadLoggerSettings(int index, const std::string& name, const char* option,
                                 const std::string& path, int param,
                                 int (*import)(Record*, const char*)) {
  if (path.empty()) return {};
  Record record{};
  int code = GetSourceRecord(index, param, &record, int(sizeof record));
  if (code != 0) return EngineFailure("reading the settings of source '" + name + "'", code);
  code = import(&record, path.c_str());
  const std::string about = std::string(option) + " " + path + " (source '" + name + "'): ";
  switch (code) {
    case 0:
    case -99: break;
    case -2: return Refused(about + "the file cannot be opened");
    case -3: return Refused(about + "not a file of this kind");
    case -4: return Refused(about + "a version this program does not read");
    default: return EngineFailure(about + "reading the file", code);
  }
  if ((code = SetSourceRecord(index, param, &record, int(sizeof record))) != 0)
    return EngineFailure("setting the settings of source '" + name + "'", code);
  return {};
}

// The overlay settings apply to datalogger files only. A file that cannot
// be opened is left to the missing-media check, which names it.
ComposeResult ApplyLoggerSettings(int index, const std::string& name, const SourceSpec& wanted) {
  if (wanted.loggerOpts.empty() && wanted.loggerConf.empty()) return {};
  const int kind = GetMediaFileType(wanted.file.c_str());
  if (kind >= 0 && kind != kMediaKindDatalogger)
    return Refused("--logger-opts and --logger-conf apply to datalogger files only; source '" +
                   name + "' (" + wanted.file + ") is not one");
  ComposeResult result = ReadLoggerSettings(index, name, "--logger-opts", wanted.loggerOpts,
                                            VL_PARAM_LOGGER_OPT, &LoggerImportOpts);
  if (result.exitCode != 0) return result;
  return ReadLoggerSettings(index, name, "--logger-conf", wanted.loggerConf,
                            VL_PARAM_LOGGER_CONF, &LoggerImportConfig);
}

// A file named relative to where the program runs, named from the root: a
// saved project stores names relative to its own folder, and a relative
// name would be taken as one of those. Markers ("*LB*") stay.
std::string AbsoluteFromHere(const std::string& file) {
  if (file.empty() || file[0] == '/' || file[0] == '*') return file;
  char here[4096];
  if (!getcwd(here, sizeof here)) return file;
  return std::string(here) + "/" + file;
}

ComposeResult AddOneSource(const SourceSpec& wanted, int* added) {
  std::string name = wanted.name;
  if (name.empty()) {
    name = UniqueName(NameFromFile(wanted.file),
                      [](const std::string& n) { return GetSourceIndex(n.c_str()) >= 0; });
    if (name.empty()) return Refused("no free name for source '" + wanted.file + "': give --name");
  } else if (GetSourceIndex(name.c_str()) >= 0) {
    return Refused("two sources are named '" + name + "'");
  }
  int code = AddSource(name.c_str());
  if (code == -97) return Refused("too many sources (at most 100)");
  if (code != 0) return EngineFailure("adding source '" + name + "'", code);
  int index = GetSourceIndex(name.c_str());
  *added = index;

  // The file first: its kind may move the source (audio-only files go to
  // "_Audio Only"), and an explicit position must win over that.
  if ((code = SetSourceFileName(index, AbsoluteFromHere(wanted.file).c_str())) != 0)
    return EngineFailure("setting the file of source '" + name + "'", code);
  if (!wanted.position.empty()) {
    int position = GetPositionIndex(wanted.position.c_str());
    if (position < 0)
      return Refused("unknown position '" + wanted.position + "' for source '" + name +
                     "' (see --list-positions)");
    SetSourceParam(index, VL_PARAM_OUTPUT_POSITION, position);
  }
  const std::string* times[] = {&wanted.start, &wanted.end, &wanted.offset};
  for (int which = 0; which < 3; ++which)
    if (!times[which]->empty() && (code = SetSourceTimeParam(index, which, times[which]->c_str())) != 0)
      return EngineFailure("setting a time of source '" + name + "'", code);
  if (wanted.volume) SetSourceParam(index, VL_PARAM_VOLUME, *wanted.volume);
  if (wanted.transparency) SetSourceParam(index, VL_PARAM_TRANSPARENCY, *wanted.transparency);
  if (wanted.title) SetSourceParam(index, VL_PARAM_SHOW_TITLE, *wanted.title);
  return ApplyLoggerSettings(index, name, wanted);
}

// Adds an action named after baseName (made unique within its event) to
// the event at time, adding the event when there is none; shown names it
// in messages.
ComposeResult AddNamedAction(const std::string& time, const std::string& baseName,
                             const std::string& shown, int* event, int* action) {
  *event = GetEventIndex(time.c_str());
  if (*event < 0) {
    int code = AddEvent(time.c_str());
    if (code == -97) return Refused("too many event times (at most 250)");
    if (code != 0) return EngineFailure("adding the event at " + time, code);
    *event = GetEventIndex(time.c_str());
  }
  const int at = *event;
  std::string name = UniqueName(
      baseName, [at](const std::string& n) { return GetEventActionIndex(at, n.c_str()) >= 0; });
  int code = AddEventAction(at, name.c_str());
  if (code == -97) return Refused("too many actions at " + time + " (at most 50)");
  if (code != 0) return EngineFailure("adding the action " + shown, code);
  *action = GetEventActionIndex(at, name.c_str());
  return {};
}

ComposeResult AddOneEvent(const EventSpec& wanted) {
  const std::string action = ActionNameOfType(wanted.actionType);
  const std::string shown = wanted.time + ":" + action + (wanted.source.empty() ? "" : ":" + wanted.source);
  int source = -1;
  if (!wanted.source.empty() && (source = GetSourceIndex(wanted.source.c_str())) < 0)
    return Refused("--event " + shown + ": there is no source named '" + wanted.source + "'");
  int event = -1, index = -1;
  ComposeResult added = AddNamedAction(
      wanted.time, action + (wanted.source.empty() ? "" : " " + wanted.source), shown, &event, &index);
  if (added.exitCode != 0) return added;
  SetEventActionType(event, index, wanted.actionType);
  if (source >= 0) SetEventActionSourceID(event, index, source);
  return {};
}

// A change of a leaderboard's standings: a ChangeSettings action on the
// source that applies its leaderboard record, read from the file over the
// standings the source has so far.
ComposeResult AddLeaderEvent(int source, const LeaderEventSpec& wanted) {
  const std::string name = GetSourceName(source);
  const std::string shown = "--leader-event " + wanted.time + ":" + wanted.file;
  if (GetMediaFileType(GetSourceFileName(source)) != kMediaKindLeaderboard)
    return Refused(shown + ": source '" + name + "' is not a leaderboard");
  VlLeaderOptions record{};
  int code = GetSourceRecord(source, VL_PARAM_LEADER, &record, int(sizeof record));
  if (code != 0) return EngineFailure("reading the standings of source '" + name + "'", code);
  switch (code = LeaderImportOpts(&record, wanted.file.c_str())) {
    case 0:
    case -99: break;  // the engine named the lines it could not use
    case -2: return Refused(shown + ": the file cannot be opened");
    case -3: return Refused(shown + ": not a leaderboard file");
    case -4: return Refused(shown + ": a version this program does not read");
    default: return EngineFailure(shown + ": reading the file", code);
  }
  int event = -1, action = -1;
  ComposeResult added = AddNamedAction(wanted.time, "Standings " + name, shown, &event, &action);
  if (added.exitCode != 0) return added;
  SetEventActionType(event, action, VL_ACTION_CHANGE_SETTINGS);
  SetEventActionSourceID(event, action, source);
  SetEventActionSourceParam(event, action, VL_APPLY_LEADER, 1);
  if ((code = SetEventActionSourceRecord(event, action, VL_PARAM_LEADER, &record,
                                         int(sizeof record))) != 0)
    return EngineFailure(shown + ": storing the standings", code);
  return {};
}

// The texts the window program shows for a project that cannot be loaded.
std::string LoadFailure(int code) {
  if (code == -2000) return "This project file requires Velmora Version 2";
  if (code == -999) return "This project file requires a newer version of Velmora";
  return "Error code " + std::to_string(code) + " occurred when opening project file";
}

}  // namespace

ComposeResult ComposeProject(const Invocation& invocation) {
  if (!invocation.project.empty()) {
    const int code = LoadProject(invocation.project.c_str(), 0);
    if (code != 0) return {1, LoadFailure(code) + " '" + invocation.project + "'"};
  }
  std::vector<int> added;
  for (const SourceSpec& source : invocation.sources) {
    int index = -1;
    ComposeResult result = AddOneSource(source, &index);
    if (result.exitCode != 0) return result;
    added.push_back(index);
  }
  for (const EventSpec& event : invocation.events) {
    ComposeResult result = AddOneEvent(event);
    if (result.exitCode != 0) return result;
  }
  for (size_t i = 0; i < added.size(); ++i) {
    for (const LeaderEventSpec& change : invocation.sources[i].leaderEvents) {
      ComposeResult result = AddLeaderEvent(added[i], change);
      if (result.exitCode != 0) return result;
    }
  }
  if (!invocation.saveProject.empty()) {
    const int code = SaveProject(invocation.saveProject.c_str());
    if (code != 0)
      return {1, "cannot save the project to '" + invocation.saveProject + "' (code " +
                     std::to_string(code) + "; a file there is left as it was)"};
  }
  return {};
}

std::vector<SourceSpec> ComposedSources() {
  std::vector<SourceSpec> sources;
  for (int i = 0; i < GetSourceCount(); ++i) {
    SourceSpec source;
    const char* file = GetSourceFileName(i);
    const char* name = GetSourceName(i);
    const char* start = GetSourceTimeParam(i, 0);
    source.file = file ? file : "";
    source.name = name ? name : "";
    // The check of starts past a clip's end reads only the starts given.
    if (start && GetTimeStringSeconds(start) > 0) source.start = start;
    sources.push_back(std::move(source));
  }
  return sources;
}

}  // namespace vlcli
