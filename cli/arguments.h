// What velmora-render was asked to do, read from its command line. The
// reader is pure: it looks at the arguments only (times are checked with
// the engine's time-string rules) and never touches files or the model.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vlcli {

// Output container codes, as the render export takes them.
enum OutputFormat { kFormatAvi = 0, kFormatWindowsMedia = 1, kFormatQuickTime = 2 };

// Audio format codes of a render: none, 16-bit mono, 16-bit stereo.
enum AudioCode { kAudioNone = 0, kAudioMono16 = 3, kAudioStereo16 = 4 };

// Caption placement of a source (the show-title parameter).
enum TitlePlacement { kTitleNone = 0, kTitleTop = 1, kTitleBottom = 2 };

// One --leader-event TIME:FILE: the standings a leaderboard source changes
// to at TIME, as a leaderboard file holds them.
struct LeaderEventSpec {
  std::string time;  // canonical time string
  std::string file;
};

// One --source and the per-source options that follow it. Times are kept as
// the canonical time strings the engine would store.
struct SourceSpec {
  std::string file;
  std::string position;  // empty: the engine's default placement
  std::string name;      // empty: derived from the file name
  std::string start, end, offset;
  std::optional<int> volume;
  std::optional<int> transparency;
  std::optional<int> title;
  std::string loggerOpts;  // a datalogger options file (VLLO1) for its overlay
  std::string loggerConf;  // a datalogger configuration profile (VLLC1)
  std::vector<LeaderEventSpec> leaderEvents;
};

// One --event TIME:ACTION[:SOURCE].
struct EventSpec {
  std::string time;    // canonical time string
  int actionType = 0;  // the model's action type number
  std::string source;  // empty for actions that need none
};

struct RenderSettings {
  std::string output;
  int format = kFormatAvi;
  int width = 0, height = 0;  // 0: the first source's size (see default_size.h)
  float fps = 29.97f;
  int quality = 2;
  std::string codec;  // empty: the writer's default
  int videoKbps = 0;  // 0: the writer's own rate
  int audioKbps = 128;
  int audioCode = kAudioStereo16;
  int sampleRate = 48000;
  float overscan = 0.0f;
  std::string start, end;  // canonical time strings; empty: whole project
};

enum class Command { kRender, kHelp, kListPositions, kListEncoders };

struct Invocation {
  Command command = Command::kRender;
  RenderSettings render;
  std::vector<SourceSpec> sources;
  std::vector<EventSpec> events;
  bool quiet = false;
  bool json = false;
  bool allowMissing = false;  // render without the sources that cannot be opened
  std::string project;      // a project file to start from; empty: a new project
  std::string saveProject;  // where to save the composed project; empty: not saved
};

// The reading's outcome: ok, or a message for the user (exit code 2).
struct ParseResult {
  bool ok = false;
  std::string error;
  Invocation invocation;
};

// args excludes the program name.
ParseResult ParseArguments(const std::vector<std::string>& args);

// The output format an output file name implies: .avi, .wmv/.asf, .mov/.mp4
// (any case); -1 for anything else.
int FormatFromExtension(const std::string& path);

}  // namespace vlcli
