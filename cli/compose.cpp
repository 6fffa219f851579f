#include "cli/compose.h"

#include "cli/action_names.h"
#include "cli/names.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

ComposeResult Refused(std::string message) { return {2, std::move(message)}; }

ComposeResult EngineFailure(const std::string& what, int code) {
  return {1, what + " failed in the engine (code " + std::to_string(code) + ")"};
}

ComposeResult AddOneSource(const SourceSpec& wanted) {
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

  // The file first: its kind may move the source (audio-only files go to
  // "_Audio Only"), and an explicit position must win over that.
  if ((code = SetSourceFileName(index, wanted.file.c_str())) != 0)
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
  return {};
}

ComposeResult AddOneEvent(const EventSpec& wanted) {
  const std::string action = ActionNameOfType(wanted.actionType);
  const std::string shown = wanted.time + ":" + action + (wanted.source.empty() ? "" : ":" + wanted.source);
  int source = -1;
  if (!wanted.source.empty() && (source = GetSourceIndex(wanted.source.c_str())) < 0)
    return Refused("--event " + shown + ": there is no source named '" + wanted.source + "'");

  int event = GetEventIndex(wanted.time.c_str());
  if (event < 0) {
    int code = AddEvent(wanted.time.c_str());
    if (code == -97) return Refused("too many event times (at most 250)");
    if (code != 0) return EngineFailure("adding the event at " + wanted.time, code);
    event = GetEventIndex(wanted.time.c_str());
  }
  std::string name = UniqueName(action + (wanted.source.empty() ? "" : " " + wanted.source),
                                [event](const std::string& n) {
                                  return GetEventActionIndex(event, n.c_str()) >= 0;
                                });
  int code = AddEventAction(event, name.c_str());
  if (code == -97) return Refused("too many actions at " + wanted.time + " (at most 50)");
  if (code != 0) return EngineFailure("adding the action " + shown, code);
  int index = GetEventActionIndex(event, name.c_str());
  SetEventActionType(event, index, wanted.actionType);
  if (source >= 0) SetEventActionSourceID(event, index, source);
  return {};
}

}  // namespace

ComposeResult ComposeProject(const Invocation& invocation) {
  for (const SourceSpec& source : invocation.sources) {
    ComposeResult result = AddOneSource(source);
    if (result.exitCode != 0) return result;
  }
  for (const EventSpec& event : invocation.events) {
    ComposeResult result = AddOneEvent(event);
    if (result.exitCode != 0) return result;
  }
  return {};
}

}  // namespace vlcli
